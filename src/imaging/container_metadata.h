// What a picture file of a format other than JPEG holds beside its pixels and the copies carry
// or honour: the EXIF block and the ICC colour profile. The readers of each container are in
// png_metadata.h, webp_metadata.h, tiff_metadata.h and heif_loader.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ql {

struct TContainerMetadata {
  // The EXIF block: TIFF bytes ("II*\0" or "MM\0*" first), or "Exif\0\0" and TIFF bytes, as
  // TimgData::ProcessExifBlock takes it; empty when the file has none.
  std::vector<std::uint8_t> Exif;
  // The ICC profile; empty when the file has none.
  std::vector<std::uint8_t> IccProfile;
};

// The largest EXIF block and ICC profile the readers take from a container; a larger one is
// passed over as if absent. Real EXIF blocks are a few kilobytes (a JPEG holds at most 64 KB),
// real profiles a few hundred kilobytes at most.
inline constexpr std::size_t kMaxContainerExif = std::size_t{4} << 20;
inline constexpr std::size_t kMaxContainerProfile = std::size_t{16} << 20;

}  // namespace ql
