// The JPEG image class on libjpeg: round trip, libjpeg's quality scaling, baseline output,
// real camera files, grayscale, CMYK and YCCK sources, damaged and truncated files, and the
// limits on size, scans and memory; and decoding a file read piece by piece.
#include "imaging/jpeg_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <regex>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

#include "imaging/jpeg_codec.h"
#include "imaging/test_images.h"
#include "platform/errors.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

using test::MakeBitmap;
using test::PixelAt;
using test::TRgb;

// Red runs from 0 at x = 0 to 255 at x = w - 1, and green does the same down the rows. Blue runs
// from 40 to 200 along x + y. Both sides must be at least 2, or the divisions by w - 1 and h - 1
// divide by zero. The gentle gradients keep JPEG loss small enough for the round-trip bounds
// below.
TBitmap Smooth(int w, int h) {
  return MakeBitmap(w, h, [&](int x, int y) {
    return TRgb{static_cast<std::uint8_t>(x * 255 / (w - 1)), static_cast<std::uint8_t>(y * 255 / (h - 1)),
                static_cast<std::uint8_t>(40 + 160 * (x + y) / (w + h - 2))};
  });
}

// Busy content whose compressed size keeps growing with quality: two modular patterns plus a blue
// sinusoid that stays within 28 to 228, so the uint8 cast never wraps.
TBitmap Textured(int w, int h) {
  return MakeBitmap(w, h, [](int x, int y) {
    return TRgb{static_cast<std::uint8_t>((x * 37 + y * 11) % 256), static_cast<std::uint8_t>((x * y) % 256),
                static_cast<std::uint8_t>(128 + 100 * std::sin(x * 0.3) * std::cos(y * 0.2))};
  });
}

// The quality is set on the image before EncodeToMemory, which is where the next test shows it is
// read.
std::vector<std::uint8_t> Encode(const TBitmap& b, int quality) {
  TJPEGImage jpeg;
  jpeg.Assign(b);
  jpeg.SetCompressionQuality(quality);
  return jpeg.EncodeToMemory();
}

// Any TError from loading or from the bitmap's Assign propagates to the caller; DecodeError relies
// on that.
TBitmap Decode(const std::vector<std::uint8_t>& bytes) {
  TJPEGImage jpeg;
  jpeg.LoadFromMemory(bytes);
  TBitmap b;
  b.Assign(jpeg);
  return b;
}

// The text of the error decoding `bytes` raises, or "" when it decodes.
std::string DecodeError(const std::vector<std::uint8_t>& bytes) {
  try {
    Decode(bytes);
    return "";
  } catch (const TError& e) {
    // Only TError is caught, so any other exception escapes and fails the test instead of passing
    // as an error text.
    return e.what();
  }
}

// The bare form of a libjpeg failure, the message code's number with no further words; tests
// compare whole texts against it, so extra detail would fail them.
std::string LibjpegError(int code) { return "JPEG error #" + std::to_string(code); }

// Offset of the first marker FF `code`, or npos.
std::size_t FindMarker(const std::vector<std::uint8_t>& bytes, std::uint8_t code) {
  // The bound i + 1 < size keeps bytes[i + 1] in range, so an empty or one-byte input returns
  // npos. The first match wins.
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == code) return i;
  }
  return std::string::npos;
}

// Sets the frame size in the SOF0 or SOF2 marker.
std::vector<std::uint8_t> WithFrameSize(std::vector<std::uint8_t> bytes, int width, int height) {
  // Tries baseline SOF0 first, then progressive SOF2. Callers must pass bytes holding one of them.
  std::size_t sof = FindMarker(bytes, 0xC0);
  if (sof == std::string::npos) sof = FindMarker(bytes, 0xC2);
  // FF C0, u16 length, u8 precision, u16 height, u16 width (big-endian).
  bytes[sof + 5] = static_cast<std::uint8_t>(height >> 8);
  // Big-endian split: 65500 is 0xFFDC, so it writes FF then DC.
  bytes[sof + 6] = static_cast<std::uint8_t>(height);
  bytes[sof + 7] = static_cast<std::uint8_t>(width >> 8);
  bytes[sof + 8] = static_cast<std::uint8_t>(width);
  return bytes;
}

// Mean absolute error is taken over every channel of every pixel; no single channel may differ by
// more than 12.
TEST(JpegImage, RoundTripAtQuality85StaysClose) {
  const TBitmap source = Smooth(64, 48);
  const TBitmap back = Decode(Encode(source, 85));
  ASSERT_EQ(back.Width(), 64);
  ASSERT_EQ(back.Height(), 48);
  long total = 0;
  int worst = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const TRgb a = PixelAt(source, x, y), b = PixelAt(back, x, y);
      for (const int d : {a.R - b.R, a.G - b.G, a.B - b.B}) {
        total += std::abs(d);
        worst = std::max(worst, std::abs(d));
      }
    }
  }
  // 64 × 48 × 3 = 9216 samples.
  EXPECT_LT(static_cast<double>(total) / (64 * 48 * 3), 1.5);
  EXPECT_LE(worst, 12);
}

TEST(JpegImage, EncodesBaselineYCbCrWithJfifHeader) {
  const std::vector<std::uint8_t> bytes = Encode(Smooth(20, 10), 85);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8);
  EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
  EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
  // SOI takes bytes 0 and 1, so offset 2 puts APP0 immediately after it.
  EXPECT_EQ(FindMarker(bytes, 0xE0), 2u);  // JFIF APP0 straight after SOI
  const std::size_t sof = FindMarker(bytes, 0xC0);
  ASSERT_NE(sof, std::string::npos);
  // No SOF2 anywhere means the output is not progressive.
  EXPECT_EQ(FindMarker(bytes, 0xC2), std::string::npos);
  // The SOF length sits at +2..3 and the height and width at +5..8, so +4 is the precision and +9
  // is the component count.
  EXPECT_EQ(bytes[sof + 4], 8);  // precision
  EXPECT_EQ(bytes[sof + 9], 3);  // components
  TJPEGImage jpeg;
  jpeg.LoadFromMemory(bytes);
  EXPECT_EQ(jpeg.Width(), 20);
  EXPECT_EQ(jpeg.Height(), 10);
}

TEST(JpegImage, QualityScalesTheStandardTablesAsLibjpegDoes) {
  // The first luminance quantiser is 16 in the standard table; jpeg_set_quality scales it by
  // 5000 / q below 50 and 200 - 2q from 50 on, in percent, rounded.
  struct TCase {
    int Quality, FirstQuantiser;
  };
  // Worked through libjpeg's scaling: 10 gives 500%, 16 × 5 = 80; 85 gives 30%, 4.8 rounds to 5.
  // At 1, 5000% gives 800, capped at 255 for baseline tables. libjpeg treats 0 as 1 and 150 as
  // 100. At 100, 0% rounds to 0 and is raised to the minimum of 1.
  const TCase cases[] = {{1, 255}, {10, 80}, {50, 16}, {85, 5}, {100, 1}, {0, 255}, {150, 1}};
  const TBitmap source = Textured(32, 32);
  for (const TCase& c : cases) {
    const std::vector<std::uint8_t> bytes = Encode(source, c.Quality);
    const std::size_t dqt = FindMarker(bytes, 0xDB);
    ASSERT_NE(dqt, std::string::npos);
    // FF DB, u16 length, u8 precision/table id (0 = 8-bit table 0), 64 values in zigzag order.
    EXPECT_EQ(bytes[dqt + 4], 0) << c.Quality;
    EXPECT_EQ(bytes[dqt + 5], c.FirstQuantiser) << c.Quality;
  }
}

TEST(JpegImage, HigherQualityGivesLargerFiles) {
  const TBitmap source = Textured(96, 64);
  // Starting at 0 makes the first encoding need only be non-empty; after that each size must
  // strictly exceed the one before.
  std::size_t previous = 0;
  for (const int q : {5, 25, 50, 75, 85, 95, 100}) {
    const std::size_t size = Encode(source, q).size();
    EXPECT_GT(size, previous) << q;
    previous = size;
  }
}

TEST(JpegImage, AQualitySetAfterEncodingAppliesToTheNextEncoding) {
  TJPEGImage jpeg;
  jpeg.Assign(Textured(64, 64));
  jpeg.SetCompressionQuality(95);
  const std::size_t high = jpeg.EncodeToMemory().size();
  // Lowering the quality on the same object must shrink the next output, so the setting is not
  // fixed at the first encoding.
  jpeg.SetCompressionQuality(20);
  EXPECT_LT(jpeg.EncodeToMemory().size(), high);
}

TEST(JpegImage, CameraFilesDecodeToTheIndependentReference) {
  struct TCase {
    const char* File;
    int W, H;
    std::uint64_t Checksum;
  };
  const TCase cases[] = {
      {"Canon EOS D60.jpg", 1772, 1181, 0x94b6c70c6b6be42bULL},
      {"Canon IXUS v3.jpg", 614, 460, 0x5e8d88f1ef57f3f9ULL},
      {"Canon PowerShot S330.jpg", 800, 600, 0xa3e14748a4e32676ULL},
      {"Casio EX-S1.jpg", 640, 480, 0x77b7d08ca482bbc9ULL},
      {"FujiFilm DX-5.jpg", 350, 263, 0xb375e28ee857b09eULL},
      {"Issue 609.jpg", 250, 250, 0x9535295a4b667a5fULL},
  };
  for (const TCase& c : cases) {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(test::DataFile(std::string("imaging/jpeg-real/") + c.File));
    // The header size is checked on the JPEG object before any pixels reach a bitmap, then checked
    // again after Assign.
    EXPECT_EQ(jpeg.Width(), c.W) << c.File;
    EXPECT_EQ(jpeg.Height(), c.H) << c.File;
    TBitmap b;
    ASSERT_NO_THROW(b.Assign(jpeg)) << c.File;
    ASSERT_EQ(b.Width(), c.W) << c.File;
    ASSERT_EQ(b.Height(), c.H) << c.File;
    // The hash covers every pixel byte, so a single differing sample in these large files shows
    // up.
    EXPECT_EQ(test::Fnv1a64(test::PixelBytes(b)), c.Checksum) << c.File;
  }
}

TEST(JpegImage, GrayscaleDecodesToGreyRgb) {
  test::TTestJpeg desc;
  desc.Width = desc.Height = 16;
  desc.Components = 1;
  // With one component and the same input and stored space, the samples are stored as given.
  desc.InColorSpace = desc.ColorSpace = JCS_GRAYSCALE;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) desc.Samples.push_back(x < 8 ? 40 : 200);
  }
  const TBitmap b = Decode(test::EncodeTestJpeg(desc));
  for (const auto& [x, want] : {std::pair{3, 40}, std::pair{12, 200}}) {
    // Row 8 at x = 3 and x = 12 keeps the probes off the edge at x = 8, where compression ringing
    // is largest.
    const TRgb c = PixelAt(b, x, 8);
    EXPECT_EQ(c.R, c.G);
    EXPECT_EQ(c.G, c.B);
    EXPECT_NEAR(c.R, want, 2);
  }
}

TEST(JpegImage, CmykAndYcckDecodeToRgb) {
  // Four 16 × 16 patches; RGB from CMYK is (255 - C)(255 - K) / 255. Adobe files store every
  // value inverted (255 - C); files without the Adobe marker store them as they are.
  const TRgb patches[4] = {{255, 0, 0}, {0, 255, 0}, {255, 128, 0}, {64, 64, 64}};
  // Example: {255, 128, 0} has max 255, so k = 0, giving C 0, M 127, Y 255. Then G = (255 - 127) ×
  // 255 / 255 = 128. Grey {64, 64, 64} gives k = 191 and zero colour parts.
  auto cmykOf = [](TRgb c) {
    const int k = 255 - std::max({c.R, c.G, c.B});
    // A pure black patch would make 255 - k zero; it gets zero colour parts instead of a division.
    auto part = [k](int v) { return k == 255 ? 0 : (255 - v - k) * 255 / (255 - k); };
    return std::array<int, 4>{part(c.R), part(c.G), part(c.B), k};
  };
  struct TCase {
    const char* Name;
    int ColorSpace;
    bool Adobe;
  };
  // YCCK is tried only with the Adobe marker, and the plain case covers only CMYK.
  const TCase cases[] = {{"CMYK, Adobe", JCS_CMYK, true}, {"YCCK, Adobe", JCS_YCCK, true}, {"CMYK, plain", JCS_CMYK, false}};
  for (const TCase& c : cases) {
    test::TTestJpeg desc;
    desc.Width = desc.Height = 32;
    desc.Components = 4;
    desc.InColorSpace = JCS_CMYK;
    desc.ColorSpace = c.ColorSpace;
    desc.Adobe = c.Adobe;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        // Patch index (y / 16) × 2 + x / 16 gives 0 top left, 1 top right, 2 bottom left and 3
        // bottom right. Each pixel pushes its four samples in order.
        for (const int v : cmykOf(patches[(y / 16) * 2 + x / 16])) {
          desc.Samples.push_back(static_cast<std::uint8_t>(c.Adobe ? 255 - v : v));
        }
      }
    }
    const TBitmap b = Decode(test::EncodeTestJpeg(desc));
    for (int p = 0; p < 4; ++p) {
      // Samples the centre of each patch, 8 pixels in from its edges, with a tolerance of 4.
      const TRgb got = PixelAt(b, (p % 2) * 16 + 8, (p / 2) * 16 + 8);
      EXPECT_NEAR(got.R, patches[p].R, 4) << c.Name << " patch " << p;
      EXPECT_NEAR(got.G, patches[p].G, 4) << c.Name << " patch " << p;
      EXPECT_NEAR(got.B, patches[p].B, 4) << c.Name << " patch " << p;
    }
  }
}

test::TTestJpeg ProgressiveJpeg(int scans, int size = 16) {
  test::TTestJpeg desc;
  desc.Width = desc.Height = size;
  desc.Components = 3;
  // Input is RGB, and the next line makes the stored space YCbCr, so the decoder converts back.
  desc.InColorSpace = desc.ColorSpace = JCS_RGB;
  desc.ColorSpace = JCS_YCbCr;
  desc.Quality = 90;
  desc.Scans = scans;
  desc.Samples = test::PixelBytes(Smooth(size, size));
  return desc;
}

TEST(JpegImage, ProgressiveFilesOfUpTo100ScansDecodeAndLongerOnesAreRefused) {
  // 100 is the boundary: up to it decodes, and 101 already gets the scan message instead of a
  // libjpeg code.
  for (const int scans : {10, 64, 100}) {
    EXPECT_EQ(DecodeError(test::EncodeTestJpeg(ProgressiveJpeg(scans))), "") << scans;
  }
  for (const int scans : {101, 190}) {
    EXPECT_EQ(DecodeError(test::EncodeTestJpeg(ProgressiveJpeg(scans))), "JPEG error: more than 100 scans") << scans;
  }
}

TEST(JpegImage, DecoderMemoryIsLimited) {
  // A progressive image keeps all its coefficients: 512 × 512 at 4:2:0 needs about 0.8 MB.
  const std::vector<std::uint8_t> bytes = test::EncodeTestJpeg(ProgressiveJpeg(10, 512));
  TBitmap b;
  // The last argument is a byte limit: 8L << 20 is 8 MiB and passes, while 256L << 10 = 262144
  // fails. The failure carries libjpeg's no-backing-store code plus the limit in KB.
  EXPECT_NO_THROW(DecodeJpeg(bytes, b, 100, 8L << 20));
  try {
    DecodeJpeg(bytes, b, 100, 256L << 10);
    ADD_FAILURE() << "decoded within 256 KB";
  } catch (const TError& e) {
    EXPECT_EQ(e.what(),
              "JPEG error #" + std::to_string(JERR_NO_BACKING_STORE) + ": the decoder would need more than 256 KB");
  }
}

TEST(JpegImage, ClaimedSizesBeyondTheLimitAreRefusedBeforeDecoding) {
  const std::vector<std::uint8_t> small = Encode(Smooth(16, 16), 85);
  struct TCase {
    int W, H;
    const char* Text;
  };
  // The last three are beyond what libjpeg itself reads; they get the same size error.
  const TCase cases[] = {{65500, 65500, "65500 × 65500"}, {60000, 3000, "60000 × 3000"},
                         {65501, 1, "65501 × 1"},         {1, 65501, "1 × 65501"},
                         {65535, 16, "65535 × 16"}};
  for (const TCase& c : cases) {
    // 60000 × 3000 keeps each side within 65500 yet is still refused, so the limit is not per side
    // alone.
    const std::string error = DecodeError(WithFrameSize(small, c.W, c.H));
    EXPECT_NE(error.find(c.Text), std::string::npos) << error;
    EXPECT_NE(error.find("is too large"), std::string::npos) << error;
  }
  // A zero height is not refused as too large. It reaches libjpeg and gives its own empty-image
  // code.
  EXPECT_EQ(DecodeError(WithFrameSize(small, 16, 0)), LibjpegError(JERR_EMPTY_IMAGE));
}

TEST(JpegImage, DamagedFilesGiveLibjpegsErrorCode) {
  const std::vector<std::uint8_t> good = Encode(Smooth(32, 32), 85);
  // No bytes at all, then a start that is not FF D8.
  EXPECT_EQ(DecodeError({}), LibjpegError(JERR_INPUT_EMPTY));
  EXPECT_EQ(DecodeError(test::ToBytes("BM not a JPEG at all")), LibjpegError(JERR_NO_SOI));
  // Cut inside the headers: no image follows.
  const std::size_t sos = FindMarker(good, 0xDA);
  ASSERT_NE(sos, std::string::npos);
  // Cuts at SOI alone, inside the early headers, halfway to SOS, and right at SOS. Each must give
  // only the bare code form.
  for (const std::size_t cut : {std::size_t{2}, std::size_t{20}, sos / 2, sos}) {
    const std::string error = DecodeError(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)));
    EXPECT_TRUE(std::regex_match(error, std::regex("JPEG error #[0-9]+"))) << cut << ": " << error;
  }
  // A Huffman table of an impossible class.
  std::vector<std::uint8_t> badTable = good;
  // The byte after the DHT length holds the table class and id; 0x7F claims class 7, and only 0
  // and 1 exist.
  badTable[FindMarker(good, 0xC4) + 4] = 0x7F;
  EXPECT_TRUE(std::regex_match(DecodeError(badTable), std::regex("JPEG error #[0-9]+")));
}

TEST(JpegImage, FileCutInsideTheImageDataStillDecodes) {
  // libjpeg warns about the premature end and fills the rest; warnings are dropped.
  const std::vector<std::uint8_t> good = Encode(Textured(64, 64), 85);
  // Keeps the first two thirds, and the size must still come out as 64 × 64.
  const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() * 2 / 3));
  TBitmap b;
  ASSERT_NO_THROW(b = Decode(cut));
  EXPECT_EQ(b.Width(), 64);
  EXPECT_EQ(b.Height(), 64);
}

TEST(JpegImage, EveryPrefixAndFlippedByteDecodesOrFailsCleanly) {
  const std::vector<std::uint8_t> good = Encode(Textured(24, 16), 75);
  // Every length from 0 to the whole file must either decode or give a bare code; nothing else may
  // escape.
  for (std::size_t n = 0; n <= good.size(); ++n) {
    const std::string error = DecodeError(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
    EXPECT_TRUE(error.empty() || std::regex_match(error, std::regex("JPEG error #[0-9]+"))) << n << ": " << error;
  }
  for (std::size_t i = 0; i < good.size(); i += 3) {
    std::vector<std::uint8_t> bad = good;
    // Every third byte, XORed with 0x5A. Besides the bare code, texts that start with "JPEG error"
    // or "Image of" are accepted here.
    bad[i] ^= 0x5A;
    const std::string error = DecodeError(bad);
    EXPECT_TRUE(error.empty() || error.rfind("JPEG error", 0) == 0 || error.rfind("Image of", 0) == 0)
        << i << ": " << error;
  }
}

TEST(JpegImage, EmptyImageAndUnwritableFileRaise) {
  TJPEGImage empty;
  // Encoding with no pixels raises TError, and an empty image reports width 0.
  EXPECT_THROW(empty.EncodeToMemory(), TError);
  EXPECT_EQ(empty.Width(), 0);

  test::TTempDir dir;
  TJPEGImage jpeg;
  jpeg.Assign(Smooth(8, 8));
  // The parent directory does not exist. The error must be a TFileError naming exactly this path.
  const std::string path = dir / "missing/out.jpg";
  try {
    jpeg.SaveToFile(path);
    ADD_FAILURE() << "saved";
  } catch (const TFileError& e) {
    EXPECT_EQ(e.File(), path);
  }
  jpeg.SaveToFile(dir / "out.jpg");
  // Saving writes the same bytes EncodeToMemory gives, so repeated encodings of the same image
  // match byte for byte.
  EXPECT_EQ(test::ReadBytes(dir / "out.jpg"), jpeg.EncodeToMemory());
}

}  // namespace
}  // namespace ql

namespace ql {
namespace {

// The outcome of one way of decoding: the pixels, or the text of the error.
std::string Outcome(const std::function<void(TBitmap&)>& decode) {
  try {
    TBitmap b;
    decode(b);
    // Width, height and RowStride × Height raw bytes from the first row, so two outcomes match
    // only if size and every stored byte agree.
    const std::uint8_t* p = b.ScanLine(0);
    return std::to_string(b.Width()) + "x" + std::to_string(b.Height()) + ":" +
           std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(b.RowStride()) * b.Height());
  } catch (const std::exception& e) {
    // Any std::exception becomes "error: " plus its text, so failures are compared by wording too.
    return std::string("error: ") + e.what();
  }
}

// Reading a file piece by piece gives what decoding its bytes in memory gives: for camera files
// larger than a piece, a progressive file, and files cut anywhere (inside the headers, inside
// the scans, at nothing at all).
TEST(JpegFile, DecodesAsTheFilesBytesDecodeInMemory) {
  test::TTempDir dir;
  std::vector<std::vector<std::uint8_t>> files;
  for (const char* name : {"Canon EOS D60.jpg", "Casio EX-S1.jpg", "Issue 609.jpg"}) {
    files.push_back(test::ReadBytes(test::DataFile(std::string("imaging/jpeg-real/") + name)));
  }
  files.push_back(test::EncodeTestJpeg(ProgressiveJpeg(12, 96)));
  // A copy, not a reference: emplace_back below may reallocate files, and a reference into
  // files[0] would then dangle.
  const std::vector<std::uint8_t> whole = files[0];
  // Cuts at nothing, after one byte, at 300 bytes, halfway, and one byte short of the end.
  for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{300}, whole.size() / 2, whole.size() - 1}) {
    files.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string path = dir / ("f" + std::to_string(i) + ".jpg");
    test::WriteFile(path, std::string(files[i].begin(), files[i].end()));
    // A 1 GiB limit, equal on both sides, so the limit cannot make the two ways differ.
    const std::string inMemory = Outcome([&](TBitmap& b) { DecodeJpeg(files[i], b, 100, 1L << 30); });
    const std::string fromFile = Outcome([&](TBitmap& b) { DecodeJpegFile(path, b, 100, 1L << 30); });
    // Pixels or error text must agree exactly, including for the cut files.
    EXPECT_EQ(fromFile, inMemory) << "file " << i << " of " << files[i].size() << " bytes";
  }
}

// What cannot be read is named with the cause, and a FIFO is refused without waiting for a writer.
TEST(JpegFile, UnreadableFilesAreNamedWithTheCause) {
  test::TTempDir dir;
  // A FIFO and a directory give two kinds of path that exist but are not regular files.
  ASSERT_EQ(mkfifo((dir / "fifo.jpg").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((dir / "folder.jpg").c_str(), 0700), 0);
  const struct {
    std::string Path, Cause;
  } cases[] = {{dir / "missing.jpg", "No such file or directory"},
               {dir / "fifo.jpg", "not a regular file"},
               {dir / "folder.jpg", "not a regular file"}};
  for (const auto& c : cases) {
    TBitmap b;
    try {
      // Opening a FIFO for reading without O_NONBLOCK blocks until a writer appears, so a decoder
      // that opened before checking the type would hang here instead of failing.
      DecodeJpegFile(c.Path, b, 100, 1L << 30);
      ADD_FAILURE() << c.Path;
    } catch (const TFileError& e) {
      // The cause for the missing file is the system's text for ENOENT, placed after the path and
      // ": ".
      EXPECT_EQ(std::string(e.what()), c.Path + ": " + c.Cause);
    }
  }
}

}  // namespace
}  // namespace ql
