#include "platform/large_block.h"

#include <sys/mman.h>

#include <array>
#include <cstdlib>
#include <mutex>

namespace ql {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLarge = 2 * kHugePage;  // from here on a block is worth huge pages

// Freed large blocks waiting for a request of their size. A run frees per photo its source
// pixels and the intermediate image of its resized copy, and, for large copies, the copy and the
// encoder's copy of it.
struct TKeptBlock {
  void* Block = nullptr;
  std::size_t Bytes = 0;  // rounded to whole huge pages
};
std::mutex keptMutex;
std::array<TKeptBlock, 4> kept;

std::size_t Rounded(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// A kept block of exactly `rounded` bytes, taken out of the list; or nullptr, after every kept
// block has been returned to the system. (A larger block would be kept again under the smaller
// size when freed, and its true size lost.)
void* TakeKept(std::size_t rounded) {
  std::array<void*, kept.size()> release{};
  {
    const std::lock_guard<std::mutex> lock(keptMutex);
    for (TKeptBlock& k : kept) {
      if (k.Block != nullptr && k.Bytes == rounded) {
        void* block = k.Block;
        k = TKeptBlock();
        return block;
      }
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
      release[i] = kept[i].Block;
      kept[i] = TKeptBlock();
    }
  }
  for (void* block : release) std::free(block);
  return nullptr;
}

}  // namespace

void* AllocateBlock(std::size_t bytes) {
  if (bytes < kLarge) {
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  const std::size_t rounded = Rounded(bytes);
  if (rounded < bytes) throw std::bad_alloc();
  if (void* block = TakeKept(rounded)) return block;
  void* p = std::aligned_alloc(kHugePage, rounded);
  if (p == nullptr) throw std::bad_alloc();
  madvise(p, rounded, MADV_HUGEPAGE);  // a hint: without huge pages the block works the same
  return p;
}

void FreeBlock(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (bytes < kLarge) {
    std::free(block);
    return;
  }
  void* release = block;
  {
    const std::lock_guard<std::mutex> lock(keptMutex);
    // Into a free place, or in place of the oldest (the first) kept block.
    TKeptBlock* place = &kept[0];
    for (TKeptBlock& k : kept) {
      if (k.Block == nullptr) {
        place = &k;
        break;
      }
    }
    if (place->Block != nullptr) {
      release = place->Block;
      for (std::size_t i = 0; i + 1 < kept.size(); ++i) kept[i] = kept[i + 1];
      place = &kept.back();
    } else {
      release = nullptr;
    }
    *place = {block, Rounded(bytes)};
  }
  std::free(release);
}

void ReleaseKeptBlocks() noexcept {
  std::array<void*, kept.size()> release{};
  {
    const std::lock_guard<std::mutex> lock(keptMutex);
    for (std::size_t i = 0; i < kept.size(); ++i) {
      release[i] = kept[i].Block;
      kept[i] = TKeptBlock();
    }
  }
  for (void* block : release) std::free(block);
}

std::size_t KeptBlockBytes() noexcept {
  const std::lock_guard<std::mutex> lock(keptMutex);
  std::size_t bytes = 0;
  for (const TKeptBlock& k : kept) bytes += k.Bytes;
  return bytes;
}

}  // namespace ql
