// The weight lists of one resampling pass: for every target column (or row) the source
// positions that contribute to it, already reflected at the edges, and their weights. Shared by
// the reference resampler and the fast one, so both filter with the very same weights.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "imaging/filter_kernels.h"

namespace ql {

// Progress report: (minimum, maximum, position), here always (0, 100, percent).
using TProgressFunction = std::function<void(int, int, int)>;

// The lists of all target positions of a pass, held flat: the entries of target position i are
// Index[Start[i]] .. Index[Start[i + 1] - 1] with the weights at the same places. Each list is in
// increasing source position before reflection; an index lies inside 0 .. length - 1 and no
// weight is 0.
struct TWeightTable {
  std::vector<std::int32_t> Start{0};  // Count() + 1 offsets
  std::vector<std::int32_t> Index;     // source column or row
  std::vector<float> Weight;
  // Per target position: 1 when its indices follow each other one by one (no reflection), which
  // lets the vector code step through the source instead of looking each index up.
  std::vector<std::uint8_t> Consecutive;

  int Count() const { return static_cast<int>(Start.size()) - 1; }
  int Entries(int i) const { return Start[static_cast<std::size_t>(i) + 1] - Start[static_cast<std::size_t>(i)]; }
  std::span<const std::int32_t> Indices(int i) const {
    return std::span(Index).subspan(static_cast<std::size_t>(Start[static_cast<std::size_t>(i)]),
                                    static_cast<std::size_t>(Entries(i)));
  }
  std::span<const float> Weights(int i) const {
    return std::span(Weight).subspan(static_cast<std::size_t>(Start[static_cast<std::size_t>(i)]),
                                     static_cast<std::size_t>(Entries(i)));
  }
};

// The scale of one axis: target / source when the source side is 1; else (target - 1) /
// (source - 1), so that the first and last target pixels fall on the first and last source
// pixels. A target side of 1 against a longer source (where that formula gives 0) takes
// 1 / source instead and sits on the middle of the source. Computed at extended precision and
// rounded to 32 bits.
float AxisScale(int target, int source);

// The lists for `target` positions over a source of `length` (>= 1) positions, with the
// kernel's reach `support` (in kernel units) stretched by 1 / scale when reducing. Only
// non-zero weights are kept; the weights are not normalised. A source index outside the source
// is reflected once (-j on the left, 2 length - 1 - j on the right) and then clamped, so that a
// reach wider than the source never leaves it. Calls `progress` once per target position.
TWeightTable BuildWeightLists(int target, int length, TFilterFunction kernel, float support,
                              const TProgressFunction& progress = {});

// (i / n) × 100 rounded to the nearest integer, ties to even.
int ProgressPercent(int i, int n);

// The weight tables of the last few passes, for callers that resample picture after picture: a
// gallery's photos mostly have one size, and computing the kernels at extended precision costs
// about a tenth of a conversion. A run's workers share one; a table is computed once, by the
// first worker that needs it, while the others wait for it.
class TWeightCache {
 public:
  std::shared_ptr<const TWeightTable> Get(int target, int length, TFilterFunction kernel, float support);

 private:
  std::mutex mutex_;
  struct TEntry {
    int Target, Length;
    TFilterFunction Kernel;
    float Support;
    std::shared_ptr<const TWeightTable> Table;
  };
  static constexpr std::size_t kKept = 8;
  std::deque<TEntry> kept_;  // the latest first
};

}  // namespace ql
