// Update runs ("only convert new and changed photos") and runs that leave out photos that cannot
// be read, over real photos and real conversions: which outputs are made again, which are kept
// untouched (same inode and modification time), which are removed, and what a damaged record, a
// Cancel or a killed run leave for the next run.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "imaging/bitmap.h"
#include "imaging/jpeg_codec.h"
#include "job/gallery_job.h"
#include "job/update_record.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "settings/default_options.h"
#include "support/fake_window_services.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

using test::ListNames;
using test::ReadFile;
using test::TFakeWindowServices;
using test::TTempDir;
using test::WriteFile;

// A JPEG of 90 × 60 pixels whose content depends on `seed`.
std::string Photo(unsigned seed) {
  TBitmap b;
  b.SetSize(90, 60);
  for (int y = 0; y < b.Height(); ++y) {
    std::uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < b.Width() * 3; ++x) row[x] = static_cast<std::uint8_t>((x * 3 + y * 5 + seed * 40) % 256);
  }
  const std::vector<std::uint8_t> bytes = EncodeJpeg(b, 80);
  return std::string(bytes.begin(), bytes.end());
}

using TStamps = std::map<std::string, TFileStamp>;

struct GalleryUpdate : ::testing::Test {
  GalleryUpdate() : job(ui) {
    SetDefaultOptions(job.Options);
    job.Options.Columns = 2;  // two images an index page
    job.Options.Rows = 1;
    mkdir(In().c_str(), 0755);
    mkdir(Out().c_str(), 0755);
    ui.SetEditSourceText(In());
    ui.SetEditDestiText(Out());
    // Both outputs are resampled, not copied.
    ui.SetMaskEditMaxWidthValue(60);
    ui.SetMaskEditMaxHeightValue(40);
    ui.SetMaskEditUserSizeValue(30);
    ui.SetCheckBoxUpdateChecked(true);
    job.Jobs = 2;
    job.Steps.ConvertPhoto = [this](const TPhotoRequest& request, TConversionWorkspace& workspace,
                                    const std::atomic<bool>* stop) {
      {
        const std::lock_guard<std::mutex> lock(mutex);
        for (const TOutputRequest& out : request.Outputs) asked.insert(std::string(ExtractFileName(out.DestPath)));
      }
      return ConvertPhoto(request, workspace, stop);
    };
  }

  std::string In() const { return dir / "in"; }
  std::string Out() const { return dir / "out"; }
  std::string InFile(int i) const { return In() + "/p" + std::to_string(i) + ".jpg"; }
  void AddPhotos(int count) {
    for (int i = 1; i <= count; ++i) WriteFile(InFile(i), Photo(static_cast<unsigned>(i)));
  }
  TRunOutcome Run() {
    asked.clear();
    ui.Messages.clear();
    ui.Notes.clear();
    return job.RunGallery();
  }
  // The stamps of the image files of the output folder.
  TStamps ImageStamps() const {
    TStamps stamps;
    for (const std::string& name : ListNames(Out())) {
      if (ExtractFileExt(name) == ".jpg") stamps[name] = *FileStampOf(Out() + "/" + name);
    }
    return stamps;
  }
  // The names of the files that differ between two snapshots (changed, added or gone).
  static std::set<std::string> Changed(const TStamps& before, const TStamps& after) {
    std::set<std::string> changed;
    for (const auto& [name, stamp] : before) {
      if (!after.count(name) || !(after.at(name) == stamp)) changed.insert(name);
    }
    for (const auto& [name, stamp] : after) {
      if (!before.count(name)) changed.insert(name);
    }
    return changed;
  }
  // The whole gallery of photos 1 .. count and nothing else (no staged file left).
  void ExpectGalleryOf(int count, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> names = extra;
    names.push_back(std::string(kUpdateRecordName));
    for (int i = 1; i <= count; ++i) {
      const std::string base = "p" + std::to_string(i) + ".jpg";
      names.push_back(base);
      names.push_back("t_" + base);
      names.push_back("img" + std::to_string(i) + ".htm");
    }
    for (int page = 1; page <= (count + 1) / 2; ++page) names.push_back("page" + std::to_string(page) + ".htm");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(ListNames(Out()), names);
  }

  TTempDir dir;
  TFakeWindowServices ui;
  TGalleryJob job;
  std::mutex mutex;
  std::set<std::string> asked;  // the outputs the conversions were asked for
};

TEST_F(GalleryUpdate, NothingChangedRewritesNoOutputAndAsksNothing) {
  AddPhotos(5);
  WriteFile(dir / "sky.png", "background");
  job.Options.UseImage = true;
  job.Options.ImageFile = dir / "sky.png";
  TRunOutcome first = Run();
  ASSERT_EQ(first.Status, TRunStatus::Completed);
  EXPECT_EQ(first.OutputsMade, 11);
  EXPECT_EQ(asked.size(), 10u);
  ExpectGalleryOf(5, {"sky.jpg"});
  const TStamps before = ImageStamps();

  const TRunOutcome again = Run();
  EXPECT_EQ(again.Status, TRunStatus::Completed);
  EXPECT_TRUE(asked.empty());  // no photo was even decoded
  EXPECT_EQ(again.OutputsMade, 0);
  EXPECT_EQ(again.OutputsKept, 11);
  EXPECT_EQ(again.OutputsRemoved, 0);
  EXPECT_TRUE(Changed(before, ImageStamps()).empty());
  EXPECT_TRUE(ui.Messages.empty());  // the folder holds our record: no question about it
  EXPECT_TRUE(ui.Notes.empty());
  EXPECT_EQ(ui.Labels.size(), 10u);  // the progress still names every image
  ExpectGalleryOf(5, {"sky.jpg"});
}

// What a change makes again: the outputs it shapes and nothing else.
TEST_F(GalleryUpdate, AChangeMakesAgainExactlyTheOutputsItShapes) {
  AddPhotos(3);
  ASSERT_EQ(Run().Status, TRunStatus::Completed);
  const std::set<std::string> copies = {"p1.jpg", "p2.jpg", "p3.jpg"};
  const std::set<std::string> thumbs = {"t_p1.jpg", "t_p2.jpg", "t_p3.jpg"};
  const struct {
    const char* Change;
    std::function<void(GalleryUpdate&)> Make;
    std::set<std::string> Redone;
  } cases[] = {
      {"a photo's content", [](GalleryUpdate& t) { WriteFile(t.InFile(2), Photo(9)); }, {"p2.jpg", "t_p2.jpg"}},
      {"a photo's time only", [](GalleryUpdate& t) { test::SetMTime(t.InFile(3), 1000000000); }, {"p3.jpg", "t_p3.jpg"}},
      {"the quality", [](GalleryUpdate& t) { t.ui.SetTrackBarQualityPosition(70); }, copies},
      {"the thumbnail quality", [](GalleryUpdate& t) { t.ui.SetTrackBarThumbQualityPosition(60); }, thumbs},
      {"the largest width", [](GalleryUpdate& t) { t.ui.SetMaskEditMaxWidthValue(50); }, copies},
      {"the thumbnail size", [](GalleryUpdate& t) { t.ui.SetMaskEditUserSizeValue(20); }, thumbs},
      // Thumbnails always use Lanczos3; the copies carry the metadata.
      {"the filter", [](GalleryUpdate& t) { t.ui.SetComboBoxFilterIndex(2); }, copies},
      {"the EXIF check box", [](GalleryUpdate& t) { t.ui.SetCheckBoxExifChecked(false); }, copies},
      {"an output removed", [](GalleryUpdate& t) { std::remove((t.Out() + "/t_p1.jpg").c_str()); }, {"t_p1.jpg"}},
      {"an output changed", [](GalleryUpdate& t) { WriteFile(t.Out() + "/p3.jpg", "edited"); }, {"p3.jpg"}},
      {"an output touched", [](GalleryUpdate& t) { test::SetMTime(t.Out() + "/p1.jpg", 1000000000); }, {"p1.jpg"}},
      {"nothing", [](GalleryUpdate&) {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Change);
    const TStamps before = ImageStamps();
    c.Make(*this);
    const TRunOutcome outcome = Run();
    ASSERT_EQ(outcome.Status, TRunStatus::Completed);
    EXPECT_EQ(asked, c.Redone);
    EXPECT_EQ(outcome.OutputsMade, static_cast<int>(c.Redone.size()));
    EXPECT_EQ(outcome.OutputsKept, 6 - static_cast<int>(c.Redone.size()));
    std::set<std::string> changed = Changed(before, ImageStamps());
    EXPECT_EQ(changed, c.Redone);
    ExpectGalleryOf(3);
  }
  EXPECT_TRUE(ui.Notes.empty());
}

// A photo removed takes its outputs, its page and the index page no longer needed with it; an
// old background copy goes too. Files of the user's own, and outputs of ours that someone has
// changed since, stay.
TEST_F(GalleryUpdate, WhatThisRunNoLongerMakesIsRemovedAndNothingElse) {
  AddPhotos(5);
  WriteFile(dir / "sky.png", "sky");
  WriteFile(dir / "sea.png", "sea");
  job.Options.UseImage = true;
  job.Options.ImageFile = dir / "sky.png";
  ASSERT_EQ(Run().Status, TRunStatus::Completed);
  WriteFile(Out() + "/notes.txt", "mine");
  WriteFile(Out() + "/.mine", "mine too");
  mkdir((Out() + "/sub").c_str(), 0755);

  std::remove(InFile(5).c_str());
  std::remove(InFile(4).c_str());
  WriteFile(Out() + "/t_p4.jpg", "the user's own picture now");
  job.Options.ImageFile = dir / "sea.png";
  const TRunOutcome outcome = Run();
  ASSERT_EQ(outcome.Status, TRunStatus::Completed);
  EXPECT_EQ(outcome.OutputsRemoved, 7);  // p4.jpg, p5.jpg, t_p5.jpg, img4, img5, page3, sky.jpg
  EXPECT_TRUE(asked.empty());
  ExpectGalleryOf(3, {".mine", "notes.txt", "sea.jpg", "sub", "t_p4.jpg"});
  EXPECT_EQ(ReadFile(Out() + "/t_p4.jpg"), "the user's own picture now");

  // The next run no longer counts t_p4.jpg as ours.
  std::remove(InFile(3).c_str());
  ASSERT_EQ(Run().Status, TRunStatus::Completed);
  ExpectGalleryOf(2, {".mine", "notes.txt", "sea.jpg", "sub", "t_p4.jpg"});
}

// A record that cannot be read is ignored with a note: the gallery is made whole again, and no
// file is removed, not even one the record might name.
TEST_F(GalleryUpdate, ARecordThatCannotBeReadIsIgnoredWithANote) {
  AddPhotos(3);
  ASSERT_EQ(Run().Status, TRunStatus::Completed);
  const std::string record = Out() + "/" + std::string(kUpdateRecordName);
  const std::string good = ReadFile(record);
  const struct {
    const char* Case;
    std::string Text;
  } cases[] = {
      {"garbage", std::string("\x00\xFF garbage", 10)},
      {"cut short", good.substr(0, good.size() / 2)},
      {"another format", "QuorvaLinde update record 7\nend 0\n"},
      {"a name with a folder", "QuorvaLinde update record 1\n..%2Fin%2Fp1.jpg\t1\t2\tx\nend 1\n"},
  };
  std::remove(InFile(3).c_str());  // p3's outputs are no longer made: only a record removes them
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    WriteFile(record, c.Text);
    const TRunOutcome outcome = Run();
    ASSERT_EQ(outcome.Status, TRunStatus::Completed);
    ASSERT_EQ(ui.Notes.size(), 1u);
    EXPECT_EQ(ui.Notes[0].rfind(record + ": ", 0), 0u) << ui.Notes[0];
    EXPECT_NE(ui.Notes[0].find("every output is made again"), std::string::npos) << ui.Notes[0];
    EXPECT_EQ(asked, (std::set<std::string>{"p1.jpg", "t_p1.jpg", "p2.jpg", "t_p2.jpg"}));
    EXPECT_EQ(outcome.OutputsRemoved, 0);
    ExpectGalleryOf(2, {"img3.htm", "p3.jpg", "page2.htm", "t_p3.jpg"});
    EXPECT_EQ(ReadFile(In() + "/p1.jpg"), Photo(1));
    EXPECT_TRUE(ReadUpdateRecord(record).has_value());  // a readable record again
  }
}

// A record that can neither be read nor written (a folder of its name) is noted twice, and the
// gallery is made whole all the same.
TEST_F(GalleryUpdate, ARecordThatCannotBeWrittenIsNotedAndTheGalleryStillMade) {
  AddPhotos(2);
  mkdir((Out() + "/" + std::string(kUpdateRecordName)).c_str(), 0755);
  const TRunOutcome outcome = Run();
  EXPECT_EQ(outcome.Status, TRunStatus::Completed);
  EXPECT_TRUE(ui.Messages.empty());
  ASSERT_EQ(ui.Notes.size(), 2u);
  EXPECT_NE(ui.Notes[0].find("the update record is ignored"), std::string::npos) << ui.Notes[0];
  EXPECT_EQ(ui.Notes[1], Out() + "/" + std::string(kUpdateRecordName) +
                             ": Is a directory; the update record could not be written");
  EXPECT_EQ(outcome.OutputsMade, 4);
}

// A Cancel, an error and a killed run each leave a record from which the next run goes on: it
// makes only what is missing, removes what a killed run left staged, and leaves a whole gallery.
TEST_F(GalleryUpdate, TheRunAfterACancelAnErrorOrAKillMakesOnlyTheRest) {
  AddPhotos(5);
  job.Jobs = 3;

  // Cancel noticed during image 2: images 1 to 3 are done.
  ui.OnProcessMessages = [](TFakeWindowServices& fake) {
    if (fake.Labels.size() == 2) fake.CancelRequested = true;
  };
  EXPECT_EQ(Run().Status, TRunStatus::Cancelled);
  ui.OnProcessMessages = nullptr;
  ui.Labels.clear();
  ASSERT_EQ(Run().Status, TRunStatus::Completed);
  EXPECT_EQ(asked, (std::set<std::string>{"p4.jpg", "t_p4.jpg", "p5.jpg", "t_p5.jpg"}));
  ExpectGalleryOf(5);

  // A damaged fourth photo ends the run after the third.
  for (int i = 1; i <= 5; ++i) WriteFile(InFile(i), Photo(static_cast<unsigned>(i + 10)));
  WriteFile(InFile(4), Photo(14).substr(0, 200));
  EXPECT_THROW(Run(), TFileError);
  WriteFile(InFile(4), Photo(14));
  ASSERT_EQ(Run().Status, TRunStatus::Completed);
  EXPECT_EQ(asked, (std::set<std::string>{"p4.jpg", "t_p4.jpg", "p5.jpg", "t_p5.jpg"}));

  // A run killed outright left staged files beside outputs of ours; a hidden file of the same
  // shape beside no output of ours is not ours to remove.
  for (const char* left : {".p2.jpg.tmp-Ab12Cd", ".img9.htm.tmp-xyzXYZ", "..quorvalinde-update.tmp-000000",
                           ".notes.txt.tmp-abcdef"}) {
    WriteFile(Out() + "/" + left, "half");
  }
  WriteFile(InFile(2), Photo(22));
  ASSERT_EQ(Run().Status, TRunStatus::Completed);
  EXPECT_EQ(asked, (std::set<std::string>{"p2.jpg", "t_p2.jpg"}));
  ExpectGalleryOf(5, {".img9.htm.tmp-xyzXYZ", ".notes.txt.tmp-abcdef"});
}

// Outside an update run nothing of the record is looked at or written.
TEST_F(GalleryUpdate, ARunWithoutUpdateMakesEverythingAndKeepsNoRecord) {
  AddPhotos(2);
  ui.SetCheckBoxUpdateChecked(false);
  ASSERT_EQ(Run().Status, TRunStatus::Completed);
  EXPECT_FALSE(PathExists(Out() + "/" + std::string(kUpdateRecordName)));
  ui.Answers = {IDOK};
  const TRunOutcome again = Run();
  EXPECT_EQ(again.OutputsMade, 4);
  EXPECT_EQ(again.OutputsKept, 0);
  ASSERT_EQ(ui.Messages.size(), 1u);  // the question about the non-empty folder
  EXPECT_EQ(ui.Messages[0].Caption, "Warning");

  // In a folder without our record an update run asks too.
  ui.SetCheckBoxUpdateChecked(true);
  ui.Answers = {IDCANCEL};
  EXPECT_EQ(Run().Status, TRunStatus::Declined);
}

// "create only webpages" in an update run writes the pages and keeps the images and their
// entries, so the next run still finds them up to date.
TEST_F(GalleryUpdate, OnlyWebpagesKeepsTheImagesOfTheRecord) {
  AddPhotos(3);
  ASSERT_EQ(Run().Status, TRunStatus::Completed);
  const TStamps before = ImageStamps();
  ui.SetCheckBoxCreateNoImagesChecked(true);
  TRunOutcome outcome = Run();
  EXPECT_EQ(outcome.OutputsRemoved, 0);
  EXPECT_EQ(outcome.OutputsMade + outcome.OutputsKept, 0);
  ui.SetCheckBoxCreateNoImagesChecked(false);
  outcome = Run();
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(outcome.OutputsKept, 6);
  EXPECT_TRUE(Changed(before, ImageStamps()).empty());
}

// "skip photos that cannot be read": the damaged third photo of five is reported and left out
// (no file, no row, no page), the others make a whole gallery of four.
TEST_F(GalleryUpdate, KeepGoingLeavesOutAPhotoThatCannotBeRead) {
  TTempDir plain;
  for (const bool update : {false, true}) {
    SCOPED_TRACE(update ? "update run" : "plain run");
    const std::string out = update ? Out() : plain.Path();
    ui.SetEditDestiText(out);
    ui.SetCheckBoxUpdateChecked(update);
    ui.SetCheckBoxKeepGoingChecked(true);
    AddPhotos(5);
    WriteFile(InFile(3), Photo(3).substr(0, 300) + std::string(64, '\xFF'));
    const TRunOutcome outcome = Run();
    ASSERT_EQ(outcome.Status, TRunStatus::Completed);
    ASSERT_EQ(outcome.Skipped.size(), 1u);
    EXPECT_EQ(outcome.Skipped[0].File(), InFile(3));
    EXPECT_EQ(outcome.Pages.ImagePages, 4);
    EXPECT_EQ(outcome.OutputsMade, 8);
    std::vector<std::string> expected = {"img1.htm", "img2.htm", "img3.htm", "img4.htm", "p1.jpg", "p2.jpg",
                                         "p4.jpg",   "p5.jpg",   "page1.htm", "page2.htm", "t_p1.jpg", "t_p2.jpg",
                                         "t_p4.jpg", "t_p5.jpg"};
    if (update) expected.insert(expected.begin(), std::string(kUpdateRecordName));
    EXPECT_EQ(ListNames(out), expected);
    EXPECT_NE(ReadFile(out + "/img3.htm").find("p4.jpg"), std::string::npos);  // the rows closed up
    EXPECT_EQ(ReadFile(out + "/page2.htm").find("p3"), std::string::npos);
    ASSERT_EQ(ui.Messages.size(), 1u);  // one message listing them
    EXPECT_EQ(ui.Messages[0].Caption, "Error");
    EXPECT_NE(ui.Messages[0].Text.find(InFile(3) + ": "), std::string::npos) << ui.Messages[0].Text;
    ASSERT_EQ(ui.Notes.size(), 1u);  // and a note as it happened
    EXPECT_EQ(ui.Notes[0].rfind(InFile(3), 0), 0u);
    EXPECT_EQ(ui.Opened.back(), out + "/page1.htm");
  }
  // The next update run, with the photo mended, makes it and finds the others up to date.
  WriteFile(InFile(3), Photo(3));
  const TRunOutcome mended = Run();
  EXPECT_TRUE(mended.Skipped.empty());
  EXPECT_EQ(asked, (std::set<std::string>{"p3.jpg", "t_p3.jpg"}));
}

// An update run removes what it made of a photo that can no longer be read; a failure to write an
// output is no photo that cannot be read and still ends the run.
TEST_F(GalleryUpdate, KeepGoingSkipsOnlyPhotosThatCannotBeRead) {
  AddPhotos(3);
  ui.SetCheckBoxKeepGoingChecked(true);
  ASSERT_EQ(Run().Status, TRunStatus::Completed);
  WriteFile(InFile(3), std::string(100, '\xFF'));
  const TRunOutcome outcome = Run();
  ASSERT_EQ(outcome.Skipped.size(), 1u);
  EXPECT_EQ(outcome.OutputsRemoved, 4);  // p3.jpg, t_p3.jpg, img3.htm, page2.htm
  ExpectGalleryOf(2);

  std::remove((Out() + "/t_p1.jpg").c_str());
  mkdir((Out() + "/t_p1.jpg").c_str(), 0755);  // an output that cannot be written
  try {
    Run();
    ADD_FAILURE() << "the run went on";
  } catch (const TFileError& e) {
    EXPECT_EQ(e.File(), Out() + "/t_p1.jpg");
  }
}

}  // namespace
}  // namespace ql
