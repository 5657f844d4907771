// The run's control flow, driven through scripted window services and recorded steps.
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>

#include <gtest/gtest.h>

#include "exif/img_data.h"
#include "imaging/convert_image.h"
#include "imaging/filter_kernels.h"
#include "imaging/fit_size.h"
#include "imaging/jpeg_codec.h"
#include "imaging/resample.h"
#include "job/gallery_job.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "settings/default_options.h"
#include "support/fake_window_services.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

using test::ReadFile;
using test::TFakeWindowServices;
using test::TTempDir;
using test::WriteFile;

// One output a photo's conversion was asked for.
struct Conversion {
  std::string Source, Dest;  // file names
  // Copied field by field from the TOutputRequest, so a test can check how the window's controls
  // reach each output; Filter holds the request's FilterIndex and Carry its CarryMetadata.
  int Quality, MaxWidth, MaxHeight, Filter;
  bool Carry, Upright, StripGps;
};

// Builds a run from dir/in into dir/out with default options, then swaps the conversion and
// page-writing steps for recorders; the unswapped steps stay in realSteps for the tests that need
// real files.
struct GalleryRun : ::testing::Test {
  GalleryRun() : job(ui) {
    SetDefaultOptions(job.Options);
    mkdir((dir / "in").c_str(), 0755);
    mkdir((dir / "out").c_str(), 0755);
    ui.SetEditSourceText(dir / "in");
    ui.SetEditDestiText(dir / "out");
    // Taken before the two steps below are replaced, so that assigning realSteps back to job.Steps
    // restores the real conversion and page writer.
    realSteps = job.Steps;
    // Runs on the run's workers: records what it was asked and stages a small file per output,
    // up to the output that is to fail.
    job.Steps.ConvertPhoto = [this](const TPhotoRequest& request, TConversionWorkspace&, const std::atomic<bool>*) {
      // The bare source name keys `asked` and is what failSource is compared against.
      const std::string source(ExtractFileName(request.SourcePath));
      TPhotoResult result;
      for (std::size_t k = 0; k < request.Outputs.size(); ++k) {
        const TOutputRequest& out = request.Outputs[k];
        {
          // Workers may run several photos at once, so each push into `asked` is locked. One call
          // handles all outputs of a photo, so each source's entries stay in output order.
          const std::lock_guard<std::mutex> lock(mutex);
          asked[source].push_back({source, std::string(ExtractFileName(out.DestPath)), out.Quality, out.MaxWidth,
                                   out.MaxHeight, out.FilterIndex, out.CarryMetadata, out.Upright, out.StripGps});
        }
        // With failOutput 0 nothing of failSource is staged. With 1 the copy is staged before the
        // thumbnail fails, which is why the conversion-error test then expects photo03.jpg in the
        // folder.
        if (source == failSource && static_cast<int>(k) == failOutput) {
          // The error is stored in the result rather than thrown on the worker; the
          // conversion-error test then catches it from RunGallery with what() reading "<source
          // path>: JPEG error #42".
          result.Error = std::make_exception_ptr(TFileError(request.SourcePath, "JPEG error #42"));
          // Stops here, so no later output of the failing photo is recorded or staged.
          break;
        }
        // An empty staged file per output: the tests only check names, and a run that ends early
        // must leave none for images it did not reach.
        result.Files.push_back(TStagedFile::Write(out.DestPath, std::span<const std::uint8_t>()));
      }
      return result;
    };
    // Records how many times pages were written, the row order and the two background names. It
    // reports one index page and one page per row, and with pagesFail one failure for img2.htm
    // plus a nonzero return.
    job.Steps.WriteGalleryPages = [this](const TPageSet& pages, TPageWriteReport* report) {
      ++pageWrites;
      pagesN = static_cast<int>(pages.Images.size());
      for (const TSourceImage& row : pages.Images) pageOrder.push_back(row.FileName);
      backgroundNames = {pages.BackgroundWebName, pages.BackgroundWebNameImages};
      report->IndexPages = 1;
      report->ImagePages = pagesN;
      if (pagesFail) report->Failures.push_back({JoinPath(pages.DestDir, "img2.htm"), "Permission denied"});
      return pagesFail ? 1 : 0;
    };
  }

  // The path is relative to dir, e.g. 7 gives "in/photo07.jpg". The two digits keep byte order
  // equal to number order up to 99, so photo09 sorts before photo10.
  static std::string Name(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "in/photo%02d.jpg", i);
    return name;
  }
  void AddImages(int count) {
    // The content "x" is no JPEG; only the fake conversion reads these files.
    for (int i = 1; i <= count; ++i) WriteFile(dir / Name(i), "x");
  }
  // What the conversions were asked, in listing order (the files are named in byte order).
  std::vector<Conversion> Conversions() const {
    std::vector<Conversion> all;
    // The std::map yields sources in ascending name order, each with its copy before its
    // thumbnail. With three photos, index 2 is therefore photo02's copy.
    for (const auto& [source, outputs] : asked) all.insert(all.end(), outputs.begin(), outputs.end());
    return all;
  }
  // The copy and the thumbnail of each of the photos 1 .. count, sorted.
  static std::vector<std::string> OutputsOf(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
      const std::string base = std::string(ExtractFileName(Name(i)));
      names.push_back(base);
      names.push_back("t_" + base);
    }
    // 'p' sorts before 't', so all copies come before all thumbnails, e.g. photo01, photo02,
    // t_photo01, t_photo02.
    std::sort(names.begin(), names.end());
    return names;
  }

  TTempDir dir;
  TFakeWindowServices ui;
  TGalleryJob job;
  TRunSteps realSteps;
  std::mutex mutex;
  std::map<std::string, std::vector<Conversion>> asked;  // by source
  std::string failSource;  // the photo whose conversion fails, at output failOutput
  // Index into request.Outputs: 0 is the resized copy, 1 the thumbnail.
  int failOutput = 0;
  bool pagesFail = false;
  int pageWrites = 0;
  int pagesN = 0;
  std::vector<std::string> pageOrder;
  std::vector<std::string> backgroundNames;
};

TEST_F(GalleryRun, ThreeImagesShowTheirProgressAndEndWithTheFirstPageOpened) {
  AddImages(3);
  ui.SetTrackBarQualityPosition(70);
  ui.SetTrackBarThumbQualityPosition(60);
  ui.SetMaskEditMaxWidthValue(640);
  ui.SetMaskEditMaxHeightValue(480);
  ui.SetMaskEditUserSizeValue(120);
  ui.SetComboBoxFilterIndex(2);

  const TRunOutcome outcome = job.RunGallery();

  EXPECT_EQ(outcome.Status, TRunStatus::Completed);
  EXPECT_EQ(ui.Labels, (std::vector<std::string>{"Image 1 of 3", "Image 2 of 3", "Image 3 of 3"}));
  // Whole percents of i of 3, truncated: 100/3 = 33, 200/3 = 66, 300/3 = 100.
  EXPECT_EQ(ui.Positions, (std::vector<int>{33, 66, 100}));
  // One step pair is reported before the first image, so there is one more pair than there are
  // images.
  EXPECT_EQ(ui.Steps, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(job.Options.maxWidth, 640);
  const std::vector<Conversion> conversions = Conversions();
  ASSERT_EQ(conversions.size(), 6u);
  // photo01 fills entries 0 and 1, so entries 2 and 3 are photo02's copy and thumbnail.
  const Conversion& copy = conversions[2];
  EXPECT_EQ(copy.Source, "photo02.jpg");
  EXPECT_EQ(copy.Dest, "photo02.jpg");
  EXPECT_EQ(copy.Quality, 70);
  EXPECT_EQ(copy.MaxWidth, 640);
  EXPECT_EQ(copy.MaxHeight, 480);
  EXPECT_EQ(copy.Filter, 2);
  EXPECT_TRUE(copy.Carry);  // "use EXIF fileinfo" is ticked
  const Conversion& thumb = conversions[3];
  EXPECT_EQ(thumb.Dest, "t_photo02.jpg");
  EXPECT_EQ(thumb.Quality, 60);
  EXPECT_EQ(thumb.MaxWidth, 120);
  EXPECT_EQ(thumb.MaxHeight, 120);
  EXPECT_EQ(thumb.Filter, 5);  // thumbnails always use Lanczos3
  EXPECT_FALSE(thumb.Carry);  // and never carry metadata
  for (const Conversion& c : conversions) EXPECT_TRUE(c.Upright && !c.StripGps) << c.Dest;  // the defaults
  EXPECT_EQ(test::ListNames(dir / "out"), OutputsOf(3));
  EXPECT_EQ(pageWrites, 1);
  EXPECT_EQ(pagesN, 3);
  EXPECT_EQ(ui.Opened, std::vector<std::string>{dir / "out/page1.htm"});
  EXPECT_EQ(ui.DialogsCreated, 1);
  EXPECT_EQ(ui.DialogsAlive, 0);
  EXPECT_FALSE(ui.Busy);
  // The run turns busy on once and off once.
  EXPECT_EQ(ui.BusyChanges, 2);
  EXPECT_TRUE(ui.Messages.empty());
}

// "turn photos upright" and "remove GPS position" reach both outputs of every photo.
TEST_F(GalleryRun, TheUprightAndGpsCheckBoxesReachEveryOutput) {
  AddImages(2);
  ui.SetCheckBoxRotateChecked(false);
  ui.SetCheckBoxStripGpsChecked(true);
  ASSERT_EQ(job.RunGallery().Status, TRunStatus::Completed);
  const std::vector<Conversion> conversions = Conversions();
  ASSERT_EQ(conversions.size(), 4u);
  for (const Conversion& c : conversions) EXPECT_TRUE(!c.Upright && c.StripGps) << c.Dest;
}

TEST_F(GalleryRun, ACancelHandledDuringTheFirstImageEndsTheLoopAfterTheSecond) {
  AddImages(10);
  ui.SetSortModeIndex(3);  // name descending: the table is sorted even after Cancel
  ui.OnProcessMessages = [](TFakeWindowServices& fake) {
    // Labels holds one entry while the first image is under way; the run is expected to finish the
    // second image before it stops.
    if (fake.Labels.size() == 1) fake.CancelRequested = true;
  };
  const TRunOutcome outcome = job.RunGallery();
  EXPECT_EQ(outcome.Status, TRunStatus::Cancelled);
  // The two processed rows are then checked in descending name order.
  EXPECT_EQ(outcome.Processed, 2);
  EXPECT_EQ(test::ListNames(dir / "out"), OutputsOf(2));  // nothing of a later image, staged or not
  EXPECT_EQ(pageWrites, 0);
  EXPECT_TRUE(ui.Opened.empty());
  EXPECT_EQ(job.Images[0].FileName, "photo02.jpg");
  EXPECT_EQ(job.Images[1].FileName, "photo01.jpg");
  EXPECT_EQ(ui.DialogsAlive, 0);
  EXPECT_FALSE(ui.Busy);
}

TEST_F(GalleryRun, DecliningTheNonEmptyFolderQuestionWritesNothing) {
  AddImages(2);
  WriteFile(dir / "out/old.htm", "x");
  // The answer to the question about the non-empty output folder, which old.htm triggers.
  ui.Answers = {IDCANCEL};
  const TRunOutcome outcome = job.RunGallery();
  EXPECT_EQ(outcome.Status, TRunStatus::Declined);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Caption, "Warning");
  EXPECT_TRUE(Conversions().empty());
  EXPECT_EQ(pageWrites, 0);
  EXPECT_TRUE(ui.Labels.empty());
  EXPECT_EQ(ui.DialogsAlive, 0);
}

// An error ends the run after the files of the images before it, and after the outputs of the
// failing image that were made before the failure.
TEST_F(GalleryRun, AConversionErrorAtTheThirdImageEndsTheRunCleanly) {
  for (const int output : {0, 1}) {
    SCOPED_TRACE(output);
    AddImages(10);
    // Both passes share one fixture, so the first pass's outputs are cleared; AddImages simply
    // rewrites the same sources.
    for (const std::string& name : test::ListNames(dir / "out")) std::remove((dir / ("out/" + name)).c_str());
    failSource = "photo03.jpg";
    failOutput = output;  // the resized copy, then the thumbnail
    try {
      job.RunGallery();
      FAIL() << "the conversion error must reach the caller";
    } catch (const TFileError& e) {
      EXPECT_EQ(std::string(e.what()), dir / "in/photo03.jpg" + ": JPEG error #42");
    }
    std::vector<std::string> expected = OutputsOf(2);
    // Sorted, photo03.jpg falls after photo02.jpg and before the thumbnails, at index 2.
    if (output == 1) expected.insert(expected.begin() + 2, "photo03.jpg");
    EXPECT_EQ(test::ListNames(dir / "out"), expected);
    EXPECT_EQ(pageWrites, 0);
    EXPECT_TRUE(ui.Opened.empty());
    EXPECT_EQ(ui.DialogsAlive, 0);
    EXPECT_FALSE(ui.DialogVisible);
    EXPECT_FALSE(ui.Busy);
  }
}

TEST_F(GalleryRun, OnlyWebpagesWritesPagesButNoImageAndNoBackground) {
  AddImages(2);
  WriteFile(dir / "bg.jpg", "background");
  job.Options.UseImage = true;
  job.Options.ImageFile = dir / "bg.jpg";
  // "create only webpages": no photo is converted, yet the pages are written once.
  ui.SetCheckBoxCreateNoImagesChecked(true);
  const TRunOutcome outcome = job.RunGallery();
  EXPECT_EQ(outcome.Status, TRunStatus::Completed);
  EXPECT_TRUE(Conversions().empty());
  EXPECT_EQ(pageWrites, 1);
  // The background's web name is its file name without the extension.
  EXPECT_EQ(backgroundNames[0], "bg");  // the name is set, the file not copied
  EXPECT_FALSE(RegularFileExists(dir / "out/bg.jpg"));
  EXPECT_EQ(ui.Opened.size(), 1u);
}

TEST_F(GalleryRun, AFailedPageListsItsFileBelowMessageFiveAndOpensNothing) {
  AddImages(2);
  pagesFail = true;
  const TRunOutcome outcome = job.RunGallery();
  EXPECT_EQ(outcome.Status, TRunStatus::PagesFailed);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Caption, "Error");
  EXPECT_EQ(ui.Messages[0].Flags, 16);
  EXPECT_EQ(ui.Messages[0].Text, "Could not create HTML-File (write protected medium?!)\n\n" + dir / "out/img2.htm" +
                                     ": Permission denied");
  EXPECT_TRUE(ui.Opened.empty());
}

TEST_F(GalleryRun, OutputNamesAreUniqueWithinARun) {
  // x.bmp and x.jpg would both give x.jpg, and the photo t_x.jpg already takes its own name. The
  // expected list shows x skipped, so x.bmp becomes x_2 and x.jpg becomes x_3, each with a
  // matching thumbnail.
  for (const char* name : {"x.bmp", "x.jpg", "t_x.jpg", "sky.jpg"}) WriteFile(dir / ("in/" + std::string(name)), "x");
  WriteFile(dir / "Sky.png", "index background");
  WriteFile(dir / "other sky.png", "image-page background");
  job.Options.UseImage = true;
  job.Options.ImageFile = dir / "Sky.png";
  job.Options.UseImageImages = true;
  job.Options.ImageFileImages = dir / "other sky.png";
  // Index -1 keeps the listing order.
  ui.SetSortModeIndex(-1);
  job.RunGallery();
  std::vector<std::string> dests;
  for (const auto& c : Conversions()) dests.push_back(c.Dest);
  // Listing order: sky.jpg, t_x.jpg, x.bmp, x.jpg.
  EXPECT_EQ(dests, (std::vector<std::string>{"sky.jpg", "t_sky.jpg", "t_x.jpg", "t_t_x.jpg", "x_2.jpg", "t_x_2.jpg",
                                             "x_3.jpg", "t_x_3.jpg"}));
  // Sky.png becomes "sky_2" because the photo took "sky"; the space in "other sky" becomes an
  // underscore.
  EXPECT_EQ(backgroundNames, (std::vector<std::string>{"sky_2", "other_sky"}));
  EXPECT_EQ(ReadFile(dir / "out/sky_2.jpg"), "index background");
  EXPECT_EQ(ReadFile(dir / "out/other_sky.jpg"), "image-page background");
}

TEST_F(GalleryRun, AFailedBackgroundCopyIsReportedAfterThePages) {
  AddImages(1);
  job.Options.UseImage = true;
  // The background does not exist; the pages are still written first and the copy failure is
  // reported after them.
  job.Options.ImageFile = dir / "gone.jpg";
  const TRunOutcome outcome = job.RunGallery();
  EXPECT_EQ(outcome.Status, TRunStatus::BackgroundFailed);
  EXPECT_EQ(pageWrites, 1);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_NE(ui.Messages[0].Text.find(dir / "gone.jpg" + ": No such file or directory"), std::string::npos);
  EXPECT_TRUE(ui.Opened.empty());
}

TEST_F(GalleryRun, TheOutputFolderMayNotBeTheInputFolder) {
  AddImages(1);
  // The same folder spelled differently must still be recognised as the input folder.
  ui.SetEditDestiText(dir / "in/.");
  const TRunOutcome outcome = job.RunGallery();
  EXPECT_EQ(outcome.Status, TRunStatus::SameFolder);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Caption, "Error");
  EXPECT_TRUE(Conversions().empty());
  EXPECT_EQ(pageWrites, 0);
  EXPECT_EQ(ui.DialogsAlive, 0);
}

TEST_F(GalleryRun, AnEmptyInputFolderEndsSilently) {
  const TRunOutcome outcome = job.RunGallery();
  EXPECT_EQ(outcome.Status, TRunStatus::NoImages);
  EXPECT_TRUE(ui.Messages.empty());
  EXPECT_TRUE(ui.Labels.empty());
  EXPECT_EQ(ui.DialogsAlive, 0);
}

TEST_F(GalleryRun, RowsBeyondTheRunKeepWhatAnEarlierRunLeft) {
  AddImages(5);
  job.RunGallery();
  for (int i = 3; i <= 5; ++i) std::remove((dir / Name(i)).c_str());
  // The second run has only two photos, but job.Images still holds the earlier run's fifth row
  // unchanged.
  job.RunGallery();
  EXPECT_EQ(pagesN, 2);
  EXPECT_EQ(job.Images[4].FileName, "photo05.jpg");
  EXPECT_EQ(job.Images[4].WebName, "photo05");
}

// The real conversions of a run over camera photographs, with one, two and four photos at once,
// with and without metadata: every copy and thumbnail is the reference resampling of the
// decoded photo, encoded at its quality (the copy with the photo's metadata when asked); a photo
// that fits the box is copied as it is.
TEST_F(GalleryRun, TheRealConversionsWriteTheReferenceResamplingOfEveryPhotoWhateverTheJobs) {
  // Real decoding, resampling and page writing from here on.
  job.Steps = realSteps;
  const std::vector<std::string> photos = {"Canon EOS D60.jpg", "Casio EX-S1.jpg", "Canon PowerShot S330.jpg",
                                           "FujiFilm DX-5.jpg", "Issue 609.jpg"};
  for (const std::string& photo : photos) {
    WriteFile(dir / ("in/" + photo), ReadFile(std::string(QL_TEST_DATA_DIR) + "/imaging/jpeg-real/" + photo));
  }
  ui.SetTrackBarQualityPosition(80);
  ui.SetTrackBarThumbQualityPosition(70);
  ui.SetMaskEditMaxWidthValue(800);
  ui.SetMaskEditMaxHeightValue(600);
  ui.SetMaskEditUserSizeValue(140);
  ui.SetComboBoxFilterIndex(kLanczos3FilterIndex);
  // Every run after the first finds a non-empty output folder and asks; 100 answers cover the six
  // runs.
  ui.Answers.assign(100, IDOK);  // the output folder is not empty after the first run

  for (const bool exif : {false, true}) {
    for (const int jobs : {1, 2, 4}) {
      SCOPED_TRACE(std::string(exif ? "EXIF " : "") + std::to_string(jobs) + " jobs");
      ui.SetCheckBoxExifChecked(exif);
      job.Jobs = jobs;
      ASSERT_EQ(job.RunGallery().Status, TRunStatus::Completed);
      for (std::size_t i = 0; i < photos.size(); ++i) {
        const TSourceImage& image = job.Images[i];
        const std::string bytes = ReadFile(dir / ("in/" + image.FileName));
        const std::span<const std::uint8_t> source(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        TBitmap decoded;
        DecodeJpeg(source, decoded, 100, 0);
        const struct {
          std::string Name;
          int Box, Quality;
          bool Carry;
        } outputs[] = {{image.WebName + ".jpg", 800, 80, exif}, {"t_" + image.WebName + ".jpg", 140, 70, false}};
        for (const auto& out : outputs) {
          // The copy fits into 800 × 600 and the thumbnail into a 140 × 140 square, as set above.
          const TFitSize fit = FitIntoBox(decoded.Width(), decoded.Height(), out.Box, out.Box == 800 ? 600 : out.Box);
          // A photo that already fits must come out byte for byte as its source.
          std::vector<std::uint8_t> expected(source.begin(), source.end());
          if (!fit.Fits) {
            TBitmap reduced;
            ResampleReference(decoded, reduced, fit.Width, fit.Height, Lanczos3Filter, 3.0f);
            expected = EncodeJpeg(reduced, out.Quality);
            TimgData metadata(0);
            // When ProcessFile finds no metadata, the expected copy stays the plain encoding.
            if (out.Carry && metadata.ProcessFile(dir / ("in/" + image.FileName))) {
              // The metadata is recomposed around the resampled JPEG with its new size.
              expected = metadata.ComposeExifJpeg(expected, fit.Width, fit.Height, {});
            }
          }
          EXPECT_EQ(ReadFile(dir / ("out/" + out.Name)), std::string(expected.begin(), expected.end()))
              << image.FileName << " -> " << out.Name;
        }
      }
    }
  }
}

// Real conversions, several photos at once: a Cancel noticed during image i leaves exactly the
// files of images 1 .. i + 1, each as a complete run makes it, and nothing else (no staged file
// of the images converted ahead); a damaged photo in the middle ends the run naming it, after
// the files of the photos before it.
TEST_F(GalleryRun, CancelsAndErrorsWithRealConversionsLeaveExactlyTheEarlierImages) {
  job.Steps = realSteps;
  const std::string photo = ReadFile(std::string(QL_TEST_DATA_DIR) + "/imaging/jpeg-real/Casio EX-S1.jpg");
  constexpr int kImages = 6;
  // Six identical sources, so every image's outputs differ only in name.
  for (int i = 1; i <= kImages; ++i) WriteFile(dir / Name(i), photo);
  ui.SetMaskEditMaxWidthValue(320);
  ui.SetMaskEditMaxHeightValue(240);
  ui.SetMaskEditUserSizeValue(60);
  ui.Answers.assign(1000, IDOK);
  job.Jobs = 1;
  // A one-worker reference run whose bytes every later partial run must match file for file.
  ASSERT_EQ(job.RunGallery().Status, TRunStatus::Completed);
  std::map<std::string, std::string> complete;
  for (const std::string& name : OutputsOf(kImages)) complete[name] = ReadFile(dir / ("out/" + name));

  auto clearOutput = [&] {
    for (const std::string& name : test::ListNames(dir / "out")) std::remove((dir / ("out/" + name)).c_str());
  };
  auto expectFilesOf = [&](int images) {
    EXPECT_EQ(test::ListNames(dir / "out"), OutputsOf(images));
    for (const std::string& name : OutputsOf(images)) EXPECT_EQ(ReadFile(dir / ("out/" + name)), complete[name]) << name;
  };
  for (const int jobs : {1, 2, 3}) {
    job.Jobs = jobs;
    // Cancel during image 5 of 6 still expects all six images, because one more image is finished
    // after the Cancel.
    for (int during = 1; during < kImages; ++during) {
      SCOPED_TRACE(std::to_string(jobs) + " jobs, Cancel during image " + std::to_string(during));
      clearOutput();
      ui.Labels.clear();
      ui.OnProcessMessages = [during](TFakeWindowServices& fake) {
        // Labels reaches `during` entries when that image's turn begins.
        if (static_cast<int>(fake.Labels.size()) == during) fake.CancelRequested = true;
      };
      EXPECT_EQ(job.RunGallery().Status, TRunStatus::Cancelled);
      expectFilesOf(during + 1);
    }
    ui.OnProcessMessages = nullptr;
    SCOPED_TRACE(std::to_string(jobs) + " jobs, damaged third photo");
    clearOutput();
    // The first 100 bytes of the photo followed by 64 bytes of 0xFF, so decoding fails partway.
    WriteFile(dir / Name(3), photo.substr(0, 100) + std::string(64, '\xFF'));
    try {
      job.RunGallery();
      ADD_FAILURE() << "the damaged photo was converted";
    } catch (const TFileError& e) {
      EXPECT_EQ(e.File(), dir / Name(3));
    }
    expectFilesOf(2);
    // Restores the third photo for the next worker count.
    WriteFile(dir / Name(3), photo);
  }
}

}  // namespace
}  // namespace ql
