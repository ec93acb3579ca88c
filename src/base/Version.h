// The program's version (App.Major, App.Minor, App.Revision). The update check sends it to the
// maker's server, so it changes only with a release.
#pragma once

namespace Version {
inline constexpr int Major = 9;
inline constexpr int Minor = 0;
inline constexpr int Revision = 0;
}  // namespace Version
