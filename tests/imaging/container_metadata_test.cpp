// Our readers of the metadata in containers: the EXIF block made anew from a TIFF file's
// directories, the eXIf and iCCP chunks of a PNG, the EXIF and ICCP chunks of a WebP, the Exif
// item of a HEIF; what each takes, and what it passes over in a damaged or hostile file.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "exif/img_data.h"
#include "imaging/heif_loader.h"
#include "imaging/png_metadata.h"
#include "imaging/tiff_metadata.h"
#include "imaging/webp_metadata.h"
#include "platform/byte_reader.h"
#include "platform/byte_source.h"
#include "support/jpeg_builder.h"
#include "support/temp_dir.h"

namespace ql::test {
namespace {

// --- TIFF -----------------------------------------------------------------------------------

// The entries of one directory of a TIFF structure: tag → (type, count, value bytes).
struct TReadEntry {
  // The TIFF field type code; BytesPerFormat turns it into a per-item size, and that size times
  // Count is the length of Value.
  std::uint16_t Type;
  std::uint32_t Count;
  TBytes Value;
  // The raw four bytes after type and count, read as a U32. Values over four bytes live at this
  // offset, and for pointer tags it holds the child directory's offset, which the test follows
  // further down.
  std::uint32_t Field;
};
using TReadDirectory = std::map<std::uint16_t, TReadEntry>;

// Reads the directory at `offset` of `tiff`, checking what a TIFF reader needs: entries in
// ascending order, values inside the block on even offsets.
TReadDirectory ReadDirectory(const TBytes& tiff, std::uint32_t offset) {
  // The byte order is taken from the first header byte alone: 'M' selects big-endian, anything
  // else little-endian.
  const TByteReader r(tiff, tiff[0] == 'M' ? TByteOrder::BigEndian : TByteOrder::LittleEndian);
  TReadDirectory d;
  EXPECT_EQ(offset % 2, 0u);
  // Two-byte entry count; each entry that follows is 12 bytes: tag, type, count, then the
  // four-byte value or offset.
  const int count = r.U16(offset);
  int last = -1;
  for (int i = 0; i < count; ++i) {
    // Entry i starts after the count; e.g. the third entry (i = 2) of a directory at 8 starts at 8
    // + 2 + 24 = 34.
    const std::int64_t at = offset + 2 + 12 * i;
    TReadEntry e{r.U16(at + 2), r.U32(at + 4), {}, r.U32(at + 8)};
    const std::uint16_t tag = r.U16(at);
    // last starts at -1 so any first tag passes; a repeated tag fails too, since it is not
    // greater.
    EXPECT_GT(tag, last) << "entries in ascending order";
    last = tag;
    // E.g. three rationals of 8 bytes each give 24 bytes; "R98" with its zero gives 4.
    const std::size_t size = static_cast<std::size_t>(BytesPerFormat(e.Type)) * e.Count;
    // Values of up to four bytes sit in the field itself; larger ones sit at the offset the field
    // holds.
    if (size <= 4) {
      const auto v = r.Span(at + 8, static_cast<std::int64_t>(size));
      e.Value.assign(v.begin(), v.end());
    } else {
      // An out-of-line value must start on an even offset within the block.
      EXPECT_EQ(e.Field % 2, 0u) << "tag " << tag;
      const auto v = r.Span(e.Field, static_cast<std::int64_t>(size));
      e.Value.assign(v.begin(), v.end());
    }
    d[tag] = e;
  }
  // The four bytes after the last entry hold the next-directory offset, which must be zero, so
  // each copied directory stands alone.
  EXPECT_EQ(r.U32(offset + 2 + 12 * count), 0u) << "no next directory";
  return d;
}

// Wraps a file image held in memory in a TByteSource.
TContainerMetadata TiffMetadata(const TBytes& file) { return ReadTiffMetadata(TByteSource(file)); }

// A scanned photograph's directories: what describes the stored picture, what describes the
// photograph, a colour profile, XMP, and the Exif (with an Interoperability directory) and GPS
// directories.
TBytes ScannedTiff(bool bigEndian, const TBytes& profile) {
  // Directory 0 is IFD0; AddDirectory returns the indices that Pointer entries later link to.
  TTiffBuilder tiff(bigEndian);
  const int exif = tiff.AddDirectory();
  const int gps = tiff.AddDirectory();
  const int interop = tiff.AddDirectory();
  // Size, sampling, compression and strip entries describe this file's stored pixels; the test
  // below expects none of them in the block.
  tiff.Long(0, tagImageWidth, 4000).Long(0, tagImageLength, 3000);
  tiff.Entry(0, 0x0102, fmtShort, 3, Concat({tiff.U16(8), tiff.U16(8), tiff.U16(8)}));  // BitsPerSample
  tiff.Short(0, 0x0103, 5).Short(0, 0x0106, 2);                                        // Compression, Photometric
  tiff.Ascii(0, 0x010E, "A scanned slide").Ascii(0, tagMake, "Scanner maker");
  tiff.Long(0, 0x0111, 4096).Short(0, tagOrientation, 8).Short(0, 0x0115, 3);          // StripOffsets, SamplesPerPixel
  tiff.Long(0, 0x0116, 3000).Long(0, 0x0117, 36000000).Rational(0, 0x011A, 300, 1);  // RowsPerStrip, ..., XResolution
  tiff.Ascii(0, tagDateTime, "2020:02:03 04:05:06");
  // The XMP packet is stored out of line; it is expected in neither IFD0 of the block nor
  // exiftool's output.
  tiff.Entry(0, 0x02BC, fmtByte, 20, Bytes("<x:xmpmeta></x:xmpm>"));                  // XMP
  tiff.Ascii(0, 0x8298, "Me");                                                          // Copyright
  tiff.Pointer(0, tagExifOffset, exif).Pointer(0, tagGPSInfo, gps);
  // The profile is expected back as IccProfile, not among the block's entries.
  tiff.Entry(0, 0x8773, fmtUndefined, static_cast<std::uint32_t>(profile.size()), profile);  // ICC profile
  tiff.Ascii(exif, tagDateTimeOriginal, "2019:01:02 03:04:05").Pointer(exif, tagInteropOffset, interop);
  tiff.Entry(exif, 0x927C, fmtUndefined, 7, Bytes("maker's"));  // MakerNote
  tiff.Ascii(interop, 0x0001, "R98");
  tiff.Ascii(gps, tagGPSLatitudeRef, "S");
  // Three rationals, 24 bytes out of line; the test checks that the count of 3 survives.
  tiff.Entry(gps, tagGPSLatitude, fmtRational, 3,
             Concat({tiff.U32(33), tiff.U32(1), tiff.U32(52), tiff.U32(1), tiff.U32(0), tiff.U32(1)}));
  return tiff.Build();
}

TEST(TiffMetadata, TheBlockHoldsThePhotographsEntriesAndNotThePictures) {
  const TBytes profile = Bytes("pretend this is an ICC profile of some length");
  // Both byte orders; the block must keep the source's order, as the header check shows.
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "MM" : "II");
    const TBytes file = ScannedTiff(bigEndian, profile);
    const TContainerMetadata found = TiffMetadata(file);
    EXPECT_EQ(found.IccProfile, profile);
    const TBytes& block = found.Exif;
    // At least the header: byte-order mark, 42, and the four-byte IFD0 offset.
    ASSERT_GE(block.size(), 8u);
    EXPECT_EQ(TBytes(block.begin(), block.begin() + 4),
              bigEndian ? (TBytes{'M', 'M', 0, 42}) : (TBytes{'I', 'I', 42, 0}));
    const TByteReader r(block, bigEndian ? TByteOrder::BigEndian : TByteOrder::LittleEndian);
    const TReadDirectory ifd0 = ReadDirectory(block, r.U32(4));
    std::vector<std::uint16_t> tags;
    // The map iterates in ascending tag order, so the expected list must be in that order too.
    for (const auto& [tag, e] : ifd0) tags.push_back(tag);
    EXPECT_EQ(tags, (std::vector<std::uint16_t>{0x010E, tagMake, tagOrientation, 0x011A, tagDateTime, 0x8298,
                                                 tagExifOffset, tagGPSInfo}));
    // ASCII values keep their terminating zero.
    EXPECT_EQ(ifd0.at(0x010E).Value, Concat({Bytes("A scanned slide"), {0}}));
    // A rational is numerator then denominator, each a U32 in the block's byte order: 300 / 1.
    EXPECT_EQ(ifd0.at(0x011A).Value, Concat({TTiffBuilder(bigEndian).U32(300), TTiffBuilder(bigEndian).U32(1)}));
    // Following the copied pointer rechecks the sub-directory's order, alignment and termination
    // inside the block.
    const TReadDirectory exif = ReadDirectory(block, ifd0.at(tagExifOffset).Field);
    EXPECT_EQ(exif.at(0x927C).Value, Bytes("maker's"));
    EXPECT_EQ(ReadDirectory(block, exif.at(tagInteropOffset).Field).at(0x0001).Value, Concat({Bytes("R98"), {0}}));
    const TReadDirectory gps = ReadDirectory(block, ifd0.at(tagGPSInfo).Field);
    EXPECT_EQ(gps.at(tagGPSLatitude).Count, 3u);

    // The block is then parsed the way an EXIF reader does.
    TimgData reader(0);
    ASSERT_TRUE(reader.ProcessExifBlock(block));
    // The image time expected here is IFD0's DateTime, 2020-02-03 04:05:06.
    EXPECT_EQ(reader.ImageInfo->GetImgDateTime(), ComposeDateTime(*EncodeDate(2020, 2, 3), *EncodeTime(4, 5, 6)));
    EXPECT_EQ(reader.ImageInfo->Orientation, 8);
    EXPECT_TRUE(reader.ImageInfo->HasGps());
    // Width stays 0 because the picture's dimensions were left out of the block.
    EXPECT_EQ(reader.ImageInfo->Width, 0) << "the stored picture's size is not the copy's";
  }
}

// What exiftool reads from a JPEG that carries the block.
TEST(TiffMetadata, ExiftoolReadsTheCarriedBlock) {
  // The test needs the exiftool program and skips when it cannot be run.
  if (std::system("exiftool -ver >/dev/null 2>&1") != 0) GTEST_SKIP() << "exiftool is not installed";
  TimgData reader(0);
  ASSERT_TRUE(reader.ProcessExifBlock(TiffMetadata(ScannedTiff(false, Bytes("profile"))).Exif));
  // A minimal 8×8 JPEG to receive the block; the size passed below matches its frame.
  const TBytes jpeg = TJpegBuilder().Dqt().Sof(8, 8).Dht().Scan().Get();
  const TBytes out = reader.ComposeExifJpeg(jpeg, 8, 8, {true, false, false});
  TTempDir dir;
  WriteFile(dir / "c.jpg", std::string(out.begin(), out.end()));
  std::string text;
  // -s3 prints bare values one per line in argument order, -n keeps orientation numeric, absent
  // tags print nothing, and 2>&1 lets any warning spoil the match.
  if (FILE* pipe = popen(("exiftool -s3 -n -Make -Orientation -DateTimeOriginal -InteropIndex -GPSLatitudeRef -Copyright "
                          "-ImageDescription -XMP:all '" + dir / "c.jpg" + "' 2>&1").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
  }
  EXPECT_EQ(text, "Scanner maker\n8\n2019:01:02 03:04:05\nR98\nS\nMe\nA scanned slide\n");
}

TEST(TiffMetadata, DamagedAndHostileDirectoriesArePassedOver) {
  struct TCase {
    const char* Name;
    TBytes File;
    bool Block;  // an EXIF block is made
  };
  std::vector<TCase> cases;
  const auto add = [&](const char* name, const TTiffBuilder& tiff, bool block) { cases.push_back({name, tiff.Build(), block}); };
  {
    TTiffBuilder t(false);
    // No turning orientation, only resolution, width and the writing program: no block is
    // expected.
    t.Long(0, tagImageWidth, 64).Short(0, tagOrientation, 1).Rational(0, 0x011A, 72, 1).Ascii(0, 0x0131, "A program");
    add("only how to show the picture, and the program", t, false);
  }
  {
    TTiffBuilder t(true);
    // Orientation 3 on its own is enough for a block.
    t.Long(0, tagImageWidth, 64).Short(0, tagOrientation, 3);
    add("a turning orientation alone", t, true);
  }
  {
    TTiffBuilder t(false);
    // RawEntry writes a raw field: 100 ASCII bytes at an offset far past the end; Make must
    // survive and Model must not.
    t.Ascii(0, tagMake, "Maker").RawEntry(0, tagModel, fmtAscii, 100, 0x7FFFFFF0);
    add("a value outside the file", t, true);
  }
  {
    TTiffBuilder t(false);
    // A count of 0x40000000 bytes; the size check below bounds what the block may hold.
    t.Ascii(0, tagMake, "Maker").RawEntry(0, 0x9C9B, fmtByte, 0x40000000, 8);
    add("a value of a gigabyte", t, true);
  }
  {
    TTiffBuilder t(true);
    t.Ascii(0, tagMake, "Maker").RawEntry(0, tagExifOffset, fmtLong, 1, 8);  // the Exif pointer leads back to IFD0
    add("an Exif pointer back to IFD0", t, true);
  }
  {
    TTiffBuilder t(true);
    t.Ascii(0, tagMake, "Maker").RawEntry(0, tagGPSInfo, fmtLong, 1, 0xFFFFFFF0);
    add("a GPS pointer outside the file", t, true);
  }
  {
    TTiffBuilder t(false);
    // CountField claims 0xFFFF entries, 65535 × 12 bytes far past the end; a block is still
    // expected.
    t.Ascii(0, tagMake, "Maker").CountField(0, 0xFFFF);
    add("an entry count far beyond the file", t, true);
  }
  {
    TTiffBuilder t(false);
    // With IFD0 out of reach there is nothing to read, so no block.
    t.Ascii(0, tagMake, "Maker").Ifd0Offset(0x7FFFFFF0);
    add("IFD0 outside the file", t, false);
  }
  {
    TTiffBuilder t(false);
    // Type 0x4242 is no known format, so its size is unknown and the entry must go.
    t.Ascii(0, tagMake, "Maker").RawEntry(0, tagDateTime, 0x4242, 20, 8);
    add("an unknown type", t, true);
  }
  // Version 43 marks BigTIFF, which this reader does not take.
  cases.push_back({"BigTIFF", Concat({Bytes("II"), {43, 0, 8, 0, 0, 0}, TBytes(32, 0)}), false});
  cases.push_back({"a header alone", Bytes("MM\0*"), false});
  cases.push_back({"nothing", {}, false});

  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TContainerMetadata found = TiffMetadata(c.File);
    // A block is made exactly when the case expects one.
    EXPECT_EQ(!found.Exif.empty(), c.Block);
    if (found.Exif.empty()) continue;
    // The block may exceed the file by at most 64 bytes, so hostile counts or offsets cannot swell
    // it.
    EXPECT_LE(found.Exif.size(), c.File.size() + 64) << "nothing but what the file holds";
    TimgData reader(0);
    EXPECT_TRUE(reader.ProcessExifBlock(found.Exif));
    const TByteReader r(found.Exif, found.Exif[0] == 'M' ? TByteOrder::BigEndian : TByteOrder::LittleEndian);
    const TReadDirectory ifd0 = ReadDirectory(found.Exif, r.U32(4));
    // Every hostile entry above is left out of the copied IFD0.
    EXPECT_FALSE(ifd0.count(tagModel) || ifd0.count(0x9C9B) || ifd0.count(tagGPSInfo) || ifd0.count(tagDateTime));
  }
}

// --- PNG ------------------------------------------------------------------------------------

TBytes Chunk(std::string_view type, const TBytes& data, bool rightCrc = true) {
  // A PNG chunk: four-byte big-endian length, four-byte type, data, CRC.
  TBytes chunk = Concat({{std::uint8_t(data.size() >> 24), std::uint8_t(data.size() >> 16),
                          std::uint8_t(data.size() >> 8), std::uint8_t(data.size())},
                         Bytes(type), data});
  // The CRC covers type and data but not the length, hence the skip of 4.
  uLong crc = crc32(0L, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
  // Flipping the low bit gives a wrong CRC for the damaged cases.
  if (!rightCrc) crc ^= 1;
  return Concat({chunk, {std::uint8_t(crc >> 24), std::uint8_t(crc >> 16), std::uint8_t(crc >> 8), std::uint8_t(crc)}});
}

TBytes Deflated(const TBytes& bytes) {
  // compressBound gives the worst-case size; compress lowers size to the real length, which the
  // resize keeps.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  TBytes out(size);
  compress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()));
  out.resize(size);
  return out;
}

TEST(PngMetadata, TheFirstGoodChunksAreTaken) {
  const TBytes signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const TBytes ihdr = Chunk("IHDR", TBytes(13, 1)), idat = Chunk("IDAT", {1, 2, 3}), iend = Chunk("IEND", {});
  const TBytes exif = TTiffBuilder(true).Ascii(0, tagMake, "Maker").Build();
  const TBytes other = TTiffBuilder(false).Ascii(0, tagMake, "Other").Build();
  const TBytes profile(3000, 'p');
  const TBytes deflated = Deflated(profile);
  // iCCP data: profile name, NUL separator, compression method 0, then the zlib stream.
  const TBytes iccp = Chunk("iCCP", Concat({Bytes("ICC profile"), {0, 0}, deflated}));
  const TBytes cutExif = [&] {
    TBytes b = Concat({signature, ihdr, Chunk("eXIf", exif)});
    // Dropping 5 bytes removes the CRC and the last data byte, so the chunk runs past the end.
    b.resize(b.size() - 5);
    return b;
  }();
  // Per the cases, eXIf counts before or after IDAT but iCCP only before it, the first eXIf wins,
  // a bad CRC ends the read with no later chunk taken, and nothing after IEND counts.
  struct TCase {
    const char* Name;
    TBytes File;
    TBytes Exif, Profile;
  } cases[] = {
      {"both before the image data", Concat({signature, ihdr, iccp, Chunk("eXIf", exif), idat, iend}), exif, profile},
      {"eXIf after the image data", Concat({signature, ihdr, iccp, idat, Chunk("eXIf", exif), iend}), exif, profile},
      {"iCCP after the image data", Concat({signature, ihdr, idat, iccp, iend}), {}, {}},
      {"two eXIf", Concat({signature, ihdr, Chunk("eXIf", exif), Chunk("eXIf", other), idat, iend}), exif, {}},
      {"a wrong CRC, then another", Concat({signature, ihdr, Chunk("eXIf", exif, false), Chunk("eXIf", other), iend}),
       {}, {}},
      {"after IEND", Concat({signature, ihdr, idat, iend, Chunk("eXIf", exif)}), {}, {}},
      {"cut inside the eXIf", cutExif, {}, {}},
      {"a length beyond 2^31", Concat({signature, ihdr, {0x80, 0, 0, 0}, Bytes("eXIf"), exif}), {}, {}},
      {"no signature", Concat({ihdr, Chunk("eXIf", exif)}), {}, {}},
      {"an iCCP without its name", Concat({signature, Chunk("iCCP", Concat({{0, 0}, deflated}))}), {}, {}},
      {"an iCCP of another compression method", Concat({signature, Chunk("iCCP", Concat({Bytes("x"), {0, 1}, deflated}))}),
       {}, {}},
      {"an iCCP cut short",
       Concat({signature, Chunk("iCCP", Concat({Bytes("x"), {0, 0}, TBytes(deflated.begin(), deflated.end() - 4)}))}),
       {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TContainerMetadata found = ReadPngMetadata(TByteSource(c.File));
    EXPECT_EQ(found.Exif, c.Exif);
    EXPECT_EQ(found.IccProfile, c.Profile);
  }
}

// A profile that inflates beyond the limit is passed over, without taking more memory than that.
TEST(PngMetadata, AProfileThatInflatesBeyondTheLimitIsNone) {
  const TBytes zeros(kMaxContainerProfile + 1, 0);
  // InflateIccpChunk takes a chunk's data (name, NUL, method, stream), not the whole chunk.
  EXPECT_TRUE(InflateIccpChunk(Concat({Bytes("x"), {0, 0}, Deflated(zeros)})).empty());
  const TBytes fits(kMaxContainerProfile, 0);
  // A profile of exactly the limit is kept, so the bound is inclusive.
  EXPECT_EQ(InflateIccpChunk(Concat({Bytes("x"), {0, 0}, Deflated(fits)})).size(), kMaxContainerProfile);
}

// --- WebP -----------------------------------------------------------------------------------

TBytes RiffChunk(std::string_view type, const TBytes& data) {
  // A RIFF chunk: fourcc, little-endian size, data, and a pad byte when the size is odd; the size
  // field leaves the pad out.
  TBytes chunk = Concat({Bytes(type), {std::uint8_t(data.size()), std::uint8_t(data.size() >> 8),
                                       std::uint8_t(data.size() >> 16), std::uint8_t(data.size() >> 24)},
                         data});
  if (data.size() % 2 != 0) chunk.push_back(0);
  return chunk;
}

TBytes Riff(const TBytes& chunks, std::int64_t sizeChange = 0) {
  // The RIFF size counts "WEBP" plus the chunks, hence +4; e.g. 40 bytes of chunks give 44.
  // sizeChange shrinks it below the content.
  const auto size = static_cast<std::uint32_t>(static_cast<std::int64_t>(chunks.size()) + 4 + sizeChange);
  return Concat({Bytes("RIFF"), {std::uint8_t(size), std::uint8_t(size >> 8), std::uint8_t(size >> 16),
                                 std::uint8_t(size >> 24)},
                 Bytes("WEBP"), chunks});
}

TEST(WebpMetadata, TheFirstChunksInsideTheRiffSizeAreTaken) {
  // The reader must return the payload without the pad byte RiffChunk adds.
  const TBytes exif = Concat({TTiffBuilder(false).Ascii(0, tagMake, "Odd").Build(), {0}});  // an odd size
  const TBytes profile(501, 'p');
  const TBytes vp8x = RiffChunk("VP8X", TBytes(10, 0)), image = RiffChunk("VP8 ", TBytes(33, 7));
  // Per the cases, the first ICCP and EXIF are taken wherever they sit, nothing past the declared
  // RIFF end counts, and a RIFF of another form type yields nothing.
  struct TCase {
    const char* Name;
    TBytes File;
    TBytes Exif, Profile;
  } cases[] = {
      {"extended file", Riff(Concat({vp8x, RiffChunk("ICCP", profile), image, RiffChunk("EXIF", exif)})), exif, profile},
      {"two of each", Riff(Concat({RiffChunk("ICCP", profile), RiffChunk("ICCP", {1}), RiffChunk("EXIF", exif),
                                   RiffChunk("EXIF", {2})})),
       exif, profile},
      {"EXIF beyond the RIFF size", Riff(Concat({vp8x, image, RiffChunk("EXIF", exif)}), -static_cast<std::int64_t>(exif.size())),
       {}, {}},
      {"a chunk size beyond the file", Riff(Concat({vp8x, Bytes("EXIF"), {0xFF, 0xFF, 0xFF, 0x7F}, exif})), {}, {}},
      {"no WEBP", Concat({Bytes("RIFF"), {0, 0, 0, 0}, Bytes("WAVE"), RiffChunk("EXIF", exif)}), {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TContainerMetadata found = ReadWebpMetadata(TByteSource(c.File));
    EXPECT_EQ(found.Exif, c.Exif);
    EXPECT_EQ(found.IccProfile, c.Profile);
  }
}

// --- HEIF -----------------------------------------------------------------------------------

TEST(HeifExifItem, TheOffsetLeadsToTheTiffHeader) {
  // A TIFF with no entries, as the item's payload.
  const TBytes tiff = TTiffBuilder(true).Build();
  // An Exif item: a four-byte big-endian offset, counted from just after it, to the TIFF header;
  // e.g. 6 skips "Exif\0\0".
  const struct {
    const char* Name;
    TBytes Item;
    TBytes Block;
  } cases[] = {
      {"offset 0", Concat({{0, 0, 0, 0}, tiff}), tiff},
      {"offset 6, past Exif\\0\\0", Concat({{0, 0, 0, 6}, Bytes(std::string_view("Exif\0\0", 6)), tiff}), tiff},
      {"offset to the end", Concat({{0, 0, 0, 2}, {1, 2}}), {}},
      {"offset beyond the end", Concat({{0, 0, 0, 3}, {1, 2}}), {}},
      {"offset of 4 GB", Concat({{0xFF, 0xFF, 0xFF, 0xFF}, tiff}), {}},
      {"no offset", {0, 0, 0}, {}},
  };
  for (const auto& c : cases) {
    // The result views the item's bytes, empty when the offset leaves nothing or the four bytes
    // are missing.
    const std::span<const std::uint8_t> block = ExifOfHeifItem(c.Item);
    EXPECT_EQ(TBytes(block.begin(), block.end()), c.Block) << c.Name;
  }
}

}  // namespace
}  // namespace ql::test
