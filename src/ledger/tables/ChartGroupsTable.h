// The COA table module (tag GRP): one row per chart group of the entity (classes, groups and
// categories) with its name, chart code, format type, tax code and kind. Reads one group or all
// of them in number order and changes a group's name, format type or tax code; never inserts or
// deletes a group (the host creates them). Owns its module recordset.
#pragma once

#include <cstdint>
#include <string>

#include "ledger/QueryRunner.h"
#include "platform/db/SqlText.h"

namespace ChartGroupsTable {

inline constexpr const char* Table = "COA";

// 1 Group_No, 2 Group_Name, 3 Account_Code, 4 Format_Type, 5 Tax_Code, 6 Group_Type, 7 Entity_No.
std::string GRPFieldName(std::int16_t field);
kv::SqlText GRPKeyWhere(std::int16_t entity, std::int32_t group);
void GRPOpenRead();
void GRPCloseRead();
void GRPOpen();
void GRPClose();

// The group's fields; the empty name and zeros when there is no row.
void GRPSQLRead(std::int32_t group, std::int32_t& code, std::string& name, std::int16_t& kind,
                std::int16_t& formatType, std::int16_t& taxCode);
void GRPSQLReadUnpack(QueryRunner::RecordsetVar& rs, std::int32_t& code, std::string& name, std::int16_t& kind,
                      std::int16_t& formatType, std::int16_t& taxCode);

// One-column updates; true when the group's row took the value (a failed statement, or an UPDATE
// that matched no row, shown as "Row cannot be located for updating", is a failed write). The
// format type and tax code also reach the group cache (ChartGroupCache), once written.
[[nodiscard]] bool GRPUpdateName(std::int32_t group, const std::string& name);  // trimmed; blanks write NULL
[[nodiscard]] bool GRPUpdateFormatType(std::int32_t group, std::int16_t formatType);
[[nodiscard]] bool GRPUpdateTaxCode(std::int32_t group, std::int16_t taxCode);

// Every group of the entity by number, through the caller's recordset; found and more -1 or 0.
void GRPOpenAll(QueryRunner::RecordsetVar& rs, std::int16_t& found);
void GRPReadNext(QueryRunner::RecordsetVar& rs, std::int32_t& group, std::int32_t& code, std::string& name,
                 std::int16_t& kind, std::int16_t& formatType, std::int16_t& taxCode, std::int16_t& more);
void GRPCloseRange(QueryRunner::RecordsetVar& rs);

// The module recordset closed and forgotten (test fixtures).
void reset();

}  // namespace ChartGroupsTable
