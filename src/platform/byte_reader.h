// Bounds-checked reads of 8-, 16- and 32-bit numbers at integer positions of a byte buffer, in
// either byte order, and the matching writes. Every parser of untrusted bytes reads through this:
// a position or count outside the buffer (a negative one included) is never read or written.
#pragma once

#include <cstdint>
#include <span>

#include "platform/errors.h"

namespace ql {

enum class TByteOrder { LittleEndian, BigEndian };

// A read of bytes that do not all lie inside the buffer: `count` bytes at `position` of a buffer
// of `size` bytes.
class TByteRangeError : public TError {
 public:
  TByteRangeError(const std::string& what, std::int64_t position, std::int64_t count, std::size_t size);
  std::int64_t Position() const { return position_; }

 private:
  std::int64_t position_;
};

// True when the n bytes at `position` all lie inside a buffer of `size` bytes.
inline bool InBounds(std::int64_t position, std::int64_t n, std::size_t size) {
  return position >= 0 && n >= 0 && position <= static_cast<std::int64_t>(size) &&
         n <= static_cast<std::int64_t>(size) - position;
}

class TByteReader {
 public:
  // `what` names the buffer in the error text ("EXIF block", "BMP file").
  TByteReader(std::span<const std::uint8_t> bytes, TByteOrder order, const char* what = "buffer")
      : bytes_(bytes), order_(order), what_(what) {}

  std::span<const std::uint8_t> Bytes() const { return bytes_; }
  std::size_t Size() const { return bytes_.size(); }
  TByteOrder Order() const { return order_; }
  bool Has(std::int64_t position, std::int64_t count) const { return InBounds(position, count, bytes_.size()); }

  // Raise TByteRangeError when the bytes do not all lie inside the buffer.
  std::uint8_t U8(std::int64_t position) const { return bytes_[Need(position, 1)]; }
  std::uint16_t U16(std::int64_t position) const { return static_cast<std::uint16_t>(Number(position, 2)); }
  std::uint32_t U32(std::int64_t position) const { return Number(position, 4); }
  std::int32_t I32(std::int64_t position) const { return static_cast<std::int32_t>(U32(position)); }
  // The `count` bytes at `position`.
  std::span<const std::uint8_t> Span(std::int64_t position, std::int64_t count) const {
    return bytes_.subspan(Need(position, count), static_cast<std::size_t>(count));
  }

 private:
  std::size_t Need(std::int64_t position, std::int64_t count) const;
  std::uint32_t Number(std::int64_t position, int count) const;

  std::span<const std::uint8_t> bytes_;
  TByteOrder order_;
  const char* what_;
};

// The value of the `count` (1 to 4) bytes at `p` in `order`; the caller has checked the bounds.
std::uint32_t AssembleBytes(const std::uint8_t* p, int count, TByteOrder order);

// Write the low `count` (2 or 4) bytes of `value` at `position` of `bytes` in `order`. A position
// outside `bytes` writes nothing and gives false.
bool WriteBytes(std::span<std::uint8_t> bytes, std::int64_t position, int count, std::uint32_t value, TByteOrder order);

}  // namespace ql
