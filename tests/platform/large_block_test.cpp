#include "platform/large_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace ql {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

class LargeBlock : public ::testing::Test {
 protected:
  void SetUp() override { ReleaseKeptBlocks(); }
  void TearDown() override { ReleaseKeptBlocks(); }
};

TEST_F(LargeBlock, AFreedBlockServesTheNextRequestOfItsSizeOnly) {
  void* first = AllocateBlock(36 * kMiB);
  std::memset(first, 0x5a, 36 * kMiB);
  FreeBlock(first, 36 * kMiB);
  EXPECT_EQ(KeptBlockBytes(), 36 * kMiB);

  // A little smaller still fits the kept block; the block is handed out, not copied.
  void* again = AllocateBlock(35 * kMiB);
  EXPECT_EQ(again, first);
  EXPECT_EQ(KeptBlockBytes(), 0u);
  FreeBlock(again, 35 * kMiB);

  // A request that no kept block fits returns them all before it takes new memory, so keeping
  // never raises the peak; a request far smaller than a kept block does not take it either.
  void* other = AllocateBlock(8 * kMiB);
  EXPECT_EQ(KeptBlockBytes(), 0u);
  std::memset(other, 1, 8 * kMiB);
  FreeBlock(other, 8 * kMiB);
  EXPECT_EQ(KeptBlockBytes(), 8 * kMiB);
  ReleaseKeptBlocks();
  EXPECT_EQ(KeptBlockBytes(), 0u);
}

TEST_F(LargeBlock, AtMostTwoBlocksAreKeptAndSmallOnesNever) {
  void* blocks[3];
  for (void*& b : blocks) b = AllocateBlock(6 * kMiB);
  void* small = AllocateBlock(1000);
  FreeBlock(small, 1000);
  EXPECT_EQ(KeptBlockBytes(), 0u);
  for (void* b : blocks) FreeBlock(b, 6 * kMiB);
  EXPECT_EQ(KeptBlockBytes(), 12 * kMiB);  // the oldest went back to the system
  void* a = AllocateBlock(6 * kMiB);
  void* b = AllocateBlock(6 * kMiB);
  EXPECT_TRUE((a == blocks[1] && b == blocks[2]) || (a == blocks[2] && b == blocks[1]));
  FreeBlock(a, 6 * kMiB);
  FreeBlock(b, 6 * kMiB);
}

}  // namespace
}  // namespace ql
