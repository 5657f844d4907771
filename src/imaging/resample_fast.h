// The fast resampler on whole pictures: the same weight lists and the same rounding after every
// multiply-add as ResampleReference, computed by the streaming passes (with vector instructions
// where the processor has them) and spread over worker threads. Every output byte equals the
// reference's.
#pragma once

#include <span>

#include "imaging/bitmap.h"
#include "imaging/filter_kernels.h"
#include "imaging/resample_stream.h"

namespace ql {

// True when this processor runs the AVX2/FMA code.
bool ResampleAvx2Available();

// The number of worker threads Resample uses: the processors this process may run on, at least
// 1 and at most 16.
int ResampleThreadCount();

// One target of a resampling: `Destination` gets Width × Height pixels filtered with `Kernel`.
struct TResampleTarget {
  TBitmap* Destination;
  int Width;
  int Height;
  TFilterFunction Kernel;
};

// ResampleReference without progress reports, computed by `code` on `threads` threads (values
// below 1 count as 1). Asking for Avx2 where it is not available raises TError. The result does
// not depend on `code` or `threads`.
void ResampleFast(const TBitmap& source, TBitmap& destination, int width, int height, TFilterFunction kernel,
                  float support, int threads, TResampleCode code = TResampleCode::Auto);

// Several targets of one source in one sweep, each getting the same bytes as a ResampleFast call
// of its own: every block of source rows is read and prepared once for all horizontal passes. A
// destination may be the source; destinations must differ from each other. Each thread makes a
// band of the rows of every target and reads only the source rows its bands reach.
void ResampleFastMany(const TBitmap& source, std::span<const TResampleTarget> targets, float support, int threads,
                      TResampleCode code = TResampleCode::Auto);

}  // namespace ql
