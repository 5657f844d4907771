// Pixel buffers are recycled between pictures: a new picture must never show an old one.
#include "imaging/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "imaging/jpeg_image.h"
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

}  // namespace
}  // namespace ql
