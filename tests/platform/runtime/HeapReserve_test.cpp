// Room made on the heap ahead of a large read: the small pieces cut from it afterwards take no
// page fault each.
#include "platform/runtime/HeapReserve.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <memory>
#include <vector>

namespace {

long minorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

TEST(HeapReserve, PiecesCutAfterAReserveTakeNoPageFaultEach) {
  constexpr int kPieces = 100000, kPiece = 160;  // 16 MB: 4,000 pages of 4 KB
  kv::ReserveHeap(std::size_t{32} << 20);
  const long before = minorFaults();
  std::vector<std::unique_ptr<char[]>> pieces;
  pieces.reserve(kPieces);
  for (int i = 0; i < kPieces; ++i) {
    pieces.emplace_back(new char[kPiece]);
    pieces.back()[kPiece - 1] = 1;
  }
  EXPECT_LT(minorFaults() - before, 400);
}

}  // namespace
