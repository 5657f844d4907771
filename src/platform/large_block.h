// Memory for large pixel buffers. A block of several megabytes is placed on 2 MiB boundaries and
// offered to the kernel for huge pages, so that its first touch takes a few page faults instead
// of thousands (on a virtual machine these faults cost about as much as decoding the photo).
//
// A freed large block is kept for the next request of its size instead of going back to the
// system: a gallery run decodes photo after photo of one size, and a fresh block would cost the
// kernel the zeroing of every page again. A large request that no kept block fits first returns
// every kept block to the system, so kept blocks do not pile up beside new ones of other sizes.
#pragma once

#include <cstddef>
#include <new>

namespace ql {

// Raises std::bad_alloc when no memory is left. The contents of the block are unspecified.
void* AllocateBlock(std::size_t bytes);
// Frees a block of AllocateBlock(bytes).
void FreeBlock(void* block, std::size_t bytes) noexcept;
// Returns the kept blocks to the system; called at the end of a run.
void ReleaseKeptBlocks() noexcept;
// The bytes held in kept blocks.
std::size_t KeptBlockBytes() noexcept;

// An allocator for std::vector that takes its memory from AllocateBlock. Elements constructed
// without a value are left uninitialised (default-initialised), so the owner decides whether a
// new buffer must be cleared.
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
  void deallocate(T* p, std::size_t n) noexcept { FreeBlock(p, n * sizeof(T)); }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
  }
  template <class U>
  bool operator==(const TLargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace ql
