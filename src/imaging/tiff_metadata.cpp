// TIFF header (TIFF 6.0, section 2): "II" or "MM", 42 in that byte order (2 bytes), the offset
// of IFD0 (4). A directory at offset d: count N (2 bytes), N entries of 12 bytes (tag 2, type 2,
// count 4, the value itself when it has at most 4 bytes or else the offset of the value 4), the
// offset of the next directory (4). Offsets count from the first byte of the header, values
// begin on an even offset.
#include "imaging/tiff_metadata.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "exif/image_info.h"
#include "platform/byte_reader.h"
#include "platform/byte_source.h"

namespace ql {

namespace {

enum : std::uint16_t {
  kTagExif = 0x8769,
  kTagGps = 0x8825,
  kTagInterop = 0xA005,
  kTagIccProfile = 0x8773,
  kTypeIfd = 13,  // a LONG that is the offset of a directory (TIFF Technical Note 1)
};

enum TDirectoryKind { kIfd0, kExifDirectory, kGpsDirectory, kInteropDirectory, kKinds };

// IFD0 entries that describe the stored picture rather than the photograph, and those that a
// copy does not carry in its EXIF block.
bool LeftOutOfIfd0(std::uint16_t tag) {
  if (tag >= 0x0200 && tag <= 0x0209) return true;  // old-style JPEG: process, tables, offsets
  switch (tag) {
    case 0x00FE: case 0x00FF:                              // (New)SubfileType
    case 0x0100: case 0x0101:                              // ImageWidth, ImageLength
    case 0x0102: case 0x0103: case 0x0106: case 0x0107:    // BitsPerSample, Compression, Photometric, Threshholding
    case 0x0108: case 0x0109: case 0x010A:                 // CellWidth, CellLength, FillOrder
    case 0x0111: case 0x0115: case 0x0116: case 0x0117:    // StripOffsets, SamplesPerPixel, RowsPerStrip, StripByteCounts
    case 0x0118: case 0x0119: case 0x011C:                 // Min/MaxSampleValue, PlanarConfiguration
    case 0x0120: case 0x0121: case 0x0122: case 0x0123:    // FreeOffsets, FreeByteCounts, GrayResponseUnit/Curve
    case 0x0124: case 0x0125: case 0x0129: case 0x013D:    // T4Options, T6Options, PageNumber, Predictor
    case 0x0140: case 0x0141:                              // ColorMap, HalftoneHints
    case 0x0142: case 0x0143: case 0x0144: case 0x0145:    // TileWidth, TileLength, TileOffsets, TileByteCounts
    case 0x014A: case 0x014C: case 0x014D: case 0x014E:    // SubIFDs, InkSet, InkNames, NumberOfInks
    case 0x0150: case 0x0152: case 0x0153: case 0x0154:    // DotRange, ExtraSamples, SampleFormat, SMinSampleValue
    case 0x0155: case 0x0156: case 0x015B:                 // SMaxSampleValue, TransferRange, JPEGTables
    case 0x0211: case 0x0212: case 0x0214:                 // YCbCrCoefficients, YCbCrSubSampling, ReferenceBlackWhite
    case 0x80E3: case 0x80E4: case 0x80E5: case 0x80E6:    // Matteing, DataType, ImageDepth, TileDepth
    case 0x02BC: case 0x83BB: case 0x8649:                 // XMP, IPTC, Photoshop: sections of their own in a JPEG
    case kTagIccProfile:                                   // the copies are in sRGB
    case 0x935C:                                           // Photoshop's layers
      return true;
    default:
      return false;
  }
}

// IFD0 entries that only say how to show the stored picture, or which program wrote the file:
// a file with nothing else (what most programs write when they save a TIFF) has no EXIF block.
bool OnlyDescribesThePicture(std::uint16_t tag) {
  switch (tag) {
    case 0x011A: case 0x011B: case 0x0128:  // XResolution, YResolution, ResolutionUnit
    case 0x012D: case 0x013E: case 0x013F:  // TransferFunction, WhitePoint, PrimaryChromaticities
    case 0x0213:                            // YCbCrPositioning
    case 0x010D: case 0x011D:               // DocumentName, PageName
    case 0x0131: case 0x013C:               // Software, HostComputer
      return true;
    default:
      return false;
  }
}

struct TEntry {
  std::uint16_t Tag = 0;
  std::uint16_t Type = 0;
  std::uint32_t Count = 0;
  std::vector<std::uint8_t> Value;  // in the file's byte order
  int Target = -1;                  // the directory a pointer leads to
};

struct TDirectory {
  std::vector<TEntry> Entries;
};

class TTiffWalk {
 public:
  TTiffWalk(const TByteSource& file, TByteOrder order) : file_(file), order_(order) { read_.fill(false); }

  // Reads the directory of `kind` at `offset` and those it points to: its index, or -1 when it
  // cannot be read.
  int Directory(std::uint32_t offset, TDirectoryKind kind) {
    if (read_[kind]) return -1;  // one directory of each kind: no loop can form
    read_[kind] = true;
    const std::vector<std::uint8_t> head = file_.Read(offset, 2);
    if (head.size() < 2) return -1;
    const std::size_t stated = TByteReader(head, order_, "TIFF directory").U16(0);
    const std::size_t count = std::min<std::size_t>(stated, kMaxTiffEntries);
    const std::vector<std::uint8_t> table = file_.Read(std::uint64_t{offset} + 2, 12 * count);
    const TByteReader entries(table, order_, "TIFF directory");
    const int index = static_cast<int>(directories_.size());
    directories_.emplace_back();
    for (std::size_t i = 0; i < table.size() / 12; ++i) {
      TEntry entry;
      if (Take(entries, static_cast<std::int64_t>(12 * i), kind, entry)) {
        directories_[static_cast<std::size_t>(index)].Entries.push_back(std::move(entry));
      }
    }
    return index;
  }

  const std::vector<TDirectory>& Directories() const { return directories_; }
  std::vector<std::uint8_t>& Profile() { return profile_; }

 private:
  // Fills `entry` from the 12 bytes at `at`; false when it is left out.
  bool Take(const TByteReader& entries, std::int64_t at, TDirectoryKind kind, TEntry& entry) {
    entry.Tag = entries.U16(at);
    entry.Type = entries.U16(at + 2);
    entry.Count = entries.U32(at + 4);
    const std::uint32_t field = entries.U32(at + 8);
    const int unit = entry.Type == kTypeIfd ? 4 : BytesPerFormat(entry.Type);
    const std::uint64_t size = static_cast<std::uint64_t>(unit) * entry.Count;
    if (size == 0) return false;  // an unknown type, whose size nobody knows, or no value

    if (kind == kIfd0 && entry.Tag == kTagIccProfile) {
      if (size > 4 && size <= kMaxContainerProfile && profile_.empty()) {
        profile_ = file_.Read(field, static_cast<std::size_t>(size));
        if (profile_.size() != size) profile_.clear();
      }
      return false;
    }
    if (kind == kIfd0 && LeftOutOfIfd0(entry.Tag)) return false;

    const TDirectoryKind target = kind == kIfd0 && entry.Tag == kTagExif          ? kExifDirectory
                                  : kind == kIfd0 && entry.Tag == kTagGps         ? kGpsDirectory
                                  : kind == kExifDirectory && entry.Tag == kTagInterop ? kInteropDirectory
                                                                                       : kKinds;
    if (target != kKinds) {
      if (entry.Count != 1 || (entry.Type != kFmtLong && entry.Type != kTypeIfd)) return false;
      entry.Target = Directory(field, target);
      entry.Type = kFmtLong;
      entry.Value.assign(4, 0);  // the new offset, written with the block
      return entry.Target >= 0;
    }

    if (size <= 4) {
      // The value stands in the entry, in its first `size` bytes.
      const std::span<const std::uint8_t> inEntry = entries.Span(at + 8, 4);
      entry.Value.assign(inEntry.begin(), inEntry.begin() + static_cast<std::ptrdiff_t>(size));
      return true;
    }
    if (size > kMaxTiffValue || valueBytes_ + size > kMaxContainerExif) return false;
    entry.Value = file_.Read(field, static_cast<std::size_t>(size));
    if (entry.Value.size() != size) return false;  // the value lies outside the file
    valueBytes_ += size;
    return true;
  }

  const TByteSource& file_;
  TByteOrder order_;
  std::vector<TDirectory> directories_;
  std::array<bool, kKinds> read_{};
  std::vector<std::uint8_t> profile_;
  std::size_t valueBytes_ = 0;
};

// The directories as one TIFF structure: the header, then each directory followed by the values
// that do not fit into its entries.
std::vector<std::uint8_t> Write(std::vector<TDirectory> directories, TByteOrder order) {
  for (TDirectory& d : directories) {
    std::stable_sort(d.Entries.begin(), d.Entries.end(),
                     [](const TEntry& a, const TEntry& b) { return a.Tag < b.Tag; });  // TIFF wants them ascending
  }
  // Where each directory will stand.
  std::vector<std::uint32_t> at(directories.size());
  std::uint64_t position = 8;
  for (std::size_t d = 0; d < directories.size(); ++d) {
    position = (position + 1) / 2 * 2;
    at[d] = static_cast<std::uint32_t>(position);
    position += 2 + 12 * directories[d].Entries.size() + 4;
    for (const TEntry& e : directories[d].Entries) {
      if (e.Value.size() > 4) position = (position + 1) / 2 * 2 + e.Value.size();
    }
  }

  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(position) + 1);
  const auto put = [&](std::uint32_t value, int bytes) {
    const std::size_t end = out.size();
    out.resize(end + static_cast<std::size_t>(bytes));
    WriteBytes(out, static_cast<std::int64_t>(end), bytes, value, order);
  };
  const std::uint8_t mark = order == TByteOrder::BigEndian ? 'M' : 'I';
  out.push_back(mark);
  out.push_back(mark);
  put(42, 2);
  put(8, 4);
  for (std::size_t d = 0; d < directories.size(); ++d) {
    const std::vector<TEntry>& entries = directories[d].Entries;
    if (out.size() % 2 != 0) out.push_back(0);
    std::uint64_t value = out.size() + 2 + 12 * entries.size() + 4;  // where the first long value goes
    put(static_cast<std::uint32_t>(entries.size()), 2);
    for (const TEntry& e : entries) {
      put(e.Tag, 2);
      put(e.Type, 2);
      put(e.Count, 4);
      if (e.Target >= 0) {
        put(at[static_cast<std::size_t>(e.Target)], 4);
      } else if (e.Value.size() <= 4) {
        out.insert(out.end(), e.Value.begin(), e.Value.end());
        out.resize(out.size() + 4 - e.Value.size(), 0);
      } else {
        value = (value + 1) / 2 * 2;
        put(static_cast<std::uint32_t>(value), 4);
        value += e.Value.size();
      }
    }
    put(0, 4);  // no next directory
    for (const TEntry& e : entries) {
      if (e.Target >= 0 || e.Value.size() <= 4) continue;
      if (out.size() % 2 != 0) out.push_back(0);
      out.insert(out.end(), e.Value.begin(), e.Value.end());
    }
  }
  return out;
}

}  // namespace

TContainerMetadata ReadTiffMetadata(const TByteSource& file) {
  TContainerMetadata found;
  const std::vector<std::uint8_t> header = file.Read(0, 8);
  if (header.size() < 8) return found;
  TByteOrder order;
  if (header[0] == 'I' && header[1] == 'I' && header[2] == 42 && header[3] == 0) {
    order = TByteOrder::LittleEndian;
  } else if (header[0] == 'M' && header[1] == 'M' && header[2] == 0 && header[3] == 42) {
    order = TByteOrder::BigEndian;
  } else {
    return found;
  }
  TTiffWalk walk(file, order);
  const std::uint32_t ifd0 = TByteReader(header, order, "TIFF header").U32(4);
  if (ifd0 < 8 || walk.Directory(ifd0, kIfd0) != 0) return found;
  found.IccProfile = std::move(walk.Profile());
  // The block is made when IFD0 says more than how to show the picture, or says to turn it.
  bool worth = false;
  for (const TEntry& e : walk.Directories()[0].Entries) {
    const bool turned = e.Tag == 0x0112 && e.Type == kFmtShort && e.Count == 1 &&
                        TByteReader(e.Value, order).U16(0) != 1;
    worth = worth || turned || (e.Tag != 0x0112 && !OnlyDescribesThePicture(e.Tag));
  }
  if (worth) found.Exif = Write(walk.Directories(), order);
  return found;
}

}  // namespace ql
