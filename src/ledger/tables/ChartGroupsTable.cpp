/*
 * Reads and changes rows of the chart-group table for the current entity. Every statement finds
 * its row through GRPKeyWhere and names its columns through GRPFieldName. Single-group reads and
 * the one-column updates share the module recordset from rs(). The all-groups scan runs on a
 * recordset the caller passes in, so it never disturbs the module recordset, and it needs the
 * order GRPOpenAll, then GRPReadNext until more is 0, then GRPCloseRange. A format type or tax
 * code that the table took is then handed to ChartGroupCache.
 */
#include "ledger/tables/ChartGroupsTable.h"

#include "ledger/LedgerConnection.h"
#include "ledger/SqlValues.h"
#include "ledger/TableSupport.h"
#include "ledger/tables/ChartGroupCache.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace ChartGroupsTable {
namespace {

using TableSupport::Plain;
using TableSupport::Str;

// One recordset for the whole module, used by every function here that is not given its own;
// reset() clears it.
QueryRunner::RecordsetVar& rs() {
  static QueryRunner::RecordsetVar r;
  return r;
}

std::int16_t entity() { return LedgerConnection::CurrentEntityNo(); }
std::string F(std::int16_t field) { return GRPFieldName(field); }

// The error code that SQLOpenQuery fills in is not looked at here. GRPOpenAll checks the recordset
// afterwards through StatementRan.
void query(const kv::SqlText& sql, QueryRunner::RecordsetVar& r = rs()) {
  std::int32_t error = 0;
  QueryRunner::SQLOpenQuery(sql, r, error);
}

// True when the group's row took the value (a failed statement, or no such row, is reported).
bool updateOne(std::int32_t group, const std::string& column, const std::string& value) {
  return TableSupport::RunWrite(Table, rs(),
                               "UPDATE " + std::string(Table) + " SET " + SqlValues::SQLAssign(column, value) +
                                   " WHERE " + GRPKeyWhere(entity(), group),
                               TableSupport::WriteKind::Update, {"SQL Update Error", {"for GRP:" + Str(group)}});
}

}  // namespace

std::string GRPFieldName(std::int16_t field) {
  static const char* const names[] = {"Group_No", "Group_Name", "Account_Code", "Format_Type",
                                      "Tax_Code", "Group_Type", "Entity_No"};
  // Field numbers are 1-based, so field 1 is names[0]; anything outside 1..7 gets whatever
  // InvalidFieldIndex returns.
  if (field < 1 || field > 7) return TableSupport::InvalidFieldIndex(field, "GRPFieldName$");
  return names[field - 1];
}

kv::SqlText GRPKeyWhere(std::int16_t e, std::int32_t group) {
  // For entity 3 and group 12 this has the form "Entity_No = 3 AND Group_No = 12".
  return F(7) + " = " + Plain(e) + " AND " + F(1) + " = " + Plain(group);
}

void GRPOpenRead() { QueryRunner::OpenTableRead(Table, rs()); }
void GRPCloseRead() { QueryRunner::CloseTableByName(Table, rs()); }
void GRPOpen() { QueryRunner::OpenTableByName(Table, rs()); }
void GRPClose() { QueryRunner::CloseTableByName(Table, rs()); }

void GRPSQLRead(std::int32_t group, std::int32_t& code, std::string& name, std::int16_t& kind,
                std::int16_t& formatType, std::int16_t& taxCode) {
  GRPOpenRead();
  // If the query or the unpack throws, the catch closes the read before rethrowing, so the table
  // is not left open; the normal path closes after the try.
  try {
    query("SELECT * " + std::string(" FROM ") + Table + " WHERE " + GRPKeyWhere(entity(), group));
    GRPSQLReadUnpack(rs(), code, name, kind, formatType, taxCode);
  } catch (...) {
    GRPCloseRead();
    throw;
  }
  GRPCloseRead();
}

void GRPSQLReadUnpack(QueryRunner::RecordsetVar& r, std::int32_t& code, std::string& name, std::int16_t& kind,
                      std::int16_t& formatType, std::int16_t& taxCode) {
  using namespace SqlValues;
  name = SQLFieldText(F(2), r);
  code = SQLFieldLong(F(3), r);
  // Kind, format type and tax code are read as longs and narrowed to 16 bits through CInt.
  kind = kv::CInt(static_cast<double>(SQLFieldLong(F(6), r)));
  formatType = kv::CInt(static_cast<double>(SQLFieldLong(F(4), r)));
  taxCode = kv::CInt(static_cast<double>(SQLFieldLong(F(5), r)));
}

bool GRPUpdateName(std::int32_t group, const std::string& name) { return updateOne(group, F(2), kv::Trim(name)); }

// The cache follows only a change the table took.
bool GRPUpdateFormatType(std::int32_t group, std::int16_t formatType) {
  // The cache is touched only after the write succeeded, so a failed update leaves the cached
  // value as it was.
  if (!updateOne(group, F(4), kv::GeneralNumber(formatType))) return false;
  ChartGroupCache::CacheFormatType(group, formatType);
  return true;
}

bool GRPUpdateTaxCode(std::int32_t group, std::int16_t taxCode) {
  if (!updateOne(group, F(5), kv::GeneralNumber(taxCode))) return false;
  ChartGroupCache::CacheTaxCode(group, taxCode);
  return true;
}

void GRPOpenAll(QueryRunner::RecordsetVar& r, std::int16_t& found) {
  const auto ask = TableSupport::ErrorAsk({"SQL Group Range Exist Error", {}});
  QueryRunner::OpenTableReadOnly(Table, r);
  const auto queried = kv::RunStep(
      "query",
      [&] {
        query("SELECT * " + std::string(" FROM ") + Table + " WHERE " + F(7) + " = " + Plain(entity()) + " ORDER BY " +
                  F(1),
              r);
      },
      ask);
  // On an aborted query, or a statement that did not run, found is left untouched. LoadGroupCache
  // starts it at 0, so its scan reads nothing.
  if (queried == kv::StepOutcome::Aborted || !TableSupport::StatementRan(r)) return;
  // found is -1 when there is at least one row and 0 otherwise. An ignored count error counts as
  // rows present, and GRPReadNext then stops at Eof.
  const auto counted = kv::RunStep("count", [&] { found = TableSupport::RowCount(r) > 0 ? -1 : 0; }, ask);
  if (counted == kv::StepOutcome::Ignored) found = -1;
}

void GRPReadNext(QueryRunner::RecordsetVar& r, std::int32_t& group, std::int32_t& code, std::string& name,
                 std::int16_t& kind, std::int16_t& formatType, std::int16_t& taxCode, std::int16_t& more) {
  // A null, closed or exhausted recordset ends the scan with more = 0, so a call after a failed
  // open is harmless.
  if (!r || !r->isOpen() || r->Eof()) {
    more = 0;
    return;
  }
  // The group number and fields come from the current row and MoveNext follows, so each call
  // returns one row and advances past it.
  more = -1;
  group = SqlValues::SQLFieldLong(F(1), r);
  GRPSQLReadUnpack(r, code, name, kind, formatType, taxCode);
  r->MoveNext();
}

void GRPCloseRange(QueryRunner::RecordsetVar& r) { QueryRunner::CloseTableByName(Table, r); }

void reset() { rs().reset(); }

}  // namespace ChartGroupsTable
