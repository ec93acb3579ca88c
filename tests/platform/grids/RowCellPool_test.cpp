// The memory pool of the spreadsheet grid's rows and texts.
#include "platform/grids/RowCellPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace kv::rowcells {
namespace {

// A freed piece serves the next piece of its size; pieces of other sizes and large pieces are
// apart from it, and every piece keeps what is written into it.
TEST(RowCellPoolTest, FreedPiecesServeTheirSizeAgainAndLargePiecesStandApart) {
  const std::size_t before = BytesInUse();
  void* first = Allocate(624);
  void* other = Allocate(40);
  std::memset(first, 1, 624);
  std::memset(other, 2, 40);
  Release(first, 624);
  EXPECT_EQ(Allocate(620), first);  // the same rounded size
  EXPECT_EQ(static_cast<unsigned char*>(other)[39], 2);

  const std::size_t large = 5 * 1024 * 1024;
  auto* big = static_cast<unsigned char*>(Allocate(large));
  big[0] = 7;
  big[large - 1] = 9;
  EXPECT_EQ(big[0] + big[large - 1], 16);
  EXPECT_EQ(BytesInUse() - before, 624 + 48 + large);
  Release(big, large);
  // A large piece's room is whole huge pages, all of it usable.
  const std::size_t room = Room(large);
  EXPECT_EQ(room, 6u * 1024 * 1024);
  EXPECT_EQ(Room(620), 624u);
  big = static_cast<unsigned char*>(Allocate(room));
  big[room - 1] = 5;
  EXPECT_EQ(big[room - 1], 5);
  Release(big, room);

  {
    std::vector<int, Allocator<int>> grown;
    for (int i = 0; i < 100000; ++i) grown.push_back(i);
    EXPECT_EQ(grown[99999], 99999);
  }
  Release(first, 624);
  Release(other, 40);
  EXPECT_EQ(BytesInUse() - before, 0u);
}

// Threads taking and giving back pieces at once never get the same piece, and the count of bytes
// in use comes back to where it was.
TEST(RowCellPoolTest, ThreadsTakingPiecesAtOnceEachGetTheirOwn) {
  const std::size_t before = BytesInUse();
  std::vector<std::thread> threads;
  std::vector<int> damaged(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &damaged] {
      std::vector<unsigned char*> held;
      for (int round = 0; round < 8000; ++round) {
        const std::size_t size = 16 + static_cast<std::size_t>(round % 5) * 16;
        auto* piece = static_cast<unsigned char*>(Allocate(size));
        std::memset(piece, t + 1, size);
        held.push_back(piece);
        if (held.size() == 8) {
          for (std::size_t i = 0; i < held.size(); ++i) {
            const std::size_t heldSize = 16 + static_cast<std::size_t>((round - 7 + static_cast<int>(i)) % 5) * 16;
            for (std::size_t b = 0; b < heldSize; ++b) damaged[t] += held[i][b] != t + 1;
            Release(held[i], heldSize);
          }
          held.clear();
        }
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(damaged, std::vector<int>(4, 0));
  EXPECT_EQ(BytesInUse(), before);
}

}  // namespace
}  // namespace kv::rowcells
