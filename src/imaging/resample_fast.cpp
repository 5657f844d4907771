#include "imaging/resample_fast.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "imaging/real_rounding.h"
#include "imaging/resample_passes.h"
#include "imaging/resample_weights.h"
#include "platform/errors.h"

// Built with -ffp-contract=off (see CMakeLists.txt): the portable sums round like the reference.

namespace ql {

namespace {

using resample_passes::kRowBlock;
using resample_passes::TFlatWeights;

constexpr int kChannels = TBitmap::kBytesPerPixel;

struct TFlatLists {
  std::vector<std::int32_t> Start;
  std::vector<std::int32_t> Index;
  std::vector<float> Weight;

  explicit TFlatLists(const std::vector<TWeightList>& lists) {
    Start.reserve(lists.size() + 1);
    Start.push_back(0);
    for (const TWeightList& list : lists) {
      for (const TWeightEntry& e : list.Entries) {
        Index.push_back(e.Index);
        Weight.push_back(e.Weight);
      }
      Start.push_back(static_cast<std::int32_t>(Index.size()));
    }
  }
  TFlatWeights View() const {
    return {static_cast<int>(Start.size()) - 1, Start.data(), Index.data(), Weight.data()};
  }
};

// The flat weight lists of a pass. The last few are shared by all calls: a gallery's photos
// mostly have one size, and computing the kernels at extended precision costs about a tenth of
// a conversion. Only memory is kept, a few hundred kilobytes.
std::shared_ptr<const TFlatLists> WeightsFor(int target, int length, TFilterFunction kernel, float support) {
  struct TEntry {
    int Target, Length;
    TFilterFunction Kernel;
    float Support;
    std::shared_ptr<const TFlatLists> Lists;
  };
  constexpr std::size_t kKept = 8;
  static std::mutex mutex;
  static std::deque<TEntry> kept;  // the latest first
  auto same = [&](const TEntry& e) {
    return e.Target == target && e.Length == length && e.Kernel == kernel &&
           std::memcmp(&e.Support, &support, sizeof support) == 0;
  };
  {
    const std::lock_guard<std::mutex> lock(mutex);
    for (const TEntry& e : kept) {
      if (same(e)) return e.Lists;
    }
  }
  auto lists = std::make_shared<const TFlatLists>(BuildWeightLists(target, length, kernel, support, {}));
  const std::lock_guard<std::mutex> lock(mutex);
  kept.push_front({target, length, kernel, support, lists});
  if (kept.size() > kKept) kept.pop_back();
  return lists;
}

// The reference's step, for the portable code.
inline float AddProduct(float sum, std::uint8_t value, float weight) {
  return static_cast<float>(static_cast<long double>(sum) + static_cast<long double>(value) * weight);
}

void HorizontalRowPortable(const std::uint8_t* in, const TFlatWeights& w, std::uint8_t* out) {
  for (int i = 0; i < w.Count; ++i) {
    float c[kChannels] = {0, 0, 0};
    for (std::int32_t e = w.Start[i]; e < w.Start[i + 1]; ++e) {
      const std::uint8_t* pixel = in + static_cast<std::ptrdiff_t>(w.Index[e]) * kChannels;
      for (int k = 0; k < kChannels; ++k) c[k] = AddProduct(c[k], pixel[k], w.Weight[e]);
    }
    for (int k = 0; k < kChannels; ++k) out[i * kChannels + k] = static_cast<std::uint8_t>(TrimReal(0, 255, c[k]));
  }
}

void VerticalRowPortable(const std::uint8_t* top, std::ptrdiff_t stride, int bytes, const std::int32_t* index,
                         const float* weight, int entries, std::uint8_t* out) {
  for (int b = 0; b < bytes; ++b) {
    float sum = 0;
    for (int e = 0; e < entries; ++e) sum = AddProduct(sum, top[static_cast<std::ptrdiff_t>(index[e]) * stride + b], weight[e]);
    out[b] = static_cast<std::uint8_t>(TrimReal(0, 255, sum));
  }
}

// Runs body(begin, end) over `count` items cut into `threads` contiguous parts, the first on the
// calling thread; returns after every part is done. An exception of a part is raised again here.
template <class F>
void ParallelFor(int count, int threads, const F& body) {
  threads = std::clamp(threads, 1, std::max(count, 1));
  if (threads == 1) {
    body(0, count);
    return;
  }
  std::vector<std::exception_ptr> errors(static_cast<std::size_t>(threads));
  auto part = [&](int t) {
    try {
      const int begin = static_cast<int>(static_cast<long long>(count) * t / threads);
      const int end = static_cast<int>(static_cast<long long>(count) * (t + 1) / threads);
      body(begin, end);
    } catch (...) {
      errors[static_cast<std::size_t>(t)] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> workers;
    workers.reserve(static_cast<std::size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) workers.emplace_back(part, t);
    part(0);
  }  // joins every worker
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

}  // namespace

bool ResampleAvx2Available() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return available;
#else
  return false;
#endif
}

int ResampleThreadCount() {
  const unsigned n = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(n), 1, 16);
}

namespace {

// One target on its way: its weights across, the intermediate image of target width × source
// height, and the weights down.
struct TPass {
  const TResampleTarget* Target;
  std::shared_ptr<const TFlatLists> Across;
  std::shared_ptr<const TFlatLists> Down;
  TBitmap Work;
};

// The horizontal passes of all `passes` over the source. With AVX2 every block of source rows is
// transposed once and serves every pass.
void HorizontalPasses(const TBitmap& source, std::vector<TPass>& passes, int threads, bool avx2) {
  const int sourceWidth = source.Width();
  const int sourceHeight = source.Height();
  if (avx2) {
    const int blocks = (sourceHeight + kRowBlock - 1) / kRowBlock;
    ParallelFor(blocks, threads, [&](int begin, int end) {
      std::vector<float> scratch(static_cast<std::size_t>(sourceWidth) * kChannels * kRowBlock);
      for (int block = begin; block < end; ++block) {
        const int first = block * kRowBlock;
        const int rows = std::min(kRowBlock, sourceHeight - first);
        const std::uint8_t* in[kRowBlock];
        for (int r = 0; r < rows; ++r) in[r] = source.ScanLine(first + r);
#if defined(__x86_64__) || defined(__i386__)
        resample_passes::TransposeBlockAvx2(in, rows, sourceWidth, scratch.data());
        for (TPass& pass : passes) {
          std::uint8_t* out[kRowBlock];
          for (int r = 0; r < rows; ++r) out[r] = pass.Work.ScanLine(first + r);
          resample_passes::HorizontalFromScratchAvx2(scratch.data(), rows, pass.Across->View(), out);
        }
#endif
      }
    });
  } else {
    ParallelFor(sourceHeight, threads, [&](int begin, int end) {
      for (TPass& pass : passes) {
        const TFlatWeights w = pass.Across->View();
        for (int row = begin; row < end; ++row) HorizontalRowPortable(source.ScanLine(row), w, pass.Work.ScanLine(row));
      }
    });
  }
}

void VerticalPass(const TPass& pass, int threads, bool avx2) {
  const TFlatLists& down = *pass.Down;
  TBitmap& destination = *pass.Target->Destination;
  const std::uint8_t* top = pass.Work.ScanLine(0);
  const std::ptrdiff_t stride = pass.Work.RowStride();
  const int bytes = pass.Target->Width * kChannels;
  ParallelFor(pass.Target->Height, threads, [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      const std::int32_t first = down.Start[static_cast<std::size_t>(i)];
      const int entries = down.Start[static_cast<std::size_t>(i) + 1] - first;
      const std::int32_t* index = down.Index.data() + first;
      const float* weight = down.Weight.data() + first;
      if (avx2) {
#if defined(__x86_64__) || defined(__i386__)
        resample_passes::VerticalRowAvx2(top, stride, bytes, index, weight, entries, destination.ScanLine(i));
#endif
      } else {
        VerticalRowPortable(top, stride, bytes, index, weight, entries, destination.ScanLine(i));
      }
    }
  });
}

}  // namespace

void ResampleFastMany(const TBitmap& source, std::span<const TResampleTarget> targets, float support, int threads,
                      TResampleCode code) {
  if (code == TResampleCode::Avx2 && !ResampleAvx2Available()) {
    throw TError("this processor has no AVX2 and FMA instructions");
  }
  for (const TResampleTarget& target : targets) {
    if (target.Destination == &source) {
      const TBitmap copy = source;
      ResampleFastMany(copy, targets, support, threads, code);
      return;
    }
  }
  const bool avx2 = code != TResampleCode::Portable && ResampleAvx2Available();
  const int sourceWidth = source.Width();
  const int sourceHeight = source.Height();

  std::vector<TPass> passes;
  for (const TResampleTarget& target : targets) {
    if (sourceWidth < 1 || sourceHeight < 1 || target.Width < 1 || target.Height < 1) {
      target.Destination->SetSize(std::max(target.Width, 0), std::max(target.Height, 0));
      continue;
    }
    TPass pass;
    pass.Target = &target;
    pass.Across = WeightsFor(target.Width, sourceWidth, target.Kernel, support);
    pass.Down = WeightsFor(target.Height, sourceHeight, target.Kernel, support);
    pass.Work.SetSizeForOverwrite(target.Width, sourceHeight);  // every byte is written
    passes.push_back(std::move(pass));
  }
  if (passes.empty()) return;

  // Both passes write every byte of their output; a pass that fails leaves no stale bytes.
  struct TClearOnFailure {
    std::vector<TPass>& Passes;
    int Exceptions = std::uncaught_exceptions();
    ~TClearOnFailure() {
      if (std::uncaught_exceptions() > Exceptions) {
        for (TPass& pass : Passes) *pass.Target->Destination = TBitmap();
      }
    }
  } clearOnFailure{passes};
  for (TPass& pass : passes) pass.Target->Destination->SetSizeForOverwrite(pass.Target->Width, pass.Target->Height);

  HorizontalPasses(source, passes, threads, avx2);
  for (TPass& pass : passes) {
    VerticalPass(pass, threads, avx2);
    pass.Work = TBitmap();  // the intermediate image is not needed any more
  }
}

void ResampleFast(const TBitmap& source, TBitmap& destination, int width, int height, TFilterFunction kernel,
                  float support, int threads, TResampleCode code) {
  const TResampleTarget target{&destination, width, height, kernel};
  ResampleFastMany(source, std::span<const TResampleTarget>(&target, 1), support, threads, code);
}

}  // namespace ql
