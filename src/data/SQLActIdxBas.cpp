#include "data/SQLActIdxBas.h"

#include "app/WinSub2Bas.h"
#include "data/SQLConnectBas.h"
#include "data/SQLModuleBas.h"
#include "data/TableHelp.h"
#include "data/SQLOpenBas.h"
#include "data/SQLValueBas.h"
#include "platform/runtime/StepRunner.h"

namespace SQLActIdxBas {
namespace {

using TableHelp::Plain;
using TableHelp::PlainDouble;
using TableHelp::Str;

struct State {
  SQLOpenBas::RecordsetVar rs;
  bool suppress = false;
};

State& state() {
  static State s;
  return s;
}

std::int16_t entity() { return SQLConnectBas::CurrentEntityNo(); }
std::string F(std::int16_t field) { return ACTIDXFieldName(field); }

kv::SqlText from() { return "SELECT * " + std::string(" FROM ") + Table + " WHERE "; }

// The account index as the renumbering frame sees it, the new row's account bound in.
SQLIndexBas::IndexTable tableFor(std::int32_t account) {
  return SQLIndexBas::IndexTable{
      .table = Table,
      .tag = "ACTIDX",
      .countColumn = "Account_No",
      .lockColumn = "Index_No",
      .indexWords = "Account index",
      .movedText = "Account has been moved in the Account index.",
      .reselectText = "Reselect account and try move again.",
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
      .indexOf = [](std::int32_t a) { return ACTIDXIndexOfAccount(a); },
      .fillNewRow =
          [account](kv::Recordset& rs, std::int32_t position) {
            rs.Fields(F(1)) = kv::FieldValue(static_cast<int>(entity()));
            rs.Fields(F(3)) = kv::FieldValue(static_cast<long long>(position));
            rs.Fields(F(2)) = kv::FieldValue(static_cast<long long>(account));
            return Str(entity()) + Str(position) + Str(account);
          },
  };
}

}  // namespace

std::string ACTIDXFieldName(std::int16_t field) {
  switch (field) {
    case 1: return "Entity_No";
    case 2: return "Account_No";
    case 3: return "Index_No";
  }
  return SQLModuleBas::InvalidFieldIndex(field, "ACTIDXFieldName$");
}

kv::SqlText ACTIDXKeyWhere(std::int16_t e, std::int32_t indexNo) {
  return F(1) + " = " + Plain(e) + " AND " + F(3) + " = " + Plain(indexNo);
}

void ACTIDXOpenRead() { SQLOpenBas::OpenTableRead(Table, state().rs); }
void ACTIDXCloseRead() { SQLOpenBas::CloseTableByName(Table, state().rs); }

void ACTIDXReadAll(SQLIndexBas::IndexArray& array) {
  SQLIndexBas::IndexReader r{.table = Table,
                             .entryColumn = F(2),
                             .outOfOrder = "ACT Idx out of order at ",
                             .forWord = " for Acct#:",
                             .eofText = "EOF before # of ACT index records",
                             .traceEof = true,
                             .rs = &state().rs,
                             .suppress = &state().suppress,
                             .sqlRead = [](std::int32_t k) {
                               std::int32_t a = 0;
                               ACTIDXSQLRead(k, a);
                               return a;
                             }};
  SQLIndexBas::ReadAll(r, array);
}

void ACTIDXSQLRead(std::int32_t indexNo, std::int32_t& account) {
  ACTIDXOpenRead();
  try {
    std::int32_t error = 0;
    SQLOpenBas::SQLOpenQuery(from() + ACTIDXKeyWhere(entity(), indexNo), state().rs, error);
    account = SQLValueBas::SQLFieldLong(F(2), state().rs);
  } catch (...) {
    ACTIDXCloseRead();
    throw;
  }
  ACTIDXCloseRead();
}

std::int32_t ACTIDXReadCount() {
  std::int32_t n = 0;
  ACTIDXSQLRead(0, n);
  return n;
}

std::int32_t ACTIDXIndexOfAccount(std::int32_t account) {
  std::int32_t answer = 0;
  ACTIDXOpenRead();
  const auto ask = TableHelp::ErrorBox("SQL Record Exist Error", "for ACTIDX:" + Str(account));
  const auto queried = kv::RunStep(
      "query",
      [&] {
        std::int32_t error = 0;
        SQLOpenBas::SQLOpenQuery("SELECT " + F(3) + " FROM " + Table + " WHERE " + F(1) + " = " +
                                     Plain(entity()) + " AND " + F(2) + " = " + Plain(account) +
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
  ACTIDXCloseRead();
  return answer;
}

void ACTIDXInsertAccount(std::int32_t position, std::int32_t account) {
  if (position < 1) {
    WinSub2Bas::Pause(1);
    return;
  }
  InsertAccountInIndex(position, account, 1);
}

void ACTIDXDeleteAccount(std::int32_t account) {
  if (ACTIDXIndexOfAccount(account) < 1) {
    WinSub2Bas::Pause(1);
    return;
  }
  RemoveAccountFromIndex(account, -1);
}

void ACTIDXMoveAccount(std::int32_t oldPosition, std::int32_t newPosition, std::int32_t account,
                       std::int16_t& moved) {
  MoveAccountInIndex(newPosition, account, oldPosition, moved);
}

void InsertAccountInIndex(std::int32_t position, std::int32_t account, std::int16_t step) {
  SQLIndexBas::InsertEntry(tableFor(account), position, account, step);
}

void RemoveAccountFromIndex(std::int32_t account, std::int16_t step) {
  SQLIndexBas::RemoveEntry(tableFor(account), account, step);
}

void MoveAccountInIndex(std::int32_t newPosition, std::int32_t account, std::int32_t oldPosition,
                        std::int16_t& moved) {
  SQLIndexBas::MoveEntry(tableFor(account), newPosition, account, oldPosition, moved);
}

void reset() { state() = State{}; }

}  // namespace SQLActIdxBas
