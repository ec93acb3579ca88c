// Stands in for the permission checks until the users subsystem is built. Rules of the fake:
// the current user's Change column is kvtest::FakeChangeColumn (0: profiles off); a check is
// denied exactly for the (column, function) pairs in kvtest::FakeDenied. Remove this file when
// src/users/UserProfileBas.cpp lands.
#include "FakeUserProfileBas.h"

#include "users/UserProfileBas.h"

namespace kvtest {
std::int32_t FakeChangeColumn = 0;
std::set<std::pair<std::int32_t, std::int32_t>> FakeDenied;
}  // namespace kvtest

namespace UserProfileBas {
std::int32_t CurrentUserChangeCol() { return kvtest::FakeChangeColumn; }
bool PermissionDenied(std::int32_t column, std::int32_t function) {
  return column != 0 && kvtest::FakeDenied.count({column, function}) != 0;
}
}  // namespace UserProfileBas
