/*
 * Reads and writes rows of the group table for the current entity. Single reads and updates share
 * one module-wide recordset. Range reads (GRPOpenAll, GRPReadNext, GRPCloseRange) use a recordset
 * the caller owns. Every row is addressed by entity and group number through GRPKeyWhere, with
 * column names taken from GRPFieldName by number. Format-type and tax-code updates refresh
 * SubGrpFile's cache, but only after the table accepted the change.
 */
#include "data/SQLGRPBas.h"

#include "data/SQLConnectBas.h"
#include "data/SQLTableBas.h"
#include "data/SQLValueBas.h"
#include "data/SubGrpFile.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace SQLGRPBas {
namespace {

using SQLTableBas::Plain;
using SQLTableBas::Str;

SQLOpenBas::RecordsetVar& rs() {
  static SQLOpenBas::RecordsetVar r;
  return r;
}

std::int16_t entity() { return SQLConnectBas::CurrentEntityNo(); }
std::string F(std::int16_t field) { return GRPFieldName(field); }

// Defaults to the shared recordset; range reads pass their own.
void query(const kv::SqlText& sql, SQLOpenBas::RecordsetVar& r = rs()) {
  std::int32_t error = 0;
  SQLOpenBas::SQLOpenQuery(sql, r, error);
}

// True when the group's row took the value (a failed statement, or no such row, is reported).
bool updateOne(std::int32_t group, const std::string& column, const std::string& value) {
  return SQLTableBas::RunWrite(Table, rs(),
                               "UPDATE " + std::string(Table) + " SET " + SQLValueBas::SQLAssign(column, value) +
                                   " WHERE " + GRPKeyWhere(entity(), group),
                               SQLTableBas::WriteKind::Update, {"SQL Update Error", {"for GRP:" + Str(group)}});
}

}  // namespace

std::string GRPFieldName(std::int16_t field) {
  static const char* const names[] = {"Group_No", "Group_Name", "Account_Code", "Format_Type",
                                      "Tax_Code", "Group_Type", "Entity_No"};
  // Fields 1 to 7 map in order, so F(7) is "Entity_No"; any other number returns
  // InvalidFieldIndex's text.
  if (field < 1 || field > 7) return SQLTableBas::InvalidFieldIndex(field, "GRPFieldName$");
  return names[field - 1];
}

kv::SqlText GRPKeyWhere(std::int16_t e, std::int32_t group) {
  // For entity 3 and group 120, the condition compares Entity_No with 3 and Group_No with 120.
  return F(7) + " = " + Plain(e) + " AND " + F(1) + " = " + Plain(group);
}

void GRPOpenRead() { SQLOpenBas::OpenTableRead(Table, rs()); }
void GRPCloseRead() { SQLOpenBas::CloseTableByName(Table, rs()); }
void GRPOpen() { SQLOpenBas::OpenTableByName(Table, rs()); }
void GRPClose() { SQLOpenBas::CloseTableByName(Table, rs()); }

void GRPSQLRead(std::int32_t group, std::int32_t& code, std::string& name, std::int16_t& kind,
                std::int16_t& formatType, std::int16_t& taxCode) {
  GRPOpenRead();
  // If the query or unpacking throws, the read recordset is closed before the exception is passed
  // on, so a failed read never leaves it open.
  try {
    query("SELECT * " + std::string(" FROM ") + Table + " WHERE " + GRPKeyWhere(entity(), group));
    GRPSQLReadUnpack(rs(), code, name, kind, formatType, taxCode);
  } catch (...) {
    GRPCloseRead();
    throw;
  }
  GRPCloseRead();
}

void GRPSQLReadUnpack(SQLOpenBas::RecordsetVar& r, std::int32_t& code, std::string& name, std::int16_t& kind,
                      std::int16_t& formatType, std::int16_t& taxCode) {
  using namespace SQLValueBas;
  name = SQLFieldText(F(2), r);
  code = SQLFieldLong(F(3), r);
  // Long columns are narrowed through CInt into the 16-bit kind, format type and tax code.
  kind = kv::CInt(static_cast<double>(SQLFieldLong(F(6), r)));
  formatType = kv::CInt(static_cast<double>(SQLFieldLong(F(4), r)));
  taxCode = kv::CInt(static_cast<double>(SQLFieldLong(F(5), r)));
}

// The name is trimmed before it is stored.
bool GRPUpdateName(std::int32_t group, const std::string& name) { return updateOne(group, F(2), kv::Trim(name)); }

// The cache follows only a change the table took.
bool GRPUpdateFormatType(std::int32_t group, std::int16_t formatType) {
  if (!updateOne(group, F(4), kv::GeneralNumber(formatType))) return false;
  SubGrpFile::CacheFormatType(group, formatType);
  return true;
}

bool GRPUpdateTaxCode(std::int32_t group, std::int16_t taxCode) {
  if (!updateOne(group, F(5), kv::GeneralNumber(taxCode))) return false;
  SubGrpFile::CacheTaxCode(group, taxCode);
  return true;
}

void GRPOpenAll(SQLOpenBas::RecordsetVar& r, std::int16_t& found) {
  // One error prompt serves both the query and the count steps.
  const auto ask = SQLTableBas::ErrorAsk({"SQL Group Range Exist Error", {}});
  SQLOpenBas::OpenTableReadOnly(Table, r);
  const auto queried = kv::RunStep(
      "query",
      [&] {
        query("SELECT * " + std::string(" FROM ") + Table + " WHERE " + F(7) + " = " + Plain(entity()) + " ORDER BY " +
                  F(1),
              r);
      },
      ask);
  // An aborted query, or a statement that did not run, leaves `found` as the caller set it.
  if (queried == kv::StepOutcome::Aborted || !SQLTableBas::StatementRan(r)) return;
  const auto counted = kv::RunStep("count", [&] { found = SQLTableBas::RowCount(r) > 0 ? -1 : 0; }, ask);
  // An ignored count failure treats the range as present.
  if (counted == kv::StepOutcome::Ignored) found = -1;
}

void GRPReadNext(SQLOpenBas::RecordsetVar& r, std::int32_t& group, std::int32_t& code, std::string& name,
                 std::int16_t& kind, std::int16_t& formatType, std::int16_t& taxCode, std::int16_t& more) {
  // A null, closed or exhausted recordset ends the scan with more = 0 and leaves the other outputs
  // unchanged.
  if (!r || !r->isOpen() || r->Eof()) {
    more = 0;
    return;
  }
  more = -1;
  group = SQLValueBas::SQLFieldLong(F(1), r);
  GRPSQLReadUnpack(r, code, name, kind, formatType, taxCode);
  // Advances past the unpacked row, so the next call reads the following one.
  r->MoveNext();
}

void GRPCloseRange(SQLOpenBas::RecordsetVar& r) { SQLOpenBas::CloseTableByName(Table, r); }

// Drops only the shared recordset; recordsets that callers own for range reads are untouched.
void reset() { rs().reset(); }

}  // namespace SQLGRPBas
