// Fuzz target: the decoding of PNG, WebP, TIFF and HEIF files through our side of Debian's
// libraries (libpng's jumps, libtiff's layouts and messages, the 16-bit and alpha arithmetic),
// with the metadata readers run on the same bytes. The format is told by the file's signature,
// else by the first byte. Pictures claiming more than 4 megapixels are not decoded, to keep runs
// fast; the size limit itself is tested elsewhere. Seeds (fuzz/corpus/picture_decode/) are the
// pictures of tests/data/imaging/formats.
#include <libheif/heif.h>
#include <webp/decode.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>

#include "imaging/image_limits.h"
#include "imaging/whole_picture.h"
#include "platform/byte_reader.h"
#include "platform/byte_source.h"
#include "platform/errors.h"

namespace {

constexpr std::int64_t kMaxPixels = 4 << 20;

bool Exceeds(std::int64_t width, std::int64_t height) {
  return width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels;
}

ql::TImageKind KindOf(std::span<const std::uint8_t> b) {
  if (b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1A\n", 8) == 0) return ql::TImageKind::Png;
  if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0) {
    return ql::TImageKind::Webp;
  }
  if (b.size() >= 4 && (std::memcmp(b.data(), "II*\0", 4) == 0 || std::memcmp(b.data(), "MM\0*", 4) == 0)) {
    return ql::TImageKind::Tiff;
  }
  if (b.size() >= 8 && std::memcmp(b.data() + 4, "ftyp", 4) == 0) return ql::TImageKind::Heif;
  const ql::TImageKind kinds[] = {ql::TImageKind::Png, ql::TImageKind::Webp, ql::TImageKind::Tiff, ql::TImageKind::Heif};
  return b.empty() ? ql::TImageKind::Png : kinds[b[0] % 4];
}

// The size a PNG's IHDR or a TIFF's IFD0 claims, seen at a glance; a WebP's or HEIF's as its
// library reads it.
bool TooLarge(ql::TImageKind kind, std::span<const std::uint8_t> b) {
  try {
    if (kind == ql::TImageKind::Heif) {
      heif_context* context = heif_context_alloc();
      heif_image_handle* handle = nullptr;
      bool large = false;
      if (heif_context_read_from_memory_without_copy(context, b.data(), b.size(), nullptr).code == heif_error_Ok &&
          heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok) {
        large = Exceeds(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
        heif_image_handle_release(handle);
      }
      heif_context_free(context);
      return large;
    }
    if (kind == ql::TImageKind::Png && b.size() >= 24) {
      const ql::TByteReader r(b, ql::TByteOrder::BigEndian);
      return Exceeds(r.U32(16), r.U32(20));
    }
    if (kind == ql::TImageKind::Webp) {
      int width = 0, height = 0;
      return WebPGetInfo(b.data(), b.size(), &width, &height) && Exceeds(width, height);
    }
    if (kind == ql::TImageKind::Tiff && b.size() >= 8) {
      const ql::TByteReader r(b, b[0] == 'M' ? ql::TByteOrder::BigEndian : ql::TByteOrder::LittleEndian);
      const std::uint32_t ifd0 = r.U32(4);
      std::int64_t width = 0, height = 0;
      for (int i = 0; i < r.U16(ifd0); ++i) {
        const std::int64_t at = std::int64_t{ifd0} + 2 + 12 * i;
        const std::uint16_t tag = r.U16(at);
        const std::int64_t value = r.U16(at + 2) == 3 ? r.U16(at + 8) : r.U32(at + 8);
        if (tag == 256) width = value;
        if (tag == 257) height = value;
      }
      return Exceeds(width, height);
    }
  } catch (const ql::TByteRangeError&) {
    return kind == ql::TImageKind::Tiff;  // a TIFF whose IFD0 cannot be seen is not decoded
  }
  return false;
}

}  // namespace

// libheif 1.15's AV1 decoder plugin (dav1d) does not release what it made for a stream that
// dav1d refuses: the stream's data and the picture it started (from a few dozen bytes to tens of
// kilobytes for each damaged AVIF, inside Debian's libraries). The picture libheif hands us is
// made by heif_decode_image itself, so a picture of ours left unreleased is still reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:dav1d_data_create\nleak:libdav1d.so\nleak:heif_image_create\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  const ql::TImageKind kind = KindOf(bytes);
  (void)ql::ReadContainerMetadata(kind, ql::TByteSource(bytes));
  if (TooLarge(kind, bytes)) return 0;
  ql::TWholePicture picture;
  try {
    ql::LoadWholePicture(kind, bytes, picture);
  } catch (const ql::TError&) {
    if (picture.Pixels.Width() != 0) std::abort();  // a failure leaves the picture as it was
    return 0;
  } catch (const std::bad_alloc&) {  // as the conversion takes it: "not enough memory"
    return 0;
  }
  if (picture.Pixels.Width() < 1 || picture.Pixels.Height() < 1) std::abort();
  if (static_cast<std::int64_t>(picture.Pixels.Width()) * picture.Pixels.Height() > ql::kMaxImagePixels) std::abort();
  return 0;
}
