// WebP container (RIFF): "RIFF", the size of what follows (4 bytes, little-endian), "WEBP", then
// chunks of a four-character code, the size of the payload (4 bytes, little-endian), the payload
// and one zero byte of padding when the size is odd.
#include "imaging/webp_metadata.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/byte_source.h"

namespace ql {

TContainerMetadata ReadWebpMetadata(const TByteSource& file) {
  TContainerMetadata found;
  const std::vector<std::uint8_t> header = file.Read(0, 12);
  if (header.size() < 12 || std::memcmp(header.data(), "RIFF", 4) != 0 || std::memcmp(header.data() + 8, "WEBP", 4) != 0) {
    return found;
  }
  const std::uint64_t end =
      std::min<std::uint64_t>(file.Size(), 8 + std::uint64_t{TByteReader(header, TByteOrder::LittleEndian).U32(4)});
  bool exifSeen = false, profileSeen = false;
  std::uint64_t position = 12;
  for (int n = 0; n < kMaxWebpChunks && position + 8 <= end; ++n) {
    const std::vector<std::uint8_t> chunk = file.Read(position, 8);
    if (chunk.size() < 8) break;
    const std::uint32_t size = TByteReader(chunk, TByteOrder::LittleEndian, "RIFF chunk").U32(4);
    const std::uint64_t payload = position + 8;
    const bool whole = size <= end - payload;
    if (std::memcmp(chunk.data(), "EXIF", 4) == 0 && !exifSeen) {
      exifSeen = true;
      if (whole && size <= kMaxContainerExif) found.Exif = file.Read(payload, size);
    } else if (std::memcmp(chunk.data(), "ICCP", 4) == 0 && !profileSeen) {
      profileSeen = true;
      if (whole && size <= kMaxContainerProfile) found.IccProfile = file.Read(payload, size);
    }
    if (!whole) break;
    position = payload + size + (size & 1);
  }
  return found;
}

}  // namespace ql
