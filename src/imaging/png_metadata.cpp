// PNG file (PNG 3rd edition, 5.2 and 5.3): an 8-byte signature, then chunks of a length (4
// bytes, big-endian, at most 2^31 - 1), a type (4), the data (length bytes) and a CRC (4) over
// the type and the data, up to the IEND chunk.
#include "imaging/png_metadata.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/byte_reader.h"
#include "platform/byte_source.h"

namespace ql {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Packs four characters big-endian, the same value TByteReader::U32 reads from a chunk's type
// field: "IEND" becomes 'I' << 24 | 'E' << 16 | 'N' << 8 | 'D'.
constexpr std::uint32_t FourCc(const char (&text)[5]) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[3]));
}

// The data of the chunk at `position` when it can be read whole and its CRC is right.
std::vector<std::uint8_t> ChunkData(const TByteSource& file, std::uint64_t position, std::uint32_t length) {
  // The read skips the 4-byte length. A short read, at end of file, gives a size mismatch and an
  // empty result.
  std::vector<std::uint8_t> chunk = file.Read(position + 4, std::size_t{length} + 8);  // type, data, CRC
  if (chunk.size() != std::size_t{length} + 8) return {};
  // The CRC covers the type and the data, which are the first length + 4 bytes read. The stored
  // CRC follows them.
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), chunk.data(), static_cast<uInt>(length + 4));
  if (TByteReader(chunk, TByteOrder::BigEndian, "PNG chunk").U32(length + 4) != crc) return {};
  // For length 10, 18 bytes are read and the CRC is taken over the first 14. Dropping the type
  // leaves 14 bytes, and trimming the CRC leaves the 10 data bytes.
  chunk.erase(chunk.begin(), chunk.begin() + 4);
  chunk.resize(length);
  return chunk;
}

}  // namespace

std::vector<std::uint8_t> InflateIccpChunk(std::span<const std::uint8_t> data) {
  // This is the first zero byte within 80 bytes. When there is none, nameEnd is the searched
  // length, which the next test rejects.
  const std::size_t nameEnd = std::find(data.begin(), data.begin() + std::min<std::size_t>(data.size(), 80), 0) -
                              data.begin();
  // The name must be 1 to 79 bytes, the compression byte must exist and be 0, and the compressed
  // stream starts after it. For a name "ICC", the zero is at 3, the method at 4 and the stream at
  // 5.
  if (nameEnd == 0 || nameEnd >= 80 || nameEnd + 2 > data.size() || data[nameEnd + 1] != 0) return {};
  const std::span<const std::uint8_t> compressed = data.subspan(nameEnd + 2);

  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return {};
  std::vector<std::uint8_t> profile;
  stream.next_in = const_cast<Bytef*>(compressed.data());
  stream.avail_in = static_cast<uInt>(compressed.size());
  int status = Z_OK;
  // Output grows in 64 KiB slices up to kMaxContainerProfile, and the unused tail of each slice is
  // cut off after inflate. Hitting the cap leaves status Z_OK, so the profile is rejected below.
  while (status == Z_OK) {
    if (profile.size() >= kMaxContainerProfile) break;
    const std::size_t done = profile.size();
    profile.resize(std::min(kMaxContainerProfile, done + 65536));
    stream.next_out = profile.data() + done;
    stream.avail_out = static_cast<uInt>(profile.size() - done);
    status = inflate(&stream, Z_NO_FLUSH);
    profile.resize(profile.size() - stream.avail_out);
  }
  inflateEnd(&stream);
  // Cut-off input, corrupt data or reaching the cap all end without Z_STREAM_END and give no
  // profile.
  if (status != Z_STREAM_END) return {};
  return profile;
}

TContainerMetadata ReadPngMetadata(const TByteSource& file) {
  TContainerMetadata found;
  const std::vector<std::uint8_t> head = file.Read(0, sizeof kSignature);
  // A file without the signature gives empty metadata, not an error.
  if (head.size() != sizeof kSignature || std::memcmp(head.data(), kSignature, sizeof kSignature) != 0) return found;
  bool exifSeen = false, profileSeen = false, imageSeen = false;
  std::uint64_t position = sizeof kSignature;
  for (int n = 0; n < kMaxPngChunks; ++n) {
    const std::vector<std::uint8_t> header = file.Read(position, 8);
    if (header.size() < 8) break;
    const TByteReader reader(header, TByteOrder::BigEndian, "PNG chunk");
    const std::uint32_t length = reader.U32(0);
    const std::uint32_t type = reader.U32(4);
    // A length beyond the PNG maximum is taken as the end of the file, like IEND.
    if (length > 0x7FFFFFFFu || type == FourCc("IEND")) break;
    if (type == FourCc("IDAT")) {
      imageSeen = true;
    } else if (type == FourCc("eXIf") && !exifSeen) {
      exifSeen = true;  // only the first counts, read or not
      if (length <= kMaxContainerExif) found.Exif = ChunkData(file, position, length);
    } else if (type == FourCc("iCCP") && !profileSeen && !imageSeen) {
      profileSeen = true;
      // A failed CRC gives empty data, which InflateIccpChunk rejects as having no name.
      if (length <= kMaxContainerProfile) found.IccProfile = InflateIccpChunk(ChunkData(file, position, length));
    }
    // The next chunk starts after the length, type, data and CRC. For length 13, the position
    // advances by 25.
    position += std::uint64_t{length} + 12;
  }
  return found;
}

}  // namespace ql
