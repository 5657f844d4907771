// The conversion step: sizes of the written files, the byte copy of a JPEG that fits, the
// re-encoding of a BMP that fits, the kernel and quality used, dispatch of pending messages,
// the EXIF carry-over condition, and errors that name the file without leaving partial files.
#include "imaging/convert_image.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
#include <jerror.h>

#include "exif/img_data.h"
#include "imaging/bmp_builder.h"
#include "imaging/filter_kernels.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_image.h"
#include "imaging/resample.h"
#include "imaging/test_images.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace ql {
namespace {

using test::MakeBitmap;
using test::ReadBytes;
using test::TRgb;

TBitmap Picture(int w, int h) {
  return MakeBitmap(w, h, [&](int x, int y) {
    return TRgb{static_cast<std::uint8_t>(x * 255 / std::max(w - 1, 1)),
                static_cast<std::uint8_t>((x * 7 + y * 13) % 256), static_cast<std::uint8_t>(y * 255 / std::max(h - 1, 1))};
  });
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

std::vector<std::uint8_t> Bmp24(const TBitmap& b) {
  test::TBmpLayout s;
  s.Width = b.Width();
  s.Height = -b.Height();  // top-down, rows as they are
  const int stride = (b.Width() * 3 + 3) / 4 * 4;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const TRgb c = test::PixelAt(b, x, y);
      s.Pixels.insert(s.Pixels.end(), {c.B, c.G, c.R});
    }
    s.Pixels.resize(static_cast<std::size_t>((y + 1) * stride), 0);
  }
  return test::BuildBmp(s);
}

TJpegSize SizeOf(const std::string& path) { return ReadJpegSize(ReadBytes(path)); }

bool HasExifSection(const std::vector<std::uint8_t>& jpeg) {
  const std::string bytes(jpeg.begin(), jpeg.end());
  return bytes.find(std::string("\xFF\xE1", 2)) != std::string::npos &&
         bytes.find(std::string("Exif\0\0", 6)) != std::string::npos;
}

// Conversions between two temporary folders, counting the dispatches of pending messages.
class TConversion {
 public:
  TConversion() : destDir_(dest_.Path()) {}

  // ConvertImage from the source folder's `name` to the destination folder's `dest`.
  void Convert(const std::string& name, const std::string& dest, int quality, int maxWidth, int maxHeight, int filter,
               bool carry = false, bool dispatch = true) {
    const std::function<void()> count = [this] {
      ++dispatches_;
      destExistedAtDispatch_ = destExistedAtDispatch_ || !test::ListNames(destDir_).empty();
    };
    ConvertImage(Source(name), {JoinPath(destDir_, dest), maxWidth, maxHeight, filter, quality, carry},
                 dispatch ? count : std::function<void()>());
  }
  std::string Source(const std::string& name) const { return source_ / name; }
  std::string Dest(const std::string& name) const { return dest_ / name; }
  void SetDestDir(std::string dir) { destDir_ = std::move(dir); }
  int Dispatches() const { return dispatches_; }
  bool DestExistedAtDispatch() const { return destExistedAtDispatch_; }

 private:
  test::TTempDir source_, dest_;
  std::string destDir_;
  int dispatches_ = 0;
  bool destExistedAtDispatch_ = false;
};

TEST(ConvertImage, LargerImagesAreReducedIntoTheBox) {
  struct TCase {
    const char* Name;
    bool Bmp;
    int W, H, MaxW, MaxH, OutW, OutH;
  };
  const TCase cases[] = {
      {"photo.jpg", false, 300, 200, 100, 100, 100, 67},
      {"tall.bmp", true, 200, 300, 100, 100, 67, 100},
      {"strip.jpg", false, 1000, 1, 100, 100, 100, 1},  // a side below 1 becomes 1
      {"zero.bmp", true, 50, 40, 0, 0, 1, 1},           // a box side of 0
  };
  for (const TCase& c : cases) {
    TConversion conv;
    const TBitmap picture = Picture(c.W, c.H);
    WriteBytes(conv.Source(c.Name), c.Bmp ? Bmp24(picture) : EncodeJpeg(picture, 90));
    conv.Convert(c.Name, "out.jpg", 80, c.MaxW, c.MaxH, kLanczos3FilterIndex, false);
    const TJpegSize size = SizeOf(conv.Dest("out.jpg"));
    EXPECT_EQ(size.Width, c.OutW) << c.Name;
    EXPECT_EQ(size.Height, c.OutH) << c.Name;
    EXPECT_EQ(conv.Dispatches(), 2) << c.Name;
    EXPECT_FALSE(conv.DestExistedAtDispatch()) << c.Name;  // both dispatches come before the save
  }
}

TEST(ConvertImage, TheResizedCopyIsTheResampledSourceEncodedAtTheQuality) {
  TConversion conv;
  const std::vector<std::uint8_t> source = EncodeJpeg(Picture(90, 60), 90);
  WriteBytes(conv.Source("p.jpg"), source);
  TBitmap decoded, reduced;
  DecodeJpeg(source, decoded, 100, 0);
  for (int index = 0; index < 7; ++index) {
    conv.Convert("p.jpg", "out.jpg", 70, 30, 30, index, false);
    Resample(decoded, reduced, 30, 20, kFilterKernels[static_cast<std::size_t>(index)].Function, 3.0f);
    EXPECT_EQ(ReadBytes(conv.Dest("out.jpg")), EncodeJpeg(reduced, 70)) << kFilterKernels[static_cast<std::size_t>(index)].Name;
  }
}

TEST(ConvertImage, AJpegThatFitsIsCopiedByteForByte) {
  for (const bool thumbnail : {false, true}) {
    TConversion conv;
    // Any JPEG: the copy keeps its sections, whatever quality is asked.
    const std::vector<std::uint8_t> camera = ReadBytes(test::DataFile("imaging/jpeg-real/Canon IXUS v3.jpg"));
    WriteBytes(conv.Source("cam.JPG"), camera);
    test::WriteFile(conv.Dest("t_cam.jpg"), "an older file");
    conv.Convert("cam.JPG", "t_cam.jpg", 10, 800, 600, kLanczos3FilterIndex, !thumbnail);
    EXPECT_EQ(ReadBytes(conv.Dest("t_cam.jpg")), camera);
    EXPECT_EQ(conv.Dispatches(), 0);
  }
}

TEST(ConvertImage, ABmpThatFitsIsReEncodedAtTheQuality) {
  TConversion conv;
  const TBitmap picture = Picture(40, 30);
  WriteBytes(conv.Source("small.BMP"), Bmp24(picture));
  conv.Convert("small.BMP", "small.jpg", 65, 40, 30, kLanczos3FilterIndex, true);
  EXPECT_EQ(ReadBytes(conv.Dest("small.jpg")), EncodeJpeg(picture, 65));
  EXPECT_EQ(conv.Dispatches(), 0);
}

TEST(ConvertImage, ExtensionsAreRecognisedInAnyCase) {
  TConversion conv;
  const TBitmap picture = Picture(50, 50);
  for (const char* name : {"a.jpg", "b.JPG", "c.Jpeg", "d.jpeg"}) WriteBytes(conv.Source(name), EncodeJpeg(picture, 80));
  for (const char* name : {"e.bmp", "f.BMP", "g.Bmp"}) WriteBytes(conv.Source(name), Bmp24(picture));
  for (const char* name : {"a.jpg", "b.JPG", "c.Jpeg", "d.jpeg", "e.bmp", "f.BMP", "g.Bmp"}) {
    conv.Convert(name, std::string(name) + ".out.jpg", 80, 20, 20, 3, false);
    EXPECT_EQ(SizeOf(conv.Dest(std::string(name) + ".out.jpg")).Width, 20) << name;
  }
  WriteBytes(conv.Source("h.png"), EncodeJpeg(picture, 80));
  EXPECT_THROW(conv.Convert("h.png", "h.jpg", 80, 20, 20, 3, false), TFileError);
}

TEST(ConvertImage, SourceErrorsNameTheSourceFile) {
  TConversion conv;
  test::WriteFile(conv.Source("photo3.jpg"), "not a JPEG");
  test::WriteFile(conv.Source("broken.bmp"), "BMxx");
  WriteBytes(conv.Source("fine.jpg"), EncodeJpeg(Picture(50, 50), 80));
  struct TCase {
    const char* Name;
    int Filter;
    std::string Text;
  };
  const TCase cases[] = {
      {"photo3.jpg", 5, conv.Source("photo3.jpg") + ": JPEG error #" + std::to_string(JERR_NO_SOI)},
      {"broken.bmp", 5, conv.Source("broken.bmp") + ": Bitmap ist ungültig"},
      {"missing.jpg", 5, ""},
      {"fine.jpg", 9, conv.Source("fine.jpg") + ": Unknown resampling filter #9"},
  };
  for (const TCase& c : cases) {
    try {
      conv.Convert(c.Name, "out.jpg", 80, 20, 20, c.Filter, false);
      ADD_FAILURE() << c.Name << " converted";
    } catch (const TFileError& e) {
      EXPECT_EQ(e.File(), conv.Source(c.Name));
      if (!c.Text.empty()) {
        EXPECT_EQ(std::string(e.what()), c.Text);
      }
    }
  }
  EXPECT_TRUE(test::ListNames(conv.Dest("")).empty());
}

// SOI, a baseline frame header of one component claiming `width` × `height`, a scan header and
// EOI: all libjpeg reads before it knows the size.
std::vector<std::uint8_t> FrameHeaderOnly(int width, int height) {
  const auto hi = [](int v) { return static_cast<std::uint8_t>(v >> 8); };
  const auto lo = [](int v) { return static_cast<std::uint8_t>(v); };
  return {0xFF, 0xD8,
          // FF C0, length 11, precision 8, height, width, 1 component: id 1, sampling 1×1, table 0
          0xFF, 0xC0, 0x00, 0x0B, 0x08, hi(height), lo(height), hi(width), lo(width), 0x01, 0x01, 0x11, 0x00,
          // FF DA, length 8, 1 component: id 1, tables 0/0; Ss 0, Se 63, Ah/Al 0
          0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0xFF, 0xD9};
}

TEST(ConvertImage, BombsAreRefusedNamingTheFileAndWhatItClaims) {
  test::TBmpLayout hugeBmp;
  hugeBmp.Width = hugeBmp.Height = 20000;  // 400 million pixels in a file of 54 bytes
  test::TTestJpeg manyScans;
  manyScans.Width = manyScans.Height = 16;
  manyScans.InColorSpace = JCS_RGB;
  manyScans.ColorSpace = JCS_YCbCr;
  manyScans.Scans = 101;
  manyScans.Samples = test::PixelBytes(Picture(16, 16));
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    const char* Reason;
  };
  const TCase cases[] = {
      {"wide.jpg", FrameHeaderOnly(65501, 1), "Image of 65501 × 1 pixels is too large"},
      {"tall.jpg", FrameHeaderOnly(3, 65535), "Image of 3 × 65535 pixels is too large"},
      {"area.jpg", FrameHeaderOnly(60000, 3000), "Image of 60000 × 3000 pixels is too large"},
      {"huge.bmp", test::BuildBmp(hugeBmp), "Image of 20000 × 20000 pixels is too large"},
      {"scans.jpg", test::EncodeTestJpeg(manyScans), "JPEG error: more than 100 scans"},
  };
  for (const TCase& c : cases) {
    TConversion conv;
    WriteBytes(conv.Source(c.Name), c.Bytes);
    try {
      conv.Convert(c.Name, "out.jpg", 80, 20, 20, 5, false);
      ADD_FAILURE() << c.Name << " converted";
    } catch (const TFileError& e) {
      const std::string expected = conv.Source(c.Name) + ": " + c.Reason;
      EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected) << e.what();
    }
    EXPECT_TRUE(test::ListNames(conv.Dest("")).empty()) << c.Name;
  }
}

TEST(ConvertImage, WriteFailuresNameTheDestinationAndLeaveNoPartialFile) {
  struct TCase {
    const char* Source;
    int MaxSide;  // 20: resampled and encoded; 800: copied (JPEG) or re-encoded (BMP)
  };
  const TCase cases[] = {{"p.jpg", 20}, {"p.jpg", 800}, {"p.bmp", 20}, {"p.bmp", 800}};
  for (const TCase& c : cases) {
    TConversion conv;
    WriteBytes(conv.Source("p.jpg"), EncodeJpeg(Picture(50, 40), 80));
    WriteBytes(conv.Source("p.bmp"), Bmp24(Picture(50, 40)));
    // The destination name is taken by a folder: the rename over it fails.
    ASSERT_EQ(mkdir(conv.Dest("out.jpg").c_str(), 0755), 0);
    try {
      conv.Convert(c.Source, "out.jpg", 80, c.MaxSide, c.MaxSide, 5, false);
      ADD_FAILURE() << c.Source << " " << c.MaxSide << " written";
    } catch (const TFileError& e) {
      EXPECT_EQ(e.File(), conv.Dest("out.jpg")) << c.Source << " " << c.MaxSide;
    }
    EXPECT_EQ(test::ListNames(conv.Dest("")), std::vector<std::string>{"out.jpg"}) << c.Source << " " << c.MaxSide;
    EXPECT_TRUE(test::ListNames(conv.Dest("out.jpg")).empty());

    // A destination folder that does not exist.
    conv.SetDestDir(conv.Dest("no/such/folder"));
    try {
      conv.Convert(c.Source, "out.jpg", 80, c.MaxSide, c.MaxSide, 5, false);
      ADD_FAILURE() << c.Source << " " << c.MaxSide << " written";
    } catch (const TFileError& e) {
      EXPECT_EQ(e.File(), conv.Dest("no/such/folder/out.jpg")) << c.Source << " " << c.MaxSide;
    }
  }
}

TEST(ConvertImage, WorksWithoutADispatchFunction) {
  TConversion conv;
  WriteBytes(conv.Source("p.jpg"), EncodeJpeg(Picture(50, 40), 80));
  conv.Convert("p.jpg", "out.jpg", 80, 10, 10, 5, false, false);
  EXPECT_EQ(SizeOf(conv.Dest("out.jpg")).Width, 10);
}

// Metadata goes only into resampled outputs that ask for it, and only when the metadata reader
// accepts the source.
TEST(ConvertImage, ExifIsCarriedOnlyIntoResampledOutputsOfAcceptedSources) {
  TConversion conv;
  const std::vector<std::uint8_t> camera = ReadBytes(test::DataFile("imaging/jpeg-real/Canon IXUS v3.jpg"));
  ASSERT_TRUE(HasExifSection(camera));
  WriteBytes(conv.Source("cam.jpg"), camera);
  WriteBytes(conv.Source("pic.bmp"), Bmp24(Picture(300, 200)));
  const bool accepted = TimgData(0).ProcessFile(conv.Source("cam.jpg"));

  conv.Convert("cam.jpg", "cam.jpg", 80, 160, 160, 5, true);
  EXPECT_EQ(HasExifSection(ReadBytes(conv.Dest("cam.jpg"))), accepted);
  conv.Convert("cam.jpg", "t_cam.jpg", 80, 100, 100, 5, false);
  EXPECT_FALSE(HasExifSection(ReadBytes(conv.Dest("t_cam.jpg"))));
  conv.Convert("cam.jpg", "plain.jpg", 80, 160, 160, 5, false);
  EXPECT_FALSE(HasExifSection(ReadBytes(conv.Dest("plain.jpg"))));
  conv.Convert("pic.bmp", "pic.jpg", 80, 100, 100, 5, true);
  EXPECT_FALSE(HasExifSection(ReadBytes(conv.Dest("pic.jpg"))));
  EXPECT_EQ(SizeOf(conv.Dest("cam.jpg")).Width, 160);
  EXPECT_EQ(SizeOf(conv.Dest("t_cam.jpg")).Width, 100);
}

// A photo's outputs made in one sweep over its source are the files that conversions of one
// output each make, whatever the outputs are: resampled with other kernels and boxes, fitting the
// box already (copied or re-encoded), or carrying metadata.
TEST(ConvertPhoto, OutputsOfOneSweepEqualThoseMadeOneByOne) {
  const std::vector<std::uint8_t> camera = ReadBytes(test::DataFile("imaging/jpeg-real/Casio EX-S1.jpg"));
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
  };
  const TCase sources[] = {{"p.jpg", EncodeJpeg(Picture(97, 61), 90)},
                           {"p.bmp", Bmp24(Picture(97, 61))},
                           {"cam.jpg", camera}};
  const TOutputRequest outputs[] = {{"a.jpg", 40, 40, 0, 80, true},
                                    {"t_a.jpg", 20, 20, kLanczos3FilterIndex, 70, false},
                                    {"fits.jpg", 2000, 2000, 3, 60, true},
                                    {"tall.jpg", 9, 500, 6, 75, false}};
  for (const TCase& source : sources) {
    TConversion alone, shared;
    TPhotoRequest request{shared.Source(source.Name), {}};
    for (const TOutputRequest& out : outputs) {
      WriteBytes(alone.Source(source.Name), source.Bytes);
      alone.Convert(source.Name, out.DestPath, out.Quality, out.MaxWidth, out.MaxHeight, out.FilterIndex,
                    out.CarryMetadata);
      TOutputRequest inShared = out;
      inShared.DestPath = shared.Dest(out.DestPath);
      request.Outputs.push_back(inShared);
    }
    WriteBytes(shared.Source(source.Name), source.Bytes);
    TConversionWorkspace workspace;
    int dispatches = 0;
    TPhotoResult result = ConvertPhoto(request, workspace, nullptr, [&] { ++dispatches; });
    ASSERT_FALSE(result.Error) << source.Name;
    ASSERT_EQ(result.Files.size(), std::size(outputs));
    // Staged under hidden names, none in place before its commit.
    const std::vector<std::string> staged = test::ListNames(shared.Dest(""));
    EXPECT_EQ(staged.size(), std::size(outputs));
    for (const std::string& name : staged) EXPECT_EQ(name[0], '.') << name;
    for (TStagedFile& file : result.Files) file.Commit();
    for (const TOutputRequest& out : outputs) {
      EXPECT_EQ(ReadBytes(shared.Dest(out.DestPath)), ReadBytes(alone.Dest(out.DestPath)))
          << source.Name << " -> " << out.DestPath;
    }
    EXPECT_EQ(dispatches, 2);  // one sweep: before and after it
  }
}

// A failure ends the photo: the outputs made before it stay staged, nothing after it is made,
// and the failure names its file. A set stop flag abandons the photo before its pixels.
TEST(ConvertPhoto, AFailureKeepsTheOutputsBeforeItAndAStopAbandonsThePhoto) {
  TConversion conv;
  WriteBytes(conv.Source("p.jpg"), EncodeJpeg(Picture(60, 40), 85));
  ASSERT_EQ(mkdir(conv.Dest("t_p.jpg").c_str(), 0755), 0);  // the thumbnail's name is a folder
  const TPhotoRequest request{conv.Source("p.jpg"),
                              {{conv.Dest("p.jpg"), 30, 30, 5, 80, false},
                               {conv.Dest("t_p.jpg"), 10, 10, 5, 80, false},
                               {conv.Dest("x.jpg"), 10, 10, 5, 80, false}}};
  TConversionWorkspace workspace;
  TPhotoResult result = ConvertPhoto(request, workspace);
  ASSERT_EQ(result.Files.size(), 1u);
  EXPECT_EQ(result.Files[0].Target(), conv.Dest("p.jpg"));
  ASSERT_TRUE(result.Error);
  try {
    std::rethrow_exception(result.Error);
  } catch (const TFileError& e) {
    EXPECT_EQ(e.File(), conv.Dest("t_p.jpg"));
  }
  result = TPhotoResult();  // dropping the staged file removes it
  EXPECT_EQ(test::ListNames(conv.Dest("")), std::vector<std::string>{"t_p.jpg"});

  const std::atomic<bool> stop{true};
  result = ConvertPhoto(request, workspace, &stop);
  EXPECT_TRUE(result.Stopped);
  EXPECT_TRUE(result.Files.empty());
  EXPECT_FALSE(result.Error);
}

}  // namespace
}  // namespace ql
