// The colour transforms of the last few profiles met, for a worker that converts photo after
// photo: the photos of one camera carry the same profile, and building a transform costs more
// than using it on a resized picture. Not for use by several threads at once.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "imaging/colour_transform.h"

namespace ql {

class TColourCache {
 public:
  // TColourTransform::ToSrgb of the profile, built once; nullptr as it answers.
  std::shared_ptr<const TColourTransform> ToSrgb(std::span<const std::uint8_t> profile, TPixelLayout layout);

 private:
  struct TEntry {
    std::vector<std::uint8_t> Profile;
    TPixelLayout Layout;
    std::shared_ptr<const TColourTransform> Transform;
  };
  static constexpr std::size_t kKept = 4;
  std::deque<TEntry> kept_;  // the latest first
};

}  // namespace ql
