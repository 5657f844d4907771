// Memory for large pixel buffers. A block of several megabytes is placed on 2 MiB boundaries and
// offered to the kernel for huge pages, so that its first touch takes a few page faults instead
// of thousands (on a virtual machine these faults cost about as much as decoding the photo).
#pragma once

#include <cstddef>
#include <new>

namespace ql {

// Raises std::bad_alloc when no memory is left.
void* AllocateBlock(std::size_t bytes);
void FreeBlock(void* block) noexcept;

// An allocator for std::vector that takes its memory from AllocateBlock.
template <class T>
struct TLargeBlockAllocator {
  using value_type = T;
  TLargeBlockAllocator() = default;
  template <class U>
  TLargeBlockAllocator(const TLargeBlockAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateBlock(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t) noexcept { FreeBlock(p); }
  template <class U>
  bool operator==(const TLargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace ql
