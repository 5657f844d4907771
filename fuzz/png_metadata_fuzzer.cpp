// Fuzz target: the walk over a PNG's chunks for its eXIf and iCCP chunks, and the inflation of
// the profile; what it finds goes on to the EXIF reader. Seeds (fuzz/corpus/png_metadata/) are
// the PNG pictures of tests/data/imaging/formats.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "exif/img_data.h"
#include "imaging/png_metadata.h"
#include "platform/byte_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  const ql::TContainerMetadata found = ql::ReadPngMetadata(ql::TByteSource(bytes));
  if (found.Exif.size() > size || found.Exif.size() > ql::kMaxContainerExif) std::abort();
  if (found.IccProfile.size() > ql::kMaxContainerProfile) std::abort();
  ql::TimgData reader(0);
  if (reader.ProcessExifBlock(found.Exif) && (reader.ImageInfo == nullptr || reader.SectionsRead != 1)) std::abort();
  // The profile's chunk data on its own, as the inflation sees it.
  (void)ql::InflateIccpChunk(bytes);
  return 0;
}
