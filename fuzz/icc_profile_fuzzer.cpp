// Fuzz target: the ICC profile of a JPEG put together from APP2 payloads, then opened by
// LittleCMS and made into a transform to sRGB for each pixel layout, which is run on a few
// pixels. Input: the payloads one after another, each as a 2-byte big-endian length and its
// bytes. Seeds (fuzz/corpus/icc_profile/) split the profiles of tests/data/imaging/icc into chunks.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "imaging/colour_transform.h"
#include "imaging/icc_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;  // profiles of a few hundred kilobytes at most
  std::vector<std::span<const std::uint8_t>> payloads;
  std::size_t at = 0;
  while (at + 2 <= size) {
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(data[at] << 8 | data[at + 1]), size - at - 2);
    payloads.emplace_back(data + at + 2, length);
    at += 2 + length;
  }
  const std::optional<std::vector<std::uint8_t>> profile = ql::AssembleIccProfile(payloads);
  if (!profile) return 0;
  std::size_t total = 0;
  for (const auto& p : payloads) total += p.size();
  if (profile->empty() || profile->size() > total) std::abort();

  (void)ql::ProfileDescription(*profile);
  const std::uint8_t pixels[4 * 4] = {0, 0, 0, 0, 255, 255, 255, 255, 12, 200, 99, 7, 128, 64, 32, 16};
  std::uint8_t out[3 * 4];
  for (const ql::TPixelLayout layout : {ql::TPixelLayout::Rgb, ql::TPixelLayout::GreyAsRgb, ql::TPixelLayout::Cmyk,
                                        ql::TPixelLayout::CmykInverted}) {
    const std::unique_ptr<ql::TColourTransform> transform = ql::TColourTransform::ToSrgb(*profile, layout);
    if (transform) transform->Row(pixels, out, 4);  // 4 pixels: 12 or 16 bytes in, 12 out
  }
  return 0;
}
