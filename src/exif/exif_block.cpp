// An EXIF block from a container other than JPEG, recorded as the EXIF section an APP1 would
// hold, so that everything that works on a JPEG's EXIF section works on it unchanged.
#include <cstring>

#include "exif/img_data.h"

namespace ql {

bool TimgData::ProcessExifBlock(std::span<const std::uint8_t> block) {
  reset();
  // Some writers keep the identifier of the APP1 payload (EXIF 2.3, 4.5.4) before the TIFF bytes.
  static constexpr std::uint8_t kIdentifier[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (block.size() >= sizeof kIdentifier && std::memcmp(block.data(), kIdentifier, sizeof kIdentifier) == 0) {
    block = block.subspan(sizeof kIdentifier);
  }
  // TIFF header (TIFF 6.0, section 2): "II" and 42 least significant byte first, or "MM" and 42
  // most significant byte first, then the 4-byte offset of IFD0.
  static constexpr std::uint8_t kIntel[4] = {'I', 'I', 42, 0};
  static constexpr std::uint8_t kMotorola[4] = {'M', 'M', 0, 42};
  if (block.size() < 8 || block.size() > kMaxExifBlock) return false;
  if (std::memcmp(block.data(), kIntel, 4) != 0 && std::memcmp(block.data(), kMotorola, 4) != 0) return false;

  // The section as read from a JPEG: the length field (which counts itself), the identifier,
  // the TIFF bytes. A block too long for the length field keeps 0xFFFF there; it is never
  // written into a JPEG (see SaveExif).
  const std::size_t length = 2 + sizeof kIdentifier + block.size();
  tSection& slot = SectionTable[0];
  slot.Bytes.clear();
  slot.Bytes.reserve(length);
  const std::size_t field = length <= 0xFFFF ? length : 0xFFFF;
  slot.Bytes.push_back(static_cast<std::uint8_t>(field >> 8));
  slot.Bytes.push_back(static_cast<std::uint8_t>(field & 0xFF));
  slot.Bytes.insert(slot.Bytes.end(), std::begin(kIdentifier), std::end(kIdentifier));
  slot.Bytes.insert(slot.Bytes.end(), block.begin(), block.end());
  slot.Marker = kMarkerAPP1;
  slot.Length = static_cast<std::int32_t>(length);
  SectionsRead = 1;
  ExifSection = &slot;
  try {
    ProcessEXIF();
  } catch (const TError&) {  // IFD0 lies outside the block
    reset();
    return false;
  }
  return true;
}

}  // namespace ql
