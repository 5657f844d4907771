// The metadata chunks of a PNG file: eXIf (the EXIF block) and iCCP (the ICC profile), found by
// walking the chunks without decoding the picture.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/container_metadata.h"

namespace ql {

class TByteSource;

// The most chunks walked; a file with more is taken to end there.
inline constexpr int kMaxPngChunks = 100000;

// The first eXIf chunk anywhere before IEND, and the first iCCP chunk before the image data
// (where PNG puts it, and where libpng reads it), each only when its CRC is right and it is no
// larger than container_metadata.h allows. Raises TFileError only when the file cannot be read.
TContainerMetadata ReadPngMetadata(const TByteSource& file);

// The profile of an iCCP chunk's data: its name (1 to 79 bytes), a zero byte, the compression
// method (0: zlib) and the compressed profile. Empty when the data is not that, or the profile
// does not inflate completely within kMaxContainerProfile bytes.
std::vector<std::uint8_t> InflateIccpChunk(std::span<const std::uint8_t> data);

}  // namespace ql
