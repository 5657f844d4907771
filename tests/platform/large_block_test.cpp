#include "platform/large_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>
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

  // A request of the same size in whole 2 MiB pages takes the kept block itself.
  void* again = AllocateBlock(35 * kMiB);
  EXPECT_EQ(again, first);
  EXPECT_EQ(KeptBlockBytes(), 0u);
  FreeBlock(again, 35 * kMiB);

  // A request of another size returns every kept block before it takes new memory.
  void* other = AllocateBlock(8 * kMiB);
  EXPECT_EQ(KeptBlockBytes(), 0u);
  std::memset(other, 1, 8 * kMiB);
  FreeBlock(other, 8 * kMiB);
  EXPECT_EQ(KeptBlockBytes(), 8 * kMiB);
  ReleaseKeptBlocks();
  EXPECT_EQ(KeptBlockBytes(), 0u);
}

TEST_F(LargeBlock, AtMostFourBlocksAreKeptAndSmallOnesNever) {
  void* blocks[5];
  for (void*& b : blocks) b = AllocateBlock(6 * kMiB);
  void* small = AllocateBlock(1000);
  FreeBlock(small, 1000);
  EXPECT_EQ(KeptBlockBytes(), 0u);
  for (void* b : blocks) FreeBlock(b, 6 * kMiB);
  EXPECT_EQ(KeptBlockBytes(), 24 * kMiB);  // the oldest went back to the system
  std::vector<void*> again;
  for (int i = 0; i < 4; ++i) again.push_back(AllocateBlock(6 * kMiB));
  std::sort(again.begin(), again.end());
  std::vector<void*> newest(blocks + 1, blocks + 5);
  std::sort(newest.begin(), newest.end());
  EXPECT_EQ(again, newest);
  for (void* b : again) FreeBlock(b, 6 * kMiB);
}

}  // namespace
}  // namespace ql
