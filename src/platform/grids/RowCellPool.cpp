#include "platform/grids/RowCellPool.h"

#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>

namespace kv::rowcells {

namespace {

constexpr std::size_t kGrain = 16;                  // pieces are multiples of this
constexpr std::size_t kLargest = 64 * 1024;         // larger pieces are mappings of their own
constexpr std::size_t kHugePage = 2 * 1024 * 1024;  // the kernel's huge page on x86-64
constexpr std::size_t kFirstBlock = kHugePage, kLargestBlock = 32 * kHugePage;

// The pool's lock. A load takes a piece for every long text it writes, from one thread: the lock
// is one atomic exchange when free, and a thread that finds it taken yields until it is free.
class PoolLock {
 public:
  void lock() noexcept {
    while (taken_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() noexcept { taken_.clear(std::memory_order_release); }

 private:
  std::atomic_flag taken_;
};

struct FreePiece {
  FreePiece* next;
};

struct Pool {
  PoolLock lock;
  std::array<FreePiece*, kLargest / kGrain + 1> freed{};  // by size in grains
  char* next = nullptr;  // the unused rest of the newest block
  char* end = nullptr;
  std::size_t blockSize = kFirstBlock;
  std::size_t inUse = 0;

  // A new block of blockSize bytes on a huge-page boundary, offered to the kernel for huge pages;
  // blocks grow as the grids do, up to kLargestBlock.
  void newBlock(std::size_t atLeast) {
    std::size_t size = blockSize;
    while (size < atLeast) size *= 2;
    void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto address = reinterpret_cast<std::uintptr_t>(mapped);
    char* start = static_cast<char*>(mapped) + ((kHugePage - address % kHugePage) % kHugePage);
    ::madvise(start, size, MADV_HUGEPAGE);  // a hint only: without huge pages the block still serves
    next = start;
    end = start + size;
    if (blockSize < kLargestBlock) blockSize *= 2;
  }
};

Pool& pool() {
  static Pool* p = new Pool;  // never destroyed: grids of static lifetime may free rows at exit
  return *p;
}

std::size_t rounded(std::size_t bytes) { return bytes == 0 ? kGrain : (bytes + kGrain - 1) / kGrain * kGrain; }

// A large piece (the grid's table of rows) is a mapping of its own, offered for huge pages too,
// and goes back to the system when freed.
std::size_t mappedSize(std::size_t size) { return (size + kHugePage - 1) / kHugePage * kHugePage; }

void* mapLarge(std::size_t size) {
  void* mapped = ::mmap(nullptr, mappedSize(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  ::madvise(mapped, mappedSize(size), MADV_HUGEPAGE);
  return mapped;
}

}  // namespace

void* Allocate(std::size_t bytes) {
  const std::size_t size = rounded(bytes);
  Pool& p = pool();
  if (size > kLargest) {
    void* piece = mapLarge(size);
    std::lock_guard<PoolLock> hold(p.lock);
    p.inUse += size;
    return piece;
  }
  std::lock_guard<PoolLock> hold(p.lock);
  p.inUse += size;
  if (FreePiece*& head = p.freed[size / kGrain]; head != nullptr) {
    FreePiece* piece = head;
    head = piece->next;
    return piece;
  }
  if (static_cast<std::size_t>(p.end - p.next) < size) p.newBlock(size);
  void* piece = p.next;
  p.next += size;
  return piece;
}

void Release(void* piece, std::size_t bytes) noexcept {
  if (piece == nullptr) return;
  const std::size_t size = rounded(bytes);
  Pool& p = pool();
  std::lock_guard<PoolLock> hold(p.lock);
  p.inUse -= size;
  if (size > kLargest) {
    ::munmap(piece, mappedSize(size));
    return;
  }
  FreePiece*& head = p.freed[size / kGrain];
  head = new (piece) FreePiece{head};
}

std::size_t Room(std::size_t bytes) {
  const std::size_t size = rounded(bytes);
  return size > kLargest ? mappedSize(size) : size;
}

std::size_t BytesInUse() {
  Pool& p = pool();
  std::lock_guard<PoolLock> hold(p.lock);
  return p.inUse;
}

}  // namespace kv::rowcells
