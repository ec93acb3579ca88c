// Memory for the spreadsheet grid's table of rows, its rows of cells and their longer texts. It
// is taken from the system in large blocks that the kernel may back with huge pages, and a freed
// piece is kept for the next piece of its size (a piece over 64 KB is a mapping of its own). A statement of 100,000 rows fills about 60 MB of cells one row at a
// time: from the general heap that is one page fault per 4 KB touched, here a few dozen faults.
// Freed memory stays with the pool for the next statement; it is not handed back to the system.
#pragma once

#include <cstddef>

namespace kv::rowcells {

// A piece of at least `bytes` bytes, aligned for any cell; bad_alloc when the system has none.
void* Allocate(std::size_t bytes);
// Gives back a piece Allocate handed out for the same `bytes`.
void Release(void* piece, std::size_t bytes) noexcept;
// The bytes of the pieces handed out and not given back (rounded as the pool rounds them).
std::size_t BytesInUse();
// The bytes a piece asked for with `bytes` has room for: a large piece is a mapping of whole huge
// pages, which a growing table may as well fill before it needs another.
std::size_t Room(std::size_t bytes);

// The standard allocator interface over the pool, for a row's vector of cells.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { Release(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace kv::rowcells
