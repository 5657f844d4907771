// What kind of picture a file name promises, by its extension in any letter case: the one place
// that knows which names the scan takes, which decoder reads them and which the metadata reader
// opens.
#pragma once

#include <string_view>

namespace ql {

// Jpeg is decoded strip by strip; every other kind is decoded whole. Heif covers HEIC and AVIF,
// which one library reads.
enum class TImageKind { None, Jpeg, Bmp, Png, Webp, Tiff, Heif };

struct TImageKindInfo {
  TImageKind Kind = TImageKind::None;
  bool Listed = false;  // the scan of the input folder takes such files
};

// By the text from the last "." of the name: ".jpg" and ".jpeg" are listed JPEGs, ".jpe" a JPEG
// that only the metadata reader opens; ".bmp", ".png", ".webp", ".tif", ".tiff", ".heic",
// ".heif" and ".avif" are listed pictures of their kinds; anything else is None.
TImageKindInfo ImageKindOfName(std::string_view name);

// Shorthands.
inline TImageKind ImageKindOf(std::string_view name) { return ImageKindOfName(name).Kind; }
inline bool IsSourceName(std::string_view name) { return ImageKindOfName(name).Listed; }

}  // namespace ql
