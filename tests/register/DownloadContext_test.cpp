/*
 * Checks the register download context: bank-account masking, taking a transaction file, plain
 * values kept for the load, and reading and saving the bank account number held on the journal
 * account. The first tests need no ledger and run on the RegisterTest fixture, which supplies a
 * scratch directory, a scripted message-box backend and the status text. The JournalAccount tests
 * run against a real ledger on each engine and clear the static record and index caches around
 * every test, so no state carries over.
 */
#include "register/DownloadContext.h"

#include <gtest/gtest.h>

#include "base/Session.h"
#include "import/RegisterFixture.h"
#include "ledger/DataFixture.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "support/MemoryCap.h"

namespace {

using namespace Register;

class Context : public kvtest::RegisterTest {};

// The cases show the rule: the last four characters stay, and earlier digits and spaces become X
// while '-', '/' and '#' stay. For example, "12-345678" becomes "XX-XX5678". A number of four
// characters or fewer, including an empty one, comes back unchanged.
TEST_F(Context, MaskedBankAccountNumberShowsTheLastFour) {
  const struct {
    const char* number;
    const char* masked;
  } cases[] = {
      {"1234", "1234"},
      {"12345", "X2345"},
      {"12-345678", "XX-XX5678"},
      {"4111 1111/1111#1111", "XXXXXXXXX/XXXX#1111"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SetBankAccountNumber(c.number);
    EXPECT_EQ(MaskedBankAccountNumber(), c.masked) << c.number;
  }
}

// A file with content returns 0 and becomes the current file. An empty or absent file returns 1,
// shows an OK-only box of the path plus the reason, and leaves the name empty.
TEST_F(Context, SetTransactionFileTakesOnlyAFileWithData) {
  dir.write("stmt.ofx", "OFXHEADER:100");
  dir.write("empty.ofx", "");
  EXPECT_EQ(SetTransactionFile(dir.file("stmt.ofx")), 0);
  EXPECT_EQ(GetTransactionFileName(), dir.file("stmt.ofx"));
  EXPECT_EQ(statusText(), "Loading transaction file...");

  for (const std::string name : {"empty.ofx", "missing.ofx"}) {
    ui.expectMsgBox(dir.file(name) + "\r\nNo transaction file to load.", kv::mb::OK, kv::mb::OKOnly);
    EXPECT_EQ(SetTransactionFile(dir.file(name)), 1);
    EXPECT_EQ(GetTransactionFileName(), "");
    EXPECT_EQ(statusText(), "No transaction file to load.");
  }
}

// The setters keep their text as given, even an empty date. SetStatementBalance takes the date
// first and the amount second.
TEST_F(Context, ValuesKeptForTheLoad) {
  SetBankId("OFX");
  SetFromDate("010524");
  SetToDate("");
  SetPostedDate(kv::DateSerial(2024, 1, 31));
  SetStatementBalance("20240131", "3089.43");
  EXPECT_EQ(GetBankId(), "OFX");
  EXPECT_EQ(GetFromDate(), "010524");
  EXPECT_EQ(GetToDate(), "");
  EXPECT_EQ(GetPostedDate(), kv::DateSerial(2024, 1, 31));
  EXPECT_EQ(GetStatementBalanceAmount(), "3089.43");
  EXPECT_EQ(GetStatementBalanceDate(), "20240131");
  SetBankAccountNumber("12345");
  EXPECT_EQ(GetBankAccountNumber(), CurrentBankAccountNumber());
  EXPECT_TRUE(HasNonBlankText(" x "));
  EXPECT_FALSE(HasNonBlankText("   "));
  Session::JournalAccountNo() = 31000;
  EXPECT_EQ(GetJournalAccountNo(), 31000);
  ClearRegisterStatusText();
  EXPECT_EQ(statusText(), "");
}

// A journal account number of zero or below counts as "none", so the reads return empty text.
TEST_F(Context, NoJournalAccountReadsNothing) {
  // No ledger is configured here: any database access would fail the test.
  EXPECT_EQ(ReadBankAccountNumber(0), "");
  EXPECT_EQ(ReadBankAccountNumber(-3), "");
  EXPECT_EQ(GetJournalAccountName(), "");
}

// The journal account's record in a real ledger.
class JournalAccount : public kvtest::DataFixture {
 protected:
  // When the engine is skipped, the resets are not needed because no test body runs. TearDown
  // still resets, so a cache filled by one test never reaches the next.
  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    Register::reset();
    AccountRecords::reset();
    AccountIndexCache::reset();
    PayeeIndexTable::reset();
  }
  void TearDown() override {
    Register::reset();
    AccountRecords::reset();
    AccountIndexCache::reset();
    PayeeIndexTable::reset();
    DataFixture::TearDown();
  }
};

// The demo checking account stores its bank account number in Description. An empty save succeeds
// without overwriting it. A padded number is stored verbatim, and reading trims it.
TEST_P(JournalAccount, BankAccountNumberLivesInTheAccountDescription) {
  const long checking = ledger->demo().checking;
  EXPECT_EQ(ReadBankAccountNumber(checking), "0012345678");
  EXPECT_EQ(GetJournalAccountName(), "Checking - Main Street Bank");
  EXPECT_EQ(GetJournalAccountCode(), 1010);

  EXPECT_TRUE(SaveBankAccountNumber(checking, ""));  // nothing to store
  EXPECT_EQ(ReadBankAccountNumber(checking), "0012345678");
  EXPECT_TRUE(SaveBankAccountNumber(checking, "  12-345678 "));
  EXPECT_EQ(AccountRecords::CurrentAccount().Description, "  12-345678 ");
  EXPECT_EQ(ReadBankAccountNumber(checking), "12-345678");
}

TEST_P(JournalAccount, InitRegisterIndexesLoadsBothIndexes) {
  // Loads the account and payee indexes for account checking in month 3 and records both values in
  // the Session.
  InitRegisterIndexes(ledger->demo().checking, 3);
  EXPECT_EQ(Session::JournalAccountNo(), ledger->demo().checking);
  EXPECT_EQ(Session::CurrentMonth(), 3);
  const auto& accounts = AccountIndexCache::AccountIndex();
  const auto& payees = PayeeIndexTable::PayeeIndex();
  EXPECT_EQ(accounts[0], 34);
  EXPECT_EQ(payees[0], 11);
  EXPECT_GE(accounts.size(), 101u);
  EXPECT_TRUE(PerAccountValues().empty()) << "no account holds a value yet";
}

// The per-account values hold the accounts given one: an account numbered at the top of the
// 32-bit range takes one entry, not room for every number below it (the cap turns such growth
// into a failure).
TEST_P(JournalAccount, AnAccountNumberFarBeyondTheOthersTakesNoRoom) {
  // The row is inserted before InitRegisterIndexes so that the far account is part of the loaded
  // account index.
  ledger->connect()->execute(
      "INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code) VALUES (1, 2147483647, 'FAR', 1010)", {});
  // Assigning to PerAccountValues runs under the cap, so growth sized by the account number would
  // fail here.
  kvtest::MemoryCap cap;
  InitRegisterIndexes(ledger->demo().checking, 3);
  PerAccountValues()[2147483647] = -1010;
  EXPECT_EQ(PerAccountValues().size(), 1u);
}

// Runs each JournalAccount test once for every engine from AllEngines, and EngineName names each
// instance.
INSTANTIATE_TEST_SUITE_P(Engines, JournalAccount, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
