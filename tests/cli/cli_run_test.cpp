// quorvalinde-cli run as a program, with no terminal on standard input.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "exif/img_data.h"
#include "imaging/bitmap.h"
#include "imaging/jpeg_codec.h"
#include "model/source_image.h"
#include "platform/date_time.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

using test::ReadFile;
using test::TTempDir;
using test::WriteFile;

// The exit status of one run, or -1 when it did not exit normally, and everything it wrote to
// standard output and standard error.
struct CliResult {
  int Status;
  std::string Out, Err;
};

// Runs the program through the shell from inside dir, so relative folders such as in and out
// resolve there. Standard input comes from /dev/null, so the program sees no terminal, and the two
// outputs go to the hidden files .out and .err in dir, which are read back once the run ends.
CliResult RunCli(const TTempDir& dir, const std::string& args) {
  const std::string command = "cd '" + dir.Path() + "' && '" + QL_CLI_PATH + "' " + args + " </dev/null >'" +
                              dir.Path() + "/.out' 2>'" + dir.Path() + "/.err'";
  const int raw = std::system(command.c_str());
  // std::system gives a wait status here, and a run ended by a signal has no exit status, so it
  // reports -1.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir / ".out"), ReadFile(dir / ".err")};
}

// Exit status 0 is success or help, and 2 is a usage error: a value out of range, or no input
// folder. Status 1 is a failed run: a folder with no photos (readme.txt is not one), or an input
// folder that does not exist.
TEST(CliRun, ExitStatusTellsUsageErrorsFailuresAndSuccess) {
  TTempDir dir;
  mkdir((dir / "in").c_str(), 0755);
  mkdir((dir / "empty").c_str(), 0755);
  mkdir((dir / "out").c_str(), 0755);
  WriteFile(dir / "in/readme.txt", "not an image");

  EXPECT_EQ(RunCli(dir, "--help").Status, 0);
  EXPECT_EQ(RunCli(dir, "--quality 0").Status, 2);
  const CliResult noInput = RunCli(dir, "-o out");
  EXPECT_EQ(noInput.Status, 2);
  EXPECT_NE(noInput.Err.find("no input folder"), std::string::npos) << noInput.Err;

  const CliResult noImages = RunCli(dir, "-i in -o out");
  EXPECT_EQ(noImages.Status, 1);
  EXPECT_NE(noImages.Err.find("no photos (JPEG, PNG, WebP, TIFF, HEIC, AVIF or BMP) in in"), std::string::npos)
      << noImages.Err;
  EXPECT_EQ(RunCli(dir, "-i missing -o out").Status, 1);
}

// --strip-gps reaches the run (with --no-rotate beside it): the copy of a phone's photo carries
// its EXIF block without the GPS directory.
TEST(CliRun, StripGpsAndNoRotateReachTheCopies) {
  TTempDir dir;
  mkdir((dir / "in").c_str(), 0755);
  WriteFile(dir / "in/phone.jpg", ReadFile(test::DataFile("exif/jpeg-real/Apple iPhone 4.jpg")));
  // One input, two runs, each into a new folder of its own; -y lets each run create that folder
  // without asking.
  for (const bool strip : {false, true}) {
    const std::string out = strip ? "stripped" : "kept";
    const CliResult run = RunCli(dir, "-y -i in -o " + out + (strip ? " --strip-gps --no-rotate" : ""));
    ASSERT_EQ(run.Status, 0) << run.Err;
    TimgData copy(0);
    ASSERT_TRUE(copy.ProcessFile(dir / (out + "/phone.jpg")));
    EXPECT_EQ(copy.ImageInfo->HasGps(), !strip);
  }
}

// Photos of every format in one folder: their EXIF dates (written by exiftool) order the
// gallery whatever their names, and reach their copies.
TEST(CliRun, ExifDatesOfEveryFormatOrderTheGallery) {
  TTempDir dir;
  mkdir((dir / "in").c_str(), 0755);
  // Names in the opposite order of the dates; the camera's JPEG (2002) comes first of all.
  const std::pair<const char*, const char*> photos[] = {
      {"a.png", "imaging/formats/dated.png"},   {"b.tif", "imaging/formats/dated.tif"},
      {"c.webp", "imaging/formats/dated.webp"}, {"d.heic", "imaging/formats/dated.heic"},
      {"e.avif", "imaging/formats/dated.avif"}, {"z.jpg", "exif/jpeg-real/Canon IXUS v3.jpg"}};
  for (const auto& [name, fixture] : photos) WriteFile(dir / ("in/" + std::string(name)), ReadFile(test::DataFile(fixture)));
  const CliResult run = RunCli(dir, "-y -i in -o out --sort date-asc");
  ASSERT_EQ(run.Status, 0) << run.Err;
  const char* const order[] = {"z", "e", "d", "c", "b", "a"};
  // Image page i+1 shows the i-th photo of that order. Every copy is a JPEG whatever its source
  // format, so its name ends in .jpg.
  for (int i = 0; i < 6; ++i) {
    const std::string page = ReadFile(dir / ("out/img" + std::to_string(i + 1) + ".htm"));
    EXPECT_NE(page.find("src=\"" + std::string(order[i]) + ".jpg\""), std::string::npos) << i + 1 << ": " << page;
  }
  // order[1] to order[5] are e to a, dated the 1st to the 5th of March 2021 at 10:00; day 3, for
  // example, checks c.jpg. Each copy keeps its source's EXIF date.
  for (int day = 1; day <= 5; ++day) {
    TimgData copy(0);
    ASSERT_TRUE(copy.ProcessFile(dir / ("out/" + std::string(order[day]) + ".jpg")));
    EXPECT_EQ(copy.ImageInfo->GetImgDateTime(), ComposeDateTime(*EncodeDate(2021, 3, day), *EncodeTime(10, 0, 0)));
  }
}

// Standard input is not a terminal and -y is absent, so each question the run would ask counts as
// No. The missing folder new/gallery is not created, a non-empty output folder is left as it was,
// and each run exits with 1 and the question on standard error.
TEST(CliRun, AWarningWithoutTerminalOrYesIsCancel) {
  TTempDir dir;
  mkdir((dir / "in").c_str(), 0755);
  WriteFile(dir / "in/a.jpg", "x");
  const CliResult result = RunCli(dir, "-i in -o new/gallery");
  EXPECT_EQ(result.Status, 1);
  EXPECT_NE(result.Err.find("Directory does not exist. Shall I create it?"), std::string::npos) << result.Err;
  struct stat st {};
  EXPECT_NE(stat((dir / "new").c_str(), &st), 0);

  mkdir((dir / "full").c_str(), 0755);
  WriteFile(dir / "full/old.htm", "keep me");
  const CliResult notEmpty = RunCli(dir, "-i in -o full");
  EXPECT_EQ(notEmpty.Status, 1);
  EXPECT_NE(notEmpty.Err.find("The Destination Directory is not empty."), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "full/old.htm"), "keep me");
}

// ./in/ names the input folder in another spelling and is still recognised. -y does not let the
// run go on, and the input photo stays unchanged.
TEST(CliRun, RefusesToWriteIntoTheInputFolder) {
  TTempDir dir;
  mkdir((dir / "in").c_str(), 0755);
  WriteFile(dir / "in/a.jpg", "original");
  const CliResult result = RunCli(dir, "-y -i in -o ./in/");
  EXPECT_EQ(result.Status, 1);
  EXPECT_NE(result.Err.find("The output folder is the input folder"), std::string::npos) << result.Err;
  EXPECT_EQ(ReadFile(dir / "in/a.jpg"), "original");
}

// An 8 by 6 JPEG of quality 80. A later check compares a copy's bytes with a fresh call, so two
// calls must give the same bytes.
std::string SmallJpeg() {
  TBitmap b;
  b.SetSize(8, 6);
  const std::vector<std::uint8_t> bytes = EncodeJpeg(b, 80);
  return std::string(bytes.begin(), bytes.end());
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Of five entries only the two regular JPEG files count; a symlink to itself, a symlink to a
// missing file and a named pipe are left out. The name in Windows-1252 bytes still gives the web
// name gruesse for its copy, its thumbnail and its index entry.
TEST(CliRun, EntriesThatAreNoRegularFilesAreLeftOutAndOddNamesAreProcessed) {
  TTempDir dir;
  mkdir((dir / "in").c_str(), 0755);
  WriteFile(dir / "in/a.jpg", SmallJpeg());
  // The literal is split after \xDF so that the e is not read as part of the hex escape.
  WriteFile(dir / "in/Gr\xFC\xDF" "e.JPG", SmallJpeg());  // not UTF-8: "Grüße" in Windows-1252
  ASSERT_EQ(symlink("loop.jpg", (dir / "in/loop.jpg").c_str()), 0);
  ASSERT_EQ(symlink("missing.bmp", (dir / "in/dangling.bmp").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "in/pipe.jpg").c_str(), 0644), 0);  // opening it for reading would wait

  const CliResult result = RunCli(dir, "-y -i in -o out");
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_TRUE(Contains(result.Out, "2 images")) << result.Out;
  EXPECT_EQ(test::ListNames(dir / "out"), (std::vector<std::string>{"a.jpg", "gruesse.jpg", "img1.htm", "img2.htm",
                                                                     "page1.htm", "t_a.jpg", "t_gruesse.jpg"}));
  EXPECT_TRUE(Contains(ReadFile(dir / "out/page1.htm"), "t_gruesse.jpg"));
}

// x.HEIC, x.jpg and x.png share the web name x: each gets files of its own, in listing order; the
// JPEG that fits is copied, the PNG and HEIC that fit are encoded.
TEST(CliRun, PhotosOfOneNameInSeveralFormatsGetFilesOfTheirOwn) {
  TTempDir dir;
  mkdir((dir / "in").c_str(), 0755);
  WriteFile(dir / "in/x.jpg", SmallJpeg());
  WriteFile(dir / "in/x.png", ReadFile(test::DataFile("imaging/formats/picture.png")));
  WriteFile(dir / "in/x.HEIC", ReadFile(test::DataFile("imaging/formats/picture.heic")));
  const CliResult result = RunCli(dir, "-y -i in -o out");
  ASSERT_EQ(result.Status, 0) << result.Err;
  // Clashing names get _2 and _3, and each thumbnail follows its photo's name.
  EXPECT_EQ(test::ListNames(dir / "out"),
            (std::vector<std::string>{"img1.htm", "img2.htm", "img3.htm", "page1.htm", "t_x.jpg", "t_x_2.jpg",
                                      "t_x_3.jpg", "x.jpg", "x_2.jpg", "x_3.jpg"}));
  // x_2.jpg holds the JPEG's bytes unchanged, so the JPEG is second in listing order. The other
  // two are encoded anew and are checked to be 64 by 48.
  EXPECT_EQ(ReadFile(dir / "out/x_2.jpg"), SmallJpeg());
  for (const char* name : {"x.jpg", "x_3.jpg"}) {
    TBitmap b;
    DecodeJpegFile(dir / (std::string("out/") + name), b, 100, 0);
    EXPECT_EQ(b.Width(), 64) << name;
    EXPECT_EQ(b.Height(), 48) << name;
  }
}

// MaxImages + 2 files are zero-padded to five digits, so name-asc order is number order and
// img10001 and img10002 come last and are left out. Every file is empty, yet the run succeeds, so
// with --pages-only and --no-exif the photos are not decoded.
TEST(CliRun, AFolderOfMoreThanMaxImagesTakesTheFirstAndWarnsHowManyWereLeftOut) {
  TTempDir dir;
  mkdir((dir / "in").c_str(), 0755);
  for (int i = 1; i <= MaxImages + 2; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "in/img%05d.jpg", i);
    WriteFile(dir / name, "");
  }
  const CliResult result = RunCli(dir, "-y --pages-only --no-exif --sort name-asc -i in -o out");
  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_TRUE(Contains(result.Err, "warning: in holds more than 10000 images; 2 left out")) << result.Err;
  EXPECT_TRUE(Contains(result.Out, "10000 images")) << result.Out;
  // The last page, img10000.htm, links nothing of a left-out file, and no page exists for one.
  EXPECT_TRUE(Contains(ReadFile(dir / "out/img10000.htm"), "img10000.jpg"));
  EXPECT_FALSE(Contains(ReadFile(dir / "out/img10000.htm"), "img10001"));
  struct stat st {};
  EXPECT_NE(stat((dir / "out/img10001.htm").c_str(), &st), 0);
}

// Builds a JPEG of 3 bytes a pixel, quality 90, whose bytes follow a pattern of x, y and seed, so
// different seeds give different photos. For x = 1, y = 0 and seed 1 the byte is (7 + 0 + 1 + 50)
// % 256 = 58.
std::string PatternJpeg(int width, int height, unsigned seed) {
  TBitmap b;
  b.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < width * 3; ++x) row[x] = static_cast<std::uint8_t>((x * 7 + y * 3 + (x ^ y) + seed * 50) % 256);
  }
  const std::vector<std::uint8_t> bytes = EncodeJpeg(b, 90);
  return std::string(bytes.begin(), bytes.end());
}

// Collects names that begin with a dot; each name must be non-empty, as name[0] is read.
std::vector<std::string> HiddenNames(const std::string& dir) {
  std::vector<std::string> hidden;
  for (const std::string& name : test::ListNames(dir)) {
    if (name[0] == '.') hidden.push_back(name);
  }
  return hidden;
}

// An update run says what it made and kept, writes into its own gallery without asking, and
// goes past a record it cannot read with a note.
TEST(CliRun, UpdateRunsSayWhatTheyMadeAndKept) {
  TTempDir dir;
  mkdir((dir / "in").c_str(), 0755);
  mkdir((dir / "out").c_str(), 0755);
  for (int i = 1; i <= 3; ++i) WriteFile(dir / ("in/p" + std::to_string(i) + ".jpg"), PatternJpeg(40, 30, i));
  // Each photo gives two outputs, the copy and its thumbnail, so 3 photos make 6.
  const CliResult first = RunCli(dir, "--update -i in -o out --max-width 20 --thumb-size 10");
  ASSERT_EQ(first.Status, 0) << first.Err;
  EXPECT_TRUE(Contains(first.Out, "3 images, 6 outputs made and 0 kept, 1 index page, 3 image pages in")) << first.Out;

  // Between runs p3 goes away and p1 gets other content. The second run remakes p1's two outputs,
  // keeps p2's two and reports three old files removed.
  std::remove((dir / "in/p3.jpg").c_str());
  WriteFile(dir / "in/p1.jpg", PatternJpeg(40, 30, 7));
  // No -y: the output folder is not empty, but as this run's own gallery it raises no question,
  // which without a terminal would end the run.
  const CliResult again = RunCli(dir, "--update -i in -o out --max-width 20 --thumb-size 10");  // no -y
  ASSERT_EQ(again.Status, 0) << again.Err;
  EXPECT_TRUE(Contains(again.Out, "2 images, 2 outputs made and 2 kept, 3 old files removed, 1 index page")) << again.Out;
  EXPECT_FALSE(Contains(again.Err, "Warning")) << again.Err;

  // The record's second line cannot be read. The run names the line it stopped after, ignores the
  // record and makes all 4 outputs again.
  WriteFile(dir / "out/.quorvalinde-update", "QuorvaLinde update record 1\nt_p1.jpg\t1\t2\tx\n");
  const CliResult damaged = RunCli(dir, "--update -i in -o out --max-width 20 --thumb-size 10");
  ASSERT_EQ(damaged.Status, 0) << damaged.Err;
  EXPECT_TRUE(Contains(damaged.Err, "quorvalinde-cli: out/.quorvalinde-update: cut short after line 2; the update "
                                    "record is ignored and every output is made again\n"))
      << damaged.Err;
  EXPECT_TRUE(Contains(damaged.Out, "2 images, 4 outputs made and 0 kept")) << damaged.Out;
}

// A run killed outright shows no half-written file, and the next update run completes the
// gallery and leaves nothing of the killed run behind.
TEST(CliRun, AnUpdateRunAfterARunKilledHalfWayCompletesTheGallery) {
  TTempDir dir;
  mkdir((dir / "in").c_str(), 0755);
  mkdir((dir / "out").c_str(), 0755);
  constexpr int kPhotos = 16;
  // Large photos and a single job (-j 1), so the outputs appear one after another.
  const std::string photo = PatternJpeg(2400, 1800, 1);
  for (int i = 1; i <= kPhotos; ++i) WriteFile(dir / ("in/p" + std::to_string(100 + i) + ".jpg"), photo);

  // The child runs the program directly, so the kill reaches the program and not a shell. It works
  // in dir with all three standard streams on /dev/null, and _exit(127) ends it if chdir or execl
  // fails without running the parent's exit handlers.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.Path().c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execl(QL_CLI_PATH, QL_CLI_PATH, "--update", "-j", "1", "-i", "in", "-o", "out", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Killed once the first photos are in place.
  int shown = 0;
  // Lists the folder up to 20000 times, 500 microseconds apart, until at least four visible names
  // longer than four characters exist; the kill follows either way.
  for (int wait = 0; wait < 20000 && shown < 4; ++wait) {
    shown = 0;
    for (const std::string& name : test::ListNames(dir / "out")) shown += name[0] != '.' && name.size() > 4;
    usleep(500);
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);

  // Every visible file must decode whole, so a half-written file may only exist under a name that
  // begins with a dot.
  for (const std::string& name : test::ListNames(dir / "out")) {
    if (name[0] == '.') continue;
    TBitmap decoded;
    const std::string bytes = ReadFile(dir / ("out/" + name));
    EXPECT_NO_THROW(DecodeJpeg(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), decoded,
                               100, 0))
        << name << " is in view but not whole";
  }
  const CliResult next = RunCli(dir, "--update -i in -o out");
  ASSERT_EQ(next.Status, 0) << next.Err;
  EXPECT_TRUE(Contains(next.Out, "16 images, ")) << next.Out;
  // The next run leaves no hidden leftover of the killed one; only the update record stays.
  EXPECT_EQ(HiddenNames(dir / "out"), std::vector<std::string>{".quorvalinde-update"});
  // 1 record, a copy and a thumbnail for each of the 16 photos, 16 image pages and 2 index pages
  // make 51 names.
  EXPECT_EQ(test::ListNames(dir / "out").size(), 1u + 2 * kPhotos + kPhotos + 2);  // 16 photos: two index pages
  const CliResult noop = RunCli(dir, "--update -i in -o out");
  EXPECT_TRUE(Contains(noop.Out, "16 images, 0 outputs made and 32 kept")) << noop.Out;
}

// --keep-going over a damaged third photo of five: the others make a whole gallery of four, the
// damaged one is named, and the exit status is 1. Without it the run ends at that photo.
TEST(CliRun, KeepGoingLeavesOutTheDamagedPhotoAndExitsWithOne) {
  TTempDir dir;
  mkdir((dir / "in").c_str(), 0755);
  for (int i = 1; i <= 5; ++i) WriteFile(dir / ("in/p" + std::to_string(i) + ".jpg"), PatternJpeg(40, 30, i));
  // p3 is overwritten with its first 200 bytes, a JPEG cut short.
  WriteFile(dir / "in/p3.jpg", PatternJpeg(40, 30, 3).substr(0, 200));

  // The output folders are made empty beforehand, so no question arises without -y.
  mkdir((dir / "stop").c_str(), 0755);
  const CliResult stopped = RunCli(dir, "-i in -o stop");
  EXPECT_EQ(stopped.Status, 1);
  EXPECT_TRUE(Contains(stopped.Err, "quorvalinde-cli: in/p3.jpg: ")) << stopped.Err;
  EXPECT_FALSE(RegularFileExists(dir / "stop/page1.htm"));

  mkdir((dir / "out").c_str(), 0755);
  const CliResult result = RunCli(dir, "--keep-going -i in -o out");
  EXPECT_EQ(result.Status, 1);
  // With --keep-going the error is printed when it happens and again in the closing list. The
  // gallery is made from the four good photos, whose pages run from img1 to img4 with no gap.
  EXPECT_TRUE(Contains(result.Err, "quorvalinde-cli: in/p3.jpg: ")) << result.Err;  // as it happened
  EXPECT_TRUE(Contains(result.Err, "Error: 1 photo could not be read and was left out of the gallery:\n\nin/p3.jpg: "))
      << result.Err;
  EXPECT_TRUE(Contains(result.Out, "4 images (1 left out), 8 outputs made and 0 kept, 1 index page, 4 image pages"))
      << result.Out;
  EXPECT_EQ(test::ListNames(dir / "out"),
            (std::vector<std::string>{"img1.htm", "img2.htm", "img3.htm", "img4.htm", "p1.jpg", "p2.jpg", "p4.jpg",
                                      "p5.jpg", "page1.htm", "t_p1.jpg", "t_p2.jpg", "t_p4.jpg", "t_p5.jpg"}));
  EXPECT_FALSE(Contains(ReadFile(dir / "out/page1.htm"), "p3"));
}

// --keep-going over a damaged file of every format (each cut off in the middle): each is named
// and left out, and the good photos make the gallery.
TEST(CliRun, KeepGoingLeavesOutDamagedFilesOfEveryFormat) {
  TTempDir dir;
  mkdir((dir / "in").c_str(), 0755);
  WriteFile(dir / "in/good.jpg", PatternJpeg(40, 30, 1));
  WriteFile(dir / "in/good.png", ReadFile(test::DataFile("imaging/formats/picture.png")));
  // None of these is a JPEG. The extension picks the fixture: bad.avif is the first half of
  // picture.avif.
  const std::vector<std::string> damaged = {"bad.avif", "bad.heic", "bad.png", "bad.tif", "bad.webp"};
  for (const std::string& name : damaged) {
    const std::string whole = ReadFile(test::DataFile("imaging/formats/picture" + name.substr(3)));
    WriteFile(dir / ("in/" + name), whole.substr(0, whole.size() / 2));
  }
  const CliResult result = RunCli(dir, "--keep-going -i in -o out -y");
  EXPECT_EQ(result.Status, 1) << result.Err;
  for (const std::string& name : damaged) {
    EXPECT_TRUE(Contains(result.Err, "\nin/" + name + ": ")) << name << "\n" << result.Err;
  }
  EXPECT_TRUE(Contains(result.Out, "2 images (5 left out)")) << result.Out;
  // good.jpg and good.png share the web name good, so the second one's files take the suffix _2.
  EXPECT_EQ(test::ListNames(dir / "out"),
            (std::vector<std::string>{"good.jpg", "good_2.jpg", "img1.htm", "img2.htm", "page1.htm", "t_good.jpg",
                                      "t_good_2.jpg"}));
}

}  // namespace
}  // namespace ql
