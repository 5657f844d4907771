/*
 * Wraps libjpeg for reading sizes, decoding and encoding. Reading and decoding go through
 * TJpegDecoder, opened on memory or on a file, and decoding pulls every row into a fresh bitmap.
 * Encoding builds a TCompressor, whose destructor frees libjpeg's state and output buffer on every
 * path. It then runs Compress, the only function holding the setjmp, so a libjpeg error jumps back
 * only across code without destructors.
 */
#include "imaging/jpeg_codec.h"

#include <cstdlib>
#include <string>

#include "imaging/jpeg_error.h"

#include "imaging/bitmap.h"
#include "imaging/jpeg_decoder.h"
#include "platform/errors.h"

namespace ql {

using jpeg_internal::InitErrorManager;
using jpeg_internal::TJpegErrorManager;

namespace {

struct TCompressor {
  jpeg_compress_struct cinfo{};
  TJpegErrorManager err{};
  unsigned char* buffer = nullptr;  // malloc'ed by libjpeg's memory destination
  unsigned long size = 0;

  // The error manager is hooked in before jpeg_create_compress, so errors raised during creation
  // already jump.
  TCompressor() { InitErrorManager(err, cinfo.err); }
  ~TCompressor() {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
  }
  TCompressor(const TCompressor&) = delete;
  TCompressor& operator=(const TCompressor&) = delete;
};

// Returns false after a libjpeg error; the caller raises it.
bool Compress(TCompressor& c, const TBitmap& bitmap, int quality) {
  // setjmp gives 0 on the direct call. ErrorExit's longjmp returns here with 1, which makes
  // Compress return false.
  if (setjmp(c.err.jump)) return false;
  jpeg_create_compress(&c.cinfo);
  jpeg_mem_dest(&c.cinfo, &c.buffer, &c.size);
  c.cinfo.image_width = static_cast<JDIMENSION>(bitmap.Width());
  c.cinfo.image_height = static_cast<JDIMENSION>(bitmap.Height());
  // Three interleaved bytes per pixel, matching the 24-bit RGB scan lines of the bitmap.
  c.cinfo.input_components = 3;
  c.cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c.cinfo);
  // TRUE limits the scaled quantization values to baseline's 8-bit range.
  jpeg_set_quality(&c.cinfo, quality, TRUE);
  jpeg_start_compress(&c.cinfo, TRUE);
  while (c.cinfo.next_scanline < c.cinfo.image_height) {
    // libjpeg takes rows as non-const pointers but only reads them.
    JSAMPROW row = const_cast<JSAMPROW>(bitmap.ScanLine(static_cast<int>(c.cinfo.next_scanline)));
    jpeg_write_scanlines(&c.cinfo, &row, 1);
  }
  jpeg_finish_compress(&c.cinfo);
  return true;
}

}  // namespace

TJpegSize ReadJpegSize(std::span<const std::uint8_t> bytes) {
  const std::unique_ptr<TJpegDecoder> decoder = TJpegDecoder::OpenMemory(bytes, 0, 0);
  return {decoder->Width(), decoder->Height()};
}

void DecodeJpeg(std::span<const std::uint8_t> bytes, TBitmap& bitmap, int maxScans, long maxMemory) {
  const std::unique_ptr<TJpegDecoder> decoder = TJpegDecoder::OpenMemory(bytes, maxScans, maxMemory);
  decoder->Start();
  DecodeAllRows(*decoder, bitmap);
}

void DecodeJpegFile(const std::string& path, TBitmap& bitmap, int maxScans, long maxMemory) {
  const std::unique_ptr<TJpegDecoder> decoder = TJpegDecoder::OpenFile(path, maxScans, maxMemory);
  decoder->Start();
  DecodeAllRows(*decoder, bitmap);
}

std::vector<std::uint8_t> EncodeJpeg(const TBitmap& bitmap, int quality) {
  TCompressor c;
  if (!Compress(c, bitmap, quality)) throw TError("JPEG error #" + std::to_string(c.err.pub.msg_code));
  // The output is copied out before the TCompressor destructor frees libjpeg's buffer.
  return std::vector<std::uint8_t>(c.buffer, c.buffer + c.size);
}

}  // namespace ql
