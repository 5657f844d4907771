#include "imaging/resample_stream.h"

#include <algorithm>
#include <climits>

#include "platform/errors.h"

namespace ql {

using resample_passes::kRowBlock;
using resample_passes::TFlatWeights;
using resample_passes::TPassFunctions;

const TPassFunctions& PassesFor(TResampleCode code) {
  const TPassFunctions* avx2 = resample_passes::Avx2Passes();
  if (code == TResampleCode::Avx2 && avx2 == nullptr) throw TError("this processor has no AVX2 and FMA instructions");
  if (code != TResampleCode::Portable && avx2 != nullptr) return *avx2;
  return resample_passes::PortablePasses();
}

namespace {

constexpr int kChannels = TBitmap::kBytesPerPixel;

TFlatWeights View(const TWeightTable& table) {
  return {table.Count(), table.Start.data(), table.Index.data(), table.Weight.data(), table.Consecutive.data()};
}

}  // namespace

// One output on its way: the window of intermediate rows (a ring indexed by source row), and for
// every output row the last source row it needs.
struct TResampleStream::TOutputState {
  TBitmap* Destination;
  TFlatWeights Across;
  const TWeightTable* Down;
  int FirstRow;
  int EndRow;
  int NextRow;            // the next output row to write
  int FirstNeeded = 0;    // the source rows this output reads
  int EndNeeded = 0;
  int Capacity = 1;       // rows of the window
  int Bytes;              // of an intermediate row
  std::vector<int> Ready;  // per output row from the first: rows up to this one must be in
  std::vector<std::uint8_t> Window;
  std::vector<std::uint8_t> Discard;  // where rows of a block that this output does not need go
  std::vector<const std::uint8_t*> Rows;  // one per weight entry of the row being written

  std::uint8_t* Slot(int sourceRow) {
    return Window.data() + static_cast<std::ptrdiff_t>((sourceRow - FirstNeeded) % Capacity) * Bytes;
  }

  // Writes the output rows whose window is complete once source row `last` is in.
  void WriteReadyRows(int last, const TPassFunctions& passes) {
    while (NextRow < EndRow && Ready[static_cast<std::size_t>(NextRow - FirstRow)] <= last) {
      const int entries = Down->Entries(NextRow);
      const std::span<const std::int32_t> index = Down->Indices(NextRow);
      Rows.resize(static_cast<std::size_t>(entries));
      for (int e = 0; e < entries; ++e) Rows[static_cast<std::size_t>(e)] = Slot(index[static_cast<std::size_t>(e)]);
      passes.VerticalRow(Rows.data(), Down->Weights(NextRow).data(), entries, Bytes, Destination->ScanLine(NextRow));
      ++NextRow;
    }
  }
};

TResampleStream::TResampleStream(int sourceWidth, std::span<const TStreamOutput> outputs,
                                 const TPassFunctions& passes)
    : sourceWidth_(sourceWidth), passes_(passes) {
  firstNeeded_ = INT_MAX;
  endNeeded_ = INT_MIN;
  for (const TStreamOutput& o : outputs) {
    if (o.FirstRow >= o.EndRow) continue;
    auto state = std::make_unique<TOutputState>();
    TOutputState& s = *state;
    s.Destination = o.Destination;
    s.Across = View(*o.Across);
    s.Down = o.Down;
    s.FirstRow = o.FirstRow;
    s.EndRow = o.EndRow;
    s.NextRow = o.FirstRow;
    s.Bytes = o.Across->Count() * kChannels;

    // For every output row: the last source row needed by it or a row before it (Ready), and
    // the first source row needed by it or a row after it. The window must reach from the
    // second to the first, plus the block that may come in beyond it.
    const int rows = o.EndRow - o.FirstRow;
    s.Ready.resize(static_cast<std::size_t>(rows));
    std::vector<int> firstAfter(static_cast<std::size_t>(rows));
    int last = -1;
    for (int r = 0; r < rows; ++r) {
      for (const std::int32_t index : o.Down->Indices(o.FirstRow + r)) last = std::max<int>(last, index);
      s.Ready[static_cast<std::size_t>(r)] = last;
    }
    int first = INT_MAX;
    for (int r = rows - 1; r >= 0; --r) {
      for (const std::int32_t index : o.Down->Indices(o.FirstRow + r)) first = std::min<int>(first, index);
      firstAfter[static_cast<std::size_t>(r)] = first;
    }
    if (last >= 0) {
      s.FirstNeeded = first;
      s.EndNeeded = last + 1;
      int span = 1;
      for (int r = 0; r < rows; ++r) {
        const int ready = s.Ready[static_cast<std::size_t>(r)];
        if (ready >= 0) span = std::max(span, ready - firstAfter[static_cast<std::size_t>(r)] + 1);
      }
      s.Capacity = std::min(span + kRowBlock, s.EndNeeded - s.FirstNeeded);
      firstNeeded_ = std::min(firstNeeded_, s.FirstNeeded);
      endNeeded_ = std::max(endNeeded_, s.EndNeeded);
    }
    s.Window.resize(static_cast<std::size_t>(s.Capacity) * static_cast<std::size_t>(s.Bytes));
    s.Discard.resize(static_cast<std::size_t>(s.Bytes));
    outputs_.push_back(std::move(state));
  }
  if (firstNeeded_ > endNeeded_) firstNeeded_ = endNeeded_ = 0;
  scratch_.resize(passes_.ScratchFloats(sourceWidth));
  // Rows that need no source row at all (no weight entry) are written now.
  for (auto& s : outputs_) s->WriteReadyRows(-1, passes_);
}

TResampleStream::~TResampleStream() = default;

void TResampleStream::Push(int first, const std::uint8_t* const* rows, int count) {
  if (first < nextRow_ || count < 1 || count > kRowBlock) throw TError("resampler: source rows out of order");
  nextRow_ = first + count;
  const int last = first + count - 1;
  if (last < firstNeeded_ || first >= endNeeded_) return;
  bool prepared = false;
  for (auto& state : outputs_) {
    TOutputState& s = *state;
    if (last < s.FirstNeeded || first >= s.EndNeeded) continue;
    if (!prepared) {
      passes_.PrepareBlock(rows, count, sourceWidth_, scratch_.data());
      prepared = true;
    }
    std::uint8_t* out[kRowBlock];
    for (int r = 0; r < count; ++r) {
      const int row = first + r;
      out[r] = row >= s.FirstNeeded && row < s.EndNeeded ? s.Slot(row) : s.Discard.data();
    }
    passes_.HorizontalBlock(rows, scratch_.data(), count, s.Across, out);
  }
  for (auto& s : outputs_) s->WriteReadyRows(last, passes_);
}

bool TResampleStream::Done() const {
  return std::all_of(outputs_.begin(), outputs_.end(), [](const auto& s) { return s->NextRow >= s->EndRow; });
}

void PushBitmapRows(const TBitmap& source, TResampleStream& stream) {
  const std::uint8_t* rows[kRowBlock];
  for (int first = stream.FirstSourceRow(); first < stream.EndSourceRow(); first += kRowBlock) {
    const int count = std::min(kRowBlock, stream.EndSourceRow() - first);
    for (int r = 0; r < count; ++r) rows[r] = source.ScanLine(first + r);
    stream.Push(first, rows, count);
  }
}

}  // namespace ql
