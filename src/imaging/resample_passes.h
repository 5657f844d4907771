// The inner loops of the fast resampler, one set per instruction set, chosen once per resampling.
// Every output byte equals the reference's: each sample takes its weight entries in the
// reference's order with one rounding to 32 bits after every multiply-add.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ql::resample_passes {

// A pass's weights, flat: the entries of target position i are Index/Weight[Start[i] ..
// Start[i + 1] - 1].
struct TFlatWeights {
  int Count = 0;                        // target positions
  const std::int32_t* Start = nullptr;  // Count + 1 offsets
  const std::int32_t* Index = nullptr;  // source column or row
  const float* Weight = nullptr;
  const std::uint8_t* Consecutive = nullptr;  // per position: its indices follow one by one
};

// The rows the horizontal code takes at once.
inline constexpr int kRowBlock = 16;

struct TPassFunctions {
  // Floats of scratch that PrepareBlock needs for source rows of `sourceWidth` pixels (0: none).
  std::size_t (*ScratchFloats)(int sourceWidth);
  // Prepares `rowCount` (1 .. kRowBlock) source rows for any number of horizontal passes.
  void (*PrepareBlock)(const std::uint8_t* const* in, int rowCount, int sourceWidth, float* scratch);
  // One target's horizontal pass over the prepared rows: `rowCount` rows of w.Count pixels.
  void (*HorizontalBlock)(const std::uint8_t* const* in, const float* scratch, int rowCount, const TFlatWeights& w,
                          std::uint8_t* const* out);
  // One target row of the vertical pass: each of its `bytes` bytes sums, over the `entries`
  // entries in order, the byte in the same place of row rows[e] times weight[e].
  void (*VerticalRow)(const std::uint8_t* const* rows, const float* weight, int entries, int bytes,
                      std::uint8_t* out);
};

// The portable code, for every processor.
const TPassFunctions& PortablePasses();
// The AVX2/FMA code; only where the processor has both (x86 builds only, else nullptr).
const TPassFunctions* Avx2Passes();

}  // namespace ql::resample_passes
