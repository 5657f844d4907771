// The metadata chunks of a WebP file: EXIF (the EXIF block) and ICCP (the ICC profile), found by
// walking its RIFF chunks without decoding the picture.
#pragma once

#include "imaging/container_metadata.h"

namespace ql {

class TByteSource;

// The most chunks walked; a file with more is taken to end there.
inline constexpr int kMaxWebpChunks = 100000;

// The first EXIF and the first ICCP chunk, each only when it lies whole inside the file and
// inside the size the RIFF header states, and is no larger than container_metadata.h allows.
// Raises TFileError only when the file cannot be read.
TContainerMetadata ReadWebpMetadata(const TByteSource& file);

}  // namespace ql
