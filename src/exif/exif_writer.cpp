// The carry-over writer: a new JPEG file made of the start-of-image, the source's EXIF block
// with its dimensions patched (or its JFIF header, or a fixed one), its IPTC block and comment,
// then the encoder's output after its own start-of-image and leading header sections.
#include <algorithm>

#include "exif/img_data.h"
#include "platform/atomic_write.h"

namespace ql {

namespace {

// The TIFF header at the start of a block: byte order, 42, offset of IFD0.
constexpr std::int64_t kTiffHeaderBytes = 8;

void AppendSection(TByteString& out, const tSection& section) {
  out.push_back(0xFF);
  out.push_back(static_cast<std::uint8_t>(section.Marker));
  out.insert(out.end(), section.Bytes.begin(), section.Bytes.end());
}

}  // namespace

std::size_t EncodedImageOffset(std::span<const std::uint8_t> encoded) {
  std::size_t k = 2;  // past the start-of-image
  for (const std::uint8_t code : {kMarkerAPP0, kMarkerAPP1, kMarkerAPP13, kMarkerCOM}) {
    // The byte at k is taken to be 0xFF; only the code after it is compared.
    if (k + 1 >= encoded.size() || encoded[k + 1] != code) continue;
    if (k + 3 >= encoded.size()) throw TError("encoded image: header section cut short");
    k += encoded[k + 2] * 256u + encoded[k + 3] + 2u;
  }
  if (k > encoded.size()) throw TError("encoded image: header section runs past the end of the data");
  return k;
}

std::int32_t TimgData::SaveExif(TByteString& stream) const {
  stream.push_back(0xFF);
  stream.push_back(kMarkerSOI);
  const std::size_t afterSoi = stream.size();
  // A section's length field has 16 bits: an APP1 section holds at most 65533 bytes after it,
  // "Exif\0\0" and 65527 bytes of TIFF. A larger block from another container is read for its
  // date, orientation and GPS position but cannot travel into a JPEG.
  if (ExifSection && ExifSection->Length <= 0xFFFF) {
    AppendSection(stream, *ExifSection);
  } else if (JfifSection) {
    AppendSection(stream, *JfifSection);
  } else {
    stream.insert(stream.end(), kFixedJfifHeader.begin(), kFixedJfifHeader.end());
  }
  if (IptcSection) AppendSection(stream, *IptcSection);
  if (CommentSection) AppendSection(stream, *CommentSection);
  return static_cast<std::int32_t>(stream.size() - afterSoi);
}

TByteString TimgData::ComposeExifJpeg(IEncodedImage& image, bool adjustSize) {
  // Encode first: a failing encoder leaves the reader's sections and the disk untouched.
  const std::vector<std::uint8_t> encoded = image.EncodeToMemory();
  return ComposeExifJpeg(encoded, image.Width(), image.Height(), TChanges{adjustSize, false, false});
}

TByteString TimgData::ComposeExifJpeg(std::span<const std::uint8_t> encoded, int width, int height,
                                      const TChanges& changes) {
  const std::size_t k = EncodedImageOffset(encoded);
  if (ImageInfo) {
    if (changes.AdjustSize) ImageInfo->AdjExifSize(height, width);
    if (changes.Upright) ImageInfo->MarkUpright();
    if (changes.RemoveGps) ImageInfo->RemoveGps();
  }
  TByteString out;
  out.reserve(encoded.size() - k + 64 * 1024);
  SaveExif(out);
  out.insert(out.end(), encoded.begin() + static_cast<std::ptrdiff_t>(k), encoded.end());
  return out;
}

void TimgData::WriteEXIFJpeg(IEncodedImage& image, const std::string& fileName, bool adjustSize) {
  WriteFileAtomic(fileName, ComposeExifJpeg(image, adjustSize));
}

void TImageInfo::AdjExifSize(std::int32_t newHeight, std::int32_t newWidth) {
  if (Height <= 0 || Width <= 0) return;  // the block did not state both dimensions
  if (newWidth == Width && newHeight == Height) return;
  PatchDimension(HeightPos, newHeight);
  PatchDimension(WidthPos, newWidth);
  // Width and Height keep the source's numbers, so a second write patches the same way.
}

void TImageInfo::MarkUpright() {
  if (OrientationPos > 0 && Orientation != 1) WriteInt16(Buffer, 1, OrientationPos);
}

bool TImageInfo::HasGps() const {
  return GpsDirectory >= GpsBase + kTiffHeaderBytes && InBounds(GpsDirectory, 2, Buffer.size()) &&
         Get16u(GpsDirectory) > 0;
}

void TImageInfo::RemoveGps() {
  // A pointer that wrapped round into the section's framing or the TIFF header leads to no GPS
  // directory; writing there would break the section itself.
  const std::int64_t blockStart = static_cast<std::int64_t>(GpsBase) + kTiffHeaderBytes;
  if (GpsDirectory < blockStart || !InBounds(GpsDirectory, 2, Buffer.size())) return;
  const std::int64_t blockEnd = std::min<std::int64_t>(static_cast<std::int64_t>(GpsBase) + GpsLength,
                                                       static_cast<std::int64_t>(Buffer.size()));
  // Zeroes the bytes of [position, position + count) that lie inside the block.
  auto clear = [&](std::int64_t position, std::int64_t count) {
    const std::int64_t from = std::max(position, blockStart);
    const std::int64_t to = std::min(position + count, blockEnd);
    if (from < to) std::fill(Buffer.begin() + from, Buffer.begin() + to, std::uint8_t{0});
  };
  // Directory at d: count N (2 bytes), N entries of 12 bytes (tag, format, count, value or
  // offset of the value), the link to the next directory (4 bytes).
  const std::int64_t entries = Get16u(GpsDirectory);
  const std::int64_t table = static_cast<std::int64_t>(GpsDirectory) + 2;
  // The values first, while the entries still say where they are.
  for (std::int64_t i = 0; i < entries; ++i) {
    const std::int64_t entry = table + 12 * i;
    if (!InBounds(entry, 12, static_cast<std::size_t>(std::max<std::int64_t>(blockEnd, 0)))) break;
    const std::uint64_t size =
        static_cast<std::uint64_t>(BytesPerFormat(Get16u(static_cast<std::int32_t>(entry + 2)))) *
        Get32u(static_cast<std::int32_t>(entry + 4));
    if (size <= 4) continue;  // in the entry itself, cleared below
    const std::int64_t value = WrapAdd(GpsBase, Get32u(static_cast<std::int32_t>(entry + 8)));
    clear(value, static_cast<std::int64_t>(std::min<std::uint64_t>(size, static_cast<std::uint64_t>(Buffer.size()))));
  }
  clear(table, 12 * entries + 4);
  WriteInt16(Buffer, 0, GpsDirectory);
}

void TImageInfo::PatchDimension(std::int32_t valueField, std::int32_t value) {
  // The entry around its value field, read and written through this walk's view of the block:
  // format at valueField - 6, count at valueField - 4.
  const std::int64_t entryFormat = static_cast<std::int64_t>(valueField) - 6;
  if (!InBounds(entryFormat, 6, Buffer.size())) return;
  const std::uint16_t format = Get16u(static_cast<std::int32_t>(entryFormat));
  const std::uint32_t count = Get32u(static_cast<std::int32_t>(entryFormat + 2));
  // Only a value held in the field itself is replaced: a RATIONAL's field holds an offset, and a
  // BYTE or FLOAT would take the number in the wrong form.
  if (count != 1) return;
  if (format == kFmtShort || format == kFmtSShort) {
    WriteInt16(Buffer, value, valueField);  // the other two bytes of the field stay
  } else if (format == kFmtLong || format == kFmtSLong) {
    WriteInt32(Buffer, value, valueField);
  }
}

}  // namespace ql
