// The run: from accepting the folders to opening the first index page.
#include <memory>
#include <optional>
#include <set>

#include "html/image_pages.h"
#include "html/index_pages.h"
#include "html/page_layout.h"
#include "job/gallery_job.h"
#include "job/output_names.h"
#include "job/output_recipe.h"
#include "job/sort_images.h"
#include "job/source_scan.h"
#include "job/string_table.h"
#include "job/update_book.h"
#include "job/web_file_name.h"
#include "platform/atomic_write.h"
#include "platform/file_system.h"
#include "platform/large_block.h"
#include "platform/processors.h"

namespace ql {

namespace {

// Index of "Lanczos3Filter" in the filter list; thumbnails always use it.
constexpr int kThumbnailFilter = 5;

// What a run asks of the conversion of each photo: its resized copy and its thumbnail.
struct TOutputSettings {
  std::string SourceDir, DestDir;
  int Quality, ThumbQuality, MaxWidth, MaxHeight, ThumbSize, Filter;
  bool UseExif, Rotate, StripGps;

  TPhotoRequest Request(const std::string& fileName, const std::string& webName) const {
    TPhotoRequest request;
    request.SourcePath = JoinPath(SourceDir, fileName);
    request.Outputs.push_back(
        {JoinPath(DestDir, webName + ".jpg"), MaxWidth, MaxHeight, Filter, Quality, UseExif, Rotate, StripGps});
    request.Outputs.push_back({JoinPath(DestDir, "t_" + webName + ".jpg"), ThumbSize, ThumbSize, kThumbnailFilter,
                               ThumbQuality, false, Rotate, StripGps});
    return request;
  }
};

// Hides the progress dialog and restores the normal cursor on every way out of the loop,
// including an error raised by a conversion.
class TRunScreen {
 public:
  TRunScreen(IWindowServices& ui, IProgressDialog& dialog) : ui_(ui), dialog_(dialog) {}
  ~TRunScreen() {
    RestoreCursor();
    dialog_.Hide();
  }
  void Begin() {
    dialog_.Show();
    ui_.SetBusyCursor(true);
    busy_ = true;
  }
  void RestoreCursor() {
    if (busy_) ui_.SetBusyCursor(false);
    busy_ = false;
  }

 private:
  IWindowServices& ui_;
  IProgressDialog& dialog_;
  bool busy_ = false;
};

std::string ProgressLine(int i, int n) {
  return StringTableText(sImage) + " " + std::to_string(i + 1) + " " + StringTableText(sOf) + " " +
         std::to_string(n);
}

// One photo's part of the conversion: the outputs to make and, in an update run, their recipes
// and the outputs found up to date.
struct TPhotoPlan {
  TPhotoRequest Request;             // the outputs to make, in the order of the full request
  std::vector<std::string> Recipes;  // of Request.Outputs, in an update run
  std::vector<std::string> Kept;     // names of the outputs left as they are
  int PoolIndex = -1;                // its place among the photos converted; -1: none to make

  const std::string& RecipeOf(std::string_view name) const {
    static const std::string kNone;
    for (std::size_t k = 0; k < Request.Outputs.size() && k < Recipes.size(); ++k) {
      if (ExtractFileName(Request.Outputs[k].DestPath) == name) return Recipes[k];
    }
    return kNone;
  }
};

// The error of a photo whose source could not be read (the error names the source, not an
// output), for a run that leaves such photos out; nullopt for any other failure.
std::optional<TFileError> UnreadableSource(const std::exception_ptr& error, const std::string& sourcePath) {
  try {
    std::rethrow_exception(error);
  } catch (const TFileError& e) {
    if (e.File() == sourcePath) return e;
  } catch (...) {
  }
  return std::nullopt;
}

std::string SkippedText(const std::vector<TFileError>& skipped) {
  std::string text = skipped.size() == 1 ? "1 photo could not be read and was left out of the gallery:\n"
                                         : std::to_string(skipped.size()) +
                                               " photos could not be read and were left out of the gallery:\n";
  for (const TFileError& error : skipped) text += "\n" + std::string(error.what());
  return text;
}

// The pages a run wrote are its files; one that could not be written keeps what it was.
void RecordPages(TUpdateBook& book, const TPageWriteReport& report) {
  std::set<std::string> failed;
  for (const TPageFailure& failure : report.Failures) failed.insert(std::string(ExtractFileName(failure.File)));
  auto record = [&](const std::string& name) {
    if (failed.count(name) != 0) {
      book.Keep(name);
    } else {
      book.Wrote(name, kPageRecipe);
    }
  };
  for (int page = 1; page <= report.IndexPages; ++page) record(IndexPageName(page));
  for (int image = 1; image <= report.ImagePages; ++image) record(ImagePageName(image));
}

std::string PageFailureText(const TPageWriteReport& report) {
  std::string text = StringTableText(sCouldNotCreateHtml);
  if (!report.Failures.empty()) text += "\n";
  for (const TPageFailure& failure : report.Failures) text += "\n" + failure.File + ": " + failure.Reason;
  return text;
}

}  // namespace

TRunOutcome TGalleryJob::RunGallery() {
  TRunOutcome outcome;
  const std::unique_ptr<IProgressDialog> dialog = ui_.CreateProgressDialog();

  EditSourceExit();
  EditDestiExit();

  Options.maxWidth = ui_.MaskEditMaxWidthValue();
  Options.maxHeight = ui_.MaskEditMaxHeightValue();
  Options.maxThumbSize = ui_.MaskEditUserSizeValue();

  // The resized copy of 'photo.jpg' would replace the photo itself.
  if (SameDirectory(SourceDir, DestDir)) {
    ui_.MessageBox("The output folder is the input folder:\n" + DestDir +
                       "\n\nChoose another output folder; the resized copies would replace the photos.",
                   "Error", MB_OK | MB_ICONHAND);
    outcome.Status = TRunStatus::SameFolder;
    return outcome;
  }

  // An update run in a folder that holds its record writes into a gallery of its own.
  const bool update = ui_.CheckBoxUpdateChecked();
  if (!(update && TUpdateBook::FolderHoldsRecord(DestDir)) && !CheckFolderEmpty(DestDir, true)) {
    outcome.Status = TRunStatus::Declined;
    return outcome;
  }

  const bool useExif = ui_.CheckBoxExifChecked();
  const TScanResult scan = ScanSourceFolder(SourceDir, useExif, ExifData, Images);
  const int n = scan.Count;
  outcome.Images = n;
  outcome.LeftOut = scan.LeftOut;
  if (n == 0) {
    outcome.Status = TRunStatus::NoImages;
    return outcome;
  }

  bool stop = false;
  bool cancelled = false;
  TRunScreen screen(ui_, *dialog);
  screen.Begin();

  // The output names depend only on the listing, so every photo's request is known before the
  // first is converted; the rows get their names in the loop, as each image's turn comes. The
  // background copies are named after the images.
  TOutputNames names;
  std::vector<std::string> webNames;
  for (int i = 0; i < n; ++i) webNames.push_back(names.ClaimImage(WebFileName(Images[static_cast<std::size_t>(i)].FileName, true)));
  const bool indexBackground = Options.UseImage && !Options.ImageFile.empty();
  const bool imagesBackground = Options.UseImageImages && !Options.ImageFileImages.empty();
  const bool sharedBackground = indexBackground && imagesBackground && Options.ImageFileImages == Options.ImageFile;
  const std::string indexBackgroundName =
      indexBackground ? names.ClaimBackground(WebFileName(ExtractFileName(Options.ImageFile), true)) : std::string();
  const std::string imagesBackgroundName =
      sharedBackground   ? indexBackgroundName  // the same file: one copy serves both
      : imagesBackground ? names.ClaimBackground(WebFileName(ExtractFileName(Options.ImageFileImages), true))
                         : std::string();

  const bool convert = !ui_.CheckBoxCreateNoImagesChecked();
  const bool keepGoing = ui_.CheckBoxKeepGoingChecked();
  std::optional<TUpdateBook> book;
  if (update) book.emplace(DestDir, [this](const std::string& text) { ui_.Note(text); });

  const TOutputSettings settings{SourceDir,
                                 DestDir,
                                 ui_.TrackBarQualityPosition(),
                                 ui_.TrackBarThumbQualityPosition(),
                                 Options.maxWidth,
                                 Options.maxHeight,
                                 Options.maxThumbSize,
                                 ui_.ComboBoxFilterIndex(),
                                 useExif,
                                 ui_.CheckBoxRotateChecked(),
                                 ui_.CheckBoxStripGpsChecked()};
  // Each photo's outputs; in an update run without those that are up to date. A photo with
  // nothing to make is not converted at all (not even decoded).
  std::vector<TPhotoPlan> plans(static_cast<std::size_t>(n));
  std::vector<TPhotoRequest> requests;
  std::set<std::string> outputNames;
  for (int i = 0; i < n; ++i) {
    const std::string& fileName = Images[static_cast<std::size_t>(i)].FileName;
    TPhotoRequest full = settings.Request(fileName, webNames[static_cast<std::size_t>(i)]);
    TPhotoPlan& plan = plans[static_cast<std::size_t>(i)];
    plan.Request.SourcePath = full.SourcePath;
    // The source's stamp is taken before its conversion, so a change made meanwhile shows next
    // time.
    const std::optional<TFileStamp> stamp = book ? FileStampOf(full.SourcePath) : std::nullopt;
    for (TOutputRequest& out : full.Outputs) {
      const std::string name(ExtractFileName(out.DestPath));
      outputNames.insert(name);
      if (!convert) {
        plan.Kept.push_back(name);
        continue;
      }
      if (book) {
        std::string recipe = stamp ? OutputRecipe(out, fileName, *stamp) : std::string();
        if (!recipe.empty() && book->UpToDate(name, recipe)) {
          plan.Kept.push_back(name);
          continue;
        }
        plan.Recipes.push_back(std::move(recipe));
      }
      plan.Request.Outputs.push_back(std::move(out));
    }
    if (!plan.Request.Outputs.empty()) {
      plan.PoolIndex = static_cast<int>(requests.size());
      requests.push_back(plan.Request);
    }
  }
  if (book) {
    // What a run killed while writing left of the files this one writes.
    for (const std::string* name : {&indexBackgroundName, &imagesBackgroundName}) {
      if (!name->empty()) outputNames.insert(*name + ".jpg");
    }
    const int pageCount = IndexPageCount(n, TCellLayout(Options));
    for (int page = 1; page <= pageCount; ++page) outputNames.insert(IndexPageName(page));
    for (int image = 1; image <= n; ++image) outputNames.insert(ImagePageName(image));
    book->RemoveLeftStagedFiles(outputNames);
    // From now on the folder holds the record, so that the run after one killed outright does
    // not ask about the folder either.
    book->Save();
  }
  std::unique_ptr<TConversionPool> pool;
  if (!requests.empty()) {
    pool = std::make_unique<TConversionPool>(std::move(requests), Jobs > 0 ? Jobs : ProcessorCount(), Steps.ConvertPhoto);
  }

  std::vector<bool> skipped(static_cast<std::size_t>(n), false);
  try {
    for (int i = 0; i < n && !stop; ++i) {
      dialog->SetLabel2(ProgressLine(i, n));
      dialog->SetStep(i, n);
      if (dialog->CancelRequested()) stop = cancelled = true;
      ui_.ProcessMessages();
      dialog->SetProgressBar1((i + 1) * 100 / n);
      TSourceImage& image = Images[static_cast<std::size_t>(i)];
      image.WebName = webNames[static_cast<std::size_t>(i)];
      const TPhotoPlan& plan = plans[static_cast<std::size_t>(i)];
      if (plan.PoolIndex >= 0) {
        // The photo's files are put in place in listing order; a failure comes after the files
        // made before it, as if the outputs had been written one after the other.
        TPhotoResult result = pool->Take(plan.PoolIndex, [this] { ui_.ProcessMessages(); });
        std::optional<TFileError> unread;
        if (result.Error && keepGoing) unread = UnreadableSource(result.Error, plan.Request.SourcePath);
        if (unread) {
          // Left out: its staged files go with the result, nothing of it is put in place.
          ui_.Note(std::string(unread->what()) + "; left out of the gallery");
          outcome.Skipped.push_back(*unread);
          skipped[static_cast<std::size_t>(i)] = true;
        } else {
          for (TStagedFile& file : result.Files) {
            const std::string name(ExtractFileName(file.Target()));
            file.Commit();
            ++outcome.OutputsMade;
            if (book) book->Wrote(name, plan.RecipeOf(name));
          }
          if (result.Error) std::rethrow_exception(result.Error);
        }
      }
      if (!skipped[static_cast<std::size_t>(i)]) {
        if (convert) outcome.OutputsKept += static_cast<int>(plan.Kept.size());
        if (book) {
          for (const std::string& name : plan.Kept) book->Keep(name);
          book->Checkpoint();
        }
      }
      outcome.Processed = i + 1;
    }
  } catch (...) {
    // What was put in place so far is recorded, so that the next update run goes on from there.
    if (book) book->Save();
    throw;
  }
  pool.reset();  // stops what was started beyond the last image taken and removes its files
  ReleaseKeptBlocks();  // pixel buffers kept for the next photo go back to the system
  dialog->SetStep(outcome.Processed, n);

  screen.RestoreCursor();
  // The photos left out leave the table; the others keep their rows' order and web names.
  int rows = 0;
  for (int i = 0; i < n; ++i) {
    if (skipped[static_cast<std::size_t>(i)]) continue;
    if (rows != i) std::swap(Images[static_cast<std::size_t>(rows)], Images[static_cast<std::size_t>(i)]);
    ++rows;
  }
  SortImages(Images, rows, ui_.SortModeIndex());

  if (!stop) {
    auto copyBackground = [&](const std::string& file, const std::string& webName) {
      const std::string name = webName + ".jpg";
      if (!convert) {
        if (book) book->Keep(name);
        return;
      }
      std::string recipe;
      if (book) {
        if (const std::optional<TFileStamp> stamp = FileStampOf(file)) recipe = BackgroundRecipe(file, *stamp);
        if (!recipe.empty() && book->UpToDate(name, recipe)) {
          book->Keep(name);
          ++outcome.OutputsKept;
          return;
        }
      }
      try {
        CopyFileAtomic(file, JoinPath(DestDir, name));
        ++outcome.OutputsMade;
        if (book) book->Wrote(name, recipe);
      } catch (const TFileError& error) {
        outcome.BackgroundFailures.push_back(error);
        if (book) book->Keep(name);  // an earlier copy stays for the pages that name it
      }
    };
    if (indexBackground) {
      BackgroundWebName = indexBackgroundName;
      copyBackground(Options.ImageFile, BackgroundWebName);
    }
    if (imagesBackground) {
      BackgroundWebNameImages = imagesBackgroundName;
      if (!sharedBackground) copyBackground(Options.ImageFileImages, BackgroundWebNameImages);
    }

    const TPageSet pages{Options, std::span<const TSourceImage>(Images).first(static_cast<std::size_t>(rows)), DestDir,
                         BackgroundWebName, BackgroundWebNameImages};
    const int pagesResult = Steps.WriteGalleryPages(pages, &outcome.Pages);
    if (book) RecordPages(*book, outcome.Pages);
    if (pagesResult != 0) {
      stop = true;
      ui_.MessageBox(PageFailureText(outcome.Pages), "Error", MB_OK | MB_ICONHAND);
    }
    if (!outcome.BackgroundFailures.empty()) {
      std::string text = "The background image could not be copied:\n";
      for (const TFileError& failure : outcome.BackgroundFailures) text += "\n" + std::string(failure.what());
      ui_.MessageBox(text, "Error", MB_OK | MB_ICONHAND);
    }
  }
  if (!outcome.Skipped.empty()) ui_.MessageBox(SkippedText(outcome.Skipped), "Error", MB_OK | MB_ICONHAND);

  if (book) {
    // Only a whole gallery lets go of the files it no longer names.
    if (!stop) outcome.OutputsRemoved = book->RemoveUnclaimed();
    book->Save();
  }

  dialog->Hide();

  if (cancelled) {
    outcome.Status = TRunStatus::Cancelled;
  } else if (stop) {
    outcome.Status = TRunStatus::PagesFailed;
  } else if (!outcome.BackgroundFailures.empty()) {
    outcome.Status = TRunStatus::BackgroundFailed;
  } else {
    outcome.Status = TRunStatus::Completed;
    ui_.OpenDocument(JoinPath(DestDir, "page1.htm"));
  }
  return outcome;
}

}  // namespace ql
