// TIFF files decoded whole with libtiff: the first picture (IFD0) of the file. Grey, palette,
// RGB and CMYK pictures of 8 or 16 bits per sample, in strips or tiles, with the samples of a
// pixel together or in planes, with or without alpha, are read sample by sample; every other
// kind (1, 2 or 4 bits, YCbCr without JPEG compression, CIE Lab …) through libtiff's RGBA
// interface. The pixels come as stored: the file's orientation tag is left to the EXIF block
// made of its directories (tiff_metadata.h). libtiff's messages never reach standard error: the
// first error is the reason given.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace ql {

class TColourTransform;
struct TWholePicture;

// Decodes the pixels of the TIFF file in `bytes` into picture.Pixels and sets picture.Grey (see
// whole_picture.h); picture.Metadata is left alone. For a CMYK picture, and only then, `cmyk` is
// asked for a transform of a CMYK layout from the file's profile; when it gives one the picture
// goes through it and picture.InSrgb is set, else through the plain formula
// R = (255 - C) × (255 - K) / 255. The transform must live until LoadTiff returns.
void LoadTiff(std::span<const std::uint8_t> bytes, TWholePicture& picture,
              const std::function<const TColourTransform*()>& cmyk = {});

// The largest single block of memory libtiff may take for one file, and the largest strip or
// tile read.
inline constexpr std::int64_t kMaxTiffAllocation = std::int64_t{256} << 20;

}  // namespace ql
