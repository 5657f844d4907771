/*
 * Decodes a HEIF picture held in memory into an 8-bit RGB bitmap with any alpha flattened. It also
 * reads a HEIF file's EXIF block and ICC profile, either along with that decode or alone through a
 * TByteSource reader. Every libheif object is held by a unique_ptr with a matching release
 * functor, and every libheif error goes through Check, which turns it into std::bad_alloc or a
 * TError. Contexts come from NewContext, which registers libheif's decoders once per process and
 * caps the picture size first. LoadHeif fills its TWholePicture only at the end and marks it
 * upright.
 */
#include "imaging/heif_loader.h"

#include <libheif/heif.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "imaging/image_limits.h"
#include "imaging/pixel_samples.h"
#include "imaging/whole_picture.h"
#include "platform/byte_reader.h"
#include "platform/byte_source.h"
#include "platform/errors.h"

namespace ql {

namespace {

// Release functors so that each libheif object is freed by the call libheif pairs with its
// allocation, on every exit path.
struct TContextFree {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct THandleRelease {
  void operator()(const heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct TImageRelease {
  void operator()(const heif_image* i) const { heif_image_release(i); }
};
struct TOptionsFree {
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
using TContext = std::unique_ptr<heif_context, TContextFree>;
using THandle = std::unique_ptr<const heif_image_handle, THandleRelease>;

void Check(const heif_error& error) {
  if (error.code == heif_error_Ok) return;
  // libheif reports a file that claims more than its security limits allow as a memory error
  // too: that is the file's fault, and said in its own words.
  if (error.code == heif_error_Memory_allocation_error && error.subcode != heif_suberror_Security_limit_exceeded) {
    throw std::bad_alloc();
  }
  // With no message text the reason falls back to the numeric code, for example "#4".
  std::string reason = error.message != nullptr && error.message[0] != 0 ? std::string(error.message)
                                                                        : "#" + std::to_string(error.code);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  throw TError("HEIF error: " + reason);
}

// A context that refuses pictures larger than our limit before it takes memory for them, and
// decodes tiles on the calling thread (the conversion runs one photo per worker already).
TContext NewContext() {
  // A function-local static, so heif_init runs once even when several threads make contexts at the
  // same time.
  static const bool initialised = [] {
    heif_init(nullptr);  // once for the process, never undone: decoders stay registered
    return true;
  }();
  (void)initialised;
  TContext context(heif_context_alloc());
  if (!context) throw std::bad_alloc();
  heif_context_set_maximum_image_size_limit(context.get(), static_cast<int>(kMaxImageSide));
  heif_context_set_max_decoding_threads(context.get(), 0);
  return context;
}

THandle PrimaryHandle(heif_context* context) {
  heif_image_handle* handle = nullptr;
  Check(heif_context_get_primary_image_handle(context, &handle));
  return THandle(handle);
}

TContainerMetadata MetadataOf(const heif_image_handle* handle) {
  TContainerMetadata found;
  heif_item_id id = 0;
  // Only the first EXIF block is asked for; any further ones are ignored.
  if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) == 1) {
    const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
    // A zero size or one above kMaxContainerExif leaves Exif empty, as does a failed read of the
    // block.
    if (size > 0 && size <= kMaxContainerExif) {
      std::vector<std::uint8_t> item(size);
      if (heif_image_handle_get_metadata(handle, id, item.data()).code == heif_error_Ok) {
        const std::span<const std::uint8_t> exif = ExifOfHeifItem(item);
        found.Exif.assign(exif.begin(), exif.end());
      }
    }
  }
  const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
  // Only a raw ICC profile is taken; any other colour information the handle carries leaves
  // IccProfile empty.
  if (type == heif_color_profile_type_rICC || type == heif_color_profile_type_prof) {
    const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size > 0 && size <= kMaxContainerProfile) {
      found.IccProfile.resize(size);
      // A failed read must not leave a zero-filled profile behind, so the buffer is emptied.
      if (heif_image_handle_get_raw_color_profile(handle, found.IccProfile.data()).code != heif_error_Ok) {
        found.IccProfile.clear();
      }
    }
  }
  return found;
}

// libheif's reader over a TByteSource. An error of the file is kept here: no exception may pass
// through libheif.
struct TSourceReader {
  const TByteSource* file = nullptr;
  std::int64_t position = 0;
  std::exception_ptr error;
};

TSourceReader& ReaderOf(void* user) { return *static_cast<TSourceReader*>(user); }

std::int64_t GetPosition(void* user) { return ReaderOf(user).position; }

int Read(void* data, std::size_t size, void* user) {
  TSourceReader& r = ReaderOf(user);
  try {
    // A read that returns fewer bytes than asked, or starts at a negative position, fails without
    // moving the position.
    if (r.position < 0) return 1;
    const std::size_t got = r.file->ReadInto(static_cast<std::uint64_t>(r.position),
                                             std::span<std::uint8_t>(static_cast<std::uint8_t*>(data), size));
    if (got != size) return 1;
    r.position += static_cast<std::int64_t>(size);
    return 0;
  } catch (...) {
    r.error = std::current_exception();
    return 1;
  }
}

int Seek(std::int64_t position, void* user) {
  TSourceReader& r = ReaderOf(user);
  // Seeking to exactly the file's size is allowed: that is the end of the file, not past it.
  if (position < 0 || static_cast<std::uint64_t>(position) > r.file->Size()) return 1;
  r.position = position;
  return 0;
}

// The whole file is present already, so any target inside it counts as reached and anything beyond
// as past the end.
heif_reader_grow_status WaitForFileSize(std::int64_t target, void* user) {
  return target >= 0 && static_cast<std::uint64_t>(target) <= ReaderOf(user).file->Size()
             ? heif_reader_grow_status_size_reached
             : heif_reader_grow_status_size_beyond_eof;
}

}  // namespace

std::span<const std::uint8_t> ExifOfHeifItem(std::span<const std::uint8_t> item) {
  // The item starts with a big-endian 32-bit offset to the TIFF header, counted from the end of
  // that field. For a 10-byte item, offset 0 gives the last 6 bytes and offset 6 gives an empty
  // span. An offset above 6 gives empty from the check, which keeps the subspan in range.
  if (item.size() < 4) return {};
  const std::uint32_t offset = TByteReader(item, TByteOrder::BigEndian, "Exif item").U32(0);
  if (offset > item.size() - 4) return {};
  return item.subspan(4 + offset);
}

void LoadHeif(std::span<const std::uint8_t> bytes, TWholePicture& picture) {
  const TContext context = NewContext();
  // The bytes are not copied, so `bytes` must outlive the context, which is local here.
  Check(heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr));
  const THandle handle = PrimaryHandle(context.get());
  // The size is checked from the handle before decoding takes memory for the pixels.
  CheckImageSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));

  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
  const bool premultiplied = heif_image_handle_is_premultiplied_alpha(handle.get()) != 0;
  const bool wide = heif_image_handle_get_luma_bits_per_pixel(handle.get()) > 8;
  // Pictures with more than 8 luma bits are decoded as 16-bit big-endian samples so that no
  // precision is lost before To8Bits reduces them.
  const heif_chroma chroma = wide ? (alpha ? heif_chroma_interleaved_RRGGBBAA_BE : heif_chroma_interleaved_RRGGBB_BE)
                                  : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
  const std::unique_ptr<heif_decoding_options, TOptionsFree> options(heif_decoding_options_alloc());
  if (!options) throw std::bad_alloc();
  // A stream the decoder finds damaged is an error, not a picture of what it could make of it.
  options->strict_decoding = 1;
  heif_image* decoded = nullptr;
  Check(heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, chroma, options.get()));
  const std::unique_ptr<const heif_image, TImageRelease> image(decoded);

  const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
  const int bits = heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved);
  int stride = 0;
  const std::uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  // An 8-bit request must give exactly 8 bits, and a wide one between 1 and 16. Anything else, or
  // an empty plane, is refused.
  if (plane == nullptr || width < 1 || height < 1 || bits < 1 || bits > 16 || (!wide && bits != 8)) {
    throw TError("HEIF error: the decoder gave no picture");
  }
  TBitmap bitmap;
  bitmap.SetSizeForOverwrite(width, height);
  const int channels = alpha ? 4 : 3;
  // Rows are read through the stride, since a plane's rows may be padded beyond width times
  // channels.
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = plane + static_cast<std::ptrdiff_t>(y) * stride;
    std::uint8_t* out = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x, out += 3) {
      std::uint8_t v[4];
      for (int c = 0; c < channels; ++c) {
        // i counts samples, so for wide input its bytes sit at 2*i and 2*i+1. For example x=2, c=1
        // with three channels gives i=7 and bytes 14 and 15.
        const std::size_t i = static_cast<std::size_t>(x) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c);
        v[c] = wide ? To8Bits(static_cast<std::uint32_t>(in[2 * i] << 8 | in[2 * i + 1]), bits) : in[i];
      }
      for (int c = 0; c < 3; ++c) {
        // With alpha, each colour byte is combined with the alpha byte by PremultipliedOnWhite or
        // OnWhite, as the handle's premultiplied flag says; the bitmap keeps three bytes per
        // pixel.
        out[c] = !alpha ? v[c] : premultiplied ? PremultipliedOnWhite(v[c], v[3]) : OnWhite(v[c], v[3]);
      }
    }
  }
  TContainerMetadata metadata = MetadataOf(handle.get());
  // The picture is assigned only after everything above has succeeded, so a failure leaves it as
  // it was.
  picture.Pixels = std::move(bitmap);
  picture.Grey = false;
  // libheif applies the file's own turn properties while decoding, so no EXIF orientation is to be
  // applied afterwards.
  picture.ShownUpright = true;
  picture.Metadata = std::move(metadata);
}

TContainerMetadata ReadHeifMetadata(const TByteSource& file) {
  const TContext context = NewContext();
  TSourceReader state{&file, 0, nullptr};
  heif_reader reader{};
  reader.reader_api_version = 1;
  reader.get_position = GetPosition;
  reader.read = Read;
  reader.seek = Seek;
  reader.wait_for_file_size = WaitForFileSize;
  // The file is read through the callbacks, only as far as libheif needs for the metadata, not
  // loaded whole.
  const heif_error opened = heif_context_read_from_reader(context.get(), &reader, &state, nullptr);
  // A read failure kept by Read takes precedence over libheif's own error; a file libheif cannot
  // parse just has no metadata.
  if (state.error) std::rethrow_exception(state.error);
  if (opened.code != heif_error_Ok) return {};
  heif_image_handle* handle = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok) return {};
  const THandle primary(handle);
  TContainerMetadata found = MetadataOf(primary.get());
  // MetadataOf may read more of the file through the reader, so a read failure there is checked
  // again.
  if (state.error) std::rethrow_exception(state.error);
  return found;
}

}  // namespace ql
