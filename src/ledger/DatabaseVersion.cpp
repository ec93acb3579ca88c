/*
 * Reads the stored layout version. GetDBVersion opens the DBVersion table and runs a select of all
 * rows on one shared recordset. It takes VerNo of the row it lands on, then closes the table.
 */
#include "ledger/DatabaseVersion.h"

#include <cstdint>

#include "ledger/QueryRunner.h"
#include "ledger/SqlValues.h"

namespace DatabaseVersion {
namespace {

constexpr const char* Table = "DBVersion";

// One recordset for the whole process, used in turn by the open, the query and the close.
QueryRunner::RecordsetVar& rs() {
  static QueryRunner::RecordsetVar recordset;
  return recordset;
}

}  // namespace

void OpenDBVersionTable() { QueryRunner::OpenTableRead(Table, rs()); }
void CloseDBVersionTable() { QueryRunner::CloseTableByName(Table, rs()); }

void GetDBVersion(float& version) {
  OpenDBVersionTable();
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery("SELECT * " + std::string(" FROM ") + Table, rs(), error);
  version = static_cast<float>(SqlValues::SQLFieldDouble("VerNo", rs()));
  CloseDBVersionTable();
}

}  // namespace DatabaseVersion
