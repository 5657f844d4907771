// Photos with an embedded ICC profile: the profile is put together from its APP2 chunks, and a
// picture tagged with a profile other than sRGB comes out as the same picture tagged sRGB would;
// an untagged or sRGB-tagged photo, or one whose profile is broken, keeps the bytes it always had.
#include <gtest/gtest.h>

#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
#include <lcms2.h>

#include "imaging/colour_transform.h"
#include "imaging/convert_photo.h"
#include "imaging/icc_profile.h"
#include "imaging/jpeg_codec.h"
#include "imaging/test_images.h"
#include "imaging/test_profiles.h"
#include "support/jpeg_builder.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

using test::MakeBitmap;
using test::MeanDifference;
using test::PixelBytes;
using test::TBytes;
using test::TRgb;

TBytes Chunk(int sequence, int count, const TBytes& part) {
  TBytes payload = test::Bytes(std::string_view("ICC_PROFILE\0", 12));
  payload.push_back(static_cast<std::uint8_t>(sequence));
  payload.push_back(static_cast<std::uint8_t>(count));
  payload.insert(payload.end(), part.begin(), part.end());
  return payload;
}

TEST(IccProfile, ChunksJoinInSequenceOrderAndABrokenSetGivesNone) {
  const TBytes a = {1, 2, 3}, b = {4, 5}, last = {6};
  const TBytes other = test::Bytes("XYZ not a profile chunk");
  struct TCase {
    const char* Name;
    std::vector<TBytes> Payloads;
    std::optional<TBytes> Expected;
  };
  const std::vector<TCase> cases = {
      {"one chunk", {Chunk(1, 1, a)}, a},
      {"three out of order, another APP2 among them", {Chunk(3, 3, last), other, Chunk(1, 3, a), Chunk(2, 3, b)},
       TBytes{1, 2, 3, 4, 5, 6}},
      {"none", {other}, std::nullopt},
      {"one missing", {Chunk(1, 3, a), Chunk(3, 3, last)}, std::nullopt},
      {"one twice", {Chunk(1, 2, a), Chunk(1, 2, a)}, std::nullopt},
      {"counts that disagree", {Chunk(1, 2, a), Chunk(2, 3, b)}, std::nullopt},
      {"sequence number 0", {Chunk(0, 1, a)}, std::nullopt},
      {"sequence number beyond the count", {Chunk(2, 1, a)}, std::nullopt},
      {"a count of 0", {Chunk(1, 0, a)}, std::nullopt},
      {"no profile byte", {Chunk(1, 1, {})}, std::nullopt},
      {"a signature cut short", {TBytes(13, 'I')}, std::nullopt},
  };
  for (const TCase& c : cases) {
    std::vector<std::span<const std::uint8_t>> spans(c.Payloads.begin(), c.Payloads.end());
    EXPECT_EQ(AssembleIccProfile(spans), c.Expected) << c.Name;
  }
}

// A picture with smooth gradients and saturated patches, in sRGB.
TBitmap Picture() {
  return MakeBitmap(64, 48, [](int x, int y) {
    if (x >= 48) {
      const TRgb patches[] = {{230, 20, 20}, {20, 200, 40}, {30, 40, 220}, {240, 220, 30}};
      return patches[y / 12];
    }
    return TRgb{static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 5), static_cast<std::uint8_t>(120 + x - y)};
  });
}

std::vector<std::uint8_t> ReadProfile(const std::string& name) {
  return test::ReadBytes(test::DataFile("imaging/icc/" + name));
}

// `rgb` (sRGB) in the colour space of `profile`, as 8-bit values, with LittleCMS.
TBitmap ToProfile(const TBitmap& rgb, const std::vector<std::uint8_t>& profile) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE target = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_8, target, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  TBitmap out = rgb;
  for (int y = 0; y < out.Height(); ++y) cmsDoTransform(t, rgb.ScanLine(y), out.ScanLine(y), static_cast<cmsUInt32Number>(rgb.Width()));
  cmsDeleteTransform(t);
  cmsCloseProfile(target);
  cmsCloseProfile(srgb);
  return out;
}

// A nearly lossless JPEG (quality 100, components as given) with `profile` in APP2 chunks of at
// most `chunk` bytes.
TBytes Tagged(const test::TTestJpeg& desc, const std::vector<std::uint8_t>& profile, std::size_t chunk = 60000) {
  TBytes sections;
  const std::size_t count = (profile.size() + chunk - 1) / chunk;
  for (std::size_t i = 0; i < count; ++i) {
    const TBytes part(profile.begin() + static_cast<std::ptrdiff_t>(i * chunk),
                      profile.begin() + static_cast<std::ptrdiff_t>(std::min(profile.size(), (i + 1) * chunk)));
    const TBytes segment = test::Seg(0xE2, Chunk(static_cast<int>(i + 1), static_cast<int>(count), part));
    sections.insert(sections.end(), segment.begin(), segment.end());
  }
  return test::InsertAfterSoi(test::EncodeTestJpeg(desc), sections);
}

// The file of the resized copy (32 × 24 box) of the JPEG `bytes`.
std::vector<std::uint8_t> CopyBytesOf(const TBytes& bytes, int quality = 90) {
  test::TTempDir dir;
  test::WriteFile(dir / "p.jpg", std::string(bytes.begin(), bytes.end()));
  TConversionWorkspace workspace;
  TPhotoResult result =
      ConvertPhoto({dir / "p.jpg", {{dir / "c.jpg", 32, 24, kLanczos3FilterIndex, quality, false}}}, workspace);
  if (result.Error) std::rethrow_exception(result.Error);
  result.Files.at(0).Commit();
  return test::ReadBytes(dir / "c.jpg");
}

// Its pixels, encoded at the highest quality.
TBitmap CopyOf(const TBytes& bytes) {
  TBitmap b;
  DecodeJpeg(CopyBytesOf(bytes, 100), b, 100, 0);
  return b;
}

// The same picture in Adobe RGB, ProPhoto RGB and with red and green exchanged, each tagged with
// its profile, comes out as the sRGB picture does; read as sRGB, it would not.
TEST(ColourProfile, RgbPicturesInOtherSpacesComeOutAsTheSamePictureInSrgb) {
  const TBitmap picture = Picture();
  const TBitmap expected = CopyOf(test::EncodeTestJpeg(test::RgbTestJpeg(picture)));
  // The wider the space, the coarser its 8-bit steps: about a step of error for Adobe RGB, two
  // for ProPhoto RGB, whose gamut is far wider; read as sRGB, each is off by much more.
  const struct {
    const char* Name;
    double Error;
  } cases[] = {{"AdobeRGB1998.icc", 1.5}, {"ProPhotoRGB.icc", 3.0}, {"SwappedRedAndGreen.icc", 1.5}};
  for (const auto& [name, error] : cases) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> profile = ReadProfile(name);
    const TBitmap inSpace = ToProfile(picture, profile);
    EXPECT_GT(MeanDifference(CopyOf(test::EncodeTestJpeg(test::RgbTestJpeg(inSpace))), expected), 2 * error);
    EXPECT_LT(MeanDifference(CopyOf(Tagged(test::RgbTestJpeg(inSpace), profile)), expected), error);
    // A profile in several chunks is the same profile.
    EXPECT_EQ(CopyOf(Tagged(test::RgbTestJpeg(inSpace), profile, 4000)).Width(), 32);
    EXPECT_EQ(PixelBytes(CopyOf(Tagged(test::RgbTestJpeg(inSpace), profile, 4000))),
              PixelBytes(CopyOf(Tagged(test::RgbTestJpeg(inSpace), profile))));
  }
}

// CMYK with the plain profile (test_profiles.h), as Adobe's programs store it (inverted) and plain, comes out as the
// sRGB picture does. A CMYK picture of 100 % K and its colours at 0 goes to black either way.
TEST(ColourProfile, CmykPicturesWithAProfileComeOutAsTheSamePictureInSrgb) {
  const TBitmap picture = Picture();
  const TBitmap expected = CopyOf(test::EncodeTestJpeg(test::RgbTestJpeg(picture)));
  const std::vector<std::uint8_t> profile = test::PlainCmykProfile();
  ASSERT_FALSE(profile.empty());
  for (const bool adobe : {true, false}) {
    SCOPED_TRACE(adobe ? "inverted, with an Adobe section" : "plain");
    test::TTestJpeg desc;
    desc.Width = picture.Width();
    desc.Height = picture.Height();
    desc.Components = 4;
    desc.InColorSpace = JCS_CMYK;
    desc.ColorSpace = JCS_CMYK;
    desc.Adobe = adobe;
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) {
        const TRgb c = test::PixelAt(picture, x, y);
        // No black generation: K = 0 and C, M, Y the complements, inverted for Adobe.
        for (const int v : {255 - c.R, 255 - c.G, 255 - c.B, 0}) {
          desc.Samples.push_back(static_cast<std::uint8_t>(adobe ? 255 - v : v));
        }
      }
    }
    EXPECT_LT(MeanDifference(CopyOf(Tagged(desc, profile)), expected), 1.5);
    // The profile's tables gave those pixels, not the formula used without a profile.
    EXPECT_NE(PixelBytes(CopyOf(Tagged(desc, profile))), PixelBytes(CopyOf(test::EncodeTestJpeg(desc))));
  }
}

// No profile, an sRGB profile, and profiles that cannot be used (a length that lies, bytes that
// do not parse, a grey profile on colour pixels): the bytes of the untagged photo.
TEST(ColourProfile, UntaggedSrgbAndUnusableProfilesKeepTheBytes) {
  const test::TTestJpeg desc = test::RgbTestJpeg(Picture());
  const std::vector<std::uint8_t> untagged = CopyBytesOf(test::EncodeTestJpeg(desc));
  std::vector<std::uint8_t> lying = ReadProfile("AdobeRGB1998.icc");
  lying[0] = 0x7F;  // the header's size field claims far more than there is
  std::vector<std::uint8_t> cut = ReadProfile("AdobeRGB1998.icc");
  cut.resize(200);
  const std::vector<std::uint8_t> grey = test::GreyProfile();
  const struct {
    const char* Name;
    std::vector<std::uint8_t> Profile;
  } cases[] = {{"sRGB", ReadProfile("sRGB.icc")},
               {"a length that lies", lying},
               {"cut short", cut},
               {"not a profile", std::vector<std::uint8_t>(300, 0x41)},
               {"a grey profile on colour pixels", grey}};
  for (const auto& c : cases) EXPECT_EQ(CopyBytesOf(Tagged(desc, c.Profile)), untagged) << c.Name;
  EXPECT_EQ(TColourTransform::ToSrgb(ReadProfile("sRGB.icc"), TPixelLayout::Rgb), nullptr);
  EXPECT_NE(TColourTransform::ToSrgb(ReadProfile("AdobeRGB1998.icc"), TPixelLayout::Rgb), nullptr);
  EXPECT_NE(ProfileDescription(ReadProfile("AdobeRGB1998.icc")).find("Adobe RGB"), std::string::npos)
      << "as --inspect shows it";
}

}  // namespace
}  // namespace ql
