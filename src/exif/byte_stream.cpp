/*
 * Gives the section walk its bytes one at a time or in runs, from memory or from a file read in
 * chunks. GetByte and Read take from the current chunk and call Refill when it runs out. Position
 * counts only the bytes handed out.
 */
#include "exif/byte_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace ql {

TByteStream::TByteStream(std::span<const std::uint8_t> memory)
    : next_(memory.data()), end_(memory.data() + memory.size()) {}

TByteStream::TByteStream(const std::string& fileName) : file_(std::make_unique<TFileReader>(fileName)) {}

TByteStream::~TByteStream() = default;

// A memory stream has no file, so its end is final. A file read of zero bytes marks the end of the
// file, and a negative count raises TFileError.
bool TByteStream::Refill() {
  if (!file_) return false;
  chunk_.resize(kChunkSize);
  const long got = file_->Read(chunk_.data(), chunk_.size());
  if (got < 0) throw TFileError(file_->Path(), file_->ErrorText());
  next_ = chunk_.data();
  end_ = chunk_.data() + got;
  return got > 0;
}

bool TByteStream::Read(std::uint8_t* out, std::size_t n) {
  while (n > 0) {
    if (next_ == end_ && !Refill()) return false;
    // A request longer than the chunk is served over several refills. Position grows only by the
    // bytes copied, so after a short read it counts what was actually delivered.
    const std::size_t take = std::min(n, static_cast<std::size_t>(end_ - next_));
    std::memcpy(out, next_, take);
    next_ += take;
    out += take;
    n -= take;
    position_ += take;
  }
  return true;
}

}  // namespace ql
