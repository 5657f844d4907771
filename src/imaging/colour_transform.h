// Pixels described by an embedded ICC profile, brought into sRGB with LittleCMS 2: one transform
// per profile, built once and used for every row of a picture.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ql {

class TBitmap;

// How the pixels a transform reads are laid out.
enum class TPixelLayout {
  Rgb,           // R, G, B: an RGB profile
  GreyAsRgb,     // R = G = B: a grey profile, read from R
  Cmyk,          // C, M, Y, K, 0 = no ink
  CmykInverted,  // the same stored as 255 - value, as Adobe's programs write CMYK JPEGs
};

class TColourTransform {
 public:
  ~TColourTransform();
  TColourTransform(const TColourTransform&) = delete;
  TColourTransform& operator=(const TColourTransform&) = delete;

  // A transform from `profile` (pixels in `layout`) to sRGB with the perceptual intent when the
  // profile offers it, else relative colorimetric. nullptr when the profile does not parse,
  // does not fit the layout, cannot be used as an input, or (for RGB and grey) shows colours as
  // sRGB does to within one step of 255 on every channel: such pixels stay as they are.
  static std::unique_ptr<TColourTransform> ToSrgb(std::span<const std::uint8_t> profile, TPixelLayout layout);

  TPixelLayout Layout() const { return layout_; }
  // `width` pixels of `in` (3 or 4 bytes each, by the layout) as sRGB into `out` (3 bytes each).
  void Row(const std::uint8_t* in, std::uint8_t* out, int width) const;
  // Every pixel of `pixels` (RGB, or grey as RGB) in place.
  void Apply(TBitmap& pixels) const;

 private:
  TColourTransform(void* transform, TPixelLayout layout) : transform_(transform), layout_(layout) {}
  void* transform_;  // cmsHTRANSFORM
  TPixelLayout layout_;
};

// The profile's description, its "desc" tag in English (or the first language it has); empty
// when the profile does not parse or has none.
std::string ProfileDescription(std::span<const std::uint8_t> profile);

}  // namespace ql
