// The permission checks' fake (rules in FakeUserProfileBas.cpp).
#pragma once

#include <cstdint>
#include <set>
#include <utility>

namespace kvtest {
extern std::int32_t FakeChangeColumn;
extern std::set<std::pair<std::int32_t, std::int32_t>> FakeDenied;
}  // namespace kvtest
