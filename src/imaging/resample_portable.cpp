// The portable passes: plain loops with the reference's extended-precision step.
#include "imaging/real_rounding.h"
#include "imaging/resample_passes.h"

// Built with -ffp-contract=off (see CMakeLists.txt): the sums round like the reference.

namespace ql::resample_passes {

namespace {

constexpr int kChannels = 3;

// The multiply-add is done at long double and rounded to float once per entry, the reference's
// step; with contraction off, the compiler cannot fuse it differently.
inline float AddProduct(float sum, std::uint8_t value, float weight) {
  return static_cast<float>(static_cast<long double>(sum) + static_cast<long double>(value) * weight);
}

std::size_t NoScratch(int) { return 0; }

// HorizontalRows reads source bytes directly, so this code needs no scratch and no preparation.
void NoPreparation(const std::uint8_t* const*, int, int, float*) {}

void HorizontalRows(const std::uint8_t* const* in, const float*, int rowCount, const TFlatWeights& w,
                    std::uint8_t* const* out) {
  for (int r = 0; r < rowCount; ++r) {
    for (int i = 0; i < w.Count; ++i) {
      float c[kChannels] = {0, 0, 0};
      for (std::int32_t e = w.Start[i]; e < w.Start[i + 1]; ++e) {
        // The Index entry is a source column, so it is multiplied by 3 bytes per pixel.
        const std::uint8_t* pixel = in[r] + static_cast<std::ptrdiff_t>(w.Index[e]) * kChannels;
        for (int k = 0; k < kChannels; ++k) c[k] = AddProduct(c[k], pixel[k], w.Weight[e]);
      }
      for (int k = 0; k < kChannels; ++k) {
        // Weights are not normalised, so a sum may leave the byte range; TrimReal with bounds 0
        // and 255 is applied before the cast.
        out[r][i * kChannels + k] = static_cast<std::uint8_t>(TrimReal(0, 255, c[k]));
      }
    }
  }
}

void VerticalRow(const std::uint8_t* const* rows, const float* weight, int entries, int bytes, std::uint8_t* out) {
  for (int b = 0; b < bytes; ++b) {
    float sum = 0;
    // The entries are summed in table order, which fixes the rounding sequence.
    for (int e = 0; e < entries; ++e) sum = AddProduct(sum, rows[e][b], weight[e]);
    out[b] = static_cast<std::uint8_t>(TrimReal(0, 255, sum));
  }
}

}  // namespace

const TPassFunctions& PortablePasses() {
  static constexpr TPassFunctions kPasses{NoScratch, NoPreparation, HorizontalRows, VerticalRow};
  return kPasses;
}

}  // namespace ql::resample_passes
