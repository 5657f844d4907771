// Fuzz target: the EXIF block made anew from a TIFF file's directories. Whatever the file, the
// block made is a TIFF structure the EXIF reader takes, within the limits of the walk, and it
// travels into a JPEG. Seeds (fuzz/corpus/tiff_metadata/) are the TIFF pictures of
// tests/data/imaging/formats.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "exif/img_data.h"
#include "imaging/tiff_metadata.h"
#include "platform/byte_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const ql::TContainerMetadata found = ql::ReadTiffMetadata(ql::TByteSource(std::span<const std::uint8_t>(data, size)));
  if (found.IccProfile.size() > size) std::abort();
  if (found.Exif.empty()) return 0;
  // The header, four directories of at most kMaxTiffEntries entries (and a byte of padding
  // each), and the values, kMaxContainerExif bytes at most.
  if (found.Exif.size() > 8 + 4 * (6 + 13 * static_cast<std::size_t>(ql::kMaxTiffEntries)) + ql::kMaxContainerExif) {
    std::abort();
  }
  ql::TimgData reader(0);
  if (!reader.ProcessExifBlock(found.Exif)) std::abort();
  const std::uint8_t encoded[] = {0xFF, 0xD8, 0xFF, 0xD9};
  const ql::TByteString out = reader.ComposeExifJpeg(encoded, 64, 48, {true, true, true});
  if (out.size() < 4 || out[0] != 0xFF || out[1] != 0xD8) std::abort();
  if (reader.ImageInfo->HasGps()) std::abort();
  return 0;
}
