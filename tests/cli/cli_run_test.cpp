// quorvalinde-cli run as a program, with no terminal on standard input.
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
#include "support/temp_dir.h"

namespace ql {
namespace {

using test::ReadFile;
using test::TTempDir;
using test::WriteFile;

struct CliResult {
  int Status;
  std::string Out, Err;
};

CliResult RunCli(const TTempDir& dir, const std::string& args) {
  const std::string command = "cd '" + dir.Path() + "' && '" + QL_CLI_PATH + "' " + args + " </dev/null >'" +
                              dir.Path() + "/.out' 2>'" + dir.Path() + "/.err'";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir / ".out"), ReadFile(dir / ".err")};
}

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
  for (int i = 0; i < 6; ++i) {
    const std::string page = ReadFile(dir / ("out/img" + std::to_string(i + 1) + ".htm"));
    EXPECT_NE(page.find("src=\"" + std::string(order[i]) + ".jpg\""), std::string::npos) << i + 1 << ": " << page;
  }
  for (int day = 1; day <= 5; ++day) {
    TimgData copy(0);
    ASSERT_TRUE(copy.ProcessFile(dir / ("out/" + std::string(order[day]) + ".jpg")));
    EXPECT_EQ(copy.ImageInfo->GetImgDateTime(), ComposeDateTime(*EncodeDate(2021, 3, day), *EncodeTime(10, 0, 0)));
  }
}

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

TEST(CliRun, RefusesToWriteIntoTheInputFolder) {
  TTempDir dir;
  mkdir((dir / "in").c_str(), 0755);
  WriteFile(dir / "in/a.jpg", "original");
  const CliResult result = RunCli(dir, "-y -i in -o ./in/");
  EXPECT_EQ(result.Status, 1);
  EXPECT_NE(result.Err.find("The output folder is the input folder"), std::string::npos) << result.Err;
  EXPECT_EQ(ReadFile(dir / "in/a.jpg"), "original");
}

std::string SmallJpeg() {
  TBitmap b;
  b.SetSize(8, 6);
  const std::vector<std::uint8_t> bytes = EncodeJpeg(b, 80);
  return std::string(bytes.begin(), bytes.end());
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CliRun, EntriesThatAreNoRegularFilesAreLeftOutAndOddNamesAreProcessed) {
  TTempDir dir;
  mkdir((dir / "in").c_str(), 0755);
  WriteFile(dir / "in/a.jpg", SmallJpeg());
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
  EXPECT_EQ(test::ListNames(dir / "out"),
            (std::vector<std::string>{"img1.htm", "img2.htm", "img3.htm", "page1.htm", "t_x.jpg", "t_x_2.jpg",
                                      "t_x_3.jpg", "x.jpg", "x_2.jpg", "x_3.jpg"}));
  EXPECT_EQ(ReadFile(dir / "out/x_2.jpg"), SmallJpeg());
  for (const char* name : {"x.jpg", "x_3.jpg"}) {
    TBitmap b;
    DecodeJpegFile(dir / (std::string("out/") + name), b, 100, 0);
    EXPECT_EQ(b.Width(), 64) << name;
    EXPECT_EQ(b.Height(), 48) << name;
  }
}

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
  EXPECT_TRUE(Contains(ReadFile(dir / "out/img10000.htm"), "img10000.jpg"));
  EXPECT_FALSE(Contains(ReadFile(dir / "out/img10000.htm"), "img10001"));
  struct stat st {};
  EXPECT_NE(stat((dir / "out/img10001.htm").c_str(), &st), 0);
}

}  // namespace
}  // namespace ql
