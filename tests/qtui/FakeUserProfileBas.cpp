// Stands in for the permission checks until the users subsystem is built: profiles are off, so
// no user column and nothing denied. Remove this file when src/users/UserProfileBas.cpp lands.
#include "users/UserProfileBas.h"

namespace UserProfileBas {
std::int32_t CurrentUserChangeCol() { return 0; }
bool PermissionDenied(std::int32_t column, std::int32_t) { return column != 0; }
}  // namespace UserProfileBas
