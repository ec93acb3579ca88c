#include "data/SQLPayIdxBas.h"

#include "app/WinSub2Bas.h"
#include "data/SQLConnectBas.h"
#include "data/SQLModuleBas.h"
#include "data/TableHelp.h"
#include "data/SQLOpenBas.h"
#include "data/SQLValueBas.h"
#include "platform/runtime/StepRunner.h"

namespace SQLPayIdxBas {
namespace {

using TableHelp::Plain;
using TableHelp::PlainDouble;
using TableHelp::Str;

struct State {
  SQLIndexBas::IndexArray index;
  SQLOpenBas::RecordsetVar rs;
  bool suppress = false;
};

State& state() {
  static State s;
  return s;
}

std::int16_t entity() { return SQLConnectBas::CurrentEntityNo(); }
std::string F(std::int16_t field) { return PAYIDXFieldName(field); }

kv::SqlText from() { return "SELECT * " + std::string(" FROM ") + Table + " WHERE "; }

// The payee index as the renumbering frame sees it, the new row's payee bound in.
SQLIndexBas::IndexTable tableFor(std::int32_t payee) {
  return SQLIndexBas::IndexTable{
      .table = Table,
      .tag = "PAYIDX",
      .countColumn = "Pay_No",
      .lockColumn = "Index_No",
      .indexWords = "Payee index",
      .movedText = "Payee has been moved in the Payee index.",
      .reselectText = "Reselect payee and try move again.",
      .moveUpdatesAfterDelete = true,
      .insertFirstStatement =
          [](std::int32_t a) {
            return from() + F(1) + " = " + Plain(entity()) + " AND " + F(2) + " = " + Plain(a);
          },
      .entryStatement =
          [](std::int32_t a) {
            return from() + F(1) + " = " + Plain(entity()) + " AND " + F(2) + " = " + Plain(a) +
                   " AND " + F(3) + " > 0 ";
          },
      .indexOf = [](std::int32_t a) { return PAYIDXIndexOfPayee(a); },
      .fillNewRow =
          [payee](kv::Recordset& rs, std::int32_t position) {
            rs.Fields(F(1)) = kv::FieldValue(static_cast<int>(entity()));
            rs.Fields(F(3)) = kv::FieldValue(static_cast<long long>(position));
            rs.Fields(F(2)) = kv::FieldValue(static_cast<long long>(payee));
            return Str(entity()) + Str(position) + Str(payee);
          },
  };
}

}  // namespace

SQLIndexBas::IndexArray& PayeeIndex() { return state().index; }

std::string PAYIDXFieldName(std::int16_t field) {
  switch (field) {
    case 1: return "Entity_No";
    case 2: return "Pay_No";
    case 3: return "Index_No";
  }
  return SQLModuleBas::InvalidFieldIndex(field, "PAYIDXFieldName$");
}

kv::SqlText PAYIDXKeyWhere(std::int16_t e, std::int32_t indexNo) {
  return F(1) + " = " + Plain(e) + " AND " + F(3) + " = " + Plain(indexNo);
}

void PAYIDXOpenRead() { SQLOpenBas::OpenTableRead(Table, state().rs); }
void PAYIDXCloseRead() { SQLOpenBas::CloseTableByName(Table, state().rs); }

void PAYIDXReadAll(SQLIndexBas::IndexArray& array) {
  SQLIndexBas::IndexReader r{.table = Table,
                             .entryColumn = F(2),
                             .outOfOrder = "PAY Idx out of order at ",
                             .forWord = " for Pay#:",
                             .eofText = "EOF before # of PAY index records",
                             .traceEof = false,
                             .rs = &state().rs,
                             .suppress = &state().suppress,
                             .sqlRead = [](std::int32_t k) {
                               std::int32_t a = 0;
                               PAYIDXSQLRead(k, a);
                               return a;
                             }};
  SQLIndexBas::ReadAll(r, array);
}

void PAYIDXSQLRead(std::int32_t indexNo, std::int32_t& payee) {
  PAYIDXOpenRead();
  try {
    std::int32_t error = 0;
    SQLOpenBas::SQLOpenQuery(from() + PAYIDXKeyWhere(entity(), indexNo), state().rs, error);
    payee = SQLValueBas::SQLFieldLong(F(2), state().rs);
  } catch (...) {
    PAYIDXCloseRead();
    throw;
  }
  PAYIDXCloseRead();
}

std::int32_t PAYIDXCount() {
  std::int32_t n = 0;
  PAYIDXSQLRead(0, n);
  return n;
}

std::int32_t PAYIDXIndexOfPayee(std::int32_t payee) {
  std::int32_t answer = 0;
  PAYIDXOpenRead();
  const auto ask = TableHelp::ErrorBox("SQL Record Exist Error", "for PAYIDX:" + Str(payee));
  const auto queried = kv::RunStep(
      "query",
      [&] {
        std::int32_t error = 0;
        SQLOpenBas::SQLOpenQuery("SELECT " + F(3) + " FROM " + Table + " WHERE " + F(1) + " = " +
                                     Plain(entity()) + " AND " + F(2) + " = " + Plain(payee) +
                                     " AND " + F(3) + " > 0 ",
                                 state().rs, error);
      },
      ask);
  if (queried != kv::StepOutcome::Aborted) {
    kv::RunStep(
        "read",
        [&] {
          if (state().rs->RecordCount() >= 1) answer = SQLValueBas::SQLFieldLong(F(3), state().rs);
        },
        ask);
  }
  PAYIDXCloseRead();
  return answer;
}

void PAYIDXAddPayee(std::int32_t position, std::int32_t payee) {
  if (position < 1) {
    WinSub2Bas::Pause(1);
    return;
  }
  InsertPayeeInIndex(position, payee, 1);
}

void PAYIDXRemovePayee(std::int32_t payee) {
  if (PAYIDXIndexOfPayee(payee) < 1) {
    WinSub2Bas::Pause(1);
    return;
  }
  RemovePayeeFromIndex(payee, -1);
}

void PAYIDXMovePayee(std::int32_t oldPosition, std::int32_t newPosition, std::int32_t payee,
                       std::int16_t& moved) {
  MovePayeeInIndex(newPosition, payee, oldPosition, moved);
}

void InsertPayeeInIndex(std::int32_t position, std::int32_t payee, std::int16_t step) {
  SQLIndexBas::InsertEntry(tableFor(payee), position, payee, step);
}

void RemovePayeeFromIndex(std::int32_t payee, std::int16_t step) {
  SQLIndexBas::RemoveEntry(tableFor(payee), payee, step);
}

void MovePayeeInIndex(std::int32_t newPosition, std::int32_t payee, std::int32_t oldPosition,
                        std::int16_t& moved) {
  SQLIndexBas::MoveEntry(tableFor(payee), newPosition, payee, oldPosition, moved);
}

void reset() { state() = State{}; }

}  // namespace SQLPayIdxBas
