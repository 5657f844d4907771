// Photos in PNG, WebP, TIFF, HEIC and AVIF (tests/data/imaging/formats, made once with Debian's
// tools): the same picture in every format gives the copies the PNG gives, byte for byte for the
// lossless formats and within a few steps for the lossy ones; transparency, 16-bit samples and
// palettes come out as they should; EXIF dates, orientation and GPS reach the copies; profiles
// are honoured; a damaged file of each format is an error that names it.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>

#include "exif/img_data.h"
#include "imaging/convert_photo.h"
#include "imaging/filter_kernels.h"
#include "imaging/jpeg_codec.h"
#include "imaging/orientation.h"
#include "imaging/photo_metadata.h"
#include "imaging/resample.h"
#include "imaging/test_images.h"
#include "imaging/whole_picture.h"
#include "platform/date_time.h"
#include "platform/errors.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

using test::MakeBitmap;
using test::PixelAt;
using test::MeanDifference;
using test::PixelBytes;
using test::TRgb;

std::string Fixture(const std::string& name) { return test::DataFile("imaging/formats/" + name); }

// The picture every fixture holds: gradients on the left, four saturated patches on the right
// (the formula of the README there).
TRgb Colour(int x, int y) {
  const TRgb patches[] = {{230, 20, 20}, {20, 200, 40}, {30, 40, 220}, {240, 220, 30}};
  if (x >= 48) return patches[y / 12];
  return {static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 5), static_cast<std::uint8_t>(120 + x - y)};
}
TBitmap Picture() { return MakeBitmap(64, 48, Colour); }

TWholePicture Load(const std::string& name) {
  TWholePicture picture;
  LoadWholePicture(ImageKindOf(name), test::ReadBytes(Fixture(name)), picture);
  return picture;
}

TBitmap Decode(const std::vector<std::uint8_t>& jpeg) {
  TBitmap b;
  DecodeJpeg(jpeg, b, 100, 0);
  return b;
}

// The files ConvertPhoto makes of `source` for `outputs` (their DestPath a bare name), in order.
std::vector<std::vector<std::uint8_t>> Convert(const std::string& source, std::vector<TOutputRequest> outputs) {
  test::TTempDir dir;
  for (TOutputRequest& o : outputs) o.DestPath = dir / o.DestPath;
  TConversionWorkspace workspace;
  TPhotoResult result = ConvertPhoto({source, outputs}, workspace);
  if (result.Error) std::rethrow_exception(result.Error);
  std::vector<std::vector<std::uint8_t>> files;
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    result.Files.at(k).Commit();
    files.push_back(test::ReadBytes(outputs[k].DestPath));
  }
  return files;
}

// A copy resampled to 32 × 24, a thumbnail resampled to 10 × 7, and a copy that fits (encoded
// from the whole picture), each carrying the metadata; at the qualities given or 90, 80 and 85.
std::vector<TOutputRequest> ThreeOutputs(int quality = 0) {
  return {{"copy.jpg", 32, 32, kLanczos3FilterIndex, quality > 0 ? quality : 90, true},
          {"thumb.jpg", 10, 10, 6 /* MitchellFilter */, quality > 0 ? quality : 80, true},
          {"fits.jpg", 64, 64, kLanczos3FilterIndex, quality > 0 ? quality : 85, true}};
}

TEST(PictureFormats, EveryFormatDecodesToTheSamePicture) {
  const TBitmap picture = Picture();
  const struct {
    const char* Name;
    double Error;  // mean difference per channel allowed; 0: exact
  } cases[] = {
      {"picture.png", 0},        {"picture.tif", 0},  {"picture-lossless.webp", 0}, {"pages.tif", 0},
      {"animated.webp", 0},      {"picture.webp", 4}, {"picture.heic", 4},          {"picture.avif", 4},
      {"burst.heic", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TWholePicture loaded = Load(c.Name);
    ASSERT_EQ(loaded.Pixels.Width(), 64);
    ASSERT_EQ(loaded.Pixels.Height(), 48);
    EXPECT_FALSE(loaded.Grey);
    if (c.Error == 0) {
      EXPECT_EQ(PixelBytes(loaded.Pixels), PixelBytes(picture));
    } else {
      EXPECT_LT(MeanDifference(loaded.Pixels, picture), c.Error);
    }
  }
}

// The copies of the same pixels in any file equal those of the PNG; lossy files come within a few
// steps. A picture that fits its box is encoded like a BMP's, never copied.
TEST(PictureFormats, TheSamePixelsGiveTheCopiesOfThePng) {
  const std::vector<std::vector<std::uint8_t>> png = Convert(Fixture("picture.png"), ThreeOutputs());
  EXPECT_EQ(png[2], EncodeJpeg(Picture(), 85)) << "the picture that fits is encoded as it is";
  const struct {
    const char* Name;
    bool Lossless;
  } cases[] = {{"picture.tif", true},   {"picture-lossless.webp", true}, {"pages.tif", true}, {"animated.webp", true},
               {"picture.webp", false}, {"picture.heic", false},         {"picture.avif", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<std::vector<std::uint8_t>> files = Convert(Fixture(c.Name), ThreeOutputs());
    for (std::size_t k = 0; k < files.size(); ++k) {
      if (c.Lossless) {
        EXPECT_EQ(files[k], png[k]) << k;
      } else {
        EXPECT_LT(MeanDifference(Decode(files[k]), Decode(png[k])), 5.0) << k;
      }
    }
  }
}

// Transparency is laid on white: c' = (c × a + 255 × (255 - a)) / 255, rounded. The palette
// file's transparent entry is white, every other entry its colour.
TEST(PictureFormats, TransparencyIsLaidOnWhite) {
  const TBitmap expected = MakeBitmap(64, 48, [](int x, int y) {
    const TRgb c = Colour(x, y);
    const int a = std::min(255, 4 * x + y);
    const auto on = [&](int v) { return static_cast<std::uint8_t>(std::lround((v * a + 255.0 * (255 - a)) / 255.0)); };
    return TRgb{on(c.R), on(c.G), on(c.B)};
  });
  for (const char* name : {"alpha.png", "alpha.tif", "alpha.webp"}) {
    EXPECT_EQ(PixelBytes(Load(name).Pixels), PixelBytes(expected)) << name;
  }
  const TRgb palette[] = {{0, 0, 0},     {255, 255, 255}, {200, 30, 40},  {30, 200, 40},
                          {30, 40, 200}, {250, 200, 0},   {255, 255, 255}, {90, 90, 90}};
  const TBitmap paletted = MakeBitmap(64, 48, [&](int x, int y) { return palette[(x / 8 + y / 8) % 8]; });
  EXPECT_EQ(PixelBytes(Load("palette.png").Pixels), PixelBytes(paletted));
}

// 16-bit grey samples become 8 bits rounded to the nearest (v × 255 / 65535), grey as RGB. The
// fixture holds the values on both sides of every rounding step, where dropping the low byte
// would differ.
TEST(PictureFormats, SixteenBitSamplesAreRoundedToEightBits) {
  int truncationWouldDiffer = 0;
  const TBitmap expected = MakeBitmap(64, 48, [&](int x, int y) {
    const int i = y * 64 + x;
    const long v = std::min(65535, 257 * ((i >> 1) % 256) + 128 + (i & 1));
    const auto g = static_cast<std::uint8_t>(std::lround(static_cast<double>(v) * 255.0 / 65535.0));
    truncationWouldDiffer += (v >> 8) != g;
    return TRgb{g, g, g};
  });
  ASSERT_GT(truncationWouldDiffer, 1000);
  for (const char* name : {"grey16.png", "grey16.tif"}) {
    const TWholePicture loaded = Load(name);
    EXPECT_TRUE(loaded.Grey) << name;
    EXPECT_EQ(PixelBytes(loaded.Pixels), PixelBytes(expected)) << name;
  }
}


// The date, orientation and GPS position exiftool wrote into each format: read by the scan's
// reader, and carried into the copies with the size and orientation brought up to date and the
// GPS directory emptied on request. PNG, WebP and TIFF photos are turned upright from their
// stored pixels; a HEIF photo is shown as its own properties say, and its EXIF orientation is not
// applied a second time.
TEST(PictureFormats, ExifDatesOrientationAndGpsReachTheCopies) {
  const struct {
    const char* Name;
    int Day;
    bool Lossless;
    bool Turned;
  } cases[] = {{"dated.png", 5, true, true},
               {"dated.tif", 4, true, true},
               {"dated.webp", 3, true, true},
               {"dated.heic", 2, false, false},
               {"dated.avif", 1, false, false}};
  TBitmap reduced;
  ResampleReference(Picture(), reduced, 32, 24, Lanczos3Filter, 3.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TimgData stated(0);
    ASSERT_TRUE(ReadPhotoMetadata(Fixture(c.Name), stated));
    EXPECT_EQ(stated.ImageInfo->GetImgDateTime(), ComposeDateTime(*EncodeDate(2021, 3, c.Day), *EncodeTime(10, 0, 0)));
    EXPECT_EQ(stated.ImageInfo->Orientation, 6);
    EXPECT_TRUE(stated.ImageInfo->HasGps());

    const std::vector<std::vector<std::uint8_t>> files =
        Convert(Fixture(c.Name), {{"copy.jpg", 32, 32, kLanczos3FilterIndex, 90, true, true, false},
                                  {"fits.jpg", 64, 64, kLanczos3FilterIndex, 90, true, true, true}});
    test::TTempDir dir;
    for (std::size_t k = 0; k < files.size(); ++k) {
      SCOPED_TRACE(k == 0 ? "resampled" : "fits");
      test::WriteFile(dir / "out.jpg", std::string(files[k].begin(), files[k].end()));
      TimgData carried(0);
      ASSERT_TRUE(carried.ProcessFile(dir / "out.jpg"));
      ASSERT_TRUE(carried.ImageInfo);
      EXPECT_EQ(carried.ImageInfo->GetImgDateTime(), stated.ImageInfo->GetImgDateTime());
      EXPECT_EQ(carried.ImageInfo->Orientation, 1);
      EXPECT_EQ(carried.ImageInfo->HasGps(), k == 0);
      const TBitmap shown = Decode(files[k]);
      const TBitmap source = k == 0 ? reduced : Picture();
      const TBitmap expected = c.Turned ? Upright(source, 6) : source;
      ASSERT_EQ(shown.Width(), expected.Width());
      ASSERT_EQ(shown.Height(), expected.Height());
      if (c.Lossless) {
        EXPECT_EQ(PixelBytes(shown), PixelBytes(Decode(EncodeJpeg(expected, 90))));
      } else {
        EXPECT_LT(MeanDifference(shown, Decode(EncodeJpeg(expected, 90))), 5.0);
      }
    }
  }
}

// The same picture in a wider colour space, tagged with its profile, comes out as the sRGB
// picture does, from every format (at quality 100, so that the encoder adds little; the tiny
// thumbnail, resampled in the wider space, is off by two or three steps); taken as sRGB it would
// differ far more.
TEST(PictureFormats, ColourProfilesOfEveryFormatAreHonoured) {
  const std::vector<std::vector<std::uint8_t>> png = Convert(Fixture("picture.png"), ThreeOutputs(100));
  const struct {
    const char* Name;
    double Error;
  } cases[] = {{"adobe.png", 3}, {"adobe.tif", 3}, {"adobe.webp", 3}, {"adobe.heic", 5}, {"adobe.avif", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TWholePicture loaded = Load(c.Name);
    EXPECT_FALSE(loaded.Metadata.IccProfile.empty());
    EXPECT_GT(MeanDifference(loaded.Pixels, Picture()), 10.0) << "the pixels as stored";
    const std::vector<std::vector<std::uint8_t>> files = Convert(Fixture(c.Name), ThreeOutputs(100));
    for (std::size_t k = 0; k < files.size(); ++k) {
      EXPECT_LT(MeanDifference(Decode(files[k]), Decode(png[k])), c.Error) << k;
    }
  }
}

// A damaged file of each format is an error that names the file and says why; nothing is
// staged for it. So is a file that claims a picture beyond the size limit, before any pixel
// memory is taken for it.
TEST(PictureFormats, DamagedFilesAreErrorsThatNameTheFile) {
  using TBytes = std::vector<std::uint8_t>;
  const auto cut = [](TBytes b, std::size_t size) {
    b.resize(std::min(size, b.size()));
    return b;
  };
  const auto spoil = [](TBytes b, std::size_t from, std::size_t to = SIZE_MAX) {
    for (std::size_t i = from; i < std::min(to, b.size()); ++i) b[i] = static_cast<std::uint8_t>(0x5A ^ i);
    return b;
  };
  // The PNG's IHDR claims 65500 × 65500 pixels, with its CRC made right.
  TBytes hugePng = test::ReadBytes(Fixture("picture.png"));
  for (const std::size_t at : {16, 20}) {
    hugePng[at] = 0;
    hugePng[at + 1] = 0;
    hugePng[at + 2] = 0xFF;
    hugePng[at + 3] = 0xDC;
  }
  const auto crc = static_cast<std::uint32_t>(crc32(0, hugePng.data() + 12, 17));
  for (int k = 0; k < 4; ++k) hugePng[29 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));

  // The HEIC's ispe property claims 70000 × 70000 pixels.
  TBytes hugeHeic = test::ReadBytes(Fixture("picture.heic"));
  const std::string text(hugeHeic.begin(), hugeHeic.end());
  const std::size_t ispe = text.find("ispe");
  ASSERT_NE(ispe, std::string::npos);
  for (const std::size_t at : {ispe + 8, ispe + 12}) {
    const std::uint8_t side[4] = {0, 1, 0x11, 0x70};  // 70000
    std::copy(side, side + 4, hugeHeic.begin() + static_cast<std::ptrdiff_t>(at));
  }

  const struct {
    const char* Fixture;
    const char* Damage;
    TBytes Bytes;
    const char* Reason;  // the beginning of the reason
  } cases[] = {
      {"picture.png", "cut in half", cut(test::ReadBytes(Fixture("picture.png")), 100), "PNG error: "},
      {"picture.png", "image data spoilt", spoil(test::ReadBytes(Fixture("picture.png")), 60), "PNG error: "},
      {"picture.png", "no PNG at all", spoil(test::ReadBytes(Fixture("picture.png")), 0), "PNG error: "},
      {"picture.png", "65500 × 65500 pixels", hugePng, "Image of 65500 × 65500 pixels is too large"},
      {"picture.tif", "cut in half", cut(test::ReadBytes(Fixture("picture.tif")), 500), "TIFF error: "},
      {"picture.tif", "strips spoilt", spoil(test::ReadBytes(Fixture("picture.tif")), 8, 400), "TIFF error: "},
      {"picture.tif", "directory spoilt", spoil(test::ReadBytes(Fixture("picture.tif")), 8), "TIFF error: "},
      {"picture.tif", "no TIFF at all", spoil(test::ReadBytes(Fixture("picture.tif")), 0), "TIFF error: "},
      {"picture.webp", "cut in half", cut(test::ReadBytes(Fixture("picture.webp")), 170), "WebP error: "},
      {"picture.webp", "data spoilt", spoil(test::ReadBytes(Fixture("picture.webp")), 40), "WebP error: "},
      {"animated.webp", "cut in half", cut(test::ReadBytes(Fixture("animated.webp")), 190), "WebP error: "},
      {"picture.heic", "cut in half", cut(test::ReadBytes(Fixture("picture.heic")), 520), "HEIF error: "},
      {"picture.heic", "boxes spoilt", spoil(test::ReadBytes(Fixture("picture.heic")), 100), "HEIF error: "},
      {"picture.heic", "70000 × 70000 pixels", hugeHeic, "HEIF error: "},
      {"picture.avif", "cut in half", cut(test::ReadBytes(Fixture("picture.avif")), 230), "HEIF error: "},
      {"picture.avif", "no HEIF at all", spoil(test::ReadBytes(Fixture("picture.avif")), 0), "HEIF error: "},
  };
  test::TTempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Fixture) + ", " + c.Damage);
    const std::string path = dir / c.Fixture;
    test::WriteFile(path, std::string(c.Bytes.begin(), c.Bytes.end()));
    TConversionWorkspace workspace;
    TPhotoResult result = ConvertPhoto({path, {{dir / "copy.jpg", 32, 32, kLanczos3FilterIndex, 90, true}}}, workspace);
    EXPECT_TRUE(result.Files.empty());
    ASSERT_TRUE(result.Error);
    try {
      std::rethrow_exception(result.Error);
    } catch (const TFileError& e) {
      EXPECT_EQ(e.File(), path);
      EXPECT_EQ(e.Reason().rfind(c.Reason, 0), 0u) << e.Reason();
    }
    // The scan's reader and --inspect pass over it without raising (none of these pictures holds
    // an EXIF block, damaged or not).
    TimgData reader(0);
    EXPECT_FALSE(ReadPhotoMetadata(path, reader));
  }
}

}  // namespace
}  // namespace ql
