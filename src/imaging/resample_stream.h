// The fast resampler as a stream: source rows go in strip by strip, in order, and each strip
// goes straight through the horizontal passes of every output; the vertical passes keep only the
// window of intermediate rows their kernels still reach, and write each output row as soon as
// its window is complete. A picture therefore never needs to be held whole, and memory stays a
// few strips whatever its size. The sums, their order and their rounding are the reference's, so
// every output byte equals ResampleReference's.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/resample_passes.h"
#include "imaging/resample_weights.h"

namespace ql {

// Which code computes the sums. Auto takes the AVX2/FMA code when the processor has both,
// otherwise the portable code.
enum class TResampleCode { Auto, Portable, Avx2 };

// The passes for `code`. Raises TError when Avx2 is asked for where it is not available.
const resample_passes::TPassFunctions& PassesFor(TResampleCode code);

// One output of a stream: rows FirstRow .. EndRow - 1 of `Destination`, which the caller has
// sized to Across->Count() × Down->Count(); `Across` and `Down` are the weight tables over the
// source's width and height. The tables must outlive the stream.
struct TStreamOutput {
  TBitmap* Destination = nullptr;
  const TWeightTable* Across = nullptr;
  const TWeightTable* Down = nullptr;
  int FirstRow = 0;
  int EndRow = 0;
};

class TResampleStream {
 public:
  // Outputs with no rows to make are allowed and ignored.
  TResampleStream(int sourceWidth, std::span<const TStreamOutput> outputs,
                  const resample_passes::TPassFunctions& passes);
  ~TResampleStream();
  TResampleStream(const TResampleStream&) = delete;
  TResampleStream& operator=(const TResampleStream&) = delete;

  // The source rows the outputs need: FirstSourceRow() .. EndSourceRow() - 1 (empty when no
  // output has rows to make). Rows outside may be pushed too; they are passed over.
  int FirstSourceRow() const { return firstNeeded_; }
  int EndSourceRow() const { return endNeeded_; }

  // Takes the `count` (1 .. kRowBlock) source rows first .. first + count - 1, each
  // sourceWidth × 3 bytes; `first` must be where the previous push ended (0 at the start).
  void Push(int first, const std::uint8_t* const* rows, int count);
  // True when every output row has been written.
  bool Done() const;

 private:
  struct TOutputState;
  int sourceWidth_;
  const resample_passes::TPassFunctions& passes_;
  std::vector<std::unique_ptr<TOutputState>> outputs_;
  std::vector<float> scratch_;
  int firstNeeded_ = 0;
  int endNeeded_ = 0;
  int nextRow_ = 0;  // the next source row expected
};

// Pushes the rows of `source` that `stream` needs, kRowBlock at a time.
void PushBitmapRows(const TBitmap& source, TResampleStream& stream);

}  // namespace ql
