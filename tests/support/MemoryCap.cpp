/*
 * Sizes the cap as the pages /proc/self/statm reports times the page size, plus roomBytes; the
 * destructor puts the saved limit back only if setrlimit succeeded.
 */
#include "support/MemoryCap.h"

#include <unistd.h>

#include <fstream>

namespace kvtest {

MemoryCap::MemoryCap(std::size_t roomBytes) {
  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  if (pages == 0 || ::getrlimit(RLIMIT_AS, &before_) != 0) return;
  rlimit capped = before_;
  const rlim_t wanted = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + roomBytes;
  // A limit already at or below the cap stays as it is.
  if (before_.rlim_cur != RLIM_INFINITY && before_.rlim_cur <= wanted) return;
  capped.rlim_cur = wanted;
  capped_ = ::setrlimit(RLIMIT_AS, &capped) == 0;
}

MemoryCap::~MemoryCap() {
  if (capped_) ::setrlimit(RLIMIT_AS, &before_);
}

}  // namespace kvtest
