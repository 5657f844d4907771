/*
 * Looks up the lowercased extension of a name in a fixed table of known extensions, each mapped to
 * a picture kind and to whether the folder scan lists it; the header's shorthands go through it.
 */
#include "model/image_kind.h"

#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace ql {

TImageKindInfo ImageKindOfName(std::string_view name) {
  struct TRow {
    std::string_view Extension;
    TImageKindInfo Info;
  };
  static constexpr TRow kTable[] = {
      {".jpg", {TImageKind::Jpeg, true}},
      {".jpeg", {TImageKind::Jpeg, true}},
      {".jpe", {TImageKind::Jpeg, false}},
      {".bmp", {TImageKind::Bmp, true}},
      {".png", {TImageKind::Png, true}},
      {".webp", {TImageKind::Webp, true}},
      {".tif", {TImageKind::Tiff, true}},
      {".tiff", {TImageKind::Tiff, true}},
      {".heic", {TImageKind::Heif, true}},
      {".heif", {TImageKind::Heif, true}},
      {".avif", {TImageKind::Heif, true}},
  };
  // ExtractFileExt keeps the dot, so "IMG.JPEG" gives ".jpeg"; a name without a dot matches no row
  // and gives the default None.
  const std::string extension = AsciiLowerCase(ExtractFileExt(name));
  for (const TRow& row : kTable) {
    if (row.Extension == extension) return row.Info;
  }
  return {};
}

}  // namespace ql
