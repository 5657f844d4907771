// WebP files decoded whole with libwebp: lossy and lossless, with or without alpha; of an
// animation, the first frame as the animation shows it (on a transparent canvas).
#pragma once

#include <cstdint>
#include <span>

namespace ql {

struct TWholePicture;

// Decodes the pixels of the WebP file in `bytes` into picture.Pixels (see whole_picture.h);
// picture.Metadata is left alone.
void LoadWebp(std::span<const std::uint8_t> bytes, TWholePicture& picture);

}  // namespace ql
