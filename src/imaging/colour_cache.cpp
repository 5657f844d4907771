/*
 * Looks up transforms by profile bytes and pixel layout, newest first, keeping at most four.
 */
#include "imaging/colour_cache.h"

#include <algorithm>

namespace ql {

std::shared_ptr<const TColourTransform> TColourCache::ToSrgb(std::span<const std::uint8_t> profile,
                                                             TPixelLayout layout) {
  for (const TEntry& e : kept_) {
    if (e.Layout == layout && std::ranges::equal(e.Profile, profile)) return e.Transform;
  }
  std::shared_ptr<const TColourTransform> transform = TColourTransform::ToSrgb(profile, layout);
  // Nullptr answers are kept too, so they aren't rebuilt; a hit moves nothing forward, so the
  // earliest-added entry goes first.
  kept_.push_front({std::vector<std::uint8_t>(profile.begin(), profile.end()), layout, transform});
  if (kept_.size() > kKept) kept_.pop_back();
  return transform;
}

}  // namespace ql
