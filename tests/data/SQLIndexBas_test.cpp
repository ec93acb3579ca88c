// The renumbering frame of the index tables: an error that is no lock, met after the renumbering
// has begun to write, leaves the index as it was whatever the user answers, on the account index
// and the chart index and on both engines.
#include "data/SQLIndexBas.h"

#include <functional>

#include "AccountTables.h"
#include "data/SQLActIdxBas.h"
#include "data/SQLGRPIDXBas.h"
#include "data/SQLTableBas.h"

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

struct Case {
  const char* name;
  const char* table;
  const char* event;   // the change refused: it comes after the rows have begun to move
  const char* phrase;  // the first words of the box
  const char* tag;     // its last line
  void (*run)(std::int16_t& moved);
  friend std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }
};

const Case kCases[] = {
    {"insertAccount", "AccountIdx", "INSERT", "SQL Add Record Error", "for ACTIDX",
     [](std::int16_t&) { SQLActIdxBas::ACTIDXInsertAccount(2, 99); }},
    {"removeAccount", "AccountIdx", "UPDATE", "SQL Delete Record Error", "for ACTIDX",
     [](std::int16_t&) { SQLActIdxBas::ACTIDXDeleteAccount(12); }},
    {"moveAccount", "AccountIdx", "INSERT", "SQL Move Record Error", "for ACTIDX",
     [](std::int16_t& moved) { SQLActIdxBas::ACTIDXMoveAccount(1, 3, 11, moved); }},
    {"insertChartEntry", "COAIdx", "INSERT", "SQL Add Record Error", "for GRPIDX",
     [](std::int16_t&) { SQLGRPIDXBas::GRPIDXInsertAt(2, 1099, 4, 0, 0, 99); }},
    {"removeChartEntry", "COAIdx", "UPDATE", "SQL Delete Record Error", "for GRPIDX",
     [](std::int16_t&) { SQLGRPIDXBas::GRPIDXDeleteCode(12); }},
    {"moveChartEntry", "COAIdx", "INSERT", "SQL Move Record Error", "for GRPIDX",
     [](std::int16_t& moved) { SQLGRPIDXBas::GRPIDXMoveEntry(1, 3, 1011, 4, 0, 0, 11, moved); }},
};

TEST_P(IndexRenumbering, AnErrorThatIsNoLockLeavesTheIndexAsItWasWhateverTheAnswer) {
  using Answers = std::vector<int>;
  for (const Case& c : kCases) {
    for (const Answers& answers : {Answers{kv::mb::Ignore}, Answers{kv::mb::Abort}, Answers{kv::mb::Retry, kv::mb::Abort}}) {
      seed(c.table);
      const Rows before = rows(c.table);
      const std::string probe = std::string(c.event) == "INSERT"
                                    ? std::string("INSERT INTO ") + c.table + " (Entity_No, Index_No) VALUES (99, 99)"
                                    : std::string("UPDATE ") + c.table + " SET Index_No = Index_No WHERE Entity_No = 7";
      const kv::RuntimeError refused = refuse(c.table, c.event, probe);
      for (int answer : answers)
        ui->expectMsgBox(c.phrase + SQLTableBas::Str(refused.number()) + "\r\n" + refused.description() + "\r\n" + c.tag,
                         answer, kv::mb::AbortRetryIgnore);
      std::int16_t moved = 5;
      c.run(moved);
      // Dropping the trigger needs the table: a transaction left open would hold it.
      EXPECT_NO_THROW(stopRefusing()) << c << ": the transaction was not ended";
      EXPECT_EQ(rows(c.table), before) << c << " answered " << answers.front();
      EXPECT_EQ(moved, 5) << c << ": nothing moved, the flag as the caller gave it";
      EXPECT_TRUE(ui->allAnswered()) << c;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, IndexRenumbering, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
