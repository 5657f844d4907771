// The inner loops of the fast resampler, one set per instruction set. A pass's weights are held
// flat: the entries of target position i are Index/Weight[Start[i] .. Start[i + 1] - 1].
#pragma once

#include <cstddef>
#include <cstdint>

namespace ql::resample_passes {

struct TFlatWeights {
  int Count = 0;                     // target positions
  const std::int32_t* Start = nullptr;  // Count + 1 offsets
  const std::int32_t* Index = nullptr;  // source column or row
  const float* Weight = nullptr;
};

// The rows the horizontal code takes at once.
inline constexpr int kRowBlock = 16;

// The horizontal pass over `rowCount` (1 .. kRowBlock) source rows of `sourceWidth` pixels, in
// two steps so that several passes can share the first: TransposeBlockAvx2 puts the rows into
// `scratch` (sourceWidth × 3 × kRowBlock floats) as floats, byte position by byte position;
// HorizontalFromScratchAvx2 then computes as many rows of w.Count pixels from it.
void TransposeBlockAvx2(const std::uint8_t* const* in, int rowCount, int sourceWidth, float* scratch);
void HorizontalFromScratchAvx2(const float* scratch, int rowCount, const TFlatWeights& w, std::uint8_t* const* out);

// One target row of the vertical pass: each of its `bytes` bytes sums, over the `entries`
// entries in order, the byte in the same place of row `top + index[e] × stride` times weight[e].
void VerticalRowAvx2(const std::uint8_t* top, std::ptrdiff_t stride, int bytes, const std::int32_t* index,
                     const float* weight, int entries, std::uint8_t* out);

}  // namespace ql::resample_passes
