// Photos stored turned or mirrored, with an EXIF orientation that says so: the outputs come out
// upright, fitted by their upright size, resampled from the stored pixels; the copy's EXIF
// orientation becomes 1; a photo that fits is copied with its tag, for the browser to turn.
#include <gtest/gtest.h>


#include "exif/img_data.h"
#include "imaging/convert_photo.h"
#include "imaging/fit_size.h"
#include "imaging/jpeg_codec.h"
#include "imaging/orientation.h"
#include "imaging/resample.h"
#include "imaging/test_images.h"
#include "platform/errors.h"
#include "support/jpeg_builder.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

using test::MakeBitmap;
using test::PixelAt;
using test::MeanDifference;
using test::PixelBytes;
using test::TBytes;
using test::TRgb;

// The two moves the orientations are made of, written out on their own: a mirror left to right,
// and a quarter turn clockwise.
TBitmap Mirror(const TBitmap& b) {
  return MakeBitmap(b.Width(), b.Height(), [&](int x, int y) { return PixelAt(b, b.Width() - 1 - x, y); });
}
TBitmap TurnClockwise(const TBitmap& b) {
  return MakeBitmap(b.Height(), b.Width(), [&](int x, int y) { return PixelAt(b, y, b.Height() - 1 - x); });
}
TBitmap Turn(TBitmap b, int quarters) {
  for (int i = 0; i < quarters; ++i) b = TurnClockwise(b);
  return b;
}

// What shows a stored picture of each orientation upright, as EXIF 2.3 words it: 2 mirror,
// 3 turn 180°, 4 mirror top to bottom, 5 mirror then turn 270° clockwise, 6 turn 90°,
// 7 mirror then turn 90°, 8 turn 270°.
TBitmap ShownUpright(const TBitmap& stored, int orientation) {
  switch (orientation) {
    case 2: return Mirror(stored);
    case 3: return Turn(stored, 2);
    case 4: return Turn(Mirror(stored), 2);
    case 5: return Turn(Mirror(stored), 3);
    case 6: return Turn(stored, 1);
    case 7: return Turn(Mirror(stored), 1);
    case 8: return Turn(stored, 3);
    default: return stored;
  }
}
// The stored picture that shows as `upright` with the orientation.
TBitmap StoredAs(const TBitmap& upright, int orientation) {
  switch (orientation) {
    case 2: return Mirror(upright);
    case 3: return Turn(upright, 2);
    case 4: return Mirror(Turn(upright, 2));
    case 5: return Mirror(Turn(upright, 1));
    case 6: return Turn(upright, 3);
    case 7: return Mirror(Turn(upright, 3));
    case 8: return Turn(upright, 1);
    default: return upright;
  }
}

// Smooth, so that the kernel's lobes are not clipped at the end of a pass (which would make the
// order of the passes show), and different in every direction.
TBitmap Picture(int w, int h) {
  return MakeBitmap(w, h, [&](int x, int y) {
    return TRgb{static_cast<std::uint8_t>(x * 255 / (w - 1)), static_cast<std::uint8_t>(y * 255 / (h - 1)),
                static_cast<std::uint8_t>(x * y * 255 / ((w - 1) * (h - 1)))};
  });
}

// A nearly lossless JPEG of `b` (RGB components, quality 100) with an EXIF block that states
// `orientation` and the picture's size.
TBytes OrientedJpeg(const TBitmap& b, int orientation) {
  const test::TTestJpeg desc = test::RgbTestJpeg(b);
  test::TTiffBuilder tiff(orientation % 2 == 0);  // both byte orders
  const int exif = tiff.AddDirectory();
  tiff.Short(0, test::tagOrientation, static_cast<std::uint16_t>(orientation)).Pointer(0, test::tagExifOffset, exif);
  tiff.Short(exif, test::tagExifImageWidth, static_cast<std::uint16_t>(b.Width()));
  tiff.Short(exif, test::tagExifImageLength, static_cast<std::uint16_t>(b.Height()));
  return test::InsertAfterSoi(test::EncodeTestJpeg(desc), test::Seg(0xE1, tiff.ExifPayload()));
}

TBitmap Decode(const std::vector<std::uint8_t>& jpeg) {
  TBitmap b;
  DecodeJpeg(jpeg, b, 100, 0);
  return b;
}

// Runs ConvertPhoto and commits its files; raises its error.
void Convert(const TPhotoRequest& request) {
  TConversionWorkspace workspace;
  TPhotoResult result = ConvertPhoto(request, workspace);
  for (TStagedFile& file : result.Files) file.Commit();
  if (result.Error) std::rethrow_exception(result.Error);
}

TEST(Orientation, UprightMovesThePixelsAsTheExifWordingSays) {
  const TBitmap stored = test::MakeBitmap(5, 3, [](int x, int y) {
    return TRgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7};
  });
  for (int orientation = 0; orientation <= 9; ++orientation) {
    EXPECT_EQ(PixelBytes(Upright(stored, orientation)), PixelBytes(ShownUpright(stored, orientation))) << orientation;
    EXPECT_EQ(PixelBytes(Upright(StoredAs(stored, orientation), orientation)), PixelBytes(stored)) << orientation;
  }
}

// The same picture stored in each of the eight ways gives the same upright outputs, each
// fitted by its upright size and made by resampling the stored pixels, then turning them; no
// copy keeps a turning tag.
TEST(Orientation, EveryOrientationGivesTheSameUprightOutputs) {
  test::TTempDir dir;
  const TBitmap upright = Picture(48, 32);
  TBitmap copyOf1, thumbOf1;
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const std::string source = dir / ("p" + std::to_string(orientation) + ".jpg");
    test::WriteFile(source, [&] {
      const TBytes bytes = OrientedJpeg(StoredAs(upright, orientation), orientation);
      return std::string(bytes.begin(), bytes.end());
    }());
    Convert({source, {{dir / "copy.jpg", 24, 24, kLanczos3FilterIndex, 95, true, true, false},
                      {dir / "thumb.jpg", 10, 10, kLanczos3FilterIndex, 95, false, true, false}}});
    const std::vector<std::uint8_t> copyBytes = test::ReadBytes(dir / "copy.jpg");
    const std::vector<std::uint8_t> thumbBytes = test::ReadBytes(dir / "thumb.jpg");
    const TBitmap copy = Decode(copyBytes), thumb = Decode(thumbBytes);
    const TBitmap stored = Decode(test::ReadBytes(source));
    const bool swap = orientation >= 5;
    TBitmap reduced;
    ResampleReference(stored, reduced, swap ? 7 : 10, swap ? 10 : 7, Lanczos3Filter, 3.0f);
    EXPECT_EQ(thumbBytes, EncodeJpeg(Upright(reduced, orientation), 95));
    ASSERT_EQ(copy.Width(), 24);
    ASSERT_EQ(copy.Height(), 16);
    ASSERT_EQ(thumb.Width(), 10);
    ASSERT_EQ(thumb.Height(), 7);
    if (orientation == 1) {
      copyOf1 = copy;
      thumbOf1 = thumb;
    }
    // The passes run along the other axis of a turned picture, and the source went through
    // JPEG at quality 100: a step or so of difference. A picture turned the wrong way differs by
    // tens of steps (its gradients run across); of the same shape only when mirrored or turned
    // by half a turn.
    EXPECT_LE(MeanDifference(copy, copyOf1), 1.5);
    EXPECT_LE(MeanDifference(thumb, thumbOf1), 1.5);
    if (orientation >= 2 && orientation <= 4) {
      EXPECT_GT(MeanDifference(Upright(copy, orientation), copyOf1), 10.0);
    }

    test::WriteFile(dir / "copy-as-read.jpg", std::string(copyBytes.begin(), copyBytes.end()));
    TimgData carried(0);
    ASSERT_TRUE(carried.ProcessFile(dir / "copy-as-read.jpg"));
    ASSERT_TRUE(carried.ImageInfo);
    EXPECT_EQ(carried.ImageInfo->Orientation, 1);
    EXPECT_EQ(carried.ImageInfo->Width, 24);
    EXPECT_EQ(carried.ImageInfo->Height, 16);
  }
}

// A camera photograph held sideways: 1772 × 1181 stored, orientation 6. The copy is the
// reference resampling of the stored pixels to 600 × 400, turned, with the EXIF block's size and
// orientation brought up to date; without turning, it is 800 × 533 and keeps its tag. A photo
// that fits is copied with its tag.
TEST(Orientation, ARealCameraPortraitIsResampledFromTheStoredPixelsAndTurned) {
  test::TTempDir dir;
  std::vector<std::uint8_t> camera = test::ReadBytes(test::DataFile("imaging/jpeg-real/Canon EOS D60.jpg"));
  test::WriteFile(dir / "as-taken.jpg", std::string(camera.begin(), camera.end()));
  TimgData stated(0);
  ASSERT_TRUE(stated.ProcessFile(dir / "as-taken.jpg"));
  ASSERT_GT(stated.ImageInfo->OrientationPos, 0);
  // The value field of IFD0's orientation in the file: after SOI, APP0 and the APP1 marker.
  const std::size_t at = 2 + 2 + static_cast<std::size_t>(stated.JfifSection->Length) + 2 +
                         static_cast<std::size_t>(stated.ImageInfo->OrientationPos);
  ASSERT_EQ(camera[at] + camera[at + 1], 1);  // 1, in either byte order
  camera[at] = stated.BigEndian ? 0 : 6;
  camera[at + 1] = stated.BigEndian ? 6 : 0;
  const std::string portrait = dir / "portrait.jpg";
  test::WriteFile(portrait, std::string(camera.begin(), camera.end()));

  Convert({portrait, {{dir / "copy.jpg", 800, 600, kLanczos3FilterIndex, 85, true, true, false},
                      {dir / "thumb.jpg", 140, 140, kLanczos3FilterIndex, 85, false, true, false}}});
  const TBitmap stored = Decode(camera);
  TBitmap reduced;
  ResampleReference(stored, reduced, 600, 400, Lanczos3Filter, 3.0f);
  const TBitmap turned = Upright(reduced, 6);
  TimgData sections(0);
  ASSERT_TRUE(sections.ProcessFile(portrait));
  const std::vector<std::uint8_t> expected =
      sections.ComposeExifJpeg(EncodeJpeg(turned, 85), 400, 600, TimgData::TChanges{true, true, false});
  EXPECT_EQ(test::ReadBytes(dir / "copy.jpg"), expected);
  const TJpegSize thumb = ReadJpegSize(test::ReadBytes(dir / "thumb.jpg"));
  EXPECT_EQ(thumb.Width, 93);
  EXPECT_EQ(thumb.Height, 140);
  TimgData copy(0);
  ASSERT_TRUE(copy.ProcessFile(dir / "copy.jpg"));
  EXPECT_EQ(copy.ImageInfo->Orientation, 1);

  Convert({portrait, {{dir / "as-stored.jpg", 800, 600, kLanczos3FilterIndex, 85, true, false, false}}});
  const TJpegSize asStored = ReadJpegSize(test::ReadBytes(dir / "as-stored.jpg"));
  EXPECT_EQ(asStored.Width, 800);
  EXPECT_EQ(asStored.Height, 533);
  TimgData kept(0);
  ASSERT_TRUE(kept.ProcessFile(dir / "as-stored.jpg"));
  EXPECT_EQ(kept.ImageInfo->Orientation, 6);

  // 1181 × 1772 upright fits a box of 1200 × 1800: the file itself, tag and all.
  Convert({portrait, {{dir / "fits.jpg", 1200, 1800, kLanczos3FilterIndex, 85, true, true, false}}});
  EXPECT_EQ(test::ReadBytes(dir / "fits.jpg"), camera);
}

}  // namespace
}  // namespace ql
