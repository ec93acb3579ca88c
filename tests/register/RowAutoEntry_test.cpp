#include "register/RowAutoEntry.h"

#include <gtest/gtest.h>

#include "base/RegisterHeadings.h"
#include "payees/AutoEntryFromRow.h"
#include "register/LedgerFixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The demo register with rows of payee 4 (Gas-N-Go), whose line 1 is made Confirm Amount & Save.
class RowAutoEntry : public kvtest::LedgerRegister {
 protected:
  void SetUp() override {
    LedgerRegister::SetUp();
    // A skipped engine ends setup here, before the database is touched.
    if (IsSkipped()) return;
    std::string titles;
    RegisterHeadings::BuildRegisterColumnTitles(102, titles);
    db = ledger->connect();
    db->execute("UPDATE PayeeAE SET Pay_Action = 105 WHERE Entity_No = 1 AND Pay_No = 4 AND Line_No = 0", {});
    // Row 1 a deposit, row 2 a check of the payee, both on the groceries account.
    for (int row : {1, 2}) {
      grid.SetText(Register::col::PayNo, row, "4");
      grid.SetText(Register::col::AcctNo, row, std::to_string(ledger->demo().groceries));
    }
    grid.SetText(Register::col::Id, 1, "Dep");
    grid.SetText(Register::col::Id, 2, "1004");
  }
  Rows lines() {
    Rows out;
    for (const auto& r : db->execute("SELECT Line_No, Account_No, Pay_Action FROM PayeeAE WHERE Entity_No = 1 AND "
                                     "Pay_No = 4 ORDER BY Line_No",
                                     {})
                             .rows)
      out.push_back({r.at(0).toText(), r.at(1).toText(), r.at(2).toText()});
    return out;
  }
  std::shared_ptr<kv::Connection> db;
};

// The deposit row leaves one line, 0, on the groceries account with action -21, and sets the
// payee's PayeePayor to 2. After the check row the payee has no lines at all, and a row with an
// empty payee number writes none.
TEST_P(RowAutoEntry, ADepositRowSavesTheSingleLineMinus21AndNullLeavesNone) {
  EXPECT_TRUE(Register::IsRowIdDepositOrCheck(1));
  EXPECT_FALSE(Register::IsRowIdDepositOrCheck(2)) << "a check number outside an invoice journal";
  grid.SetText(Register::col::Id, 3, "1e309");
  EXPECT_FALSE(Register::IsRowIdDepositOrCheck(3)) << "an ID past any value is no check number";
  grid.SetActiveCell(Register::col::Payee, 1);
  AutoEntryFromRow::WriteAutoEntryToPayee(1, 1, 2);
  const std::string groceries = std::to_string(ledger->demo().groceries);
  EXPECT_EQ(lines(), (Rows{{"0", groceries, "-21"}}));
  EXPECT_EQ(db->execute("SELECT PayeePayor FROM Payee WHERE Entity_No = 1 AND Pay_No = 4", {}).rows.at(0).at(0).toText(),
            "2")
      << "the payee follows the deposit row";

  AutoEntryFromRow::WriteAutoEntryToPayee(2, 2, 21);
  EXPECT_EQ(lines(), Rows{});
  grid.SetText(Register::col::PayNo, 3, "");
  AutoEntryFromRow::WriteAutoEntryToPayee(3, 1, 16);
  EXPECT_EQ(lines(), Rows{}) << "a row without payee writes nothing";
}

// Runs the suite once for each engine that kvtest::AllEngines() yields, naming each run with
// EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, RowAutoEntry, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
