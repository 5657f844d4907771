/*
 * Builds the weight table of one axis. For each target position it finds a centre in source
 * coordinates and a reach, which is the support divided by the scale when reducing. It evaluates
 * the kernel at every integer source position within that reach, divides the value by the stretch,
 * and keeps non-zero weights with reflected indices. TWeightCache keeps the eight most recent
 * tables, keyed by sizes, kernel and the support's bits, behind a mutex.
 */
#include "imaging/resample_weights.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "imaging/real_rounding.h"

// Built with -ffp-contract=off (see CMakeLists.txt): every rounding below is part of the weights.

namespace ql {

namespace {

// Mirrors a position outside 0 .. length - 1 back inside: about 0 on the left (-1 gives 1),
// about length - 1/2 on the right (length gives length - 1). A reach wider than the source can
// mirror past the other edge; the clamp keeps every index inside.
std::int32_t Reflect(int j, int length) {
  // For length 5: −2 gives 2, 5 gives 4 and 6 gives 3; −7 gives 7, which the clamp turns into 4.
  if (j < 0) j = -j;
  else if (j >= length) j = 2 * length - 1 - j;
  return std::clamp(j, 0, length - 1);
}

}  // namespace

float AxisScale(int target, int source) {
  // For example, target 5 over source 3 gives 4/2 = 2, and target 1 over source 4 gives 0.25.
  if (source == 1) return static_cast<float>(static_cast<long double>(target));
  if (target == 1) return static_cast<float>(1.0L / source);
  return static_cast<float>(static_cast<long double>(target - 1) / (source - 1));
}

int ProgressPercent(int i, int n) {
  const long double v = static_cast<long double>(i) / n * 100;
  const long double low = std::floor(v);
  const long double rest = v - low;
  if (rest > 0.5L) return static_cast<int>(low) + 1;
  if (rest < 0.5L) return static_cast<int>(low);
  // An exact tie goes to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
  return static_cast<int>(std::fmod(low, 2.0L) == 0 ? low : low + 1);
}

TWeightTable BuildWeightLists(int target, int length, TFilterFunction kernel, float support,
                              const TProgressFunction& progress) {
  TWeightTable table;
  if (target < 1) return table;
  table.Start.reserve(static_cast<std::size_t>(target) + 1);
  if (length < 1) {
    // With no source positions, every target position gets an empty list, which counts as
    // consecutive.
    table.Start.assign(static_cast<std::size_t>(target) + 1, 0);
    table.Consecutive.assign(static_cast<std::size_t>(target), 1);
    return table;
  }
  const float scale = AxisScale(target, length);
  float reach = support;  // in source positions
  float stretch = 1.0f;
  // When reducing with scale 0.5 and support 2, the reach becomes 4 source positions. The kernel
  // is then read at (centre − j)/2 and its value halved.
  if (scale < 1) {
    reach = static_cast<float>(static_cast<long double>(support) / scale);
    stretch = static_cast<float>(1.0L / scale);
  }
  const bool single = target == 1 && length > 1;
  for (int i = 0; i < target; ++i) {
    if (progress) progress(0, 100, ProgressPercent(i, target));
    // A single target over a longer source sits on the middle of the source, for example 1.5 for
    // length 4.
    const float centre = single ? static_cast<float>((length - 1) / 2.0L)
                                : static_cast<float>(static_cast<long double>(i) / scale);
    const int left = xFloor(static_cast<long double>(centre) - reach);
    const int right = xCeil(static_cast<long double>(centre) + reach);
    for (int j = left; j <= right; ++j) {
      const float x = static_cast<float>((static_cast<long double>(centre) - j) / stretch);
      const float weight = static_cast<float>(static_cast<long double>(kernel(x)) / stretch);
      // Zero weights are skipped, so a list may be shorter than the span from left to right, or
      // empty.
      if (weight == 0) continue;
      table.Index.push_back(Reflect(j, length));
      table.Weight.push_back(weight);
    }
    const std::size_t first = static_cast<std::size_t>(table.Start.back());
    bool consecutive = true;
    // A list of 0 or 1 entries stays consecutive; reflection at an edge breaks the run.
    for (std::size_t e = first + 1; e < table.Index.size(); ++e) consecutive &= table.Index[e] == table.Index[e - 1] + 1;
    table.Consecutive.push_back(consecutive ? 1 : 0);
    table.Start.push_back(static_cast<std::int32_t>(table.Index.size()));
  }
  return table;
}

std::shared_ptr<const TWeightTable> TWeightCache::Get(int target, int length, TFilterFunction kernel, float support) {
  // The lock is held while a missing table is built, so concurrent callers wait for it and do not
  // build it twice.
  const std::lock_guard<std::mutex> lock(mutex_);
  for (const TEntry& e : kept_) {
    if (e.Target == target && e.Length == length && e.Kernel == kernel &&
        std::bit_cast<std::uint32_t>(e.Support) == std::bit_cast<std::uint32_t>(support)) {
      return e.Table;
    }
  }
  auto table = std::make_shared<const TWeightTable>(BuildWeightLists(target, length, kernel, support));
  kept_.push_front({target, length, kernel, support, table});
  // The newest entry goes to the front and the oldest beyond 8 is dropped; callers still hold
  // their shared_ptr to a dropped table.
  if (kept_.size() > kKept) kept_.pop_back();
  return table;
}

}  // namespace ql
