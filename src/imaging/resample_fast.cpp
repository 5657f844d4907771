/*
 * Resamples one source bitmap into one or more destinations. ResampleFastMany first builds a
 * horizontal and a vertical weight table for each non-empty target and sizes every destination. It
 * then cuts each target's rows into the same number of bands, one per thread. Each thread builds
 * its own TResampleStream over its band of every target and pushes source rows through it.
 * ResampleFast wraps a single target.
 */
#include "imaging/resample_fast.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#include "imaging/resample_weights.h"
#include "platform/errors.h"
#include "platform/processors.h"

namespace ql {

namespace {

// Runs body(t) for t = 0 .. threads - 1, the first on the calling thread; returns after all are
// done. An exception of one is raised again here.
template <class F>
void ForEachThread(int threads, const F& body) {
  if (threads == 1) {
    body(0);
    return;
  }
  // There is one slot per thread, so each thread stores its own exception without locking; after
  // the join, the first non-null slot in thread order is rethrown and any others are dropped.
  std::vector<std::exception_ptr> errors(static_cast<std::size_t>(threads));
  auto part = [&](int t) {
    try {
      body(t);
    } catch (...) {
      errors[static_cast<std::size_t>(t)] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> workers;
    workers.reserve(static_cast<std::size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) workers.emplace_back(part, t);
    // Thread 0 runs on the caller while the workers run; leaving this block destroys the jthreads,
    // which joins them before the slots are read.
    part(0);
  }  // joins every worker
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
}

}  // namespace

bool ResampleAvx2Available() { return resample_passes::Avx2Passes() != nullptr; }

int ResampleThreadCount() { return std::clamp(ProcessorCount(), 1, 16); }

void ResampleFastMany(const TBitmap& source, std::span<const TResampleTarget> targets, float support, int threads,
                      TResampleCode code) {
  const resample_passes::TPassFunctions& passes = PassesFor(code);
  for (const TResampleTarget& target : targets) {
    // If a destination is the source, all the work is redone from a copy, because sizing that
    // destination below would replace the pixels before they are read.
    if (target.Destination == &source) {
      const TBitmap copy = source;
      ResampleFastMany(copy, targets, support, threads, code);
      return;
    }
  }
  const int sourceWidth = source.Width();
  const int sourceHeight = source.Height();

  struct TTables {
    const TResampleTarget* Target;
    TWeightTable Across, Down;
  };
  std::vector<TTables> tables;
  int mostRows = 0;
  for (const TResampleTarget& target : targets) {
    // An empty source or target gets no weights; its destination is only resized, with negative
    // sides taken as 0.
    if (sourceWidth < 1 || sourceHeight < 1 || target.Width < 1 || target.Height < 1) {
      target.Destination->SetSize(std::max(target.Width, 0), std::max(target.Height, 0));
      continue;
    }
    tables.push_back({&target, BuildWeightLists(target.Width, sourceWidth, target.Kernel, support),
                      BuildWeightLists(target.Height, sourceHeight, target.Kernel, support)});
    mostRows = std::max(mostRows, target.Height);
  }
  if (tables.empty()) return;

  // Every byte of the outputs is written; a failure leaves no stale bytes.
  struct TClearOnFailure {
    std::vector<TTables>& Tables;
    // This records the count of exceptions in flight now, so only an exception raised after this
    // point resets the destinations.
    int Exceptions = std::uncaught_exceptions();
    ~TClearOnFailure() {
      if (std::uncaught_exceptions() > Exceptions) {
        for (TTables& t : Tables) *t.Target->Destination = TBitmap();
      }
    }
  } clearOnFailure{tables};
  for (TTables& t : tables) t.Target->Destination->SetSizeForOverwrite(t.Target->Width, t.Target->Height);

  // mostRows is at least 1 here. Band b of a target with height H covers rows H·b/bands up to
  // H·(b+1)/bands, computed in long long; for H = 10 and 4 bands that gives 0–2, 2–5, 5–7 and
  // 7–10. A shorter target may get empty bands, which the stream ignores.
  const int bands = std::clamp(threads, 1, mostRows);
  ForEachThread(bands, [&](int band) {
    std::vector<TStreamOutput> outputs;
    for (const TTables& t : tables) {
      const int height = t.Target->Height;
      outputs.push_back({t.Target->Destination, &t.Across, &t.Down,
                         static_cast<int>(static_cast<long long>(height) * band / bands),
                         static_cast<int>(static_cast<long long>(height) * (band + 1) / bands)});
    }
    // Each thread has its own stream and scratch. The threads share only the read-only source and
    // tables, and write disjoint rows.
    TResampleStream stream(sourceWidth, outputs, passes);
    PushBitmapRows(source, stream);
  });
}

void ResampleFast(const TBitmap& source, TBitmap& destination, int width, int height, TFilterFunction kernel,
                  float support, int threads, TResampleCode code) {
  const TResampleTarget target{&destination, width, height, kernel};
  ResampleFastMany(source, std::span<const TResampleTarget>(&target, 1), support, threads, code);
}

}  // namespace ql
