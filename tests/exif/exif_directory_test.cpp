// The EXIF directory walk: what it records from which entries, how it reads numbers, and how
// it ends on broken offsets, loops and fan-outs.
#include <functional>

#include "exif/reader_fixture.h"

namespace ql::test {
namespace {

// Byte orders for TTiffBuilder: false builds a little-endian (II) block, true a big-endian (MM)
// one.
constexpr bool II = false;
constexpr bool MM = true;

// What one case expects: Process's result, the width and height, and the positions recorded for
// them and for the three dates, where 0 means nothing recorded. Positions count from the section's
// two length bytes, so "Exif" starts at 2 and the TIFF header at 8.
struct TRecorded {
  bool result = true;
  std::int32_t width = 0, height = 0, widthPos = 0, heightPos = 0;
  std::int32_t dateTimePos = 0, originalPos = 0, digitizedPos = 0;
};

struct TDirCase {
  const char* name;
  // Builds the block and says what the walk records from it.
  std::function<TRecorded(TTiffBuilder&)> make;
  bool bigEndian = false;
};

// Built once, on the first call, as a function-local static; each case writes only into the
// builder it is handed.
const std::vector<TDirCase>& DirCases() {
  static const std::vector<TDirCase> cases = {
      {"II: ExifImageWidth and ExifImageLength as SHORT in the EXIF directory",
       [](TTiffBuilder& t) {
         const int exif = t.AddDirectory();
         t.Ascii(0, tagDateTime, "2005:06:07 12:34:56").Pointer(0, tagExifOffset, exif);
         t.Short(exif, tagExifImageWidth, 3072).Short(exif, tagExifImageLength, 2304);
         // Widths and heights are recorded at their entry's 4-byte value field. The date is
         // recorded where its 20 bytes of text lie, which ValuePos gives.
         return TRecorded{true, 3072, 2304, t.ValueFieldPos(exif, 0), t.ValueFieldPos(exif, 1), t.ValuePos(0, 0)};
       }},
      {"MM: the same as LONG",
       [](TTiffBuilder& t) {
         const int exif = t.AddDirectory();
         t.Ascii(0, tagDateTime, "2005:06:07 12:34:56").Pointer(0, tagExifOffset, exif);
         t.Long(exif, tagExifImageWidth, 3072).Long(exif, tagExifImageLength, 2304);
         return TRecorded{true, 3072, 2304, t.ValueFieldPos(exif, 0), t.ValueFieldPos(exif, 1), t.ValuePos(0, 0)};
       },
       MM},
      {"an IFD0 offset of 0 starts the walk at position 16",
       [](TTiffBuilder& t) {
         t.Ifd0Offset(0).Short(0, tagImageWidth, 640);
         // An offset of 0 is taken as 8, right after the TIFF header, so IFD0 lies at 8 + 8 = 16.
         // The width's value field is then at 16 + 2 (entry count) + 8 (tag, format, count) = 26.
         return TRecorded{true, 640, 0, 16 + 2 + 8};
       }},
      {"a RATIONAL width 6144/2 gives 3072",
       [](TTiffBuilder& t) {
         t.Rational(0, tagImageWidth, 6144, 2);
         // 6144 / 2 = 3072, and the recorded position is still the entry's value field, not where
         // the two numbers lie.
         return TRecorded{true, 3072, 0, t.ValueFieldPos(0, 0)};
       }},
      {"an UNDEFINED width gives 0",
       [](TTiffBuilder& t) {
         t.Entry(0, tagImageWidth, fmtUndefined, 4, {0x00, 0x0C, 0, 0});
         return TRecorded{true, 0, 0, t.ValueFieldPos(0, 0)};
       }},
      {"the EXIF directory's dimensions replace IFD0's, standing after them",
       [](TTiffBuilder& t) {
         const int exif = t.AddDirectory();
         t.Short(0, tagImageWidth, 4000).Short(0, tagImageLength, 3000).Pointer(0, tagExifOffset, exif);
         t.Short(exif, tagExifImageWidth, 3072).Short(exif, tagExifImageLength, 2304);
         // A sub-directory is walked where its pointer stands, so the Exif values, read after
         // IFD0's, replace them.
         return TRecorded{true, 3072, 2304, t.ValueFieldPos(exif, 0), t.ValueFieldPos(exif, 1)};
       }},
      {"a later entry wins in whichever directory it stands",
       [](TTiffBuilder& t) {
         const int exif = t.AddDirectory();
         t.Pointer(0, tagExifOffset, exif).Short(0, tagImageWidth, 160).Short(0, tagImageLength, 120);
         t.Short(exif, tagExifImageWidth, 3072).Short(exif, tagExifImageLength, 2304);
         // Here the pointer stands first, so IFD0's 160 and 120, read after the sub-walk, win;
         // they are entries 1 and 2, after the pointer at 0.
         return TRecorded{true, 160, 120, t.ValueFieldPos(0, 1), t.ValueFieldPos(0, 2)};
       }},
      {"a SubIFDs pointer outside the block ends only that sub-walk",
       [](TTiffBuilder& t) {
         // The raw offset 0x7000 lies far past the block's end, and the width after it is still
         // read.
         t.RawEntry(0, tagSubIFDs, fmtLong, 1, 0x7000).Short(0, tagImageWidth, 100);
         return TRecorded{true, 100, 0, t.ValueFieldPos(0, 1)};
       }},
      {"a pointer that wraps to a negative position ends only that sub-walk",
       [](TTiffBuilder& t) {
         t.RawEntry(0, tagExifOffset, fmtLong, 1, 0xFFFFFF00).Short(0, tagImageLength, 99);
         // 8 + 0xFFFFFF00 taken as a signed 32-bit position is negative; the walk skips it and
         // goes on to the height.
         return TRecorded{true, 0, 99, 0, t.ValueFieldPos(0, 1)};
       }},
      {"a pointer that wraps past 2^32 to the section's head ends only that sub-walk",
       [](TTiffBuilder& t) {
         // 8 + 0xFFFFFFFA is position 2, where "Ex" reads as 30789 entries.
         t.RawEntry(0, tagExifOffset, fmtLong, 1, 0xFFFFFFFA).Short(0, tagImageLength, 98);
         return TRecorded{true, 0, 98, 0, t.ValueFieldPos(0, 1)};
       }},
      {"of several SubIFDs pointers only the first is followed",
       [](TTiffBuilder& t) {
         const int a = t.AddDirectory(), b = t.AddDirectory();
         t.Pointers(0, tagSubIFDs, {a, b});
         t.Short(a, tagImageWidth, 11);
         t.Short(b, tagImageLength, 22);
         // Directory b is reached only through the second value, so it is never walked and its
         // height stays 0.
         return TRecorded{true, 11, 0, t.ValueFieldPos(a, 0)};
       }},
      {"the GPS and interoperability directories are walked",
       [](TTiffBuilder& t) {
         const int gps = t.AddDirectory(), exif = t.AddDirectory(), interop = t.AddDirectory();
         t.Pointer(0, tagExifOffset, exif).Pointer(0, tagGPSInfo, gps);
         t.Pointer(exif, tagInteropOffset, interop);
         t.Short(gps, tagImageWidth, 7);
         t.Short(interop, tagImageLength, 8);
         // GPS is entered from IFD0 and interop from the Exif directory, and any tag in them is
         // read, even a width or a height.
         return TRecorded{true, 7, 8, t.ValueFieldPos(gps, 0), t.ValueFieldPos(interop, 0)};
       }},
      {"IFD0 promising more entries than the block holds records nothing",
       [](TTiffBuilder& t) {
         t.Short(0, tagImageWidth, 100).Ascii(0, tagDateTime, "2005:06:07 12:34:56").CountField(0, 500);
         // 500 entries of 12 bytes run past the block, so IFD0 is refused as a whole and nothing
         // is recorded, yet Process still returns true, unlike with a bad IFD0 offset.
         return TRecorded{};
       }},
      {"an oversized sub-directory contributes nothing; its parent goes on",
       [](TTiffBuilder& t) {
         const int exif = t.AddDirectory();
         t.Pointer(0, tagExifOffset, exif).Short(0, tagImageLength, 5);
         t.Short(exif, tagExifImageWidth, 3072).CountField(exif, 4000);
         // The Exif directory's 4000 entries do not fit, so its width is dropped, while IFD0's
         // height after the pointer is still read.
         return TRecorded{true, 0, 5, 0, t.ValueFieldPos(0, 1)};
       }},
      {"an IFD0 offset outside the block fails the walk",
       [](TTiffBuilder& t) {
         t.Ifd0Offset(0x10000).Short(0, tagImageWidth, 100);
         // Here Process returns false, though the reader still holds an EXIF block and an
         // ImageInfo.
         return TRecorded{false};
       }},
      {"an IFD0 offset that wraps to a negative position fails the walk",
       [](TTiffBuilder& t) {
         t.Ifd0Offset(0xFFFFFF00).Short(0, tagImageWidth, 100);
         return TRecorded{false};
       }},
      {"an entry of format code 13, or of count 0, is passed over",
       [](TTiffBuilder& t) {
         // TIFF defines format codes 1 to 12, so 13 is unknown, and the count-0 SHORT has no
         // value; only the first entry's 100 is taken.
         t.Short(0, tagImageWidth, 100).RawEntry(0, tagImageWidth, 13, 1, 0x0C00).Entry(0, tagImageWidth, fmtShort, 0, {});
         return TRecorded{true, 100, 0, t.ValueFieldPos(0, 0)};
       }},
      {"a DateTime in IFD1 is not seen",
       [](TTiffBuilder& t) {
         const int ifd1 = t.AddDirectory();
         t.Short(0, tagImageWidth, 100).Next(0, ifd1);
         t.Ascii(ifd1, tagDateTime, "2005:06:07 12:34:56");
         // IFD1 is reached only through IFD0's next link, and its date is not recorded.
         return TRecorded{true, 100, 0, t.ValueFieldPos(0, 0)};
       }},
      {"a directory pointing to itself is walked once, and leaves the walk to the others",
       [](TTiffBuilder& t) {
         const int exif = t.AddDirectory(), gps = t.AddDirectory();
         t.Pointer(0, tagExifOffset, exif).Pointer(0, tagGPSInfo, gps);
         t.Short(exif, tagExifImageWidth, 3072);
         for (int i = 0; i < 3; ++i) t.Pointer(exif, tagInteropOffset, exif);
         t.Short(exif, tagExifImageLength, 2304);
         t.Ascii(gps, tagDateTime, "2005:06:07 12:34:56");
         // Entries 1 to 3 of the Exif directory point to itself and are skipped. Its height at
         // entry 4 is still read, and the GPS directory's date after it is recorded.
         return TRecorded{true, 3072, 2304, t.ValueFieldPos(exif, 0), t.ValueFieldPos(exif, 4), t.ValuePos(gps, 0)};
       }},
      {"a directory pointing back to IFD0 is not entered again",
       [](TTiffBuilder& t) {
         const int exif = t.AddDirectory();
         t.Short(0, tagImageWidth, 1).Pointer(0, tagExifOffset, exif);
         t.Pointer(exif, tagInteropOffset, 0).Short(exif, tagExifImageWidth, 3072);
         // The Exif directory's pointer back to IFD0 is skipped, and its width of 3072 replaces
         // IFD0's 1.
         return TRecorded{true, 3072, 0, t.ValueFieldPos(exif, 1)};
       }},
      {"a value wholly outside the block gives 0; the field is still recorded",
       [](TTiffBuilder& t) {
         t.RawEntry(0, tagImageWidth, fmtRational, 1, 0x7000);
         // The RATIONAL's 8 bytes at 8 + 0x7000 lie beyond the block, so the width reads 0 but
         // keeps its position.
         return TRecorded{true, 0, 0, t.ValueFieldPos(0, 0)};
       }},
      {"a date whose value lies outside the block is recorded",
       [](TTiffBuilder& t) {
         t.RawEntry(0, tagDateTime, fmtAscii, 20, 0x7000).RawEntry(0, tagDateTimeOriginal, fmtAscii, 20, 0x80000000);
         // Dates are recorded by position without being read: 8 + 0x7000, and 8 + 0x80000000,
         // which is negative as a signed 32-bit number.
         return TRecorded{true, 0, 0, 0, 0, 8 + 0x7000, static_cast<std::int32_t>(0x80000008u)};
       }},
  };
  return cases;
}

// Uses TReaderTest's reader and its Process, which reads a built JPEG into that reader.
class ExifDirectoryTest : public TReaderTest {};

TEST_F(ExifDirectoryTest, WhatTheWalkRecords) {
  for (const TDirCase& c : DirCases()) {
    SCOPED_TRACE(c.name);
    TTiffBuilder tiff(c.bigEndian);
    const TRecorded want = c.make(tiff);
    // Each case gets a JPEG of the Exif block, a quantisation table and a scan.
    EXPECT_EQ(Process(TJpegBuilder().Exif(tiff).Dqt().Scan()), want.result);
    // Every case leaves an EXIF block and an ImageInfo behind, the refused IFD0 offsets included.
    ASSERT_TRUE(reader.HasEXIF());
    ASSERT_NE(reader.ImageInfo, nullptr);
    const TImageInfo& info = *reader.ImageInfo;
    EXPECT_EQ(reader.BigEndian, c.bigEndian);
    EXPECT_EQ(info.Width, want.width);
    EXPECT_EQ(info.Height, want.height);
    EXPECT_EQ(info.WidthPos, want.widthPos);
    EXPECT_EQ(info.HeightPos, want.heightPos);
    EXPECT_EQ(info.DateTimePos, want.dateTimePos);
    EXPECT_EQ(info.DateTimeOriginalPos, want.originalPos);
    EXPECT_EQ(info.DateTimeDigitizedPos, want.digitizedPos);
  }
}

// Byte 6 of the payload, after "Exif\0\0", starts the byte order mark. With XX there the block
// still counts as EXIF and the read succeeds, but no entry is read.
TEST_F(ExifDirectoryTest, ByteOrderMarkOfOtherLettersRecordsNothing) {
  TTiffBuilder tiff(II);
  tiff.Short(0, tagImageWidth, 100).Ascii(0, tagDateTime, "2005:06:07 12:34:56");
  TBytes payload = tiff.ExifPayload();
  payload[6] = 'X';  // "XX" where "II" stood
  payload[7] = 'X';
  EXPECT_TRUE(Process(TJpegBuilder().Segment(0xE1, payload).Scan()));
  EXPECT_TRUE(reader.HasEXIF());
  EXPECT_EQ(reader.ImageInfo->Width, 0);
  EXPECT_EQ(reader.ImageInfo->DateTimePos, 0);
}

struct TNumberCase {
  const char* name;
  bool bigEndian;
  std::uint16_t format;
  std::uint32_t count;
  TBytes value;  // in the block's byte order
  std::int32_t width;
};

TEST_F(ExifDirectoryTest, NumbersOfEachFormat) {
  // Signed BYTE and SHORT keep their bit pattern, while SLONG keeps its sign. Fractions round to
  // the nearest whole number, with halves going to the even one (5/2 gives 2, 7/2 gives 4). A
  // value that is NaN, infinite or beyond 32 bits gives 0. A longer run of bytes keeps its low 32
  // bits, so big-endian bytes 1 to 9 give 0x06070809.
  const TNumberCase cases[] = {
      {"BYTE", II, fmtByte, 1, {200}, 200},
      {"SBYTE -1 reads as its bit pattern", II, fmtSByte, 1, {0xFF}, 255},
      {"SHORT II", II, fmtShort, 1, {0x00, 0x0C}, 3072},
      {"SHORT MM", MM, fmtShort, 1, {0x0C, 0x00}, 3072},
      {"SSHORT -1 reads as its bit pattern", II, fmtSShort, 1, {0xFF, 0xFF}, 65535},
      {"LONG MM", MM, fmtLong, 1, {0, 0, 0x0C, 0}, 3072},
      {"SLONG -1", II, fmtSLong, 1, {0xFF, 0xFF, 0xFF, 0xFF}, -1},
      {"9 BYTEs keep the low 32 bits", MM, fmtByte, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0x06070809},
      {"RATIONAL 6144/2", MM, fmtRational, 1, {0, 0, 0x18, 0, 0, 0, 0, 2}, 3072},
      {"RATIONAL 5/2: a half goes to the even 2", II, fmtRational, 1, {5, 0, 0, 0, 2, 0, 0, 0}, 2},
      {"RATIONAL 7/2: a half goes to the even 4", II, fmtRational, 1, {7, 0, 0, 0, 2, 0, 0, 0}, 4},
      {"RATIONAL with denominator 0", II, fmtRational, 1, {7, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"SRATIONAL -6144/-2", MM, fmtSRational, 1, {0xFF, 0xFF, 0xE8, 0, 0xFF, 0xFF, 0xFF, 0xFE}, 3072},
      {"SRATIONAL -2^31/-1 does not fit in 32 bits", MM, fmtSRational, 1, {0x80, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 0},
      {"FLOAT 3072.0 II", II, fmtFloat, 1, {0x00, 0x00, 0x40, 0x45}, 3072},
      {"FLOAT 3072.0 MM", MM, fmtFloat, 1, {0x45, 0x40, 0x00, 0x00}, 3072},
      {"FLOAT NaN", II, fmtFloat, 1, {0x00, 0x00, 0xC0, 0x7F}, 0},
      {"FLOAT 1e20 does not fit in 32 bits", II, fmtFloat, 1, {0xEC, 0x78, 0xAD, 0x60}, 0},
      {"DOUBLE 2304.0 MM", MM, fmtDouble, 1, {0x40, 0xA2, 0, 0, 0, 0, 0, 0}, 2304},
      {"DOUBLE 2.5 II goes to the even 2", II, fmtDouble, 1, {0, 0, 0, 0, 0, 0, 0x04, 0x40}, 2},
      {"DOUBLE infinity", MM, fmtDouble, 1, {0x7F, 0xF0, 0, 0, 0, 0, 0, 0}, 0},
      {"ASCII carries no number", II, fmtAscii, 4, {'1', '2', '3', 0}, 0},
  };
  // Each case is a lone width entry in IFD0, so Width shows how the value was read; the value
  // bytes are already in the block's order.
  for (const TNumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTiffBuilder tiff(c.bigEndian);
    tiff.Entry(0, tagImageWidth, c.format, c.count, c.value);
    ASSERT_TRUE(Process(TJpegBuilder().Exif(tiff).Scan()));
    EXPECT_EQ(reader.ImageInfo->Width, c.width);
  }
}

// A chain IFD0 -> D1 -> ... -> D8: the walk goes 8 directories deep, IFD0 counted.
TEST_F(ExifDirectoryTest, SubWalkDepthIsCapped) {
  TTiffBuilder tiff(MM);
  // AddDirectory returns the new index d, and the pointer goes into the directory before it,
  // making the chain 0, 1, ..., 8.
  for (int d = 1; d <= 8; ++d) tiff.Pointer(tiff.AddDirectory() - 1, tagExifOffset, d);
  tiff.Ascii(7, tagDateTimeOriginal, "2005:06:07 12:34:56");  // the eighth directory
  tiff.Ascii(8, tagDateTime, "2006:06:07 12:34:56");          // the ninth
  ASSERT_TRUE(Process(TJpegBuilder().Exif(tiff).Scan()));
  // Directory 7's date is its entry 1, after the pointer to 8. Directory 8, the ninth, lies past
  // the cap, so DateTime stays unrecorded.
  EXPECT_EQ(reader.ImageInfo->DateTimeOriginalPos, tiff.ValuePos(7, 1));
  EXPECT_EQ(reader.ImageInfo->DateTimePos, 0);
}

// Pointers fanning out to the same directory: at most 64 directories are entered for one block.
TEST_F(ExifDirectoryTest, DirectoriesEnteredPerBlockAreCapped) {
  for (const int repeats : {62, 63}) {
    SCOPED_TRACE(repeats);
    TTiffBuilder tiff(II);
    const int empty = tiff.AddDirectory(), dated = tiff.AddDirectory();
    // The same empty directory is entered once for each pointer, and each entry counts towards the
    // cap.
    for (int i = 0; i < repeats; ++i) tiff.Pointer(0, tagExifOffset, empty);
    tiff.Pointer(0, tagExifOffset, dated);
    tiff.Ascii(dated, tagDateTime, "2005:06:07 12:34:56");
    ASSERT_TRUE(Process(TJpegBuilder().Exif(tiff).Scan()));
    // IFD0 and the repeats make 63 or 64 directories; the dated one is the 64th or the 65th.
    EXPECT_EQ(reader.ImageInfo->DateTimePos, repeats == 62 ? tiff.ValuePos(dated, 0) : 0);
  }
}

// Eight levels of 40 pointers each to the next level would be 40^7 walks without the cap.
TEST_F(ExifDirectoryTest, FanOutEndsQuickly) {
  TTiffBuilder tiff(II);
  for (int level = 1; level < 8; ++level) {
    const int next = tiff.AddDirectory();
    // Each of the 40 entries is a SubIFDs pointer of its own, so each is followed, unlike the
    // values of a single entry.
    for (int i = 0; i < 40; ++i) tiff.Pointer(next - 1, tagSubIFDs, next);
  }
  // IFD0's width stands after its 40 pointers, and reading it shows the cap ends only the
  // sub-walks.
  tiff.Short(0, tagImageWidth, 10);
  EXPECT_TRUE(Process(TJpegBuilder().Exif(tiff).Scan()));
  EXPECT_EQ(reader.ImageInfo->Width, 10);
}

// tEndInd reads and writes 16- and 32-bit numbers in the buffer it is given, in the order
// BigEndian sets; little-endian bytes 12 34 give 0x3412. Reads past either end throw
// TExifReadError, and writes there return false.
TEST(EndIndTest, ReadsAndWritesInBothOrdersWithinBounds) {
  tEndInd b;
  TByteString first = {0x12, 0x34, 0x56, 0x78, 0x9A};
  b.SetDataBuff(first);
  EXPECT_EQ(b.Get16u(0), 0x3412);
  // Bytes 1 to 4 are 34 56 78 9A, read low byte first.
  EXPECT_EQ(b.Get32u(1), 0x9A785634u);
  b.BigEndian = true;
  EXPECT_EQ(b.Get16u(3), 0x789A);
  EXPECT_EQ(b.Get32u(0), 0x12345678u);
  TByteString second = {0xFF, 0xFF, 0xFF, 0xFE};
  b.SetDataBuff(second);
  EXPECT_EQ(b.Get32s(0), -2);
  // In the 4-byte buffer a 32-bit read fits only at 0. At 3 or 4 it would reach past the end, and
  // -1 and the extremes lie outside.
  for (const std::int32_t pos : {-1, 3, 4, INT32_MIN, INT32_MAX}) {
    EXPECT_THROW(b.Get32u(pos), TExifReadError) << pos;
  }
  EXPECT_THROW(b.Get16u(3), TExifReadError);

  TByteString bytes(6, 0);
  // 0x12345 keeps its low 16 bits, written big-endian as 23 45, and -2 is written as FF FF FF FE.
  EXPECT_TRUE(b.WriteInt16(bytes, 0x12345, 0));
  EXPECT_TRUE(b.WriteInt32(bytes, -2, 2));
  EXPECT_EQ(bytes, (TByteString{0x23, 0x45, 0xFF, 0xFF, 0xFF, 0xFE}));
  b.BigEndian = false;
  EXPECT_TRUE(b.WriteInt16(bytes, 800, 4));
  EXPECT_EQ(bytes[4], 0x20);
  EXPECT_EQ(bytes[5], 0x03);
  // A 32-bit write at 3 of 6 bytes needs bytes 3 to 6, so it is refused and leaves the buffer as
  // it was.
  EXPECT_FALSE(b.WriteInt32(bytes, 1, 3));
  EXPECT_FALSE(b.WriteInt16(bytes, 1, -1));
  EXPECT_EQ(bytes, (TByteString{0x23, 0x45, 0xFF, 0xFF, 0x20, 0x03}));
}

}  // namespace
}  // namespace ql::test

namespace ql::test {
namespace {

// IFD0's orientation counts only as one SHORT of 1 to 8 in IFD0 itself; anything else is 1.
TEST_F(ExifDirectoryTest, OrientationIsOneShortOfOneToEightInIfd0) {
  struct TCase {
    const char* Name;
    std::uint16_t Format;
    std::uint32_t Count;
    std::uint16_t Value;
    bool InExifDirectory;
    int Expected;
  };
  const TCase cases[] = {
      {"6", fmtShort, 1, 6, false, 6},
      {"8", fmtShort, 1, 8, false, 8},
      {"0", fmtShort, 1, 0, false, 1},
      {"9", fmtShort, 1, 9, false, 1},
      {"a LONG", fmtLong, 1, 6, false, 1},
      {"two values", fmtShort, 2, 6, false, 1},
      {"in the Exif directory", fmtShort, 1, 6, true, 1},
  };
  for (const bool bigEndian : {false, true}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (bigEndian ? " MM" : " II"));
      TTiffBuilder tiff(bigEndian);
      const int exif = tiff.AddDirectory();
      tiff.Pointer(0, tagExifOffset, exif);
      // A SHORT value holds the number twice, so the two-values case has 6 in both and is refused
      // only for its count; a LONG gets the number as 4 bytes.
      const TBytes value = c.Format == fmtLong ? tiff.U32(c.Value) : Concat({tiff.U16(c.Value), tiff.U16(c.Value)});
      tiff.Entry(c.InExifDirectory ? exif : 0, tagOrientation, c.Format, c.Count,
                 c.Format == fmtLong ? value : TBytes(value.begin(), value.begin() + 2 * c.Count));
      ASSERT_TRUE(Process(TJpegBuilder().Exif(tiff).Scan()));
      EXPECT_EQ(reader.ImageInfo->Orientation, c.Expected);
    }
  }
}

}  // namespace
}  // namespace ql::test
