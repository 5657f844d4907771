// A view of an EXIF block with its byte order: the bounds-checked 16- and 32-bit reads and writes
// that the directory walk and the dimension patch use. The bytes belong to the metadata reader's
// section table; every view of one block is a view of those same bytes. Positions are signed
// 32-bit offsets into the block; a position outside it (a negative one included) is never read
// or written.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/byte_reader.h"

namespace ql {

using TByteString = std::vector<std::uint8_t>;

// A read of bytes that do not all lie inside the block. The directory walk catches it where it
// follows a sub-directory pointer, the file reader where it reads one file; nowhere else.
using TExifReadError = TByteRangeError;

#if defined(__clang__)
#define QL_UNSIGNED_WRAP_INTENDED __attribute__((no_sanitize("unsigned-integer-overflow")))
#else
#define QL_UNSIGNED_WRAP_INTENDED
#endif

// base + offset as the EXIF block forms its positions: 32-bit two's complement, wrapping. A
// wrapped result is simply a position outside the block. The only place where the walk's
// arithmetic is meant to wrap, so a sanitizer report anywhere else is a real fault.
QL_UNSIGNED_WRAP_INTENDED inline std::int32_t WrapAdd(std::int32_t base, std::uint32_t offset) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(base) + offset);
}

class tEndInd {
 public:
  virtual ~tEndInd() = default;

  // Views `bytes`, which must outlive the view (or the next SetDataBuff).
  void SetDataBuff(std::span<std::uint8_t> bytes) { Buffer = bytes; }
  std::span<const std::uint8_t> GetDataBuff() const { return Buffer; }

  // The 2 or 4 bytes at `position` of Buffer in the byte order. Raise TExifReadError when they
  // do not all lie inside Buffer.
  std::uint16_t Get16u(std::int32_t position) const { return Reader().U16(position); }
  std::uint32_t Get32u(std::int32_t position) const { return Reader().U32(position); }
  std::int32_t Get32s(std::int32_t position) const { return Reader().I32(position); }

  // Write the low 16 bits, or all 32 bits, of `value` at `position` of `bytes` in the byte
  // order. A position outside `bytes` writes nothing and gives false.
  bool WriteInt16(std::span<std::uint8_t> bytes, std::int32_t value, std::int32_t position) const {
    return WriteBytes(bytes, position, 2, static_cast<std::uint32_t>(value), Order());
  }
  bool WriteInt32(std::span<std::uint8_t> bytes, std::int32_t value, std::int32_t position) const {
    return WriteBytes(bytes, position, 4, static_cast<std::uint32_t>(value), Order());
  }

  TByteOrder Order() const { return BigEndian ? TByteOrder::BigEndian : TByteOrder::LittleEndian; }
  TByteReader Reader() const { return TByteReader(Buffer, Order(), "EXIF block"); }

  bool BigEndian = false;  // false: "II", least significant byte first; true: "MM"
  std::span<std::uint8_t> Buffer;
};

}  // namespace ql
