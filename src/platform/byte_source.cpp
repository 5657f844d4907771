/*
 * Each source holds either a borrowed memory span or an owned file reader, chosen by its
 * constructor, with a size fixed then. ReadInto clamps a read to that size and copies from memory
 * or reads at the file position. Read sizes a vector by the same clamp and trims it to what
 * arrived.
 */
#include "platform/byte_source.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace ql {

TByteSource::TByteSource(std::span<const std::uint8_t> memory)
    : memory_(memory), size_(memory.size()), name_("memory") {}

TByteSource::TByteSource(const std::string& path)
    : file_(std::make_unique<TFileReader>(path)), size_(static_cast<std::uint64_t>(file_->Size())), name_(path) {}

TByteSource::~TByteSource() = default;

std::size_t TByteSource::ReadInto(std::uint64_t position, std::span<std::uint8_t> out) const {
  // Keeps size_ - position below from wrapping around.
  if (position >= size_) return 0;
  const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), size_ - position));
  if (!file_) {
    if (count > 0) std::memcpy(out.data(), memory_.data() + position, count);
    return count;
  }
  const long got = file_->ReadAt(position, out.data(), count);
  if (got < 0) throw TFileError(file_->Path(), file_->ErrorText());
  return static_cast<std::size_t>(got);
}

std::vector<std::uint8_t> TByteSource::Read(std::uint64_t position, std::size_t count) const {
  if (position >= size_) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - position)));
  // ReadAt gives fewer bytes than asked when the file ended sooner than its size at open; the
  // vector is cut to the count that came.
  bytes.resize(ReadInto(position, bytes));
  return bytes;
}

}  // namespace ql
