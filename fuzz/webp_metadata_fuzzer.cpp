// Fuzz target: the walk over a WebP file's RIFF chunks for its EXIF and ICCP chunks; what it
// finds goes on to the EXIF reader. Seeds (fuzz/corpus/webp_metadata/) are the WebP pictures of
// tests/data/imaging/formats.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "exif/img_data.h"
#include "imaging/webp_metadata.h"
#include "platform/byte_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const ql::TContainerMetadata found = ql::ReadWebpMetadata(ql::TByteSource(std::span<const std::uint8_t>(data, size)));
  if (found.Exif.size() > size || found.IccProfile.size() > size) std::abort();
  ql::TimgData reader(0);
  if (reader.ProcessExifBlock(found.Exif) && reader.ImageInfo == nullptr) std::abort();
  return 0;
}
