// Pictures of the formats decoded whole instead of strip by strip: BMP, PNG, WebP, TIFF and HEIF
// (HEIC and AVIF). Each loader gives the picture as 24-bit RGB, the same way for every format:
// grey and palette pictures as RGB, samples of more than 8 bits rounded to 8, transparency laid
// on white (pixel_samples.h), the first picture of a file that holds several. Each refuses a
// size beyond the limits of image_limits.h before it takes any pixel memory, and raises TError
// with the format and the reason ("PNG error: …") for a file it cannot decode.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/bitmap.h"
#include "imaging/container_metadata.h"
#include "model/image_kind.h"

namespace ql {

class TByteSource;
class TColourCache;

struct TWholePicture {
  TBitmap Pixels;
  // The picture was grey (R = G = B): an ICC profile of the file describes grey pixels.
  bool Grey = false;
  // The decoder showed the picture turned and mirrored as the file's own properties say (HEIF):
  // the pixels are upright, and an EXIF orientation inside the file is not applied again.
  bool ShownUpright = false;
  // The loader brought the pixels into sRGB with the file's ICC profile already (a CMYK TIFF,
  // whose rows are converted as they are read): the profile is not applied again.
  bool InSrgb = false;
  // The EXIF block and ICC profile of the file (none for a BMP).
  TContainerMetadata Metadata;
};

// Decodes the file `bytes` of `kind` (any kind but JPEG and None) into `picture`, which is
// changed only on success. `colours`, when given, supplies the transform of a CMYK TIFF's
// profile.
void LoadWholePicture(TImageKind kind, std::span<const std::uint8_t> bytes, TWholePicture& picture,
                      TColourCache* colours = nullptr);

// The EXIF block and ICC profile of a file of `kind` (PNG, WebP, TIFF or HEIF; none for the
// others), read without decoding the picture. A record that cannot be read is passed over as
// absent; raises TFileError only when the file cannot be read.
TContainerMetadata ReadContainerMetadata(TImageKind kind, const TByteSource& file);

}  // namespace ql
