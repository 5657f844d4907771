/*
 * Sizes and fills TBitmap's pixel buffer: SetSize clears what SetSizeForOverwrite allocates, and
 * the loaders pass file bytes to the BMP loader or the bitmap to the JPEG decoder.
 */
#include "imaging/bitmap.h"

#include <algorithm>

#include "imaging/bmp_loader.h"
#include "imaging/image_limits.h"
#include "imaging/jpeg_image.h"
#include "platform/file_system.h"

namespace ql {

void TBitmap::SetSize(int width, int height) {
  SetSizeForOverwrite(width, height);
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
}

void TBitmap::SetSizeForOverwrite(int width, int height) {
  CheckImageSize(width, height);
  // The allocator leaves new elements uninitialised.
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel;
  // Built aside and swapped in, so a failed allocation keeps the old pixels and size; 100×50 needs
  // 15000 bytes.
  std::vector<std::uint8_t, TLargeBlockAllocator<std::uint8_t>> pixels(bytes);
  pixels_.swap(pixels);
  width_ = width;
  height_ = height;
}

void TBitmap::LoadFromFile(const std::string& path) { LoadBmp(ReadFileBytes(path), *this); }

void TBitmap::Assign(const TJPEGImage& jpeg) { jpeg.DecodeInto(*this); }

}  // namespace ql
