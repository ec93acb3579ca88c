// The answer of the Copy Permissions dialog: the base column of the user whose rights are to be
// copied onto the edited user; 0 when none was chosen. Kept after the dialog has closed.
#pragma once

#include <cstdint>

namespace CopyPermissionsChoice {

void SetCopyPermissionsUser(std::int32_t column);
std::int32_t GetCopyPermissionsUser();

}  // namespace CopyPermissionsChoice
