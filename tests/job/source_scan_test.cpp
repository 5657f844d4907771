/*
 * Checks how ScanSourceFolder fills an image table from a folder: which file names count as
 * pictures, in what order they are stored, what date key each one gets, and how a full table is
 * reported. Each test writes files into a fresh temporary folder, runs the scan, and then reads
 * the TScanResult counts and the table entries by index.
 */
#include "job/source_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "exif/img_data.h"
#include "platform/date_time.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

using test::TTempDir;
using test::WriteFile;

TEST(ScanSourceFolder, TakesThePictureKindsInAnyLetterCaseInListingOrder) {
  TTempDir dir;
  // The names ending in .jpe, .txt, .gif or .bak, the one with no extension, and those starting
  // with a dot are all expected to be skipped.
  for (const char* name : {"PHOTO.JPEG", "photo.Jpg", "scan.BMP", "photo.jpe", "photo.png", "photo.tif",
                           "photo.jpg.txt", "noext", ".x.jpg", "a b.jpg", "phone.HEIC", "phone.heif", "web.WebP",
                           "new.avif", "scan.TIFF", "anim.gif", "scan.tif.bak", ".hidden.png"}) {
    WriteFile(dir / name, "not an image");
  }
  TImageTable images(MaxImages);
  TimgData exif(0);
  const TScanResult scan = ScanSourceFolder(dir.Path(), false, exif, images);
  // Entries are expected in byte order of the names, so upper case sorts before lower case, as
  // PHOTO.JPEG before a b.jpg and phone.HEIC before phone.heif; each extension keeps its letter
  // case.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"PHOTO.JPEG", ".JPEG"}, {"a b.jpg", ".jpg"},    {"new.avif", ".avif"},   {"phone.HEIC", ".HEIC"},
      {"phone.heif", ".heif"}, {"photo.Jpg", ".Jpg"},  {"photo.png", ".png"},   {"photo.tif", ".tif"},
      {"scan.BMP", ".BMP"},    {"scan.TIFF", ".TIFF"}, {"web.WebP", ".WebP"},
  };
  ASSERT_EQ(scan.Count, static_cast<int>(expected.size()));
  // Skipped names are not counted here; LeftOut counts only pictures that did not fit in the
  // table.
  EXPECT_EQ(scan.LeftOut, 0);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(images[i].FileName, expected[i].first);
    EXPECT_EQ(images[i].Extension, expected[i].second);
  }
}

TEST(ScanSourceFolder, DateKeyIsTheLocalModificationTime) {
  TTempDir dir;
  WriteFile(dir / "a.jpg", "x");
  WriteFile(dir / "old.bmp", "x");
  test::SetMTime(dir / "a.jpg", 1'118'147'696);  // June 2005
  test::SetMTime(dir / "old.bmp", 86'400 * 365);  // 1971: before the packed range
  TImageTable images(MaxImages);
  TimgData exif(0);
  // a.jpg sorts before old.bmp, so index 0 holds the 2005 file.
  ASSERT_EQ(ScanSourceFolder(dir.Path(), true, exif, images).Count, 2);
  EXPECT_EQ(images[0].Timestamp, PackDosDateTime(LocalDateTimeOf(1'118'147'696)));
  EXPECT_NE(images[0].Timestamp, 0);
  // A time outside the packed range gives 0 instead of a wrong packed date.
  EXPECT_EQ(images[1].Timestamp, 0);
}

TEST(ScanSourceFolder, MissingFolderGivesNoImages) {
  TImageTable images(MaxImages);
  TimgData exif(0);
  EXPECT_EQ(ScanSourceFolder("/nonexistent/folder", true, exif, images).Count, 0);
  // A placeholder text that is not a folder also gives an empty scan rather than an error.
  EXPECT_EQ(ScanSourceFolder("< not chosen yet >", true, exif, images).Count, 0);
}

TEST(ScanSourceFolder, TakesTheFirstMaxImagesAndCountsTheRest) {
  TTempDir dir;
  // Writes MaxImages + 1 files; zero-padded names make byte order match numeric order, so the one
  // file left out is the highest number.
  for (int i = 0; i <= MaxImages; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "img%05d.jpg", i);
    WriteFile(dir / name, "");
  }
  TImageTable images(MaxImages);
  TimgData exif(0);
  const TScanResult scan = ScanSourceFolder(dir.Path(), false, exif, images);
  EXPECT_EQ(scan.Count, MaxImages);
  EXPECT_EQ(scan.LeftOut, 1);
  // The last entry kept is img09999.jpg, so the only file left out is the one numbered MaxImages.
  EXPECT_EQ(images[MaxImages - 1].FileName, "img09999.jpg");
  // The table keeps its size of MaxImages.
  EXPECT_EQ(images.size(), static_cast<std::size_t>(MaxImages));
}

}  // namespace
}  // namespace ql
