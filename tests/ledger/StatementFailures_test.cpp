// The ledger's reads and edits when their statements fail, on both engines. A failure is told
// once: the readers of a recordset whose statement did not run ask nothing more. On MariaDB the
// program's session is killed from a second connection, as a server that dies does to it: that
// lost link is told by the first read or edit that meets it, and by nothing after it, so no
// record procedure offers its Retry on a link that cannot come back. On SQLite, which has no link
// to lose, a read's first query fails.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AccountTables.h"
#include "BoxHook.h"
#include "ledger/LedgerEdits.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/records/AddressRecords.h"
#include "ledger/records/DistributionRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/records/TransactionRecords.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AddressTable.h"
#include "ledger/tables/AutoEntryLinesTable.h"
#include "ledger/tables/BalancesTable.h"
#include "ledger/tables/ChartGroupsTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "ledger/tables/DistributionsTable.h"
#include "ledger/tables/EntityTable.h"
#include "ledger/tables/MemoPayeesTable.h"
#include "ledger/tables/MemosTable.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "ledger/tables/PayeesTable.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/db/DbErrors.h"
#include "platform/forms/Backend.h"

namespace {

using kv::Engine;

struct ReadPath {
  const char* name;
  std::function<void()> read;
};

std::array<std::int32_t, 1> checks{};
std::array<std::int16_t, 4> dates{};
std::array<double, 6> amounts{};

const std::vector<ReadPath>& readPaths() {
  static const std::vector<ReadPath> paths = {
      {"account", [] {
         std::string name, description;
         std::int32_t code = 0;
         std::int16_t formatType = 0, cashFlow = 0;
         kv::DateValue from, to;
         AccountsTable::ACTSQLRead(60, name, code, checks, dates, amounts, description, formatType, cashFlow, from, to);
       }},
      {"account_name", [] {
         std::string name;
         AccountsTable::ACTReadName(60, name);
       }},
      {"account_range", [] {
         QueryRunner::RecordsetVar rs;
         std::int16_t more = 0;
         AccountsTable::ACTReadRange(rs, more);
         for (int guard = 0; more != 0 && guard < 10; ++guard) {
           std::int32_t account = 0, code = 0;
           std::string name, description;
           std::int16_t formatType = 0, cashFlow = 0;
           AccountsTable::ACTReadNext(rs, account, name, code, checks, dates, amounts, description, formatType, cashFlow,
                                      more);
         }
         AccountsTable::ACTCloseRange(rs);
       }},
      {"account_record", [] {
         AccountRecords::CurrentAccount().AccountNo = 60;
         AccountRecords::ReadAccountRecord();
       }},
      {"account_name_or_number", [] { AccountRecords::AccountNameOrNumber(60); }},
      {"account_index", [] {
         OrderedIndex::IndexArray index;
         AccountIndexTable::ACTIDXReadAll(index);
       }},
      {"address", [] {
         AddressTable::AddressRecord record;
         AddressRecords::ReadAddressRecord(3, record);
       }},
      {"auto_entry_lines", [] {
         AutoEntryLinesTable::AutoEntryLines lines;
         AutoEntryLinesTable::PAYAESQLRead(4, lines);
       }},
      {"balances", [] {
         BalancesTable::Months balances{}, budgets{};
         double payment = 0;
         BalancesTable::BALSQLRead(60, 4, 2004, balances, budgets, payment);
       }},
      {"balances_of_a_year", [] {
         QueryRunner::RecordsetVar rs;
         std::int16_t more = 0;
         BalancesTable::BALReadYear(rs, 2004, more);
         for (int guard = 0; more != 0 && guard < 10; ++guard) {
           std::int32_t account = 0;
           BalancesTable::Months balances{}, budgets{}, cost{}, tax{}, quantity{}, price{};
           BalancesTable::MonthDates evaluation{};
           double payment = 0;
           BalancesTable::BALReadNext(rs, account, 4, 0, 12, balances, budgets, payment, cost, tax, quantity, price,
                                      evaluation, more);
         }
       }},
      {"chart_group", [] {
         std::int32_t code = 0;
         std::string name;
         std::int16_t kind = 0, formatType = 0, taxCode = 0;
         ChartGroupsTable::GRPSQLRead(2, code, name, kind, formatType, taxCode);
       }},
      {"chart_index", [] {
         ChartIndexTable::ChartArrays arrays;
         ChartIndexTable::GRPIDXReadAll(arrays);
       }},
      {"distribution_line", [] {
         DistributionsTable::DisLine line;
         line.disNo = 8;
         line.transNo = 9;
         line.lineNo = 1;
         DistributionRecords::ReadDisRecord(line);
       }},
      {"distribution_memo", [] {
         std::string memo;
         std::int32_t next = 0;
         DistributionRecords::ReadDisCurrentYear(8, memo, next, 9, 1);
       }},
      {"entity", [] {
         EntityTable::EntityRecord record;
         EntityTable::Settings settings{};
         EntityTable::UserAmountArray userAmounts{};
         EntityTable::USRSQLRead(7, record, settings, userAmounts, 0);
       }},
      {"memo_payee_name", [] { PayeeRecords::PayeeNameByNumber(-5, 2004); }},
      {"investment_memo", [] {
         MemosTable::MemRecord memo;
         memo.memoNo = 6;
         MemosTable::MEMInvTransSQLRead(memo);
       }},
      {"payee_index", [] {
         OrderedIndex::IndexArray index;
         PayeeIndexTable::PAYIDXReadAll(index);
       }},
      {"payee_record", [] {
         PayeesTable::PayeeRecord payee;
         payee.PayNo = 4;
         PayeeRecords::ReadPayeeRecord(payee);
       }},
      {"payee_name", [] { PayeeRecords::PayeeNameByNumber(4, 2004); }},
      {"payee_range", [] {
         QueryRunner::RecordsetVar rs;
         std::int16_t more = 0;
         PayeesTable::PAYReadRange(rs, more);
         for (int guard = 0; more != 0 && guard < 10; ++guard) {
           PayeesTable::PayeeRecord payee;
           PayeesTable::PAYReadNext(rs, payee, more);
         }
         PayeesTable::PAYCloseRecordset(rs);
       }},
      {"transaction_record", [] {
         TransactionsTable::TrnRecord transaction;
         TransactionRecords::ReadTrnRecord(9, transaction);
       }},
      {"transactions_of_the_year", [] {
         // The ledger grid's read: every month of the journal, record by record.
         QueryRunner::RecordsetVar rs;
         bool more = false;
         TransactionsTable::TRNReadMonthRange(1, 12, 60, 0, rs, more);
         for (int guard = 0; more && guard < 10; ++guard) {
           TransactionsTable::TrnRecord transaction;
           TransactionsTable::TRNSQLReadNext(rs, transaction, more);
         }
         TransactionsTable::TRNCloseRecordset(rs);
       }},
  };
  return paths;
}

class StatementFailures : public kvtest::AccountTables {
 protected:
  // Every box is kept and answered as a user leaving the failure would: a statement's box with
  // Abort, the record layer's prompt with Cancel and its "Return to Windows?" with Yes, which
  // ends the program.
  std::optional<int> answer(const std::string& prompt) {
    boxes.push_back(prompt);
    if (prompt == "Return to Windows?") return kv::mb::Yes;
    return prompt.rfind("SQL ", 0) == 0 ? kv::mb::Abort : kv::mb::Cancel;
  }
  // Runs the path; a program end is told as such.
  void read(const ReadPath& path) {
    try {
      path.read();
    } catch (const kv::ProgramEnded&) {
      boxes.push_back("(the program ended)");
    } catch (const kv::RuntimeError&) {
      // Some reads leave a failure to their caller: that is no box.
    }
  }
  // A fresh program connection whose statements fail from now on.
  void breakProgramConnection() {
    LedgerConnection::reset();
    QueryRunner::reset();
    LedgerConnection::SetCurrentEntityNo(Entity);
    LedgerConnection::SetCurrentYear(Year);
    LedgerConnection::EnsureConnection();
    const auto& program = LedgerConnection::SQLConnection();
    if (GetParam() == Engine::MariaDB) {
      exec("KILL " + program->execute("SELECT CONNECTION_ID()", {}).rows[0][0].toText());
    } else {
      // The read's first query fails; the tables' probes and the statements after it run.
      auto failed = std::make_shared<bool>(false);
      program->SetFaultHook(kv::FailWhere(
          [failed](const std::string& sql) {
            return sql.find(" WHERE ") != std::string::npos && sql.find("1 = 0") == std::string::npos &&
                   !std::exchange(*failed, true);
          },
          kv::RuntimeError(kv::dberr::StorageFault, "disk I/O error")));
    }
  }

  std::vector<std::string> boxes;
};

TEST_P(StatementFailures, AFailedReadIsToldOnce) {
  kvtest::BoxHook hook(*ui, kvtest::BoxHook::Answer([this](const std::string& prompt) { return answer(prompt); }));
  const bool mariaDb = GetParam() == Engine::MariaDB;
  for (const ReadPath& path : readPaths()) {
    SCOPED_TRACE(path.name);
    boxes.clear();
    breakProgramConnection();
    read(path);
    if (mariaDb) {
      // The loss, once; a second read on the dead link adds nothing.
      read(path);
      ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
      EXPECT_EQ(boxes[0].rfind("The connection to the database server was lost:\r\n", 0), 0u) << boxes[0];
      EXPECT_TRUE(boxes[0].find("Lost connection") != std::string::npos || boxes[0].find("gone away") != std::string::npos)
          << boxes[0];
      continue;
    }
    // The failed statement's own box first; the readers of its recordset add none ("Operation is
    // not allowed when the object is closed."). The table's or the record layer's box that offers
    // to run the read again may follow.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].rfind("SQL Query Error", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("disk I/O error"), std::string::npos) << boxes[0];
    for (const std::string& box : boxes) EXPECT_EQ(box.find("object is closed"), std::string::npos) << box;
    EXPECT_LE(boxes.size(), 4u) << ::testing::PrintToString(boxes);
  }
}

// Writes on a dead link: an edit is not saved, a number is not reserved, and neither waits for
// the link as for a busy database; the loss alone is told, the first time and the next.
TEST_P(StatementFailures, WritesOnALostLinkFailAndTellTheLossOnce) {
  if (GetParam() != Engine::MariaDB) GTEST_SKIP() << "an embedded engine has no link to lose";
  kvtest::BoxHook hook(*ui, kvtest::BoxHook::Answer([this](const std::string& prompt) { return answer(prompt); }));
  breakProgramConnection();
  const auto edit = [] {
    return LedgerEdits::WriteInOneTransaction([] { return PayeesTable::PAYUpdateAddress(4, 0); });
  };
  const auto started = ui->fakeClock().now();
  EXPECT_FALSE(edit());
  EXPECT_FALSE(edit());
  EXPECT_EQ(MemoPayeesTable::NextMemoPayeeNo(2004), 0);
  EXPECT_EQ(ui->fakeClock().now(), started);
  ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
  EXPECT_EQ(boxes[0].rfind("The connection to the database server was lost:\r\n", 0), 0u) << boxes[0];
}

INSTANTIATE_TEST_SUITE_P(Engines, StatementFailures, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
