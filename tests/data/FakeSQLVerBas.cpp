// A stand-in for the DBVersion table module until it is built: the version the test sets.
#include "FakeSQLVerBas.h"

#include "data/SQLVerBas.h"

namespace kvtest {
namespace {
float version = 9.0f;
int reads = 0;
}  // namespace
void SetFakeDBVersion(float v) {
  version = v;
  reads = 0;
}
int FakeDBVersionReads() { return reads; }
}  // namespace kvtest

namespace SQLVerBas {
void GetDBVersion(float& v) {
  ++kvtest::reads;
  v = kvtest::version;
}
}  // namespace SQLVerBas
