#include "imaging/photo_metadata.h"

#include <new>
#include <optional>

#include "exif/img_data.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/jpeg_image.h"
#include "imaging/whole_picture.h"
#include "model/image_kind.h"
#include "platform/byte_source.h"
#include "platform/errors.h"

namespace ql {

namespace {

// The ICC profile of a JPEG's APP2 sections; none when its headers do not read.
std::vector<std::uint8_t> JpegProfile(const std::string& path) {
  try {
    const std::optional<std::vector<std::uint8_t>> profile =
        TJpegDecoder::OpenFile(path, TJPEGImage::kMaxScans, TJPEGImage::kMaxDecoderMemory)->IccProfile();
    return profile ? *profile : std::vector<std::uint8_t>();
  } catch (const TError&) {
    return {};
  }
}

}  // namespace

bool ReadPhotoMetadata(const std::string& path, TimgData& reader, std::vector<std::uint8_t>* profile) {
  if (profile != nullptr) profile->clear();
  const TImageKind kind = ImageKindOf(path);
  if (kind == TImageKind::Jpeg) {
    const bool read = reader.ProcessFile(path);
    if (profile != nullptr) *profile = JpegProfile(path);
    return read;
  }
  reader.reset();
  if (kind == TImageKind::None || kind == TImageKind::Bmp) return false;
  try {  // anything but a regular file is refused without waiting on it, so a FIFO never blocks
    TContainerMetadata found = ReadContainerMetadata(kind, TByteSource(path));
    if (profile != nullptr) *profile = std::move(found.IccProfile);
    return !found.Exif.empty() && reader.ProcessExifBlock(found.Exif);
  } catch (const TError&) {  // the file cannot be read
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace ql
