// HEIF files through libheif: HEIC (HEVC) and AVIF (AV1). Of a file with several pictures (a
// burst, a sequence's still items), the primary one. libheif shows it as the file's own
// properties say: turned (irot), mirrored (imir) and cropped (clap), so the pixels are upright
// already. Its EXIF block is the Exif item that describes the primary picture, its profile the
// ICC profile of its colour property (an nclx property describes the usual colours of video and
// is taken as sRGB).
#pragma once

#include <cstdint>
#include <span>

#include "imaging/container_metadata.h"

namespace ql {

class TByteSource;
struct TWholePicture;

// Decodes the primary picture of the HEIF file in `bytes` into picture.Pixels (samples of more
// than 8 bits rounded to 8, alpha laid on white), sets picture.ShownUpright and fills
// picture.Metadata (see whole_picture.h).
void LoadHeif(std::span<const std::uint8_t> bytes, TWholePicture& picture);

// The EXIF block and ICC profile of the primary picture of the HEIF file `file`, read without
// decoding. Nothing when the file cannot be read as HEIF; raises TFileError only when the file
// cannot be read.
TContainerMetadata ReadHeifMetadata(const TByteSource& file);

// The EXIF block in a HEIF Exif item (ISO/IEC 23008-12, A.2.1): a 4-byte big-endian offset, then
// the payload, whose TIFF header stands that many bytes into it (often after "Exif\0\0"). The
// bytes from there on; empty when the offset leads outside the item.
std::span<const std::uint8_t> ExifOfHeifItem(std::span<const std::uint8_t> item);

}  // namespace ql
