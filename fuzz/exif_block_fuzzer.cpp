// Fuzz target: an EXIF block as a container other than JPEG holds it, taken by the EXIF reader
// and carried into a JPEG. Input: a flag byte (bit 0: the block is a HEIF Exif item, with its
// offset first; bit 1: the copy is marked upright; bit 2: its GPS directory is emptied), then
// the block. Seeds (fuzz/corpus/exif_block/) are the EXIF blocks of the dated pictures of
// tests/data/imaging/formats, bare and as HEIF items.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "exif/img_data.h"
#include "imaging/heif_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const std::uint8_t flags = data[0];
  std::span<const std::uint8_t> block(data + 1, size - 1);
  if (flags & 1) {
    const std::span<const std::uint8_t> inItem = ql::ExifOfHeifItem(block);
    if (!inItem.empty() && (inItem.data() < block.data() || inItem.data() + inItem.size() != block.data() + block.size())) {
      std::abort();
    }
    block = inItem;
  }
  ql::TimgData reader(0);
  if (!reader.ProcessExifBlock(block)) {
    if (reader.HasMetaData() || reader.ImageInfo) std::abort();
    return 0;
  }
  if (!reader.ExifSection || reader.ExifSection->Length < 16 || !reader.ImageInfo) std::abort();
  volatile double date = reader.ImageInfo->GetImgDateTime();
  (void)date;
  const int orientation = reader.ImageInfo->Orientation;
  if (orientation < 1 || orientation > 8) std::abort();
  const std::uint8_t encoded[] = {0xFF, 0xD8, 0xFF, 0xD9};
  const ql::TimgData::TChanges changes{true, (flags & 2) != 0, (flags & 4) != 0};
  const ql::TByteString out = reader.ComposeExifJpeg(encoded, 640, 480, changes);
  // Start-of-image, the APP1 section when it fits one, then the encoder's end-of-image.
  const std::size_t app1 = reader.ExifSection->Length <= 0xFFFF ? 2 + static_cast<std::size_t>(reader.ExifSection->Length) : 18;
  if (out.size() != 2 + app1 + 2) std::abort();
  if (changes.RemoveGps && reader.ImageInfo->HasGps()) std::abort();
  return 0;
}
