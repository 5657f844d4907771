// Fuzz target of the resampler's size rules: tiny sources (up to 16 × 16) scaled to any target
// from -2 to 61 pixels a side with any kernel, so that reaches wider than the source, scales of 0
// and negative targets run under the sanitizers; and the fast resampler, on its own and in one
// sweep with a second target, must give the reference's bytes. Bytes: source width, source
// height, target width, target height, kernel, then pixels; the second target and the thread
// count come from the same five bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "imaging/bitmap.h"
#include "imaging/filter_kernels.h"
#include "imaging/resample.h"
#include "imaging/resample_fast.h"

namespace {

bool SameBitmap(const ql::TBitmap& a, const ql::TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  if (a.RowStride() == 0) return true;  // no bytes (and perhaps no buffer) to compare
  for (int y = 0; y < a.Height(); ++y) {
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<std::size_t>(a.RowStride())) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5 || size > 4096) return 0;
  const int sw = data[0] % 17, sh = data[1] % 17;
  const int tw = data[2] % 64 - 2, th = data[3] % 64 - 2;
  const ql::TFilterFunction kernel = ql::kFilterKernels[data[4] % ql::kFilterKernels.size()].Function;
  ql::TBitmap source;
  source.SetSize(sw, sh);
  std::size_t at = 5;
  for (int y = 0; y < sh; ++y) {
    std::uint8_t* row = source.ScanLine(y);
    for (int x = 0; x < sw * 3; ++x) row[x] = at < size ? data[at++] : 0;
  }
  ql::TBitmap out;
  ql::ResampleReference(source, out, tw, th, kernel, 3.0f);
  if (out.Width() != (tw > 0 ? tw : 0) || out.Height() != (th > 0 ? th : 0)) __builtin_trap();

  const int tw2 = (data[2] >> 2) % 23 + 1, th2 = (data[3] >> 2) % 23 + 1;
  const ql::TFilterFunction kernel2 = ql::kFilterKernels[(data[4] >> 3) % ql::kFilterKernels.size()].Function;
  ql::TBitmap expected2;
  ql::ResampleReference(source, expected2, tw2, th2, kernel2, 3.0f);
  const int threads = 1 + (data[4] >> 7);
  for (const ql::TResampleCode code : {ql::TResampleCode::Portable, ql::TResampleCode::Avx2}) {
    if (code == ql::TResampleCode::Avx2 && !ql::ResampleAvx2Available()) continue;
    ql::TBitmap alone, first, second;
    ql::ResampleFast(source, alone, tw, th, kernel, 3.0f, threads, code);
    const ql::TResampleTarget targets[] = {{&first, tw, th, kernel}, {&second, tw2, th2, kernel2}};
    ql::ResampleFastMany(source, targets, 3.0f, threads, code);
    if (!SameBitmap(alone, out) || !SameBitmap(first, out) || !SameBitmap(second, expected2)) __builtin_trap();
  }
  return 0;
}
