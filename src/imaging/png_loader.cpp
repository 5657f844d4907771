#include "imaging/png_loader.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/image_limits.h"
#include "imaging/pixel_samples.h"
#include "imaging/whole_picture.h"
#include "platform/errors.h"

namespace ql {

namespace {

// Everything libpng works with for one file, owned in one place so that every way out of a
// libpng call, a jump included, leaves it to the destructor.
struct TPngState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
  char message[200] = {};  // the text of the error that ended decoding

  TPngState() = default;
  TPngState(const TPngState&) = delete;
  TPngState& operator=(const TPngState&) = delete;
  ~TPngState() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

// libpng reports a fatal error by calling this, which must not return: it keeps the text and
// jumps back to the setjmp of the small function that made the libpng call.
[[noreturn]] void OnError(png_structp png, png_const_charp text) {
  TPngState& s = *static_cast<TPngState*>(png_get_error_ptr(png));
  std::snprintf(s.message, sizeof s.message, "%s", text != nullptr ? text : "");
  png_longjmp(png, 1);
}

// Warnings (an ancillary chunk that is damaged, which libpng passes over) are not errors.
void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep out, std::size_t count) {
  TPngState& s = *static_cast<TPngState*>(png_get_io_ptr(png));
  if (count > s.bytes.size() - s.position) png_error(png, "the file is cut short");
  std::memcpy(out, s.bytes.data() + s.position, count);
  s.position += count;
}

// The rows libpng delivers once its transformations are set: RGB or RGBA, 8 or 16 bits.
struct TPngRows {
  png_uint_32 Width = 0;
  png_uint_32 Height = 0;
  int BitDepth = 8;
  int Channels = 3;
  bool Interlaced = false;
  bool Grey = false;
};

// Each function below returns false after a libpng error; the caller raises it. They hold no
// C++ object of their own, so the jump from libpng skips no destructor.

// Reads the chunks up to the image data and sets the transformations: palette entries and grey
// values (of any depth) as RGB, a tRNS chunk as an alpha channel; 16-bit samples stay 16 bits.
bool ReadHeader(TPngState& s, TPngRows* rows) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_read_fn(s.png, &s, ReadBytes);
  png_set_user_limits(s.png, static_cast<png_uint_32>(kMaxImageSide), static_cast<png_uint_32>(kMaxImageSide));
  png_set_chunk_cache_max(s.png, 1000);            // ancillary chunks kept (text, sPLT, unknown)
  png_set_chunk_malloc_max(s.png, 8 * 1024 * 1024);  // the largest chunk libpng decompresses or keeps
  png_read_info(s.png, s.info);
  const int colourType = png_get_color_type(s.png, s.info);
  rows->Grey = (colourType & PNG_COLOR_MASK_COLOR) == 0;
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s.png);
  if (rows->Grey && png_get_bit_depth(s.png, s.info) < 8) png_set_expand_gray_1_2_4_to_8(s.png);
  if (png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(s.png);
  if (rows->Grey) png_set_gray_to_rgb(s.png);
  rows->Interlaced = png_set_interlace_handling(s.png) > 1;
  png_read_update_info(s.png, s.info);
  rows->Width = png_get_image_width(s.png, s.info);
  rows->Height = png_get_image_height(s.png, s.info);
  rows->BitDepth = png_get_bit_depth(s.png, s.info);
  rows->Channels = png_get_channels(s.png, s.info);
  return true;
}

bool ReadRow(TPngState& s, png_bytep row) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_read_row(s.png, row, nullptr);
  return true;
}

bool ReadImage(TPngState& s, png_bytepp rows) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_read_image(s.png, rows);
  return true;
}

[[noreturn]] void Raise(const TPngState& s) {
  throw TError(s.message[0] != 0 ? std::string("PNG error: ") + s.message : std::string("PNG error"));
}

// One row as libpng delivers it (RGB or RGBA, 8 or 16 bits, big-endian) into 8-bit RGB.
void ToRgb(const std::uint8_t* in, std::uint8_t* out, const TPngRows& f) {
  const bool wide = f.BitDepth == 16;
  const auto sample = [&](png_uint_32 i) -> std::uint8_t {
    return wide ? To8Bits(static_cast<std::uint32_t>(in[2 * i] << 8 | in[2 * i + 1]), 16) : in[i];
  };
  for (png_uint_32 x = 0; x < f.Width; ++x, out += 3) {
    const png_uint_32 i = x * static_cast<png_uint_32>(f.Channels);
    if (f.Channels == 4) {
      const std::uint8_t a = sample(i + 3);
      out[0] = OnWhite(sample(i), a);
      out[1] = OnWhite(sample(i + 1), a);
      out[2] = OnWhite(sample(i + 2), a);
    } else {
      out[0] = sample(i);
      out[1] = sample(i + 1);
      out[2] = sample(i + 2);
    }
  }
}

}  // namespace

void LoadPng(std::span<const std::uint8_t> bytes, TWholePicture& picture) {
  TPngState s;
  s.bytes = bytes;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
  if (s.png == nullptr || (s.info = png_create_info_struct(s.png)) == nullptr) throw std::bad_alloc();
  TPngRows f;
  if (!ReadHeader(s, &f)) Raise(s);
  CheckImageSize(f.Width, f.Height);

  TBitmap bitmap;
  bitmap.SetSizeForOverwrite(static_cast<int>(f.Width), static_cast<int>(f.Height));
  std::vector<png_bytep> rows(f.Height);
  if (f.Channels == 3 && f.BitDepth == 8) {
    // The rows are the bitmap's already, interlaced or not.
    for (png_uint_32 y = 0; y < f.Height; ++y) rows[y] = bitmap.ScanLine(static_cast<int>(y));
    if (!ReadImage(s, rows.data())) Raise(s);
  } else {
    const std::size_t rowBytes = static_cast<std::size_t>(f.Width) * static_cast<std::size_t>(f.Channels) *
                                 static_cast<std::size_t>(f.BitDepth / 8);
    if (!f.Interlaced) {
      std::vector<std::uint8_t> row(rowBytes);
      for (png_uint_32 y = 0; y < f.Height; ++y) {
        if (!ReadRow(s, row.data())) Raise(s);
        ToRgb(row.data(), bitmap.ScanLine(static_cast<int>(y)), f);
      }
    } else {
      // Each pass of an interlaced file adds to rows delivered before: all rows are kept.
      std::vector<std::uint8_t> all(rowBytes * f.Height);
      for (png_uint_32 y = 0; y < f.Height; ++y) rows[y] = all.data() + rowBytes * y;
      if (!ReadImage(s, rows.data())) Raise(s);
      for (png_uint_32 y = 0; y < f.Height; ++y) ToRgb(rows[y], bitmap.ScanLine(static_cast<int>(y)), f);
    }
  }
  picture.Pixels = std::move(bitmap);
  picture.Grey = f.Grey;
}

}  // namespace ql
