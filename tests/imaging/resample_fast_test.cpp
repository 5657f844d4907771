// The fast resampler against the reference: every kernel, reductions and enlargements, odd
// sizes, sides of one pixel and widths that are no multiple of the vector width, on synthetic
// and on real photographs, with the portable and the vector code and with 1, 2 and 3 threads.
#include "imaging/resample_fast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "imaging/fit_size.h"
#include "imaging/jpeg_image.h"
#include "imaging/resample.h"
#include "imaging/resample_stream.h"
#include "imaging/resample_weights.h"
#include "imaging/test_images.h"

namespace ql {
namespace {

using test::MakeBitmap;
using test::PixelBytes;
using test::TRgb;

TBitmap Noise(int w, int h, std::uint32_t seed) {
  return MakeBitmap(w, h, [&](int, int) {
    seed = seed * 1664525u + 1013904223u;
    return TRgb{static_cast<std::uint8_t>(seed >> 24), static_cast<std::uint8_t>(seed >> 16),
                static_cast<std::uint8_t>(seed >> 8)};
  });
}

std::vector<TResampleCode> Codes() {
  std::vector<TResampleCode> codes{TResampleCode::Portable};
  if (ResampleAvx2Available()) codes.push_back(TResampleCode::Avx2);
  return codes;
}

const char* NameOf(TResampleCode code) { return code == TResampleCode::Avx2 ? "avx2" : "portable"; }

struct TSize {
  int W, H;
};

TEST(ResampleFast, EqualsTheReferenceForEveryKernelSizeCodeAndThreadCount) {
  // Sources: odd sizes, a height that is no multiple of the row block, one-pixel sides, and a
  // width of exactly one vector.
  const TSize sources[] = {{37, 23}, {61, 35}, {8, 8}, {1, 1}, {1, 9}, {13, 1}, {129, 3}};
  // Targets: reductions, enlargements, mixed, one-pixel sides, widths of 1 to 11 bytes past a
  // multiple of 8 and 32.
  const TSize targets[] = {{11, 7}, {5, 3}, {1, 1}, {1, 6}, {7, 1}, {50, 31}, {83, 2}, {3, 40}, {21, 17}, {14, 9}};
  std::uint32_t seed = 1;
  for (const TSize s : sources) {
    const TBitmap source = Noise(s.W, s.H, seed++);
    for (const TFilterKernel& kernel : kFilterKernels) {
      for (const TSize t : targets) {
        TBitmap expected;
        ResampleReference(source, expected, t.W, t.H, kernel.Function, 3.0f);
        for (const TResampleCode code : Codes()) {
          for (const int threads : {1, 2, 3}) {
            TBitmap got;
            ResampleFast(source, got, t.W, t.H, kernel.Function, 3.0f, threads, code);
            ASSERT_EQ(got.Width(), t.W);
            ASSERT_EQ(got.Height(), t.H);
            ASSERT_EQ(PixelBytes(got), PixelBytes(expected))
                << kernel.Name << " " << s.W << "x" << s.H << " -> " << t.W << "x" << t.H << " " << NameOf(code)
                << " threads " << threads;
          }
        }
      }
    }
  }
}

TEST(ResampleFast, OtherSupportsAndEmptyOrAliasedBitmaps) {
  const TBitmap source = Noise(30, 20, 9);
  for (const float support : {0.5f, 1.0f, 2.0f, 4.5f}) {
    TBitmap expected, got;
    ResampleReference(source, expected, 9, 26, Lanczos3Filter, support);
    ResampleFast(source, got, 9, 26, Lanczos3Filter, support, 2);
    EXPECT_EQ(PixelBytes(got), PixelBytes(expected)) << support;
  }
  const struct {
    TSize Source, Target;
  } empty[] = {{{0, 0}, {3, 2}}, {{4, 3}, {0, 5}}, {{4, 3}, {-2, -1}}};
  for (const auto& c : empty) {
    TBitmap src = Noise(c.Source.W, c.Source.H, 3), expected, got = Noise(2, 2, 4);
    ResampleReference(src, expected, c.Target.W, c.Target.H, BoxFilter, 3.0f);
    ResampleFast(src, got, c.Target.W, c.Target.H, BoxFilter, 3.0f, 2);
    EXPECT_EQ(got.Width(), expected.Width());
    EXPECT_EQ(got.Height(), expected.Height());
    EXPECT_EQ(PixelBytes(got), PixelBytes(expected));
  }
  TBitmap self = source, expected;
  ResampleReference(source, expected, 7, 5, MitchellFilter, 3.0f);
  ResampleFast(self, self, 7, 5, MitchellFilter, 3.0f, 3);
  EXPECT_EQ(PixelBytes(self), PixelBytes(expected));
}

// Several targets in one sweep: each gets the bytes of its own reference call, whatever the
// other targets are (other kernels, sizes, an empty one), and a destination may be the source.
TEST(ResampleFast, ManyTargetsInOneSweepEachEqualTheReference) {
  const TBitmap source = Noise(53, 37, 11);
  struct TCase {
    TSize A;
    TFilterFunction KernelA;
    TSize B;
    TFilterFunction KernelB;
  };
  const TCase cases[] = {{{20, 14}, Lanczos3Filter, {7, 5}, Lanczos3Filter},
                         {{53, 37}, SplineFilter, {1, 1}, BoxFilter},
                         {{90, 11}, MitchellFilter, {13, 60}, HermiteFilter},
                         {{9, 9}, TriangleFilter, {0, 4}, BellFilter},
                         {{31, 2}, Lanczos3Filter, {31, 2}, Lanczos3Filter}};
  for (const TCase& c : cases) {
    TBitmap expectedA, expectedB;
    ResampleReference(source, expectedA, c.A.W, c.A.H, c.KernelA, 3.0f);
    ResampleReference(source, expectedB, c.B.W, c.B.H, c.KernelB, 3.0f);
    for (const TResampleCode code : Codes()) {
      for (const int threads : {1, 2, 3}) {
        TBitmap a, b = Noise(3, 3, 2);
        const TResampleTarget targets[] = {{&a, c.A.W, c.A.H, c.KernelA}, {&b, c.B.W, c.B.H, c.KernelB}};
        ResampleFastMany(source, targets, 3.0f, threads, code);
        EXPECT_EQ(a.Width(), expectedA.Width());
        EXPECT_EQ(b.Height(), expectedB.Height());
        EXPECT_EQ(PixelBytes(a), PixelBytes(expectedA)) << c.A.W << "x" << c.A.H << " " << NameOf(code) << threads;
        EXPECT_EQ(PixelBytes(b), PixelBytes(expectedB)) << c.B.W << "x" << c.B.H << " " << NameOf(code) << threads;
      }
    }
  }
  TBitmap self = source, other, expectedSelf, expectedOther;
  ResampleReference(source, expectedSelf, 12, 8, Lanczos3Filter, 3.0f);
  ResampleReference(source, expectedOther, 5, 30, SplineFilter, 3.0f);
  const TResampleTarget targets[] = {{&other, 5, 30, SplineFilter}, {&self, 12, 8, Lanczos3Filter}};
  ResampleFastMany(self, targets, 3.0f, 2);
  EXPECT_EQ(PixelBytes(self), PixelBytes(expectedSelf));
  EXPECT_EQ(PixelBytes(other), PixelBytes(expectedOther));
}

// The stream takes the source rows in pushes of any size up to a block, keeps only a window of
// intermediate rows, and writes every output row once its window is complete: strong
// reductions (a reach of many blocks), enlargements, and bands of rows, each equal to the
// reference.
TEST(ResampleStream, RowsPushedInAnyBlockSizesGiveTheReference) {
  const TBitmap source = Noise(29, 301, 21);
  const struct {
    TSize Target;
    TFilterFunction Kernel;
  } outputs[] = {{{7, 9}, Lanczos3Filter}, {{3, 2}, SplineFilter}, {{40, 330}, MitchellFilter}, {{5, 1}, BoxFilter}};
  for (const TResampleCode code : Codes()) {
    for (const int block : {1, 3, 16}) {
      for (const int bands : {1, 4}) {
        std::vector<TWeightTable> across, down;
        for (const auto& o : outputs) {
          across.push_back(BuildWeightLists(o.Target.W, source.Width(), o.Kernel, 3.0f));
          down.push_back(BuildWeightLists(o.Target.H, source.Height(), o.Kernel, 3.0f));
        }
        std::vector<TBitmap> got(std::size(outputs));
        for (std::size_t k = 0; k < got.size(); ++k) got[k].SetSize(outputs[k].Target.W, outputs[k].Target.H);
        for (int band = 0; band < bands; ++band) {
          std::vector<TStreamOutput> streamed;
          for (std::size_t k = 0; k < got.size(); ++k) {
            const int h = outputs[k].Target.H;
            streamed.push_back({&got[k], &across[k], &down[k], h * band / bands, h * (band + 1) / bands});
          }
          TResampleStream stream(source.Width(), streamed, PassesFor(code));
          for (int first = 0; first < source.Height(); first += block) {
            const int count = std::min(block, source.Height() - first);
            std::vector<const std::uint8_t*> rows;
            for (int r = 0; r < count; ++r) rows.push_back(source.ScanLine(first + r));
            stream.Push(first, rows.data(), count);
          }
          EXPECT_TRUE(stream.Done());
        }
        for (std::size_t k = 0; k < got.size(); ++k) {
          TBitmap expected;
          ResampleReference(source, expected, outputs[k].Target.W, outputs[k].Target.H, outputs[k].Kernel, 3.0f);
          EXPECT_EQ(PixelBytes(got[k]), PixelBytes(expected))
              << "output " << k << " block " << block << " bands " << bands << " " << NameOf(code);
        }
      }
    }
  }
}

TEST(ResampleFast, ResampleGivesTheReferenceBytes) {
  const TBitmap source = Noise(45, 33, 5);
  for (const TFilterKernel& kernel : kFilterKernels) {
    TBitmap expected, got;
    ResampleReference(source, expected, 16, 12, kernel.Function, 3.0f);
    Resample(source, got, 16, 12, kernel.Function, 3.0f);
    EXPECT_EQ(PixelBytes(got), PixelBytes(expected)) << kernel.Name;
  }
}

TEST(ResampleFast, AskingForMissingInstructionsIsAnError) {
  if (ResampleAvx2Available()) GTEST_SKIP() << "this processor has AVX2 and FMA";
  TBitmap out;
  EXPECT_ANY_THROW(ResampleFast(Noise(4, 4, 1), out, 2, 2, BoxFilter, 3.0f, 1, TResampleCode::Avx2));
}

// The step of the reference, a fused multiply-add, and a multiply then an add, each rounding
// to float.
float ReferenceStep(float sum, std::uint8_t v, float w) {
  return static_cast<float>(static_cast<long double>(sum) + static_cast<long double>(v) * w);
}
float FusedStep(float sum, std::uint8_t v, float w) { return std::fma(static_cast<float>(v), w, sum); }
float SplitStep(float sum, std::uint8_t v, float w) {
  volatile float product = static_cast<float>(v) * w;  // volatile: no contraction into a fused step
  return sum + product;
}

// The vector code relies on a fused multiply-add giving the reference's step. This checks that
// on the real weights of every kernel, and that the check can fail: a multiply followed by an
// add differs from the reference on the same data, both in the float sums and in output bytes.
TEST(ResampleFast, AFusedStepIsTheReferenceStepAndASplitStepIsNot) {
  int splitDiffers = 0;
  for (const TFilterKernel& kernel : kFilterKernels) {
    for (const TSize axis : {TSize{799, 3999}, TSize{139, 2999}, TSize{40, 13}}) {
      const TWeightTable table = BuildWeightLists(axis.W, axis.H, kernel.Function, 3.0f);
      std::uint32_t seed = 11;
      for (int i = 0; i < table.Count(); i += 7) {
        float reference = 0, fused = 0, split = 0;
        for (const float weight : table.Weights(i)) {
          seed = seed * 1664525u + 1013904223u;
          const auto v = static_cast<std::uint8_t>(seed >> 24);
          reference = ReferenceStep(reference, v, weight);
          fused = FusedStep(fused, v, weight);
          split = SplitStep(split, v, weight);
          ASSERT_EQ(fused, reference) << kernel.Name;
          if (split != reference) ++splitDiffers;
        }
      }
    }
  }
  EXPECT_GT(splitDiffers, 100);

  // Rows of one grey value each, reduced across with the triangle: a sum just below the value
  // truncates to one less, so the way of rounding shows in the bytes.
  const TBitmap grey = MakeBitmap(97, 256, [](int, int y) {
    const auto v = static_cast<std::uint8_t>(y);
    return TRgb{v, v, v};
  });
  int bytesDiffer = 0;
  for (int width = 5; width < 90 && bytesDiffer == 0; width += 3) {
    const TWeightTable across = BuildWeightLists(width, grey.Width(), TriangleFilter, 3.0f);
    TBitmap expected;
    ResampleReference(grey, expected, width, grey.Height(), TriangleFilter, 3.0f);
    for (int y = 0; y < grey.Height(); ++y) {
      for (int i = 0; i < width; ++i) {
        float split = 0;
        for (int e = 0; e < across.Entries(i); ++e) {
          split = SplitStep(split, grey.ScanLine(y)[across.Indices(i)[e] * 3], across.Weights(i)[e]);
        }
        const int splitByte = split < 0 ? 0 : split >= 255 ? 255 : static_cast<int>(split);
        if (splitByte != expected.ScanLine(y)[i * 3]) ++bytesDiffer;
      }
    }
    for (const TResampleCode code : Codes()) {
      TBitmap got;
      ResampleFast(grey, got, width, grey.Height(), TriangleFilter, 3.0f, 2, code);
      ASSERT_EQ(PixelBytes(got), PixelBytes(expected)) << width << " " << NameOf(code);
    }
  }
  EXPECT_GT(bytesDiffer, 0) << "no width found where a split step changes a byte";
}

std::vector<std::string> PhotoFiles() {
  std::vector<std::string> files;
  for (const std::string& dir : {std::string(QL_TEST_DATA_DIR) + "/imaging/jpeg-real", std::string(QL_EXAMPLE_PHOTOS_DIR)}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::string ext = entry.path().extension().string();
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (ext == ".jpg" || ext == ".jpeg") files.push_back(entry.path().string());
    }
  }
  return files;
}

// The gallery's two outputs of every real photograph: the copy fitted into 800 × 600 and the
// thumbnail into 140 × 140, both Lanczos3, plus one enlargement with the B-spline.
TEST(ResampleFast, EqualsTheReferenceOnRealPhotographs) {
  const std::vector<std::string> files = PhotoFiles();
  ASSERT_GE(files.size(), 10u);
  for (const std::string& file : files) {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(file);
    TBitmap source;
    source.Assign(jpeg);
    struct TJob {
      int W, H;
      TFilterFunction Kernel;
    };
    const TFitSize copy = FitIntoBox(source.Width(), source.Height(), 800, 600);
    const TFitSize thumb = FitIntoBox(source.Width(), source.Height(), 140, 140);
    const TJob jobs[] = {{copy.Width, copy.Height, Lanczos3Filter},
                         {thumb.Width, thumb.Height, Lanczos3Filter},
                         {source.Width() / 4 + 3, source.Height() / 4 * 5, SplineFilter}};
    for (const TJob& job : jobs) {
      TBitmap expected, got;
      ResampleReference(source, expected, job.W, job.H, job.Kernel, 3.0f);
      ResampleFast(source, got, job.W, job.H, job.Kernel, 3.0f, 2);
      ASSERT_EQ(PixelBytes(got), PixelBytes(expected)) << file << " -> " << job.W << "x" << job.H;
    }
  }
}

}  // namespace
}  // namespace ql
