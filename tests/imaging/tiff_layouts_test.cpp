// The layouts a TIFF file can store its picture in, written here with libtiff: every one comes
// out as the same 24-bit picture, as stored (never turned by the file's orientation tag; that is
// left to the EXIF block), and a CMYK picture goes through its profile.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cmath>
#include <functional>

#include "imaging/colour_cache.h"
#include "imaging/convert_photo.h"
#include "imaging/jpeg_codec.h"
#include "imaging/pixel_samples.h"
#include "imaging/test_images.h"
#include "imaging/test_profiles.h"
#include "imaging/whole_picture.h"
#include "platform/errors.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

using test::MakeBitmap;
using test::MeanDifference;
using test::PixelAt;
using test::PixelBytes;
using test::TRgb;

// 40 × 30, so that tiles of 16 × 16 do not fit evenly.
constexpr int kWidth = 40, kHeight = 30;

TRgb Colour(int x, int y) {
  return {static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 8),
          static_cast<std::uint8_t>((x * 13 + y * 7) % 256)};
}
std::uint8_t Alpha(int x, int y) { return static_cast<std::uint8_t>(std::min(255, x * 7 + y)); }

// How a test file stores the picture: its tags, and the value of sample s of pixel (x, y).
struct TLayout {
  const char* Name;
  std::uint16_t Photometric = PHOTOMETRIC_RGB;
  std::uint16_t Bits = 8;
  std::uint16_t Samples = 3;
  std::uint16_t Planar = PLANARCONFIG_CONTIG;
  std::uint16_t ExtraSample = 0xFFFF;  // none
  bool Tiled = false;
  int Tile = 16;  // width and length of a tile
  std::uint16_t Compression = COMPRESSION_LZW;
  std::uint16_t Orientation = ORIENTATION_TOPLEFT;
  std::vector<std::uint16_t> ColourMap = {};  // 3 × 2^Bits entries, for a palette
  std::function<std::uint32_t(int x, int y, int s)> Sample = {};
  std::function<TRgb(int x, int y)> Expected = {};
};

// Writes the layout with libtiff and gives the file's bytes.
std::vector<std::uint8_t> WriteTiff(const TLayout& l, const std::vector<std::uint8_t>& profile = {}) {
  test::TTempDir dir;
  const std::string path = dir / "t.tif";
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (tif == nullptr) throw TError("cannot write " + path);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.Bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.Samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.Photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, l.Planar);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, l.Compression);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, l.Orientation);
  if (l.ExtraSample != 0xFFFF) TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &l.ExtraSample);
  if (!l.ColourMap.empty()) {
    const std::size_t n = l.ColourMap.size() / 3;
    TIFFSetField(tif, TIFFTAG_COLORMAP, l.ColourMap.data(), l.ColourMap.data() + n, l.ColourMap.data() + 2 * n);
  }
  if (!profile.empty()) TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(profile.size()), profile.data());
  if (l.Compression == COMPRESSION_JPEG) {
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95);
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  }
  const int planes = l.Planar == PLANARCONFIG_SEPARATE ? l.Samples : 1;
  const int perPixel = planes == 1 ? l.Samples : 1;
  // The samples of the block of `w` × `h` pixels at (x0, y0), of plane p, packed as TIFF packs them.
  const auto pack = [&](int x0, int y0, int w, int h, int p) {
    std::vector<std::uint8_t> bytes;
    for (int y = y0; y < y0 + h; ++y) {
      std::uint32_t bitBuffer = 0;
      int bitCount = 0;
      for (int x = x0; x < x0 + w; ++x) {
        for (int s = 0; s < perPixel; ++s) {
          const std::uint32_t v = x < kWidth && y < kHeight ? l.Sample(x, y, planes == 1 ? s : p) : 0;
          if (l.Bits == 16) {
            const auto v16 = static_cast<std::uint16_t>(v);
            bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&v16),
                         reinterpret_cast<const std::uint8_t*>(&v16) + 2);
          } else if (l.Bits == 8) {
            bytes.push_back(static_cast<std::uint8_t>(v));
          } else {
            bitBuffer = bitBuffer << l.Bits | v;
            bitCount += l.Bits;
            if (bitCount == 8) {
              bytes.push_back(static_cast<std::uint8_t>(bitBuffer));
              bitBuffer = 0;
              bitCount = 0;
            }
          }
        }
      }
      if (bitCount > 0) bytes.push_back(static_cast<std::uint8_t>(bitBuffer << (8 - bitCount)));
    }
    return bytes;
  };
  if (l.Tiled) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, l.Tile);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, l.Tile);
    for (int p = 0; p < planes; ++p) {
      for (int y = 0; y < kHeight; y += l.Tile) {
        for (int x = 0; x < kWidth; x += l.Tile) {
          std::vector<std::uint8_t> tile = pack(x, y, l.Tile, l.Tile, p);
          TIFFWriteTile(tif, tile.data(), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 0,
                        static_cast<std::uint16_t>(p));
        }
      }
    }
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);  // JPEG with 2 × 2 chroma wants a multiple of 16 rows
    for (int p = 0; p < planes; ++p) {
      for (int y = 0; y < kHeight; ++y) {
        std::vector<std::uint8_t> row = pack(0, y, kWidth, 1, p);
        TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), static_cast<std::uint16_t>(p));
      }
    }
  }
  TIFFClose(tif);
  return test::ReadBytes(path);
}

std::uint32_t Rgb(int x, int y, int s) {
  const TRgb c = Colour(x, y);
  return s == 0 ? c.R : s == 1 ? c.G : c.B;
}
std::uint8_t Grey(int x, int y) { return static_cast<std::uint8_t>((x * 5 + y * 3) % 256); }

TEST(TiffLayouts, EveryLayoutGivesThePictureAsStored) {
  // 16-bit samples chosen so that rounding and dropping the low byte differ.
  const auto wide = [](int x, int y, int s) { return std::min(65535u, Rgb(x, y, s) * 257 + (s == 1 ? 200u : 100u)); };
  const auto wideExpected = [&](int x, int y) {
    const auto r = [&](int s) { return static_cast<std::uint8_t>(std::lround(wide(x, y, s) * 255.0 / 65535.0)); };
    return TRgb{r(0), r(1), r(2)};
  };
  const auto onWhite = [](int x, int y) {
    const TRgb c = Colour(x, y);
    const int a = Alpha(x, y);
    const auto on = [&](int v) { return static_cast<std::uint8_t>(std::lround((v * a + 255.0 * (255 - a)) / 255.0)); };
    return TRgb{on(c.R), on(c.G), on(c.B)};
  };
  std::vector<std::uint16_t> palette16(3 * 256), palette8(3 * 256);
  for (int i = 0; i < 256; ++i) {
    const TRgb c = Colour(i % kWidth, i / kWidth);
    const std::uint8_t rgb[3] = {c.R, c.G, c.B};
    for (int k = 0; k < 3; ++k) {
      palette16[static_cast<std::size_t>(k * 256 + i)] = static_cast<std::uint16_t>(rgb[k] * 257);
      palette8[static_cast<std::size_t>(k * 256 + i)] = rgb[k];  // 8-bit values, as some writers put them
    }
  }
  const auto index = [](int x, int y) { return static_cast<std::uint32_t>((y * kWidth + x) % 256); };
  const auto paletted = [&](int x, int y) {
    const std::uint32_t i = index(x, y);
    return Colour(static_cast<int>(i) % kWidth, static_cast<int>(i) / kWidth);
  };
  const auto grey = [](int x, int y) { return TRgb{Grey(x, y), Grey(x, y), Grey(x, y)}; };
  const auto bilevel = [](int x, int y) { return (x / 3 + y / 2) % 2 == 0; };

  TLayout cases[] = {
      {.Name = "RGB, strips", .Sample = Rgb, .Expected = Colour},
      {.Name = "RGB, planes", .Planar = PLANARCONFIG_SEPARATE, .Sample = Rgb, .Expected = Colour},
      {.Name = "RGB, tiles", .Tiled = true, .Sample = Rgb, .Expected = Colour},
      {.Name = "RGB, one tile larger than the picture", .Tiled = true, .Tile = 64, .Sample = Rgb, .Expected = Colour},
      {.Name = "RGB, tiles in planes", .Planar = PLANARCONFIG_SEPARATE, .Tiled = true, .Sample = Rgb,
       .Expected = Colour},
      {.Name = "RGB, 16 bits", .Bits = 16, .Sample = wide, .Expected = wideExpected},
      {.Name = "RGB, 16 bits in planes", .Bits = 16, .Planar = PLANARCONFIG_SEPARATE, .Sample = wide,
       .Expected = wideExpected},
      {.Name = "RGB, turned by its tag", .Orientation = ORIENTATION_BOTRIGHT, .Sample = Rgb, .Expected = Colour},
      {.Name = "RGBA, alpha not multiplied in",
       .Samples = 4,
       .ExtraSample = EXTRASAMPLE_UNASSALPHA,
       .Sample = [](int x, int y, int s) { return s < 3 ? Rgb(x, y, s) : Alpha(x, y); },
       .Expected = onWhite},
      {.Name = "RGBA in planes, alpha multiplied in",
       .Samples = 4,
       .Planar = PLANARCONFIG_SEPARATE,
       .ExtraSample = EXTRASAMPLE_ASSOCALPHA,
       .Sample = [](int x, int y, int s) -> std::uint32_t {
         return s < 3 ? (Rgb(x, y, s) * Alpha(x, y) + 127) / 255 : Alpha(x, y);
       },
       .Expected = onWhite},
      {.Name = "RGB and a sample of no meaning", .Samples = 4, .ExtraSample = EXTRASAMPLE_UNSPECIFIED,
       .Sample = [](int x, int y, int s) { return s < 3 ? Rgb(x, y, s) : 77u; }, .Expected = Colour},
      {.Name = "grey, black is zero", .Photometric = PHOTOMETRIC_MINISBLACK, .Samples = 1,
       .Sample = [](int x, int y, int) -> std::uint32_t { return Grey(x, y); }, .Expected = grey},
      {.Name = "grey, white is zero", .Photometric = PHOTOMETRIC_MINISWHITE, .Samples = 1,
       .Sample = [](int x, int y, int) -> std::uint32_t { return 255u - Grey(x, y); }, .Expected = grey},
      {.Name = "palette", .Photometric = PHOTOMETRIC_PALETTE, .Samples = 1, .ColourMap = palette16,
       .Sample = [&](int x, int y, int) { return index(x, y); }, .Expected = paletted},
      {.Name = "palette of 8-bit values", .Photometric = PHOTOMETRIC_PALETTE, .Samples = 1, .ColourMap = palette8,
       .Sample = [&](int x, int y, int) { return index(x, y); }, .Expected = paletted},
      {.Name = "1 bit, turned by its tag (libtiff's RGBA reader)",
       .Photometric = PHOTOMETRIC_MINISBLACK,
       .Bits = 1,
       .Samples = 1,
       .Orientation = ORIENTATION_BOTRIGHT,
       .Sample = [&](int x, int y, int) -> std::uint32_t { return bilevel(x, y) ? 1 : 0; },
       .Expected = [&](int x, int y) { return bilevel(x, y) ? TRgb{255, 255, 255} : TRgb{0, 0, 0}; }},
      {.Name = "CMYK, no profile",
       .Photometric = PHOTOMETRIC_SEPARATED,
       .Samples = 4,
       .Sample = [](int x, int y, int s) { return s < 3 ? 255u - Rgb(x, y, s) : 0u; },
       .Expected = Colour},
  };
  for (const TLayout& l : cases) {
    SCOPED_TRACE(l.Name);
    TWholePicture picture;
    LoadWholePicture(TImageKind::Tiff, WriteTiff(l), picture);
    ASSERT_EQ(picture.Pixels.Width(), kWidth);
    ASSERT_EQ(picture.Pixels.Height(), kHeight);
    EXPECT_EQ(PixelBytes(picture.Pixels), PixelBytes(MakeBitmap(kWidth, kHeight, l.Expected)));
    EXPECT_EQ(picture.Grey, l.Photometric == PHOTOMETRIC_MINISBLACK || l.Photometric == PHOTOMETRIC_MINISWHITE);
  }
}

// JPEG-compressed YCbCr comes out of libjpeg as RGB, within the loss of the JPEG (the test
// picture's sharp steps cost it a few levels; YCbCr taken as RGB would be off by tens).
TEST(TiffLayouts, JpegCompressedYCbCr) {
  TLayout l{.Name = "JPEG", .Photometric = PHOTOMETRIC_YCBCR, .Compression = COMPRESSION_JPEG, .Sample = Rgb,
            .Expected = Colour};
  TWholePicture picture;
  LoadWholePicture(TImageKind::Tiff, WriteTiff(l), picture);
  EXPECT_LT(MeanDifference(picture.Pixels, MakeBitmap(kWidth, kHeight, Colour)), 8.0);
}

// A CMYK picture with its profile is converted as it is read, once: the copies show the RGB
// picture; without a colour cache it takes the plain formula.
TEST(TiffLayouts, ACmykPictureGoesThroughItsProfile) {
  // Ink that the plain formula reads as the picture, and the profile (the same formula) too.
  const TLayout l{.Name = "CMYK",
                  .Photometric = PHOTOMETRIC_SEPARATED,
                  .Samples = 4,
                  .Sample = [](int x, int y, int s) { return s < 3 ? 255u - Rgb(x, y, s) : 0u; },
                  .Expected = Colour};
  const std::vector<std::uint8_t> bytes = WriteTiff(l, test::PlainCmykProfile());
  TColourCache cache;
  TWholePicture converted, plain;
  LoadWholePicture(TImageKind::Tiff, bytes, converted, &cache);
  LoadWholePicture(TImageKind::Tiff, bytes, plain);
  EXPECT_TRUE(converted.InSrgb);
  EXPECT_FALSE(plain.InSrgb);
  EXPECT_FALSE(converted.Metadata.IccProfile.empty());
  const TBitmap expected = MakeBitmap(kWidth, kHeight, Colour);
  EXPECT_EQ(PixelBytes(plain.Pixels), PixelBytes(expected));
  EXPECT_NE(PixelBytes(converted.Pixels), PixelBytes(expected)) << "the profile's table, not the formula";
  EXPECT_LT(MeanDifference(converted.Pixels, expected), 1.5);

  // The conversion applies the profile once: a copy that fits is the converted picture.
  test::TTempDir dir;
  test::WriteFile(dir / "cmyk.tif", std::string(bytes.begin(), bytes.end()));
  TConversionWorkspace workspace;
  TPhotoResult result = ConvertPhoto({dir / "cmyk.tif", {{dir / "c.jpg", 100, 100, kLanczos3FilterIndex, 90, false}}},
                                     workspace);
  ASSERT_FALSE(result.Error);
  result.Files.at(0).Commit();
  EXPECT_EQ(test::ReadBytes(dir / "c.jpg"), EncodeJpeg(converted.Pixels, 90));
}

}  // namespace
}  // namespace ql
