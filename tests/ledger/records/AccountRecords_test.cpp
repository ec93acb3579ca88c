// The current account record over real Accounts and Balances rows, on both engines.
#include "ledger/records/AccountRecords.h"

#include "ledger/AccountTables.h"
#include "ledger/records/AccountBudgets.h"
#include "ledger/tables/BalancesTable.h"

namespace {

using namespace AccountRecords;
using kvtest::AccountTables;

// Each test starts and ends with the account and balance module state reset, so a current account
// left by one test is not read by the next. SetUp skips the resets when the base fixture has
// skipped the engine.
class CurrentAccountRecord : public AccountTables {
 protected:
  void SetUp() override {
    AccountTables::SetUp();
    if (IsSkipped()) return;
    AccountRecords::reset();
    BalancesTable::reset();
  }
  void TearDown() override {
    AccountRecords::reset();
    BalancesTable::reset();
    AccountTables::TearDown();
  }
  // An account of the code with an opening balance of 100.00, a January balance of 1.00, January
  // budget 50.00, payment 3.00 and A/L amounts Tax_Basis 2.00 and Qty 4.
  void seed(std::int32_t account, std::int32_t code) {
    exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code, Tax_Basis, Qty) VALUES (7, " +
         std::to_string(account) + ", 'Acct', " + std::to_string(code) + ", 2, 4)");
    exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance0, Balance1, Budget1, Payment) VALUES (7, " +
         std::to_string(account) + ", 2004, 100, 1, 50, 3)");
  }
  // Reads one Balances column for entity 7, year 2004, as text. The database holds whole units, so
  // a record's 700 shows here as "7".
  std::string balanceColumn(std::int32_t account, const std::string& column) {
    return value("SELECT " + column + " FROM Balances WHERE Entity_No = 7 AND Yr = 2004 AND Account_No = " +
                 std::to_string(account));
  }
};

// Code 25000 has normal sign -1, so reading turns the stored 100 into -10000 (hundredths,
// negated), Budget1 50 into -5000 and Payment 3 into -300, and pads the name to 255.
// ApplyNormalBalanceSign multiplies by the sign again, giving 10000, 5000 and 300.
TEST_P(CurrentAccountRecord, AnIncomeAccountKeepsBudgetsAndTurnsItsSignsTwice) {
  seed(60, 25000);
  ReadAccountWithBalances(60);
  auto& a = CurrentAccount();
  EXPECT_EQ(a.Name, "Acct" + std::string(251, ' '));
  EXPECT_EQ(a.Balances[0], -10000);
  EXPECT_EQ(a.BudgetOrAL[0], 0);
  EXPECT_EQ(a.BudgetOrAL[1], -5000);
  EXPECT_EQ(a.Payment, -300);
  ApplyNormalBalanceSign();
  EXPECT_EQ(a.Balances[0], 10000);
  EXPECT_EQ(a.BudgetOrAL[1], 5000);
  EXPECT_EQ(a.Payment, 300);
}

// For balance-sheet code 11000, BudgetOrAL holds Tax_Basis in slot 0 in hundredths (2 → -200) and
// Qty in slot 3 unscaled (4 → -4). Both are negated with the balances.
TEST_P(CurrentAccountRecord, ALiabilityHoldsItsALAmountsAndTurnsThemWithTheBalances) {
  seed(61, 11000);
  ReadAccountWithBalances(61);
  auto& a = CurrentAccount();
  EXPECT_EQ(a.BudgetOrAL[0], -200) << "Tax_Basis, not a budget";
  EXPECT_EQ(a.BudgetOrAL[3], -4) << "Qty is turned as well";
  EXPECT_EQ(a.Balances[1], -100);
  EXPECT_EQ(a.Payment, -300);
}

// Codes 500 and 31000 have sign +1, so reading only scales by 100: 100 → 10000 and Budget1 50 →
// 5000.
TEST_P(CurrentAccountRecord, AssetAndExpenseSignsStay) {
  seed(62, 500);
  ReadAccountWithBalances(62);
  EXPECT_EQ(CurrentAccount().Balances[0], 10000);
  seed(63, 31000);
  ReadAccountWithBalances(63);
  EXPECT_EQ(CurrentAccount().BudgetOrAL[1], 5000);
}

// Every field is preset to 9 to show which ones a mode overwrites. Mode 1 reads the Accounts row
// (Code) but no balances. Mode 3 reads the balances but leaves Payment and the budgets.
TEST_P(CurrentAccountRecord, ReadModesOneAndThreeLeaveWhatTheyDoNotRead) {
  seed(63, 31000);
  auto& a = CurrentAccount();
  a.Payment = 9;
  a.BudgetOrAL.fill(9);
  a.Balances.fill(9);
  a.AccountNo = 63;
  a.ReadMode = 1;
  ReadAccountRecord();
  EXPECT_EQ(a.Code, 31000);
  EXPECT_EQ(a.Balances[0], 9);
  a.ReadMode = 3;
  ReadAccountRecord();
  EXPECT_EQ(a.Balances[0], 10000);
  EXPECT_EQ(a.Payment, 9);
  EXPECT_EQ(a.BudgetOrAL[1], 9);
}

// Mode 2 reads the rows that the write then updates. Payment 700 is stored as 7 for both accounts.
// Account 62 (code 500) keeps Budget1 at 50 because its BudgetOrAL[0] goes to Tax_Basis as 12.
// Account 63 (code 31000) stores Budget1 as 12.
TEST_P(CurrentAccountRecord, WritingInReadModeTwoStoresThePaymentAndOnlyAnIncomeOrExpenseAccountsBudgets) {
  seed(62, 500);
  seed(63, 31000);
  for (std::int32_t account : {62, 63}) {
    auto& a = CurrentAccount();
    a.AccountNo = account;
    a.ReadMode = 2;
    ReadAccountRecord();
    a.Payment = 700;
    a.BudgetOrAL[0] = 1200;
    a.BudgetOrAL[1] = 1200;
    EXPECT_TRUE(WriteAccountRecord());
    EXPECT_EQ(balanceColumn(account, "Payment"), "7");
  }
  EXPECT_EQ(balanceColumn(62, "Budget1"), "50");
  EXPECT_EQ(balanceColumn(63, "Budget1"), "12");
  EXPECT_EQ(value("SELECT Tax_Basis FROM Accounts WHERE Entity_No = 7 AND Account_No = 62"), "12")
      << "a balance-sheet account's BudgetOrAL is its A/L amounts";
}

// Account -1 reads its budgets even though code 500 is a balance-sheet code: Budget1 50 arrives as
// 5000 in slot 1.
TEST_P(CurrentAccountRecord, AccountMinusOneKeepsBudgetsLikeAnIncomeAccount) {
  seed(-1, 500);
  auto& a = CurrentAccount();
  a.AccountNo = -1;
  a.ReadMode = 4;
  ReadAccountRecord();
  EXPECT_EQ(a.BudgetOrAL[1], 5000);
}

// A ten-character name, written and read back, gains 245 spaces to reach 255.
TEST_P(CurrentAccountRecord, NamesArePaddedOrCutTo255) {
  auto& a = CurrentAccount();
  a.AccountNo = 70;
  a.Name = "Ten chars!";
  a.Code = 31000;
  EXPECT_TRUE(WriteAccountRecord());
  a.ReadMode = 1;
  ReadAccountRecord();
  EXPECT_EQ(a.Name, "Ten chars!" + std::string(245, ' '));
  if (GetParam() == kv::Engine::SQLite) {  // the server's column holds no more than 255
    exec("UPDATE Accounts SET Account_Name = '" + std::string(300, 'x') + "' WHERE Entity_No = 7");
    ReadAccountRecord();
    EXPECT_EQ(a.Name, std::string(255, 'x'));
  }
}

// With account 5 already present, adding from number 5 reserves 6 and writes it back into
// AccountNo. The stored name loses its leading spaces, and BudgetOrAL[2] 100 becomes Budget2 1.
TEST_P(CurrentAccountRecord, AddingReservesANumberAndWritesTheRecord) {
  exec("INSERT INTO Accounts (Entity_No, Account_No) VALUES (7, 5)");
  auto& a = CurrentAccount();
  a.AccountNo = 5;
  a.Name = "  Travel";
  a.Code = 31000;
  a.ReadMode = 4;
  a.BudgetOrAL[2] = 100;
  EXPECT_TRUE(AddAccountRecord(a.AccountNo));
  EXPECT_EQ(a.AccountNo, 6);
  EXPECT_EQ(value("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 6"), "Travel");
  EXPECT_EQ(balanceColumn(6, "Budget2"), "1");
}

// Another user holds the Accounts rows, so the reservation's write is locked and the busy question
// shows the next free number, 1. Answering No makes the add fail, sets AccountNo to 0 and leaves
// no Accounts or Balances row.
TEST_P(CurrentAccountRecord, AnAdditionTheUserGaveUpOnWritesNoAccountZero) {
  holdRows("Accounts");
  ui->expectMsgBox(
      "Database is currently busy. Trying to save new account. ( 1)\r\n Error-2147467259\r\n"
      "Could not update; currently locked\r\n\r\nRetry saving account? ",
      kv::mb::No);
  auto& a = CurrentAccount();
  a.AccountNo = 5;
  a.Name = "Travel";
  a.ReadMode = 4;
  EXPECT_FALSE(AddAccountRecord(a.AccountNo));
  release();
  EXPECT_EQ(a.AccountNo, 0);
  EXPECT_EQ(value("SELECT COUNT(*) FROM Accounts WHERE Entity_No = 7"), "0");
  EXPECT_EQ(value("SELECT COUNT(*) FROM Balances WHERE Entity_No = 7"), "0");
}

// AccountNameOrNumber gives a known account's trimmed name and an empty string for an unknown
// positive number. For 0 and negatives it gives the number's text: a leading blank for 0 and the
// sign for -3. The index comes back in Index_No order.
TEST_P(CurrentAccountRecord, LookupsForDisplayAndRange) {
  seed(60, 25000);
  EXPECT_EQ(AccountNameOrNumber(60), "Acct");
  EXPECT_EQ(AccountNameOrNumber(61), "");
  EXPECT_EQ(AccountNameOrNumber(0), " 0");
  EXPECT_EQ(AccountNameOrNumber(-3), "-3");
  exec("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, 0, 2), (7, 1, 60), (7, 2, 9)");
  LoadAccountIndex();
  EXPECT_EQ(AccountIndexCache::AccountIndex(), (OrderedIndex::IndexArray{2, 60, 9}));
  EXPECT_EQ(IsAccountNoOutOfRange(-1), -1);
  EXPECT_EQ(IsAccountNoOutOfRange(0), 0);
  EXPECT_EQ(IsAccountNoOutOfRange(60), 0);
  EXPECT_EQ(IsAccountNoOutOfRange(61), -1);
}

// AccountBudgets reads the budgets into BudgetOrAL even for balance-sheet code 500, with slot 0
// set to 0. Writing Budget12 from 2500 stores 25 and leaves Payment at 3. For account 64, which
// has no rows, the read leaves the array as it was.
TEST_P(CurrentAccountRecord, TheBudgetRowOfABalanceSheetAccount) {
  seed(62, 500);
  auto& a = CurrentAccount();
  a.AccountNo = 62;
  a.BudgetOrAL.fill(9);
  AccountBudgets::ReadAcctBalanceRow();
  EXPECT_EQ(a.BudgetOrAL[0], 0);
  EXPECT_EQ(a.BudgetOrAL[1], 5000);
  a.BudgetOrAL[12] = 2500;
  EXPECT_TRUE(AccountBudgets::WriteAcctBalanceRow());
  EXPECT_EQ(balanceColumn(62, "Budget12"), "25");
  EXPECT_EQ(balanceColumn(62, "Payment"), "3");
  a.AccountNo = 64;  // no rows: nothing read
  a.BudgetOrAL.fill(9);
  AccountBudgets::ReadAcctBalanceRow();
  EXPECT_EQ(a.BudgetOrAL[1], 9);
}

// Sign by code at the edges tested: 9999 and 30000 give +1, while 10000 and 29999 give -1.
TEST(NormalBalanceSign, ByCode) {
  EXPECT_EQ(NormalBalanceSign(9999), 1);
  EXPECT_EQ(NormalBalanceSign(10000), -1);
  EXPECT_EQ(NormalBalanceSign(29999), -1);
  EXPECT_EQ(NormalBalanceSign(30000), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, CurrentAccountRecord, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
