// The run: from accepting the folders to opening the first index page.
#include <memory>

#include "job/gallery_job.h"
#include "job/output_names.h"
#include "job/sort_images.h"
#include "job/source_scan.h"
#include "job/string_table.h"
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

  if (!CheckFolderEmpty(DestDir, true)) {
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
  // first is converted; the rows get their names in the loop, as each image's turn comes.
  TOutputNames names;
  std::vector<std::string> webNames;
  for (int i = 0; i < n; ++i) webNames.push_back(names.ClaimImage(WebFileName(Images[static_cast<std::size_t>(i)].FileName, true)));

  const bool convert = !ui_.CheckBoxCreateNoImagesChecked();
  std::unique_ptr<TConversionPool> pool;
  if (convert) {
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
    std::vector<TPhotoRequest> requests;
    requests.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      requests.push_back(settings.Request(Images[static_cast<std::size_t>(i)].FileName, webNames[static_cast<std::size_t>(i)]));
    }
    pool = std::make_unique<TConversionPool>(std::move(requests), Jobs > 0 ? Jobs : ProcessorCount(), Steps.ConvertPhoto);
  }

  for (int i = 0; i < n && !stop; ++i) {
    dialog->SetLabel2(ProgressLine(i, n));
    dialog->SetStep(i, n);
    if (dialog->CancelRequested()) stop = cancelled = true;
    ui_.ProcessMessages();
    dialog->SetProgressBar1((i + 1) * 100 / n);
    TSourceImage& image = Images[static_cast<std::size_t>(i)];
    image.WebName = webNames[static_cast<std::size_t>(i)];
    if (pool) {
      // The photo's files are put in place in listing order; a failure comes after the files
      // made before it, as if the outputs had been written one after the other.
      TPhotoResult result = pool->Take(i, [this] { ui_.ProcessMessages(); });
      for (TStagedFile& file : result.Files) file.Commit();
      if (result.Error) std::rethrow_exception(result.Error);
    }
    outcome.Processed = i + 1;
  }
  pool.reset();  // stops what was started beyond the last image taken and removes its files
  ReleaseKeptBlocks();  // pixel buffers kept for the next photo go back to the system
  dialog->SetStep(outcome.Processed, n);

  screen.RestoreCursor();
  SortImages(Images, n, ui_.SortModeIndex());

  if (!stop) {
    auto copyBackground = [&](const std::string& file, const std::string& webName) {
      if (!convert) return;
      try {
        CopyFileAtomic(file, JoinPath(DestDir, webName + ".jpg"));
      } catch (const TFileError& error) {
        outcome.BackgroundFailures.push_back(error);
      }
    };
    const bool indexBackground = Options.UseImage && !Options.ImageFile.empty();
    if (indexBackground) {
      BackgroundWebName = names.ClaimBackground(WebFileName(ExtractFileName(Options.ImageFile), true));
      copyBackground(Options.ImageFile, BackgroundWebName);
    }
    if (Options.UseImageImages && !Options.ImageFileImages.empty()) {
      if (indexBackground && Options.ImageFileImages == Options.ImageFile) {
        BackgroundWebNameImages = BackgroundWebName;  // the same file: one copy serves both
      } else {
        BackgroundWebNameImages = names.ClaimBackground(WebFileName(ExtractFileName(Options.ImageFileImages), true));
        copyBackground(Options.ImageFileImages, BackgroundWebNameImages);
      }
    }

    const TPageSet pages{Options, std::span<const TSourceImage>(Images).first(static_cast<std::size_t>(n)), DestDir,
                         BackgroundWebName, BackgroundWebNameImages};
    if (Steps.WriteGalleryPages(pages, &outcome.Pages) != 0) {
      stop = true;
      ui_.MessageBox(PageFailureText(outcome.Pages), "Error", MB_OK | MB_ICONHAND);
    }
    if (!outcome.BackgroundFailures.empty()) {
      std::string text = "The background image could not be copied:\n";
      for (const TFileError& failure : outcome.BackgroundFailures) text += "\n" + std::string(failure.what());
      ui_.MessageBox(text, "Error", MB_OK | MB_ICONHAND);
    }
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
