// The current user and the permission checks (declared here for the windows that ask; the user
// profile store and its checks are built with the users subsystem).
#pragma once

#include <cstdint>

namespace UserProfileBas {

// The current user's "Change" column in the permission grid; 0 when no user is logged on
// (profiles off).
std::int32_t CurrentUserChangeCol();
// True when the user of that column does not hold the right to the function; column 0 allows.
bool PermissionDenied(std::int32_t column, std::int32_t function);

}  // namespace UserProfileBas
