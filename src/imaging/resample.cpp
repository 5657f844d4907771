/*
 * Resizes a bitmap in two separable passes: along each row into an intermediate bitmap, then down
 * each of its columns into the destination. Each output byte is a weighted sum of source bytes
 * taken from a weight table built per axis. ResampleReference accumulates one product at a time.
 * Resample uses it only when progress is wanted, and otherwise hands the work to ResampleFast.
 */
#include "imaging/resample.h"

#include <algorithm>
#include <cstdint>

#include "imaging/real_rounding.h"
#include "imaging/resample_fast.h"

// Built with -ffp-contract=off (see CMakeLists.txt): the per-addition rounding is the definition.

namespace ql {

namespace {

constexpr int kChannels = TBitmap::kBytesPerPixel;

struct TSums {
  float c[kChannels] = {0, 0, 0};

  void Add(const std::uint8_t* pixel, float weight) {
    for (int k = 0; k < kChannels; ++k) {
      // Each product is added in long double and rounded back to float once per entry. This
      // rounding sequence is what the fast paths must reproduce byte for byte, so changing the
      // order or the width of the sum changes results.
      c[k] = static_cast<float>(static_cast<long double>(c[k]) + static_cast<long double>(pixel[k]) * weight);
    }
  }
  void Store(std::uint8_t* pixel) const {
    for (int k = 0; k < kChannels; ++k) pixel[k] = static_cast<std::uint8_t>(TrimReal(0, 255, c[k]));
  }
};

}  // namespace

void ResampleReference(const TBitmap& source, TBitmap& destination, int width, int height, TFilterFunction kernel,
                       float support, const TProgressFunction& progress) {
  // The destination is resized below, so when it is also the source, the source is read from a
  // copy.
  if (&source == &destination) {
    const TBitmap copy = source;
    ResampleReference(copy, destination, width, height, kernel, support, progress);
    return;
  }
  // Sizing comes before the empty check, so negative sizes become 0 and an empty source still
  // leaves a target of the requested size.
  destination.SetSize(std::max(width, 0), std::max(height, 0));
  const int sourceWidth = source.Width();
  const int sourceHeight = source.Height();
  if (sourceWidth < 1 || sourceHeight < 1 || width < 1 || height < 1) return;

  TBitmap work;  // target width × source height
  work.SetSize(width, sourceHeight);
  auto report = [&](int i, int n) {
    if (progress) progress(0, 100, ProgressPercent(i, n));
  };

  {
    // The block scope frees the horizontal table before the vertical one is built.
    const TWeightTable across = BuildWeightLists(width, sourceWidth, kernel, support, progress);
    for (int row = 0; row < sourceHeight; ++row) {
      report(row, sourceHeight);
      const std::uint8_t* in = source.ScanLine(row);
      std::uint8_t* out = work.ScanLine(row);
      for (int i = 0; i < width; ++i) {
        TSums sums;
        // Entries for target pixel i run from Start[i] up to Start[i + 1]. With Start {0, 3, 7},
        // pixel 0 takes entries 0 to 2 and pixel 1 takes entries 3 to 6.
        for (std::int32_t e = across.Start[static_cast<std::size_t>(i)]; e < across.Start[static_cast<std::size_t>(i) + 1];
             ++e) {
          sums.Add(in + static_cast<std::ptrdiff_t>(across.Index[static_cast<std::size_t>(e)]) * kChannels,
                   across.Weight[static_cast<std::size_t>(e)]);
        }
        sums.Store(out + static_cast<std::ptrdiff_t>(i) * kChannels);
      }
    }
  }

  const TWeightTable down = BuildWeightLists(height, sourceHeight, kernel, support, progress);
  const std::uint8_t* top = work.ScanLine(0);
  // Stepping by the stride walks one column of the intermediate bitmap, so down.Index counts
  // source rows.
  const std::ptrdiff_t stride = work.RowStride();
  for (int column = 0; column < width; ++column) {
    report(column, width);
    const std::uint8_t* in = top + static_cast<std::ptrdiff_t>(column) * kChannels;
    for (int i = 0; i < height; ++i) {
      TSums sums;
      for (std::int32_t e = down.Start[static_cast<std::size_t>(i)]; e < down.Start[static_cast<std::size_t>(i) + 1]; ++e) {
        sums.Add(in + static_cast<std::ptrdiff_t>(down.Index[static_cast<std::size_t>(e)]) * stride,
                 down.Weight[static_cast<std::size_t>(e)]);
      }
      sums.Store(destination.ScanLine(i) + static_cast<std::ptrdiff_t>(column) * kChannels);
    }
  }
}

void Resample(const TBitmap& source, TBitmap& destination, int width, int height, TFilterFunction kernel,
              float support, const TProgressFunction& progress) {
  if (progress) {
    ResampleReference(source, destination, width, height, kernel, support, progress);
  } else {
    ResampleFast(source, destination, width, height, kernel, support, ResampleThreadCount());
  }
}

}  // namespace ql
