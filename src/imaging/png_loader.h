// PNG files decoded whole with libpng: every colour type and bit depth, interlaced or not. The
// ancillary chunks that libpng cannot read are passed over with it; gamma and chromaticity
// chunks are not applied (the pixels are taken as sRGB unless an ICC profile says otherwise).
#pragma once

#include <cstdint>
#include <span>

namespace ql {

struct TWholePicture;

// Decodes the pixels of the PNG in `bytes` into picture.Pixels and sets picture.Grey (see
// whole_picture.h); picture.Metadata is left alone.
void LoadPng(std::span<const std::uint8_t> bytes, TWholePicture& picture);

}  // namespace ql
