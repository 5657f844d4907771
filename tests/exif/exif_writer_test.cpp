// The carry-over writer: the dimension patch, which sections the new file holds, where the
// encoder's output is joined, failures, and real files through libjpeg and exiftool.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "exif/libjpeg_codec.h"
#include "exif/reader_fixture.h"
#include "platform/file_system.h"

namespace ql::test {
namespace {

// What an encoder gives: fixed bytes, or a failure.
class TFakeImage : public IEncodedImage {
 public:
  // Width and height are what the writer is told the new image measures; they are not read from
  // the bytes, so a test can claim any size for the same fixed encoder output.
  TFakeImage(int width, int height, TBytes bytes) : width_(width), height_(height), bytes_(std::move(bytes)) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  std::vector<std::uint8_t> EncodeToMemory() override {
    // Setting fail makes every encode throw TError, so the failure test can check that an encoder
    // error leaves no output file behind.
    if (fail) throw TError("JPEG error #42");
    return bytes_;
  }
  bool fail = false;

 private:
  int width_, height_;
  TBytes bytes_;
};

// A DQT segment with a 65-byte body: a precision/id byte and 64 table entries. Seg adds the marker
// and a length that counts its own two bytes, so the segment is 69 bytes.
const TBytes kDqt = Seg(0xDB, TBytes(65, 1));
// DQT, then a baseline SOF for one 8-bit component of 16 by 16, a one-component SOS, two entropy
// bytes and the end-of-image marker. Every test that writes at 16 by 16 matches this frame.
const TBytes kImageData = Concat({kDqt, Seg(0xC0, {8, 0, 16, 0, 16, 1, 1, 0x11, 0}), Seg(0xDA, {1, 1, 0, 0, 63, 0}),
                                  {0x12, 0x34, 0xFF, 0xD9}});
// The usual encoder output: start-of-image, a JFIF APP0 of length 16, then the tables.
const TBytes kEncoderJfif = Concat({{0xFF, 0xD8}, Seg(0xE0, Concat({Bytes(std::string_view("JFIF\0", 5)),
                                                                    {1, 1, 0, 0, 1, 0, 1, 0, 0}})),
                                    kImageData});

// The fixture supplies reader, dir and Process. Each write goes to the same out.jpg, so a later
// write replaces an earlier one.
class ExifWriterTest : public TReaderTest {
 protected:
  TBytes Write(IEncodedImage& image) {
    const std::string out = dir / "out.jpg";
    // The file is read back whole, so a test sees exactly what the writer put on disk,
    // start-of-image included.
    reader.WriteEXIFJpeg(image, out, true);
    const std::string text = ReadFile(out);
    return TBytes(text.begin(), text.end());
  }
  TBytes WriteAt(int width, int height) {
    // The encoder bytes never change, so between calls only the claimed size and the reader's
    // state differ.
    TFakeImage image(width, height, kEncoderJfif);
    return Write(image);
  }
};

// The APP1 section written after the start-of-image, from its length field on.
TBytes WrittenApp1(const TBytes& file) {
  // Empty unless an APP1 marker sits right after the two start-of-image bytes. A file that opens
  // with APP0 gives an empty result here.
  if (file.size() < 6 || file[2] != 0xFF || file[3] != 0xE1) return {};
  // The big-endian length counts its own two bytes; for example, 0x01 0x2C gives 300. The slice is
  // 300 bytes starting at the length field, which is the same span that reader.ExifSection->Bytes
  // holds in these comparisons.
  const std::size_t length = file[4] * 256u + file[5];
  return TBytes(file.begin() + 4, file.begin() + 4 + static_cast<std::ptrdiff_t>(length));
}

// One patch case: the TIFF byte order and the format given to both EXIF dimension entries.
struct TPatchCase {
  const char* name;
  bool bigEndian;
  std::uint16_t format;  // of both dimensions
};

TEST_F(ExifWriterTest, App1DiffersOnlyInThePatchedValueBytes) {
  // Signed and unsigned, 16- and 32-bit formats, both byte orders. The mix shows that the patch
  // writes the value in the block's own order and width.
  const TPatchCase cases[] = {
      {"II SHORT", false, fmtShort}, {"MM SHORT", true, fmtShort}, {"II LONG", false, fmtLong}, {"MM LONG", true, fmtLong},
      {"MM SSHORT", true, fmtSShort}, {"II SLONG", false, fmtSLong},
  };
  for (const TPatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTiffBuilder tiff(c.bigEndian);
    // Directory 0 is IFD0. AddDirectory returns the index of the new Exif directory, which entries
    // and positions refer to later.
    const int exif = tiff.AddDirectory();
    // A 2-byte value leaves two bytes of the 4-byte value field unused; this flag decides how many
    // bytes the patch may touch.
    const bool isShort = c.format == fmtShort || c.format == fmtSShort;
    // Two filler bytes after a SHORT show that the rest of the field stays as it was.
    const auto value = [&](std::uint16_t v) {
      // SHORT values are followed by AB CD so that the unused half of the field is not zero. If
      // the writer touched those bytes, the comparison would catch it.
      return isShort ? Concat({tiff.U16(v), {0xAB, 0xCD}}) : tiff.U32(v);
    };
    // IFD0 states the size too; only the pair the walk recorded (the EXIF one) changes.
    tiff.Short(0, tagImageWidth, 3072).Short(0, tagImageLength, 2304).Pointer(0, tagExifOffset, exif);
    tiff.Ascii(exif, tagDateTimeOriginal, "2005:06:07 12:34:56");
    // Entry 0 of the Exif directory is the date, so the width and height are entries 1 and 2,
    // matching the positions taken below.
    tiff.Entry(exif, tagExifImageWidth, c.format, 1, value(3072)).Entry(exif, tagExifImageLength, c.format, 1, value(2304));
    ASSERT_TRUE(Process(TJpegBuilder().Exif(tiff).Dqt().Scan()));
    const TBytes source = reader.ExifSection->Bytes;
    // Positions are offsets within the section bytes, so they index expected directly.
    const std::int32_t widthPos = tiff.ValueFieldPos(exif, 1), heightPos = tiff.ValueFieldPos(exif, 2);

    const TBytes written = WrittenApp1(WriteAt(800, 600));
    // Patching never changes the block's length; if it did, every offset after the change would
    // move.
    ASSERT_EQ(written.size(), source.size());
    TBytes expected = source;
    // Only 2 bytes are written for a SHORT, so the AB CD filler is expected to survive in the
    // written block.
    const TBytes w = isShort ? tiff.U16(800) : tiff.U32(800), h = isShort ? tiff.U16(600) : tiff.U32(600);
    std::copy(w.begin(), w.end(), expected.begin() + widthPos);
    std::copy(h.begin(), h.end(), expected.begin() + heightPos);
    EXPECT_EQ(written, expected);
    // The patch goes into the written copy only; the reader keeps the source's 3072 by 2304.
    EXPECT_EQ(reader.ImageInfo->Width, 3072);  // the source's numbers stay
    EXPECT_EQ(reader.ImageInfo->Height, 2304);

    // A second write for the same reader state gives the same file.
    EXPECT_EQ(WrittenApp1(WriteAt(800, 600)), expected);
    // Written at the source's own size, the block is a byte-for-byte copy of the source's.
    ASSERT_TRUE(Process(TJpegBuilder().Exif(tiff).Dqt().Scan()));
    // The source already holds 3072 by 2304, so patching in the same numbers leaves every byte as
    // it was.
    EXPECT_EQ(WrittenApp1(WriteAt(3072, 2304)), source);
  }
}

TEST_F(ExifWriterTest, OnlyEntriesHoldingOneIntegerArePatched) {
  // Values are in little-endian form, matching the II builder used in the loop.
  const struct {
    const char* name;
    std::uint16_t format;
    std::uint32_t count;
    TBytes value;  // II
  } cases[] = {
      {"RATIONAL: the field holds an offset", fmtRational, 1, {0, 0x18, 0, 0, 2, 0, 0, 0}},
      {"two SHORTs", fmtShort, 2, {0, 0x0C, 0, 0x0C}},
      {"FLOAT", fmtFloat, 1, {0x00, 0x00, 0x40, 0x45}},
      {"BYTE", fmtByte, 1, {200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTiffBuilder tiff(false);
    // Only the width entry takes the odd format; the height stays a plain SHORT that the patch can
    // rewrite.
    tiff.Entry(0, tagImageWidth, c.format, c.count, c.value).Short(0, tagImageLength, 2304);
    ASSERT_TRUE(Process(TJpegBuilder().Exif(tiff).Scan()));
    // A nonzero width shows the reader still found both dimensions, so the width is left alone
    // because of its format or count and not for want of a pair.
    ASSERT_NE(reader.ImageInfo->Width, 0);
    TBytes expected = reader.ExifSection->Bytes;
    const TBytes height = tiff.U16(600);
    // The width entry stays as it was while entry 1, the height, still takes 600. Each entry is
    // judged on its own once both dimensions are present.
    std::copy(height.begin(), height.end(), expected.begin() + tiff.ValueFieldPos(0, 1));
    EXPECT_EQ(WrittenApp1(WriteAt(800, 600)), expected);
  }
}

TEST_F(ExifWriterTest, NoPatchWithoutBothDimensions) {
  TTiffBuilder tiff(true);
  // Only a width is present. Without a height the width is not patched either, and the written
  // block equals the source.
  tiff.Short(0, tagImageWidth, 3072).Ascii(0, tagDateTime, "2005:06:07 12:34:56");
  ASSERT_TRUE(Process(TJpegBuilder().Exif(tiff).Scan()));
  const TBytes source = reader.ExifSection->Bytes;
  EXPECT_EQ(WrittenApp1(WriteAt(800, 600)), source);
}

TEST_F(ExifWriterTest, WhichSectionsTheNewFileHolds) {
  TTiffBuilder tiff(false);
  tiff.Short(0, tagImageWidth, 16).Short(0, tagImageLength, 16);
  const TBytes exif = Seg(0xE1, tiff.ExifPayload());
  // The source's own APP0 differs from the encoder's (version 1.2, density 72), so the expected
  // output shows which of the two is kept.
  const TBytes sourceJfif = Seg(0xE0, Concat({Bytes(std::string_view("JFIF\0", 5)), {1, 2, 0, 0, 72, 0, 72, 0, 0}}));
  const TBytes iptc = Seg(0xED, Bytes("Photoshop 3.0\0 8BIM"));
  const TBytes comment = Seg(0xFE, Bytes(std::string_view("Sunset\0", 7)));
  // kFixedJfifHeader is the APP0 used when the source has no JFIF; its bytes are pinned down after
  // the loop.
  const TBytes fixedJfif(kFixedJfifHeader.begin(), kFixedJfifHeader.end());
  const TBytes soi = {0xFF, 0xD8};
  // The encoder output past its 2-byte start-of-image and its 18-byte APP0: 20 bytes, the offset
  // EncodedImageOffset gives for this layout.
  const TBytes image(kEncoderJfif.begin() + 20, kEncoderJfif.end());
  // An APP2 ICC segment that the first case expects to be dropped.
  const TBytes icc = Seg(0xE2, Bytes("ICC_PROFILE"));

  const struct {
    const char* name;
    TBytes source;
    TBytes written;
  } cases[] = {
      {"EXIF and JFIF: no APP0; other APPn left out", Concat({soi, sourceJfif, icc, exif, kImageData}), Concat({soi, exif, image})},
      {"comment and JFIF: the source's APP0", Concat({soi, sourceJfif, comment, kImageData}),
       Concat({soi, sourceJfif, comment, image})},
      {"comment alone: the fixed JFIF header", Concat({soi, comment, kImageData}), Concat({soi, fixedJfif, comment, image})},
      {"EXIF, IPTC and comment, in that order", Concat({soi, comment, iptc, exif, kImageData}),
       Concat({soi, exif, iptc, comment, image})},
      {"IPTC alone", Concat({soi, iptc, kImageData}), Concat({soi, fixedJfif, iptc, image})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Process(c.source));
    // 16 by 16 matches the frame in kImageData.
    EXPECT_EQ(WriteAt(16, 16), c.written);
    TByteString head;
    // SaveExif returns the length of everything written between the start-of-image and the
    // encoder's image bytes. For the comment-alone case that is the 18-byte fixed JFIF plus the
    // 11-byte comment, 29.
    EXPECT_EQ(reader.SaveExif(head), static_cast<std::int32_t>(c.written.size() - image.size() - 2));
  }
  // An 18-byte APP0 of length 16: "JFIF", version 1.2, units 1 (dots per inch), 0x012C = 300 on
  // both axes, and no thumbnail.
  EXPECT_EQ(fixedJfif, (TBytes{0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 2, 1, 1, 0x2C, 1, 0x2C, 0, 0}));
}

TEST(EncodedImageOffsetTest, WhereTheEncoderOutputIsJoined) {
  const TBytes soi = {0xFF, 0xD8};
  // Seg adds four bytes to its body. These segments therefore take 18, 7, 5 and 4 bytes.
  const TBytes app0 = Seg(0xE0, TBytes(14, 0)), app1 = Seg(0xE1, TBytes(3, 0)), app13 = Seg(0xED, {1}),
               com = Seg(0xFE, {});
  const struct {
    const char* name;
    TBytes encoded;
    // k is the offset at which the encoder output is joined, just after the segments the writer
    // replaces.
    std::size_t k;
  } cases[] = {
      {"start-of-image, JFIF APP0 of length 16, DQT", Concat({soi, app0, kDqt}), 20},
      {"start-of-image and DQT directly", Concat({soi, kDqt}), 2},
      {"APP0, APP1, APP13 and COM, once each", Concat({soi, app0, app1, app13, com, kDqt}), 2 + 18 + 7 + 5 + 4},
      {"a second APP0 stays", Concat({soi, app0, app0, kDqt}), 20},
      {"COM before APP0: the COM only", Concat({soi, com, app0, kDqt}), 6},
      {"the byte before the code is not tested", Concat({soi, {0x00, 0xE0, 0, 2}, kDqt}), 6},
      {"start-of-image only", soi, 2},
  };
  for (const auto& c : cases) {
    // Leading APP0, APP1, APP13 and COM are skipped only in that order and at most once each, so a
    // second APP0, or an APP0 after a COM, stays in the image part. The marker's 0xFF byte is not
    // checked; 00 E0 still counts as an APP0 of length 2, giving 2 + 4 = 6.
    EXPECT_EQ(EncodedImageOffset(c.encoded), c.k) << c.name;
  }
  // Throwing cases: nothing at all, a lone 0xFF, an APP0 cut off inside its length field, and an
  // APP0 claiming 256 bytes while only the DQT follows.
  for (const TBytes& bad : {TBytes{}, TBytes{0xFF}, TBytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00},
                            Concat({soi, {0xFF, 0xE0, 0x01, 0x00}, kDqt})}) {
    EXPECT_THROW(EncodedImageOffset(bad), TError) << bad.size();
  }
}

TEST_F(ExifWriterTest, FailuresLeaveNoFileAndNoPatch) {
  TTiffBuilder tiff(false);
  tiff.Short(0, tagImageWidth, 3072).Short(0, tagImageLength, 2304);
  ASSERT_TRUE(Process(TJpegBuilder().Exif(tiff).Scan()));
  const TBytes source = reader.ExifSection->Bytes;

  // The encoder throws before any bytes exist; neither a new path nor an existing file may be
  // touched.
  TFakeImage failing(800, 600, kEncoderJfif);
  failing.fail = true;
  EXPECT_THROW(reader.WriteEXIFJpeg(failing, dir / "new.jpg", true), TError);
  EXPECT_FALSE(PathExists(dir / "new.jpg"));
  WriteFile(dir / "old.jpg", "old");
  EXPECT_THROW(reader.WriteEXIFJpeg(failing, dir / "old.jpg", true), TError);
  // An existing file keeps its content, so the writer does not truncate the target before the
  // encode succeeds.
  EXPECT_EQ(ReadFile(dir / "old.jpg"), "old");

  // This APP0 claims 16 bytes but only one follows, so the join point cannot be found.
  TFakeImage cutShort(800, 600, {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J'});
  EXPECT_THROW(reader.WriteEXIFJpeg(cutShort, dir / "new.jpg", true), TError);
  EXPECT_FALSE(PathExists(dir / "new.jpg"));
  // A failed write leaves the reader's section bytes unpatched, so a later write starts from the
  // source again.
  EXPECT_EQ(reader.ExifSection->Bytes, source);

  TFakeImage good(800, 600, kEncoderJfif);
  // The encode succeeds here, and only creating the file fails, which raises TFileError rather
  // than TError.
  EXPECT_THROW(reader.WriteEXIFJpeg(good, dir / "no-such-folder/new.jpg", true), TFileError);
  // Only a.jpg and old.jpg remain: none of the failed writes left a partial or temporary file in
  // dir.
  EXPECT_EQ(ListNames(dir.Path()), (std::vector<std::string>{"a.jpg", "old.jpg"}));
}

// --- Real camera files, a real encoder, libjpeg and exiftool --------------------------------

bool HaveExiftool() { return std::system("exiftool -ver >/dev/null 2>&1") == 0; }

// exiftool's reading of some tags, "-s3" form: one value a line.
std::string Exiftool(const std::string& args, const std::string& file) {
  // The path is put in single quotes for the shell, and stderr is merged, so an exiftool error
  // shows up in the returned text.
  const std::string command = "exiftool -s3 " + args + " '" + file + "' 2>&1";
  std::string out;
  // If the pipe cannot be opened, the result is an empty string.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

// An encoded image whose bytes come from a real encode by EncodeGradientJpeg at the given size.
class EncodedGradient : public IEncodedImage {
 public:
  EncodedGradient(int width, int height) : width_(width), height_(height) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // Each call encodes again, producing a complete JPEG with its own start-of-image and tables.
  std::vector<std::uint8_t> EncodeToMemory() override { return EncodeGradientJpeg(width_, height_); }

 private:
  int width_, height_;
};

TEST_F(ExifWriterTest, RealFilesCarriedIntoARealEncoding) {
  const struct {
    const char* file;
    const char* original;  // DateTimeOriginal, which the copy keeps
    const char* comment;
  } cases[] = {
      {"Canon PowerShot S330.jpg", "2002:11:16 15:27:01", "AppleMark\n"},  // MM, with a comment
      {"Canon IXUS v3.jpg", "2002:11:23 21:24:23", ""},                    // II
      {"Kodak ProBack.jpg", "2004:03:13 12:33:04", ""},                    // MM, with a directory loop
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string source = DataFile(std::string("exif/jpeg-real/") + c.file);
    const std::string copy = dir / "copy.jpg";
    ASSERT_TRUE(reader.ProcessFile(source));
    // Both ProcessFile and ReadExifInfo must succeed before the reader is asked to write.
    ASSERT_TRUE(reader.ReadExifInfo(source));
    EncodedGradient image(320, 240);
    reader.WriteEXIFJpeg(image, copy, true);

    const std::string text = ReadFile(copy);
    // The joined file must decode as a whole and report the new size, not the camera's.
    const TDecodeResult decoded = DecodeJpeg(TBytes(text.begin(), text.end()));
    EXPECT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.width, 320);
    EXPECT_EQ(decoded.height, 240);

    // A fresh reader, so nothing from the source's parse can leak into what is read back.
    TimgData again(0);
    ASSERT_TRUE(again.ProcessFile(copy));
    EXPECT_EQ(again.ImageInfo->Width, 320);
    EXPECT_EQ(again.ImageInfo->Height, 240);
    // The source has EXIF, so the writer emits no APP0, and the encoder's own APP0 was skipped at
    // the join.
    EXPECT_EQ(again.JfifSection, nullptr);  // the encoder's APP0 was left out
    // The comment carries over; for sources without one it reads back as the empty string.
    EXPECT_EQ(again.GetCommentStr(), c.comment);

    if (HaveExiftool()) {
      // -s3 prints one value per line, in the order the tags were asked for.
      EXPECT_EQ(Exiftool("-ExifImageWidth -ExifImageHeight -DateTimeOriginal", copy),
                std::string("320\n240\n") + c.original + "\n");
    }
  }
  // The skip comes after the loop, so the decode and reread checks still run for every file when
  // exiftool is missing.
  if (!HaveExiftool()) GTEST_SKIP() << "exiftool is not installed; its check was left out";
}

}  // namespace
}  // namespace ql::test

namespace ql::test {
namespace {

// IFD0 with a make, an Exif directory with the recording date, and a GPS directory with values
// in its entries and out of line.
TTiffBuilder GpsTiff(bool bigEndian, int& gps) {
  // Five GPS entries: the version and the "N" fit inside their entries, while the latitude (24
  // bytes), the altitude (8) and the date stamp (11 with its NUL) lie out of line.
  TTiffBuilder tiff(bigEndian);
  const int exif = tiff.AddDirectory();
  // The GPS directory's index goes out through gps, so tests can ask the builder where that
  // directory and its values landed.
  gps = tiff.AddDirectory();
  tiff.Ascii(0, tagMake, "Camera maker").Pointer(0, tagExifOffset, exif).Pointer(0, tagGPSInfo, gps);
  tiff.Ascii(exif, tagDateTimeOriginal, "2011:01:13 14:33:39");
  tiff.Entry(gps, tagGPSVersionID, fmtByte, 4, {2, 2, 0, 0});
  tiff.Ascii(gps, tagGPSLatitudeRef, "N");
  tiff.Entry(gps, tagGPSLatitude, fmtRational, 3,
             Concat({tiff.U32(41), tiff.U32(1), tiff.U32(5118), tiff.U32(100), tiff.U32(0), tiff.U32(1)}));
  tiff.Rational(gps, tagGPSAltitude, 1503, 10);
  tiff.Ascii(gps, tagGPSDateStamp, "2011:01:13");
  return tiff;
}

// Removing the GPS position zeroes the GPS directory and every value it points to, and nothing
// else: the block keeps its length, the make and the date stay and read as before.
TEST_F(ExifWriterTest, RemovingTheGpsPositionEmptiesItsDirectoryAndNothingElse) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "MM" : "II");
    int gps = 0;
    const TTiffBuilder tiff = GpsTiff(bigEndian, gps);
    ASSERT_TRUE(Process(TJpegBuilder().Exif(tiff).Scan()));
    ASSERT_TRUE(reader.ImageInfo->HasGps());
    const TBytes before = reader.ExifSection->Bytes;
    // The encoder bytes are passed in directly and no file is written; the result is the whole
    // composed JPEG.
    const TBytes written = reader.ComposeExifJpeg(kEncoderJfif, 16, 16, TimgData::TChanges{true, false, true});
    const TBytes after = WrittenApp1(written);
    ASSERT_EQ(after.size(), before.size());

    // The bytes that held GPS data: the directory (count, entries, link) and out-of-line values.
    std::vector<bool> gpsByte(before.size(), false);
    // at() throws if a builder position lies outside the block, so a wrong position fails the test
    // instead of writing past the vector.
    auto mark = [&](std::int32_t from, std::size_t count) {
      for (std::size_t i = 0; i < count; ++i) gpsByte.at(static_cast<std::size_t>(from) + i) = true;
    };
    // The GPS directory: a 2-byte count, 5 entries of 12 bytes each and a 4-byte link, 66 bytes in
    // all. The inline version and "N" fall within it.
    mark(tiff.DirectoryPos(gps), 2 + 12 * 5 + 4);
    mark(tiff.ValuePos(gps, 2), 24);  // latitude: 3 RATIONALs
    mark(tiff.ValuePos(gps, 3), 8);   // altitude
    mark(tiff.ValuePos(gps, 4), 11);  // date stamp
    // The GPSInfo entry in IFD0 is not marked, so it must keep its old bytes, still pointing at
    // the now-zeroed directory.
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (gpsByte[i]) {
        EXPECT_EQ(after[i], 0) << "GPS byte " << i << " kept";
      } else {
        EXPECT_EQ(after[i], before[i]) << "byte " << i << " changed";
      }
    }

    TimgData again(0);
    const std::string path = dir / "stripped.jpg";
    WriteFile(path, std::string(written.begin(), written.end()));
    ASSERT_TRUE(again.ProcessFile(path));
    EXPECT_FALSE(again.ImageInfo->HasGps());
    // At builds the expected date and time; the Exif date must still parse once the GPS bytes are
    // zero.
    EXPECT_EQ(again.ImageInfo->GetImgDateTime(), At(2011, 1, 13, 14, 33, 39));
  }
}

// GPS pointers and values that lead outside the block or wrap round into its head, or a directory
// that claims more entries than the block holds: nothing outside the block is touched, nor the
// section's length, its "Exif" and the TIFF header; nothing crashes.
TEST_F(ExifWriterTest, BrokenGpsDirectoriesAreEmptiedOnlyInsideTheBlock) {
  struct TCase {
    const char* Name;
    // Break is applied after the GPS directory already holds a LatitudeRef, so every case starts
    // from a well-formed block.
    std::function<void(TTiffBuilder&, int gps)> Break;
  };
  // Offsets count from the TIFF header at byte 8 of the block. Wrapping round 32 bits, 0xFFFFFFF9
  // lands on byte 1, inside the length field, and 0xFFFFFFF8 lands on byte 0. Entries for 5000
  // come to 60000 bytes, and 0x10000000 RATIONALs come to 0x80000000 bytes.
  const TCase cases[] = {
      {"pointer beyond the block", [](TTiffBuilder& t, int) { t.RawEntry(0, tagGPSInfo, fmtLong, 1, 0x7FFFFFF0); }},
      {"pointer before the block", [](TTiffBuilder& t, int) { t.RawEntry(0, tagGPSInfo, fmtLong, 1, 0xFFFFFFF0); }},
      {"pointer into the section's length",
       [](TTiffBuilder& t, int) { t.RawEntry(0, tagGPSInfo, fmtLong, 1, 0xFFFFFFF9); }},
      {"a value at the section's length", [](TTiffBuilder& t, int gps) {
         t.Pointer(0, tagGPSInfo, gps);
         t.RawEntry(gps, tagGPSLatitude, fmtRational, 3, 0xFFFFFFF8);
       }},
      {"a count of many entries", [](TTiffBuilder& t, int gps) {
         t.Pointer(0, tagGPSInfo, gps);
         t.CountField(gps, 5000);
       }},
      {"a value beyond the block", [](TTiffBuilder& t, int gps) {
         t.Pointer(0, tagGPSInfo, gps);
         t.RawEntry(gps, tagGPSLatitude, fmtRational, 3, 0x7FFFFF00);
       }},
      {"a value reaching past the end", [](TTiffBuilder& t, int gps) {
         t.Pointer(0, tagGPSInfo, gps);
         t.RawEntry(gps, tagGPSLatitude, fmtRational, 0x10000000, 8);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTiffBuilder tiff(false);
    const int gps = tiff.AddDirectory();
    tiff.Ascii(gps, tagGPSLatitudeRef, "N");
    c.Break(tiff, gps);
    // A file the reader rejects is skipped; only blocks it accepts are composed.
    if (!Process(TJpegBuilder().Exif(tiff).Comment("after").Scan())) continue;
    const TBytes before = reader.ExifSection->Bytes;
    const TBytes written = reader.ComposeExifJpeg(kEncoderJfif, 16, 16, TimgData::TChanges{true, false, true});
    const TBytes app1 = WrittenApp1(written);
    EXPECT_EQ(app1.size(), before.size());
    // The length, "Exif" and the TIFF header: the first 16 bytes.
    const auto head = [](const TBytes& b) {
      // The min keeps the slice inside a block shorter than 16 bytes.
      return TBytes(b.begin(), b.begin() + std::min<std::ptrdiff_t>(16, std::ssize(b)));
    };
    EXPECT_EQ(head(app1), head(before));
    // The COM after the APP1 is still in the reader's state, so composing did not disturb anything
    // past the block.
    EXPECT_EQ(reader.GetCommentStr(), "after");
  }
}

// A real phone photograph with a GPS position: after the removal exiftool finds no GPS tag, and
// the date and the camera model are still there.
TEST_F(ExifWriterTest, ARealPhoneFileLosesItsPositionAndKeepsTheRest) {
  const std::string source = DataFile("exif/jpeg-real/Apple iPhone 4.jpg");
  ASSERT_TRUE(reader.ProcessFile(source));
  ASSERT_TRUE(reader.ImageInfo->HasGps());
  const std::string copy = dir / "copy.jpg";
  // The width and height are given separately from the encoded bytes, matching the real encode.
  const TBytes written =
      reader.ComposeExifJpeg(EncodeGradientJpeg(320, 240), 320, 240, TimgData::TChanges{true, false, true});
  WriteFile(copy, std::string(written.begin(), written.end()));
  TimgData again(0);
  ASSERT_TRUE(again.ProcessFile(copy));
  EXPECT_FALSE(again.ImageInfo->HasGps());
  EXPECT_EQ(again.ImageInfo->GetImgDateTime(), At(2011, 1, 13, 14, 33, 39));
  // GTEST_SKIP returns from the test, so the exiftool comparisons below only run when it is
  // installed.
  if (!HaveExiftool()) GTEST_SKIP() << "exiftool is not installed; its check was left out";
  // Since stderr is merged, an empty result for the copy cannot be an exiftool error message. The
  // source check shows that exiftool does find GPS tags in the original.
  EXPECT_EQ(Exiftool("-gps:all", source).empty(), false);
  EXPECT_EQ(Exiftool("-gps:all", copy), "");
  EXPECT_EQ(Exiftool("-Model -DateTimeOriginal", copy), Exiftool("-Model -DateTimeOriginal", source));
}

}  // namespace
}  // namespace ql::test
