#include "imaging/colour_transform.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "imaging/bitmap.h"

namespace ql {

namespace {

// LittleCMS reports problems through a handler; the answers of its functions say all we need.
void QuietErrors(cmsContext, cmsUInt32Number, const char*) {}

struct TProfileCloser {
  void operator()(void* p) const {
    if (p != nullptr) cmsCloseProfile(p);
  }
};
using TProfile = std::unique_ptr<void, TProfileCloser>;

// A profile's header (ICC.1:2010, 7.2) is 128 bytes and begins with the profile's size, 4 bytes
// big-endian. A profile that claims more bytes than there are, or fewer than a header, is not
// opened; bytes beyond the size it claims (padding of the last chunk) are left out.
TProfile OpenProfile(std::span<const std::uint8_t> bytes) {
  static const bool quiet = [] {
    cmsSetLogErrorHandler(QuietErrors);
    return true;
  }();
  (void)quiet;
  constexpr std::size_t kHeader = 128;
  if (bytes.size() < kHeader || bytes.size() > (std::size_t{64} << 20)) return TProfile();
  const std::size_t claimed = std::size_t{bytes[0]} << 24 | std::size_t{bytes[1]} << 16 | std::size_t{bytes[2]} << 8 | bytes[3];
  if (claimed < kHeader || claimed > bytes.size()) return TProfile();
  return TProfile(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(claimed)));
}

cmsUInt32Number InputFormat(TPixelLayout layout) {
  switch (layout) {
    case TPixelLayout::Rgb: return TYPE_RGB_8;
    // One grey channel followed by two that are passed over: G and B of a grey RGB pixel.
    case TPixelLayout::GreyAsRgb: return COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(2);
    case TPixelLayout::Cmyk: return TYPE_CMYK_8;
    case TPixelLayout::CmykInverted: return TYPE_CMYK_8_REV;
  }
  return TYPE_RGB_8;
}

cmsColorSpaceSignature SpaceOf(TPixelLayout layout) {
  switch (layout) {
    case TPixelLayout::Rgb: return cmsSigRgbData;
    case TPixelLayout::GreyAsRgb: return cmsSigGrayData;
    case TPixelLayout::Cmyk:
    case TPixelLayout::CmykInverted: return cmsSigCmykData;
  }
  return cmsSigRgbData;
}

// True when the transform moves no channel of any colour of a 16-level grid by more than one.
bool ChangesNothing(cmsHTRANSFORM transform, TPixelLayout layout) {
  std::vector<std::uint8_t> in, out;
  for (int r = 0; r < 256; r += 17) {
    for (int g = 0; g < 256; g += 17) {
      for (int b = 0; b < 256; b += 17) {
        const bool grey = layout == TPixelLayout::GreyAsRgb;
        in.insert(in.end(), {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(grey ? r : g),
                             static_cast<std::uint8_t>(grey ? r : b)});
      }
    }
  }
  const auto pixels = static_cast<cmsUInt32Number>(in.size() / 3);
  out.resize(in.size());
  cmsDoTransform(transform, in.data(), out.data(), pixels);
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (std::abs(static_cast<int>(in[i]) - static_cast<int>(out[i])) > 1) return false;
  }
  return true;
}

}  // namespace

TColourTransform::~TColourTransform() { cmsDeleteTransform(transform_); }

std::unique_ptr<TColourTransform> TColourTransform::ToSrgb(std::span<const std::uint8_t> profile,
                                                           TPixelLayout layout) {
  const TProfile input = OpenProfile(profile);
  if (!input || cmsGetColorSpace(input.get()) != SpaceOf(layout)) return nullptr;
  if (cmsGetDeviceClass(input.get()) == cmsSigLinkClass || cmsGetDeviceClass(input.get()) == cmsSigAbstractClass) {
    return nullptr;
  }
  const TProfile srgb(cmsCreate_sRGBProfile());
  const cmsUInt32Number intent = cmsIsIntentSupported(input.get(), INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT)
                                     ? INTENT_PERCEPTUAL
                                     : INTENT_RELATIVE_COLORIMETRIC;
  cmsHTRANSFORM transform = cmsCreateTransform(input.get(), InputFormat(layout), srgb.get(), TYPE_RGB_8, intent,
                                               0);
  if (transform == nullptr) return nullptr;
  std::unique_ptr<TColourTransform> result(new TColourTransform(transform, layout));
  const bool rgbLike = layout == TPixelLayout::Rgb || layout == TPixelLayout::GreyAsRgb;
  if (rgbLike && ChangesNothing(transform, layout)) return nullptr;
  return result;
}

void TColourTransform::Row(const std::uint8_t* in, std::uint8_t* out, int width) const {
  if (width > 0) cmsDoTransform(transform_, in, out, static_cast<cmsUInt32Number>(width));
}

void TColourTransform::Apply(TBitmap& pixels) const {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(pixels.Width()) * 3);
  for (int y = 0; y < pixels.Height(); ++y) {
    std::uint8_t* line = pixels.ScanLine(y);
    Row(line, row.data(), pixels.Width());
    std::copy(row.begin(), row.end(), line);
  }
}

std::string ProfileDescription(std::span<const std::uint8_t> profile) {
  const TProfile opened = OpenProfile(profile);
  if (!opened) return {};
  const cmsUInt32Number size = cmsGetProfileInfoASCII(opened.get(), cmsInfoDescription, "en", "US", nullptr, 0);
  if (size == 0) return {};
  std::string text(size, '\0');
  cmsGetProfileInfoASCII(opened.get(), cmsInfoDescription, "en", "US", text.data(), size);
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

}  // namespace ql
