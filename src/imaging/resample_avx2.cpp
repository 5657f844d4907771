#include "imaging/resample_passes.h"

// x86 only; elsewhere Avx2Passes() answers that there is no such code.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <algorithm>

// Each multiply-add below is one _mm256_fmadd_ps (or _mm_fmadd_ss): the exact sum + value ×
// weight rounded once to float, as the reference's extended-precision step rounds it. An 8-bit
// value times a float weight is exact in 32 bits; when the exact sum needs more than the 64-bit
// mantissa, the product lies far below the last bit of the float sum and both round to the same
// float. A separate multiply and add would round twice. The order of the entries per sample is
// the reference's.

namespace ql::resample_passes {

namespace {

constexpr int kChannels = 3;

#define QL_AVX2 __attribute__((target("avx2,fma")))

// max(x, 0), then min(x, 255), then truncation: TrimReal(0, 255, x) for finite x.
QL_AVX2 inline __m256i Trim(__m256 x) {
  const __m256 clamped = _mm256_min_ps(_mm256_max_ps(x, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
  return _mm256_cvttps_epi32(clamped);
}

QL_AVX2 inline int TrimScalar(__m128 x) {
  const __m128 clamped = _mm_min_ss(_mm_max_ss(x, _mm_setzero_ps()), _mm_set_ss(255.0f));
  return _mm_cvttss_si32(clamped);
}

// 8 bytes at p as 8 floats.
QL_AVX2 inline __m256 Load8(const std::uint8_t* p) {
  return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

// The 8 × 8 tile of bytes b .. b + 7 of rows[0..7] as floats, transposed into scratch rows
// b .. b + 7 (kRowBlock floats apart) at column `column`. The two in-lane steps of the transpose
// leave byte b + k of rows 0-3 in the low half of s[k] and byte b + 4 + k in its high half (rows
// 4-7 likewise in s[k + 4]); the halves are stored where they belong instead of being put
// together across lanes first, which saves a third of the shuffles.
QL_AVX2 inline void TransposeTile(const std::uint8_t* const* rows, const int* step, int b, float* column) {
  __m256 v[8];
  for (int r = 0; r < 8; ++r) v[r] = Load8(rows[r] + b * step[r]);
  __m256 t[8];
  for (int q = 0; q < 4; ++q) {
    t[2 * q] = _mm256_unpacklo_ps(v[2 * q], v[2 * q + 1]);
    t[2 * q + 1] = _mm256_unpackhi_ps(v[2 * q], v[2 * q + 1]);
  }
  __m256 s[8];
  for (int h = 0; h < 2; ++h) {  // rows 0-3, then rows 4-7
    const __m256* u = t + 4 * h;
    s[4 * h + 0] = _mm256_shuffle_ps(u[0], u[2], _MM_SHUFFLE(1, 0, 1, 0));
    s[4 * h + 1] = _mm256_shuffle_ps(u[0], u[2], _MM_SHUFFLE(3, 2, 3, 2));
    s[4 * h + 2] = _mm256_shuffle_ps(u[1], u[3], _MM_SHUFFLE(1, 0, 1, 0));
    s[4 * h + 3] = _mm256_shuffle_ps(u[1], u[3], _MM_SHUFFLE(3, 2, 3, 2));
  }
  float* o = column + static_cast<std::ptrdiff_t>(b) * kRowBlock;
  for (int k = 0; k < 4; ++k) {
    _mm_storeu_ps(o + k * kRowBlock, _mm256_castps256_ps128(s[k]));
    _mm_storeu_ps(o + k * kRowBlock + 4, _mm256_castps256_ps128(s[k + 4]));
    _mm_storeu_ps(o + (k + 4) * kRowBlock, _mm256_extractf128_ps(s[k], 1));
    _mm_storeu_ps(o + (k + 4) * kRowBlock + 4, _mm256_extractf128_ps(s[k + 4], 1));
  }
}

// scratch[b × kRowBlock + r] = in[r][b] for the `bytes` bytes of each row; rows from rowCount on
// are zero. Both 8-row halves of a byte position are written together, so that each 64-byte line
// of the scratch is written whole while it is in the first-level cache.
QL_AVX2 void TransposeRows(const std::uint8_t* const* in, int rowCount, int bytes, float* scratch) {
  static const std::uint8_t kZeros[8] = {};
  static_assert(kRowBlock == 16);
  const std::uint8_t* rows[kRowBlock];
  int step[kRowBlock];  // 1 for a real row, 0 for a padding row that reads kZeros over and over
  for (int r = 0; r < kRowBlock; ++r) {
    rows[r] = r < rowCount ? in[r] : kZeros;
    step[r] = r < rowCount ? 1 : 0;
  }
  int b = 0;
  for (; b + 8 <= bytes; b += 8) {
    TransposeTile(rows, step, b, scratch);
    TransposeTile(rows + 8, step + 8, b, scratch + 8);
  }
  for (; b < bytes; ++b) {
    float* o = scratch + static_cast<std::ptrdiff_t>(b) * kRowBlock;
    for (int r = 0; r < kRowBlock; ++r) o[r] = step[r] != 0 ? static_cast<float>(rows[r][b]) : 0.0f;
  }
}

}  // namespace

namespace {

constexpr int kPixelFloats = kChannels * kRowBlock;  // one transposed source pixel: R, G, B of 16 rows

// The six sums of one target pixel over kRowBlock rows: R of rows 0-7 and 8-15, then G, then B.
struct TPixelSums {
  __m256 v[6];
};

QL_AVX2 inline void ClearSums(TPixelSums& s) {
  for (__m256& v : s.v) v = _mm256_setzero_ps();
}

// One weight entry: the transposed source pixel at `p` times `weight`, added to `s`.
QL_AVX2 inline void AddPixel(TPixelSums& s, const float* p, float weight) {
  const __m256 w = _mm256_set1_ps(weight);
  for (int k = 0; k < 6; ++k) s.v[k] = _mm256_fmadd_ps(_mm256_loadu_ps(p + 8 * k), w, s.v[k]);
}

// The same for the source pixel `index`.
QL_AVX2 inline void AddEntry(TPixelSums& s, const float* scratch, std::int32_t index, float weight) {
  AddPixel(s, scratch + static_cast<std::ptrdiff_t>(index) * kPixelFloats, weight);
}

QL_AVX2 inline void StorePixel(const TPixelSums& s, int rowCount, std::uint8_t* const* out, int i) {
  alignas(32) std::int32_t result[kPixelFloats];
  auto* res = reinterpret_cast<__m256i*>(result);
  for (int k = 0; k < 6; ++k) _mm256_store_si256(res + k, Trim(s.v[k]));
  const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * kChannels;
  for (int r = 0; r < rowCount; ++r) {
    std::uint8_t* pixel = out[r] + at;
    pixel[0] = static_cast<std::uint8_t>(result[r]);
    pixel[1] = static_cast<std::uint8_t>(result[kRowBlock + r]);
    pixel[2] = static_cast<std::uint8_t>(result[2 * kRowBlock + r]);
  }
}

}  // namespace

namespace {

QL_AVX2 void PrepareBlock(const std::uint8_t* const* in, int rowCount, int sourceWidth, float* scratch) {
  TransposeRows(in, rowCount, sourceWidth * kChannels, scratch);
}

QL_AVX2 void HorizontalBlock(const std::uint8_t* const*, const float* scratch, int rowCount, const TFlatWeights& w,
                             std::uint8_t* const* out) {
  // Two target pixels at a time: their twelve sums are independent chains, enough to keep both
  // multiply-add units busy while each chain waits on its previous step. Each pixel still takes
  // its own entries in its own order.
  int i = 0;
  for (; i + 1 < w.Count; i += 2) {
    TPixelSums a, b;
    ClearSums(a);
    ClearSums(b);
    const std::int32_t a0 = w.Start[i], aEnd = w.Start[i + 1];
    const std::int32_t b0 = w.Start[i + 1], bEnd = w.Start[i + 2];
    const std::int32_t both = std::min(aEnd - a0, bEnd - b0);
    if (both > 0 && w.Consecutive[i] != 0 && w.Consecutive[i + 1] != 0) {
      // Inside the picture a pixel's entries are neighbouring source pixels: step through them
      // instead of looking each index up.
      const float* pa = scratch + static_cast<std::ptrdiff_t>(w.Index[a0]) * kPixelFloats;
      const float* pb = scratch + static_cast<std::ptrdiff_t>(w.Index[b0]) * kPixelFloats;
      const float* wa = w.Weight + a0;
      const float* wb = w.Weight + b0;
      for (std::int32_t k = 0; k < both; ++k, pa += kPixelFloats, pb += kPixelFloats) {
        AddPixel(a, pa, wa[k]);
        AddPixel(b, pb, wb[k]);
      }
    } else {
      for (std::int32_t k = 0; k < both; ++k) {
        AddEntry(a, scratch, w.Index[a0 + k], w.Weight[a0 + k]);
        AddEntry(b, scratch, w.Index[b0 + k], w.Weight[b0 + k]);
      }
    }
    for (std::int32_t e = a0 + both; e < aEnd; ++e) AddEntry(a, scratch, w.Index[e], w.Weight[e]);
    for (std::int32_t e = b0 + both; e < bEnd; ++e) AddEntry(b, scratch, w.Index[e], w.Weight[e]);
    StorePixel(a, rowCount, out, i);
    StorePixel(b, rowCount, out, i + 1);
  }
  if (i < w.Count) {
    TPixelSums a;
    ClearSums(a);
    for (std::int32_t e = w.Start[i]; e < w.Start[i + 1]; ++e) AddEntry(a, scratch, w.Index[e], w.Weight[e]);
    StorePixel(a, rowCount, out, i);
  }
}

QL_AVX2 void VerticalRow(const std::uint8_t* const* rows, const float* weight, int entries, int bytes,
                         std::uint8_t* out) {
  // Packs 4 × 8 results (0..255) into 32 bytes in order.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  int b = 0;
  for (; b + 32 <= bytes; b += 32) {
    __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
    for (int e = 0; e < entries; ++e) {
      const std::uint8_t* p = rows[e] + b;
      const __m256 w = _mm256_set1_ps(weight[e]);
      s0 = _mm256_fmadd_ps(Load8(p), w, s0);
      s1 = _mm256_fmadd_ps(Load8(p + 8), w, s1);
      s2 = _mm256_fmadd_ps(Load8(p + 16), w, s2);
      s3 = _mm256_fmadd_ps(Load8(p + 24), w, s3);
    }
    const __m256i lo = _mm256_packs_epi32(Trim(s0), Trim(s1));
    const __m256i hi = _mm256_packs_epi32(Trim(s2), Trim(s3));
    const __m256i bytes32 = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(lo, hi), order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + b), bytes32);
  }
  for (; b + 8 <= bytes; b += 8) {
    __m256 s = _mm256_setzero_ps();
    for (int e = 0; e < entries; ++e) {
      s = _mm256_fmadd_ps(Load8(rows[e] + b), _mm256_set1_ps(weight[e]), s);
    }
    alignas(32) std::int32_t result[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(result), Trim(s));
    for (int k = 0; k < 8; ++k) out[b + k] = static_cast<std::uint8_t>(result[k]);
  }
  for (; b < bytes; ++b) {
    __m128 s = _mm_setzero_ps();
    for (int e = 0; e < entries; ++e) {
      const __m128 v = _mm_set_ss(static_cast<float>(rows[e][b]));
      s = _mm_fmadd_ss(v, _mm_set_ss(weight[e]), s);
    }
    out[b] = static_cast<std::uint8_t>(TrimScalar(s));
  }
}

std::size_t ScratchFloats(int sourceWidth) {
  return static_cast<std::size_t>(sourceWidth) * kChannels * kRowBlock;
}

}  // namespace

const TPassFunctions* Avx2Passes() {
  static constexpr TPassFunctions kPasses{ScratchFloats, PrepareBlock, HorizontalBlock, VerticalRow};
  static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return available ? &kPasses : nullptr;
}

}  // namespace ql::resample_passes

#else

namespace ql::resample_passes {

const TPassFunctions* Avx2Passes() { return nullptr; }

}  // namespace ql::resample_passes

#endif
