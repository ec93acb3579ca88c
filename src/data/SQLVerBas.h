// The DBVersion table module: the version of the host's database layout.
#pragma once

namespace SQLVerBas {

// The VerNo column of the first row as a single-precision number; 0 when there is none.
void GetDBVersion(float& version);

}  // namespace SQLVerBas
