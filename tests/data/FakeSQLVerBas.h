// Rules of the fake: GetDBVersion answers the version set here (9.0 unless set) and counts its
// reads. It reads no table.
#pragma once

namespace kvtest {
void SetFakeDBVersion(float version);
int FakeDBVersionReads();
}  // namespace kvtest
