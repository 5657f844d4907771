// Fuzz target of JPEG decoding through TJPEGImage: any bytes, decoded from memory; and the same
// bytes as a file decoded piece by piece, which must give the same pixels or the same error.
// Frames claiming more than 16 megapixels are only read up to their header, to keep runs fast.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "imaging/bitmap.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_image.h"
#include "platform/errors.h"

namespace {

// The decoded pixels with their size, or the error text.
template <class F>
std::string Outcome(F&& decode) {
  try {
    ql::TBitmap bitmap;
    decode(bitmap);
    std::string out = std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height()) + ":";
    if (bitmap.Height() > 0) {
      out.append(reinterpret_cast<const char*>(bitmap.ScanLine(0)),
                 static_cast<std::size_t>(bitmap.RowStride()) * static_cast<std::size_t>(bitmap.Height()));
    }
    return out;
  } catch (const ql::TError& e) {
    return std::string("error: ") + e.what();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  ql::TJPEGImage jpeg;
  jpeg.LoadFromMemory(std::span<const std::uint8_t>(data, size));
  try {
    if (static_cast<std::int64_t>(jpeg.Width()) * jpeg.Height() > (16 << 20)) return 0;
  } catch (const ql::TError&) {
  }
  const std::string inMemory = Outcome([&](ql::TBitmap& b) { b.Assign(jpeg); });

  static const std::string path = "/tmp/ql-jpeg-fuzz-" + std::to_string(getpid()) + ".jpg";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  const bool written = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) return 0;
  const std::string fromFile = Outcome([&](ql::TBitmap& b) {
    ql::DecodeJpegFile(path, b, ql::TJPEGImage::kMaxScans, ql::TJPEGImage::kMaxDecoderMemory);
  });
  std::remove(path.c_str());
  if (fromFile != inMemory) std::abort();
  return 0;
}
