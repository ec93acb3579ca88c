/*
 * Reads the database layout version from the DBVersion table.
 */
#include "data/SQLVerBas.h"

#include <cstdint>

#include "data/SQLOpenBas.h"
#include "data/SQLValueBas.h"

namespace SQLVerBas {
namespace {

constexpr const char* Table = "DBVersion";

SQLOpenBas::RecordsetVar& rs() {
  static SQLOpenBas::RecordsetVar recordset;
  return recordset;
}

}  // namespace

void OpenDBVersionTable() { SQLOpenBas::OpenTableRead(Table, rs()); }
void CloseDBVersionTable() { SQLOpenBas::CloseTableByName(Table, rs()); }

void GetDBVersion(float& version) {
  OpenDBVersionTable();
  std::int32_t error = 0;
  SQLOpenBas::SQLOpenQuery("SELECT * " + std::string(" FROM ") + Table, rs(), error);
  // After selecting all rows, VerNo is read from the recordset's current row as a double and
  // narrowed to float, then the table is closed.
  version = static_cast<float>(SQLValueBas::SQLFieldDouble("VerNo", rs()));
  CloseDBVersionTable();
}

}  // namespace SQLVerBas
