/*
 * Holds one process-wide column value, starting at 0, set and read through two accessors.
 */
#include "users/CopyPermissionsChoice.h"

namespace CopyPermissionsChoice {
namespace {
std::int32_t chosen = 0;
}

void SetCopyPermissionsUser(std::int32_t column) { chosen = column; }
std::int32_t GetCopyPermissionsUser() { return chosen; }

}  // namespace CopyPermissionsChoice
