// The DBVersion table module: the version of the host's database layout, read once by the
// opening of the connection. Only reads.
#pragma once

namespace DatabaseVersion {

void OpenDBVersionTable();
void CloseDBVersionTable();

// The VerNo column of the first row as a single-precision number; 0 when there is none. Errors
// are reported by the query runner and the field reader it uses.
void GetDBVersion(float& version);

}  // namespace DatabaseVersion
