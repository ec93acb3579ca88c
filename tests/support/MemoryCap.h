// Caps the test program's address space for a scope: code that would allocate in proportion to a
// huge number it reads (an account numbered 2147483647) then fails at once with std::bad_alloc,
// instead of taking the machine's memory. The cap is the address space in use when the scope
// begins plus the room given; the limit in force before is put back at its end.
#pragma once

#include <sys/resource.h>

#include <cstddef>

namespace kvtest {

class MemoryCap {
 public:
  explicit MemoryCap(std::size_t roomBytes = std::size_t{1} << 30);
  ~MemoryCap();
  MemoryCap(const MemoryCap&) = delete;
  MemoryCap& operator=(const MemoryCap&) = delete;

 private:
  rlimit before_{};
  bool capped_ = false;
};

}  // namespace kvtest
