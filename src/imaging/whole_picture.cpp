/*
 * Picks the loader for each format that is decoded whole and, for PNG, WebP and TIFF, first reads
 * the file's EXIF block and ICC profile from the same bytes through an in-memory byte source.
 * Everything is built in a local picture and moved into the caller's only after the loader
 * returns. ReadContainerMetadata reads the same records without decoding the picture.
 */
#include "imaging/whole_picture.h"

#include "imaging/bmp_loader.h"
#include "imaging/colour_cache.h"
#include "imaging/heif_loader.h"
#include "imaging/png_loader.h"
#include "imaging/png_metadata.h"
#include "imaging/tiff_loader.h"
#include "imaging/tiff_metadata.h"
#include "imaging/webp_loader.h"
#include "imaging/webp_metadata.h"
#include "platform/byte_source.h"
#include "platform/errors.h"

namespace ql {

void LoadWholePicture(TImageKind kind, std::span<const std::uint8_t> bytes, TWholePicture& picture,
                      TColourCache* colours) {
  TWholePicture loaded;
  const TByteSource memory(bytes);
  switch (kind) {
    case TImageKind::Bmp:
      LoadBmp(bytes, loaded.Pixels);
      break;
    case TImageKind::Png:
      loaded.Metadata = ReadPngMetadata(memory);
      LoadPng(bytes, loaded);
      break;
    case TImageKind::Webp:
      loaded.Metadata = ReadWebpMetadata(memory);
      LoadWebp(bytes, loaded);
      break;
    case TImageKind::Tiff: {
      // The metadata is read before LoadTiff because the callback below looks at
      // loaded.Metadata.IccProfile.
      loaded.Metadata = ReadTiffMetadata(memory);
      // A CMYK picture is converted with its profile while it is read; the transform is built
      // only for such a picture (a profile of CMYK gives one).
      std::shared_ptr<const TColourTransform> cmyk;
      // `cmyk` holds the shared transform until LoadTiff returns, because the loader only gets a
      // raw pointer to it.
      LoadTiff(bytes, loaded, [&]() -> const TColourTransform* {
        if (colours != nullptr && !loaded.Metadata.IccProfile.empty()) {
          cmyk = colours->ToSrgb(loaded.Metadata.IccProfile, TPixelLayout::Cmyk);
        }
        // This is null when no cache was given or the file has no profile.
        return cmyk.get();
      });
      break;
    }
    case TImageKind::Heif:
      LoadHeif(bytes, loaded);
      break;
    case TImageKind::Jpeg:
    case TImageKind::None:
      // Nothing has been assigned yet, so `picture` keeps its old contents.
      throw TError("not a picture that is decoded whole");
  }
  picture = std::move(loaded);
}

TContainerMetadata ReadContainerMetadata(TImageKind kind, const TByteSource& file) {
  switch (kind) {
    case TImageKind::Png: return ReadPngMetadata(file);
    case TImageKind::Webp: return ReadWebpMetadata(file);
    case TImageKind::Tiff: return ReadTiffMetadata(file);
    case TImageKind::Heif: return ReadHeifMetadata(file);
    // BMP, JPEG and None have no container records here and give an empty result.
    default: return {};
  }
}

}  // namespace ql
