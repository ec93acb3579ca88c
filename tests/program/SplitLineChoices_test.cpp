// The bank edition's split lines through the unposted file, with rows posted before the save,
// unmarked, waiting or kept marked, unpaired first or not, saved once or three times
// (SplitLineChoicesFixture): each file holds the line's rows as the version before writes them, and
// opened here each row keeps the user's choice. That version wrote the user's cleared Post? box after
// field 15 where the note held a transaction of the line, where the version before passes over it
// and booked the row.
#include <gtest/gtest.h>

#include <string>

#include "register/SplitLineChoicesFixture.h"

namespace {

class SplitLineChoices : public kvtest::SplitLineChoices<kvtest::RegisterWindowTest> {
 protected:
  // Gas-N-Go's 45.67 of the fuel's day on the checking account, outstanding: the load pairs the
  // fuel's line with it.
  void lineInTheLedger() override {
    const auto db = ledger->connect();
    const auto one = [&](const std::string& select) { return db->execute(select, {}).rows.at(0).at(0).toText(); };
    db->execute("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Trans_Date, "
                "Status, Amount, Amt_Currency, Account_No, Dis_No, InvMemo_No) VALUES (1, " +
                    one("SELECT MAX(Trans_No) + 1 FROM Transactions WHERE Entity_No = 1 AND Yr = 2024") + ", 2024, 3, " +
                    one("SELECT Account_No FROM Accounts WHERE Account_Code = 1010") + ", 0, " +
                    one("SELECT Pay_No FROM Payee WHERE Pay_Name = 'Gas-N-Go'") + ", '2024-03-23', 4, 45.67, '$', " +
                    one("SELECT Account_No FROM Accounts WHERE Account_Code = 30310") + ", 0, 0)",
                {});
  }
};

TEST_P(SplitLineChoices, EachRowKeepsTheUsersChoiceInEveryVersionsReading) {
  expectTheTable(kvtest::BankChoicesCases());
}

INSTANTIATE_TEST_SUITE_P(Engines, SplitLineChoices, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
