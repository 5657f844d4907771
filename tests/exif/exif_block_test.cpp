// EXIF blocks from containers other than JPEG: the forms they come in, what the reader gets from
// them, and their carry-over into a JPEG, which a block too long for an APP1 section skips.
#include "exif/reader_fixture.h"

namespace ql::test {
namespace {

// IFD0 with an orientation and pointers to an Exif directory (the recording date, the size) and
// a GPS directory.
TTiffBuilder PhoneTiff(bool bigEndian) {
  TTiffBuilder tiff(bigEndian);
  const int exif = tiff.AddDirectory();
  const int gps = tiff.AddDirectory();
  tiff.Short(0, tagOrientation, 6).Pointer(0, tagExifOffset, exif).Pointer(0, tagGPSInfo, gps);
  tiff.Ascii(exif, tagDateTimeOriginal, "2021:03:04 05:06:07");
  tiff.Long(exif, tagExifImageWidth, 4032).Long(exif, tagExifImageLength, 3024);
  tiff.Ascii(gps, tagGPSLatitudeRef, "N");
  return tiff;
}

TEST(ExifBlock, TheFormsABlockComesIn) {
  const TBytes little = PhoneTiff(false).Build(), big = PhoneTiff(true).Build();
  TBytes noIfd0 = little;
  noIfd0[4] = 0xF0;  // IFD0 far beyond the block
  struct TCase {
    const char* Name;
    TBytes Block;
    bool Taken;
  } cases[] = {
      {"TIFF bytes, II", little, true},
      {"TIFF bytes, MM", big, true},
      {"Exif\\0\\0 and TIFF bytes", Concat({Bytes(std::string_view("Exif\0\0", 6)), big}), true},
      {"nothing", {}, false},
      {"Exif\\0\\0 alone", Bytes(std::string_view("Exif\0\0", 6)), false},
      {"a header of another byte order mark", Concat({Bytes("IM"), TBytes(little.begin() + 2, little.end())}), false},
      {"42 in the wrong byte order", Concat({Bytes("II"), {0, 42}, TBytes(little.begin() + 4, little.end())}), false},
      {"a header cut short", TBytes(little.begin(), little.begin() + 7), false},
      {"IFD0 outside the block", noIfd0, false},
      {"Exif\\0 and one zero too few", Concat({Bytes(std::string_view("Exif\0", 5)), little}), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TimgData reader(0);
    ASSERT_EQ(reader.ProcessExifBlock(c.Block), c.Taken);
    EXPECT_EQ(reader.HasEXIF(), c.Taken);
    EXPECT_EQ(reader.SectionsRead, c.Taken ? 1 : 0);
    EXPECT_EQ(reader.ImageInfo != nullptr, c.Taken);
    if (!c.Taken) continue;
    EXPECT_EQ(reader.ImageInfo->GetImgDateTime(), At(2021, 3, 4, 5, 6, 7));
    EXPECT_EQ(reader.ImageInfo->Orientation, 6);
    EXPECT_TRUE(reader.ImageInfo->HasGps());
    EXPECT_EQ(reader.ImageInfo->Width, 4032);
    EXPECT_EQ(reader.ImageInfo->Height, 3024);
    EXPECT_FALSE(reader.HasComment());
    EXPECT_FALSE(reader.HasIPTC());
  }
}

// A block taken after a JPEG forgets the JPEG's sections, and a refused one leaves nothing.
TEST(ExifBlock, ABlockReplacesWhatTheReaderHeld) {
  TTempDir dir;
  const TBytes jpeg = TJpegBuilder().Jfif().Exif(PhoneTiff(false)).Comment("old").Scan().Get();
  WriteFile(dir / "a.jpg", std::string(jpeg.begin(), jpeg.end()));
  TimgData reader(0);
  ASSERT_TRUE(reader.ProcessFile(dir / "a.jpg"));
  ASSERT_TRUE(reader.ProcessExifBlock(PhoneTiff(true).Build()));
  EXPECT_FALSE(reader.HasComment());
  EXPECT_EQ(reader.JfifSection, nullptr);
  EXPECT_TRUE(reader.BigEndian);
  ASSERT_TRUE(reader.ProcessFile(dir / "a.jpg"));
  EXPECT_FALSE(reader.ProcessExifBlock(Bytes("not a block")));
  EXPECT_FALSE(reader.HasMetaData());
  EXPECT_EQ(reader.ImageInfo, nullptr);
}

// The carried block is an APP1 section of "Exif\0\0" and the TIFF bytes, with the new size, the
// orientation made upright and the GPS directory emptied, as for a JPEG's.
TEST(ExifBlock, ATakenBlockIsCarriedAsAnApp1Section) {
  const TBytes tiff = PhoneTiff(false).Build();
  TimgData reader(0);
  ASSERT_TRUE(reader.ProcessExifBlock(tiff));
  const TBytes encoded = Concat({{0xFF, 0xD8}, Seg(0xE0, Bytes(std::string_view("JFIF\0\1\1\0\0\1\0\1\0\0", 14))),
                                 Seg(0xDB, TBytes(65, 1)), {0xFF, 0xD9}});
  const TBytes out = reader.ComposeExifJpeg(encoded, 400, 300, {true, true, true});
  ASSERT_GE(out.size(), 16u);
  EXPECT_EQ(TBytes(out.begin(), out.begin() + 4), (TBytes{0xFF, 0xD8, 0xFF, 0xE1}));
  const std::size_t length = out[4] * 256u + out[5];
  EXPECT_EQ(length, 2 + 6 + tiff.size());
  EXPECT_EQ(TBytes(out.begin() + 6, out.begin() + 12), Bytes(std::string_view("Exif\0\0", 6)));

  TTempDir dir;
  WriteFile(dir / "copy.jpg", std::string(out.begin(), out.end()));
  TimgData copy(0);
  ASSERT_TRUE(copy.ProcessFile(dir / "copy.jpg"));
  EXPECT_EQ(copy.ImageInfo->GetImgDateTime(), At(2021, 3, 4, 5, 6, 7));
  EXPECT_EQ(copy.ImageInfo->Orientation, 1);
  EXPECT_EQ(copy.ImageInfo->Width, 400);
  EXPECT_EQ(copy.ImageInfo->Height, 300);
  EXPECT_FALSE(copy.ImageInfo->HasGps());
  // The rest of the encoder's output follows unchanged.
  EXPECT_TRUE(std::equal(encoded.begin() + 20, encoded.end(), out.end() - static_cast<std::ptrdiff_t>(encoded.size() - 20)));
}

// An APP1 section holds 65533 bytes after its length field: "Exif\0\0" and at most 65527 bytes
// of TIFF. A longer block gives its date and orientation, but the copy gets the fixed JFIF
// header instead of a section whose length field would lie.
TEST(ExifBlock, ABlockTooLongForAnApp1SectionIsReadButNotCarried) {
  const TBytes encoded = Concat({{0xFF, 0xD8}, Seg(0xDB, TBytes(65, 1)), {0xFF, 0xD9}});
  for (const std::size_t tiffSize : {std::size_t{65527}, std::size_t{65528}, std::size_t{200000}}) {
    SCOPED_TRACE(tiffSize);
    TTiffBuilder tiff(true);
    const int exif = tiff.AddDirectory();
    tiff.Short(0, tagOrientation, 3).Pointer(0, tagExifOffset, exif);
    tiff.Ascii(exif, tagDateTimeOriginal, "2021:03:04 05:06:07");
    const std::size_t bare = tiff.Build().size();
    ASSERT_LT(bare + 12, tiffSize);
    // A comment that fills the block to the size wanted (its entry's 12 bytes included).
    tiff.Entry(exif, tagUserComment, fmtUndefined, static_cast<std::uint32_t>(tiffSize - bare - 12),
               TBytes(tiffSize - bare - 12, 'x'));
    const TBytes block = tiff.Build();
    ASSERT_EQ(block.size(), tiffSize);
    TimgData reader(0);
    ASSERT_TRUE(reader.ProcessExifBlock(block));
    EXPECT_EQ(reader.ImageInfo->GetImgDateTime(), At(2021, 3, 4, 5, 6, 7));
    EXPECT_EQ(reader.ImageInfo->Orientation, 3);
    const TBytes out = reader.ComposeExifJpeg(encoded, 10, 10, {true, true, false});
    if (tiffSize <= 65527) {
      EXPECT_EQ(out.size(), 2 + 2 + 2 + 6 + tiffSize + encoded.size() - 2);
      EXPECT_EQ(out[3], 0xE1);
    } else {
      EXPECT_EQ(out, Concat({{0xFF, 0xD8}, TBytes(kFixedJfifHeader.begin(), kFixedJfifHeader.end()),
                             TBytes(encoded.begin() + 2, encoded.end())}));
    }
  }
  TimgData reader(0);
  EXPECT_FALSE(reader.ProcessExifBlock(Concat({Bytes("MM"), {0, 42, 0, 0, 0, 8}, TBytes(TimgData::kMaxExifBlock, 0)})))
      << "larger than the reader takes";
}

}  // namespace
}  // namespace ql::test
