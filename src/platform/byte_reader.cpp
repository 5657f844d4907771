/*
 * Need checks a range once and turns it into an index, Number assembles the bytes there, and
 * WriteBytes is its inverse for patching a buffer.
 */
#include "platform/byte_reader.h"

#include <string>

namespace ql {

TByteRangeError::TByteRangeError(const std::string& what, std::int64_t position, std::int64_t count, std::size_t size)
    : TError(what + ": " + std::to_string(count) + " bytes at position " + std::to_string(position) +
             " lie outside the " + std::to_string(size) + " bytes"),
      position_(position) {}

// InBounds refuses negative positions and counts, so the cast to size_t cannot wrap.
std::size_t TByteReader::Need(std::int64_t position, std::int64_t count) const {
  if (!Has(position, count)) throw TByteRangeError(what_, position, count, bytes_.size());
  return static_cast<std::size_t>(position);
}

std::uint32_t TByteReader::Number(std::int64_t position, int count) const {
  return AssembleBytes(bytes_.data() + Need(position, count), count, order_);
}

std::uint32_t AssembleBytes(const std::uint8_t* p, int count, TByteOrder order) {
  std::uint32_t value = 0;
  const bool big = order == TByteOrder::BigEndian;
  // Bytes shift in most significant first; the bytes 12 34 give 0x1234 big-endian and 0x3412
  // little-endian.
  for (int i = 0; i < count; ++i) value = (value << 8) | p[big ? i : count - 1 - i];
  return value;
}

bool WriteBytes(std::span<std::uint8_t> bytes, std::int64_t position, int count, std::uint32_t value,
                TByteOrder order) {
  if (!InBounds(position, count, bytes.size())) return false;
  std::uint8_t* p = bytes.data() + position;
  const bool big = order == TByteOrder::BigEndian;
  // Byte i of value (i = 0 lowest) goes last when big-endian, first when little-endian.
  for (int i = 0; i < count; ++i) p[big ? count - 1 - i : i] = static_cast<std::uint8_t>(value >> (8 * i));
  return true;
}

}  // namespace ql
