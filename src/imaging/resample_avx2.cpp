#include "imaging/resample_passes.h"

// x86 only; elsewhere the portable code runs and this file is empty.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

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

// Transposes the 8 × 8 floats r0..r7 in place (row k becomes column k).
QL_AVX2 inline void Transpose8(__m256& r0, __m256& r1, __m256& r2, __m256& r3, __m256& r4, __m256& r5, __m256& r6,
                               __m256& r7) {
  const __m256 t0 = _mm256_unpacklo_ps(r0, r1);
  const __m256 t1 = _mm256_unpackhi_ps(r0, r1);
  const __m256 t2 = _mm256_unpacklo_ps(r2, r3);
  const __m256 t3 = _mm256_unpackhi_ps(r2, r3);
  const __m256 t4 = _mm256_unpacklo_ps(r4, r5);
  const __m256 t5 = _mm256_unpackhi_ps(r4, r5);
  const __m256 t6 = _mm256_unpacklo_ps(r6, r7);
  const __m256 t7 = _mm256_unpackhi_ps(r6, r7);
  const __m256 s0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
  const __m256 s1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
  const __m256 s2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
  const __m256 s3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
  const __m256 s4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0));
  const __m256 s5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2));
  const __m256 s6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0));
  const __m256 s7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
  r0 = _mm256_permute2f128_ps(s0, s4, 0x20);
  r1 = _mm256_permute2f128_ps(s1, s5, 0x20);
  r2 = _mm256_permute2f128_ps(s2, s6, 0x20);
  r3 = _mm256_permute2f128_ps(s3, s7, 0x20);
  r4 = _mm256_permute2f128_ps(s0, s4, 0x31);
  r5 = _mm256_permute2f128_ps(s1, s5, 0x31);
  r6 = _mm256_permute2f128_ps(s2, s6, 0x31);
  r7 = _mm256_permute2f128_ps(s3, s7, 0x31);
}

// scratch[b × kRowBlock + r] = in[r][b] for the `bytes` bytes of each row; rows from rowCount on
// are zero.
QL_AVX2 void TransposeRows(const std::uint8_t* const* in, int rowCount, int bytes, float* scratch) {
  static const std::uint8_t kZeros[8] = {};
  for (int half = 0; half < kRowBlock / 8; ++half) {
    const std::uint8_t* rows[8];
    int step[8];  // 1 for a real row, 0 for a padding row that reads kZeros over and over
    for (int r = 0; r < 8; ++r) {
      const int row = half * 8 + r;
      rows[r] = row < rowCount ? in[row] : kZeros;
      step[r] = row < rowCount ? 1 : 0;
    }
    float* column = scratch + half * 8;
    int b = 0;
    for (; b + 8 <= bytes; b += 8) {
      __m256 v0 = Load8(rows[0] + b * step[0]), v1 = Load8(rows[1] + b * step[1]);
      __m256 v2 = Load8(rows[2] + b * step[2]), v3 = Load8(rows[3] + b * step[3]);
      __m256 v4 = Load8(rows[4] + b * step[4]), v5 = Load8(rows[5] + b * step[5]);
      __m256 v6 = Load8(rows[6] + b * step[6]), v7 = Load8(rows[7] + b * step[7]);
      Transpose8(v0, v1, v2, v3, v4, v5, v6, v7);
      float* o = column + static_cast<std::ptrdiff_t>(b) * kRowBlock;
      _mm256_storeu_ps(o + 0 * kRowBlock, v0);
      _mm256_storeu_ps(o + 1 * kRowBlock, v1);
      _mm256_storeu_ps(o + 2 * kRowBlock, v2);
      _mm256_storeu_ps(o + 3 * kRowBlock, v3);
      _mm256_storeu_ps(o + 4 * kRowBlock, v4);
      _mm256_storeu_ps(o + 5 * kRowBlock, v5);
      _mm256_storeu_ps(o + 6 * kRowBlock, v6);
      _mm256_storeu_ps(o + 7 * kRowBlock, v7);
    }
    for (; b < bytes; ++b) {
      float* o = column + static_cast<std::ptrdiff_t>(b) * kRowBlock;
      for (int r = 0; r < 8; ++r) o[r] = step[r] != 0 ? static_cast<float>(rows[r][b]) : 0.0f;
    }
  }
}

}  // namespace

QL_AVX2 void HorizontalBlockAvx2(const std::uint8_t* const* in, int rowCount, int sourceWidth, const TFlatWeights& w,
                                 std::uint8_t* const* out, float* scratch) {
  TransposeRows(in, rowCount, sourceWidth * kChannels, scratch);
  constexpr int kPixelFloats = kChannels * kRowBlock;
  alignas(32) std::int32_t result[kPixelFloats];
  for (int i = 0; i < w.Count; ++i) {
    __m256 r0 = _mm256_setzero_ps(), r1 = r0, g0 = r0, g1 = r0, b0 = r0, b1 = r0;
    for (std::int32_t e = w.Start[i]; e < w.Start[i + 1]; ++e) {
      const float* p = scratch + static_cast<std::ptrdiff_t>(w.Index[e]) * kPixelFloats;
      const __m256 weight = _mm256_set1_ps(w.Weight[e]);
      r0 = _mm256_fmadd_ps(_mm256_loadu_ps(p + 0), weight, r0);
      r1 = _mm256_fmadd_ps(_mm256_loadu_ps(p + 8), weight, r1);
      g0 = _mm256_fmadd_ps(_mm256_loadu_ps(p + 16), weight, g0);
      g1 = _mm256_fmadd_ps(_mm256_loadu_ps(p + 24), weight, g1);
      b0 = _mm256_fmadd_ps(_mm256_loadu_ps(p + 32), weight, b0);
      b1 = _mm256_fmadd_ps(_mm256_loadu_ps(p + 40), weight, b1);
    }
    auto* res = reinterpret_cast<__m256i*>(result);
    _mm256_store_si256(res + 0, Trim(r0));
    _mm256_store_si256(res + 1, Trim(r1));
    _mm256_store_si256(res + 2, Trim(g0));
    _mm256_store_si256(res + 3, Trim(g1));
    _mm256_store_si256(res + 4, Trim(b0));
    _mm256_store_si256(res + 5, Trim(b1));
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) * kChannels;
    for (int r = 0; r < rowCount; ++r) {
      std::uint8_t* pixel = out[r] + at;
      pixel[0] = static_cast<std::uint8_t>(result[r]);
      pixel[1] = static_cast<std::uint8_t>(result[kRowBlock + r]);
      pixel[2] = static_cast<std::uint8_t>(result[2 * kRowBlock + r]);
    }
  }
}

QL_AVX2 void VerticalRowAvx2(const std::uint8_t* top, std::ptrdiff_t stride, int bytes, const std::int32_t* index,
                             const float* weight, int entries, std::uint8_t* out) {
  // Packs 4 × 8 results (0..255) into 32 bytes in order.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  int b = 0;
  for (; b + 32 <= bytes; b += 32) {
    __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
    for (int e = 0; e < entries; ++e) {
      const std::uint8_t* p = top + static_cast<std::ptrdiff_t>(index[e]) * stride + b;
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
      s = _mm256_fmadd_ps(Load8(top + static_cast<std::ptrdiff_t>(index[e]) * stride + b), _mm256_set1_ps(weight[e]),
                          s);
    }
    alignas(32) std::int32_t result[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(result), Trim(s));
    for (int k = 0; k < 8; ++k) out[b + k] = static_cast<std::uint8_t>(result[k]);
  }
  for (; b < bytes; ++b) {
    __m128 s = _mm_setzero_ps();
    for (int e = 0; e < entries; ++e) {
      const __m128 v = _mm_set_ss(static_cast<float>(top[static_cast<std::ptrdiff_t>(index[e]) * stride + b]));
      s = _mm_fmadd_ss(v, _mm_set_ss(weight[e]), s);
    }
    out[b] = static_cast<std::uint8_t>(TrimScalar(s));
  }
}

}  // namespace ql::resample_passes

#endif
