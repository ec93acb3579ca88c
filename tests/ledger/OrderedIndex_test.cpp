// The renumbering frame of the index tables: an error that is no lock, met after the renumbering
// has begun to write, leaves the index as it was whatever the user answers, on the account index
// and the chart index and on both engines.
#include "ledger/OrderedIndex.h"

#include <functional>

#include "AccountTables.h"
#include "ledger/TableSupport.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/db/Dialect.h"

namespace {

using kvtest::AccountTables;
using Rows = std::vector<std::string>;

class IndexRenumbering : public AccountTables {
 protected:
  // Three entries and the count row; chart entries are accounts (type 4) with codes 1011..1013.
  void seed(const std::string& table) {
    const bool chart = table == "COAIdx";
    exec("DELETE FROM " + table + " WHERE Entity_No = 7");
    exec(chart ? "INSERT INTO COAIdx (Entity_No, Index_No, Account_Code) VALUES (7, 0, 3)"
               : "INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, 0, 3)");
    for (int i = 1; i <= 3; ++i) {
      const std::string n = std::to_string(10 + i), at = std::to_string(i);
      exec(chart ? "INSERT INTO COAIdx (Entity_No, Index_No, Account_Code, Group_Type, Group_No) VALUES (7, " + at +
                       ", 10" + n + ", 4, " + n + ")"
                 : "INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, " + at + ", " + n + ")");
    }
  }
  // Every column of every row of the entity, by position.
  Rows rows(const std::string& table) {
    Rows out;
    for (const auto& row : other->execute("SELECT * FROM " + table + " WHERE Entity_No = 7 ORDER BY Index_No", {}).rows) {
      std::string text;
      for (const auto& v : row) text += v.toText() + ",";
      out.push_back(text);
    }
    return out;
  }
};

struct IndexCase {
  const char* name;
  const char* table;
  const char* event;   // the change refused: it comes after the rows have begun to move
  const char* phrase;  // the first words of the box
  const char* tag;     // its last line
  bool (*run)(std::int16_t& moved);
  friend std::ostream& operator<<(std::ostream& os, const IndexCase& c) { return os << c.name; }
};

const IndexCase kIndexCases[] = {
    {"insertAccount", "AccountIdx", "INSERT", "SQL Add Record Error", "for ACTIDX",
     [](std::int16_t&) { return AccountIndexTable::ACTIDXInsertAccount(2, 99); }},
    {"removeAccount", "AccountIdx", "UPDATE", "SQL Delete Record Error", "for ACTIDX",
     [](std::int16_t&) { return AccountIndexTable::ACTIDXDeleteAccount(12); }},
    {"moveAccount", "AccountIdx", "INSERT", "SQL Move Record Error", "for ACTIDX",
     [](std::int16_t& moved) { return AccountIndexTable::ACTIDXMoveAccount(1, 3, 11, moved); }},
    {"insertChartEntry", "COAIdx", "INSERT", "SQL Add Record Error", "for GRPIDX",
     [](std::int16_t&) { return ChartIndexTable::GRPIDXInsertAt(2, 1099, 4, 0, 0, 99); }},
    {"removeChartEntry", "COAIdx", "UPDATE", "SQL Delete Record Error", "for GRPIDX",
     [](std::int16_t&) { return ChartIndexTable::GRPIDXDeleteCode(12); }},
    {"moveChartEntry", "COAIdx", "INSERT", "SQL Move Record Error", "for GRPIDX",
     [](std::int16_t& moved) { return ChartIndexTable::GRPIDXMoveEntry(1, 3, 1011, 4, 0, 0, 11, moved); }},
};

TEST_P(IndexRenumbering, AnErrorThatIsNoLockLeavesTheIndexAsItWasWhateverTheAnswer) {
  using Answers = std::vector<int>;
  for (const IndexCase& c : kIndexCases) {
    for (const Answers& answers : {Answers{kv::mb::Ignore}, Answers{kv::mb::Abort}, Answers{kv::mb::Retry, kv::mb::Abort}}) {
      seed(c.table);
      const Rows before = rows(c.table);
      const std::string probe = std::string(c.event) == "INSERT"
                                    ? std::string("INSERT INTO ") + c.table + " (Entity_No, Index_No) VALUES (99, 99)"
                                    : std::string("UPDATE ") + c.table + " SET Index_No = Index_No WHERE Entity_No = 7";
      const kv::RuntimeError refused = refuse(c.table, c.event, probe);
      for (int answer : answers)
        ui->expectMsgBox(c.phrase + TableSupport::Str(refused.number()) + "\r\n" + refused.description() + "\r\n" + c.tag,
                         answer, kv::mb::AbortRetryIgnore);
      std::int16_t moved = 5;
      EXPECT_FALSE(c.run(moved)) << c;
      // Dropping the trigger needs the table: a transaction left open would hold it.
      EXPECT_NO_THROW(stopRefusing()) << c << ": the transaction was not ended";
      EXPECT_EQ(rows(c.table), before) << c << " answered " << answers.front();
      EXPECT_EQ(moved, 5) << c << ": nothing moved, the flag as the caller gave it";
      EXPECT_TRUE(ui->allAnswered()) << c;
    }
  }
}

// A renumbering inside a caller's transaction (posting adds a new account's index entries inside
// the row's one transaction) is a savepoint of it: its rows stay or go with the caller's work, and
// a busy error ends only the savepoint (waited out inside the transaction only on MariaDB; see
// the reservations' test of the same rule).
TEST_P(IndexRenumbering, InsideACallersTransactionTheIndexStaysOrGoesWithTheCallersWork) {
  const bool waitsInside = GetParam() == kv::Engine::MariaDB;
  kv::Connection& program = *TableSupport::OwnConnection();
  const auto writes = [](const std::string& sql) { return kv::dialect::IsWrite(sql); };
  const kv::RuntimeError locked(kv::err::DbLocked, "Could not update; currently locked");
  struct Row {
    const char* name;
    const char* table;
    bool (*insert)();
    const char* question;
  };
  const Row tables[] = {
      {"account index", "AccountIdx", [] { return AccountIndexTable::ACTIDXInsertAccount(2, 99); },
       "Database is currently busy. Trying to Add Account index. ( 99)\r\n Error-2147467259\r\nCould not update; "
       "currently locked\r\n\r\nRetry adding Account index? "},
      {"chart index", "COAIdx", [] { return ChartIndexTable::GRPIDXInsertAt(2, 1099, 4, 0, 0, 99); },
       "Database is currently busy. Trying to Add COA index. ( 99)\r\n Error-2147467259\r\nCould not update; "
       "currently locked\r\n\r\nRetry adding COA index? "},
  };
  struct Fault {
    const char* name;
    kv::FaultHook hook;  // empty: none
    bool commit;         // the caller's end
    bool inserted;
    double waited;
    bool lost = false;  // the engine ended the caller's transaction: the caller can only roll back
  };
  for (const Row& t : tables) {
    const std::string lookUp = std::string("SELECT Index_No FROM ") + t.table;
    const Fault faults[] = {
        {"caller rolls back", {}, false, true, 0},
        {"caller commits", {}, true, true, 0},
        {"every write locked", kv::FailWhere(writes, locked), true, false, waitsInside ? 6.0 : 0.0},
        {"one write locked", kv::FailNthWrite(1, locked), true, waitsInside, waitsInside ? 1.0 : 0.0},
        {"transaction ended at a write", kv::FailNthWrite(1, locked, true), false, false, 0, true},
        {"transaction ended at the look-up",
         kv::FailWhere([=](const std::string& sql) { return sql.rfind(lookUp, 0) == 0; }, locked, true), false, false,
         0, true},
    };
    for (const Fault& f : faults) {
      SCOPED_TRACE(std::string(t.name) + ": " + f.name);
      seed(t.table);
      const Rows before = rows(t.table);
      program.BeginTrans();
      program.execute("DELETE FROM " + std::string(t.table) + " WHERE Entity_No = 7 AND Index_No = 3", {});
      if (f.hook && waitsInside && !f.inserted && !f.lost) ui->expectMsgBox(t.question, kv::mb::No, kv::mb::YesNo);
      const double waitedBefore = ui->waited();
      program.SetFaultHook(f.hook);
      EXPECT_EQ(t.insert(), f.inserted);
      program.SetFaultHook(nullptr);
      EXPECT_EQ(ui->waited() - waitedBefore, f.waited);
      EXPECT_TRUE(ui->allAnswered());
      ASSERT_EQ(program.transactionDepth(), 1) << "the caller's level is the caller's to end";
      EXPECT_EQ(program.transactionLost(), f.lost);
      if (f.commit) program.CommitTrans();
      else program.RollbackTrans();
      const Rows after = rows(t.table);
      if (!f.commit) {
        EXPECT_EQ(after, before);
        continue;
      }
      // The caller's deletion of the last entry is kept in every case; the new entry with it.
      EXPECT_EQ(after.size(), f.inserted ? 4u : 3u) << ::testing::PrintToString(after);
      const std::string countColumn = t.table == std::string("COAIdx") ? "Account_Code" : "Account_No";
      EXPECT_EQ(value("SELECT " + countColumn + " FROM " + t.table + " WHERE Entity_No = 7 AND Index_No = 0"),
                f.inserted ? "4" : "3");
    }
  }
}

// The rows an edit computed from an index of 11, 12, 13 relies on, by the positions each holds
// before the edit; past the end, no row.
TEST(IndexNeighbours, AnEditReliesOnTheEntriesAroundItsNewPlace) {
  using OrderedIndex::ReliedRows;
  const OrderedIndex::IndexArray index = {3, 11, 12, 13};
  const struct {
    const char* name;
    ReliedRows rows, expected;
  } cases[] = {
      {"insert first", OrderedIndex::NeighboursOfInsert(index, 1), {{1, 11}}},
      {"insert between", OrderedIndex::NeighboursOfInsert(index, 3), {{2, 12}, {3, 13}}},
      {"insert last", OrderedIndex::NeighboursOfInsert(index, 4), {{3, 13}, {4, 0}}},
      {"insert into none", OrderedIndex::NeighboursOfInsert({0}, 1), {{1, 0}}},
      {"move up", OrderedIndex::NeighboursOfMove(index, 3, 1), {{1, 11}}},
      {"move down", OrderedIndex::NeighboursOfMove(index, 1, 2), {{2, 12}, {3, 13}}},
      {"move to the end", OrderedIndex::NeighboursOfMove(index, 1, 3), {{3, 13}, {4, 0}}},
      {"no move", OrderedIndex::NeighboursOfMove(index, 2, 2), {}},
      {"in place", OrderedIndex::EntryAndNeighbours(index, 3), {{2, 12}, {3, 13}, {4, 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rows, c.expected) << c.name;
  // A row matches by entry, and for the chart index by type too; a row not read holds nothing.
  EXPECT_TRUE(OrderedIndex::RowsMatch({{2, 12, 4}, {4, 0}}, {{2, 12, 4}, {3, 13, 4}}));
  EXPECT_FALSE(OrderedIndex::RowsMatch({{2, 12, 4}}, {{2, 12, 3}}));
  EXPECT_FALSE(OrderedIndex::RowsMatch({{4, 0}}, {{4, 14}}));
  EXPECT_FALSE(OrderedIndex::RowsMatch({{3, 13}}, {}));
}

INSTANTIATE_TEST_SUITE_P(Engines, IndexRenumbering, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
