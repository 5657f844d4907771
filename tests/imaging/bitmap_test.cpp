// Pixel buffers are recycled between pictures: a new picture must never show an old one. And the
// size limit every pixel buffer is checked against, at its edges.
#include "imaging/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "imaging/image_limits.h"
#include "imaging/jpeg_image.h"
#include "platform/errors.h"
#include "platform/large_block.h"

namespace ql {
namespace {

bool AllBytesAre(const TBitmap& b, std::uint8_t value) {
  for (int y = 0; y < b.Height(); ++y) {
    const std::uint8_t* row = b.ScanLine(y);
    if (!std::all_of(row, row + b.RowStride(), [&](std::uint8_t v) { return v == value; })) return false;
  }
  return true;
}

TEST(Bitmap, ANewSizeIsBlackEvenInTheMemoryOfAnEarlierPicture) {
  ReleaseKeptBlocks();
  for (const int width : {2000, 1999}) {  // the same block, and a block a little larger than needed
    {
      TBitmap old;
      old.SetSize(2000, 1000);  // 6 MB: a block that is kept when freed
      std::fill_n(old.ScanLine(0), old.RowStride() * old.Height(), std::uint8_t{0xAB});
    }
    ASSERT_GT(KeptBlockBytes(), 0u);
    TBitmap fresh;
    fresh.SetWidth(width);
    fresh.SetHeight(1000);
    EXPECT_TRUE(AllBytesAre(fresh, 0)) << width;
  }
  ReleaseKeptBlocks();
}

TEST(Bitmap, ADecodedJpegDoesNotDependOnWhatItsMemoryHeld) {
  // A 2000 × 1000 grey JPEG, decoded once into fresh memory and once into the kept block of a
  // white picture of the same size.
  TBitmap grey;
  grey.SetSize(2000, 1000);
  std::fill_n(grey.ScanLine(0), grey.RowStride() * grey.Height(), std::uint8_t{128});
  TJPEGImage jpeg;
  jpeg.Assign(grey);
  jpeg.SetCompressionQuality(90);
  TJPEGImage encoded;
  encoded.LoadFromMemory(jpeg.EncodeToMemory());

  ReleaseKeptBlocks();
  TBitmap first;
  first.Assign(encoded);
  {
    TBitmap white;
    white.SetSize(2000, 1000);
    std::fill_n(white.ScanLine(0), white.RowStride() * white.Height(), std::uint8_t{255});
  }
  TBitmap second;
  second.Assign(encoded);
  ASSERT_EQ(second.Height(), 1000);
  EXPECT_TRUE(std::equal(first.ScanLine(0), first.ScanLine(0) + first.RowStride() * 1000, second.ScanLine(0)));
  EXPECT_FALSE(AllBytesAre(second, 255));
  ReleaseKeptBlocks();
}

// Exactly at each limit a size is taken; one pixel beyond, refused with what it claims, before
// any memory is taken (a bitmap of that size keeps its old pixels).
TEST(ImageLimits, EachLimitIsInclusiveAndTheProductIsTakenIn64Bits) {
  const struct {
    std::int64_t W, H;
    bool Taken;
  } cases[] = {{16385, 10922, true},  // 178,956,970 pixels: the most there may be
               {16386, 10922, false}, {65500, 1, true},       {1, 65500, true},  {65500, 2732, true},
               {0, 0, true},          {65501, 1, false},      {1, 65501, false}, {65500, 2733, false},
               {65536, 65536, false}, {4294967296, 1, false}, {-1, 5, false}};
  for (const auto& c : cases) {
    bool taken = true;
    try {
      CheckImageSize(c.W, c.H);
    } catch (const TError& e) {
      taken = false;
      if (c.W >= 0) {
        EXPECT_NE(std::string(e.what()).find(std::to_string(c.W) + " × " + std::to_string(c.H)), std::string::npos)
            << e.what();
      }
    }
    EXPECT_EQ(taken, c.Taken) << c.W << " x " << c.H;
  }
  // A bitmap asked for a size beyond the limit keeps what it had.
  TBitmap b;
  b.SetSize(2, 2);
  EXPECT_THROW(b.SetSize(65500, 2733), TError);
  EXPECT_EQ(b.Width(), 2);
}

}  // namespace
}  // namespace ql
