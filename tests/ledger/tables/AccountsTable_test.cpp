// The Accounts table module against a real ledger, on both engines.
#include "ledger/tables/AccountsTable.h"

#include <array>

#include "ledger/AccountTables.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Values.h"

namespace {

using namespace AccountsTable;
using kvtest::AccountTables;

// Works on entity 7. The members hold the arrays and outputs passed to the module, so each test
// reads what a write or read left in them.
class Accounts : public AccountTables {
 protected:
  // Writes one account through the module, with A/L values that show whether they were kept.
  void write(std::int32_t account, const std::string& name, std::int32_t code, double formNo = 7) {
    // Only account classes that keep A/L values store these. The write also changes the arrays in
    // place: amounts[4] holds the form number actually written.
    checks = {123};
    dates = {0, 2100, 2200, 2300};  // packed dates in 1984
    amounts = {1234, 250, 12.5, 3, formNo, 999};
    EXPECT_TRUE(ACTSQLWrite(account, name, code, 0, checks, dates, amounts, "Desc", 5, -1));
  }
  // Each output is filled with a marker first (-1 or "x"), so a field the read leaves alone shows
  // as that marker.
  void read(std::int32_t account) {
    checks = {-1};
    dates = {-1, -1, -1, -1};
    amounts = {-1, -1, -1, -1, -1, -1};
    description = "x";
    formatType = -1;
    ACTSQLRead(account, name, code, checks, dates, amounts, description, formatType, cashFlow, from, to);
  }
  std::array<std::int32_t, 1> checks{};
  std::array<std::int16_t, 4> dates{};
  std::array<double, 6> amounts{};
  std::string name, description;
  std::int32_t code = 0;
  std::int16_t formatType = 0, cashFlow = 0;
  kv::DateValue from, to;
};

// The name comes back trimmed. dates[0] reads as -1 although 0 was written, and cash flow reads as
// -1.
TEST_P(Accounts, ABalanceSheetAccountReadsBackWhatWasWritten) {
  write(57, "  Checking  ", 1000);
  read(57);
  EXPECT_EQ(name, "Checking");
  EXPECT_EQ(code, 1000);
  EXPECT_EQ(cashFlow, -1);
  EXPECT_EQ(checks[0], 123);
  EXPECT_EQ(dates, (std::array<std::int16_t, 4>{-1, 2100, 2200, 2300}));
  EXPECT_EQ(amounts, (std::array<double, 6>{1234, 250, 12.5, 3, 7, 999}));
  EXPECT_EQ(description, "Desc");
  EXPECT_EQ(formatType, 5);
}

// Account 60 has code 25000 and account -1 has code 500. For both, the read clears the check
// number, the last three dates, the description and the format type. The amounts keep the caller's
// -1 values.
TEST_P(Accounts, AnIncomeAccountReadsItsALFieldsClearedAndItsAmountsUntouched) {
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code, Evaluation_Date, Last_Check_No, "
       "Tax_Basis, Account_Desc, Format_Type) VALUES (7, 60, 'Salary', 25000, '2004-03-01', 55, 12.5, 'd', 3)");
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code, Last_Check_No, Account_Desc) "
       "VALUES (7, -1, 'Minus one', 500, 55, 'd')");
  for (std::int32_t account : {60, -1}) {
    read(account);
    EXPECT_EQ(checks[0], 0) << account;
    EXPECT_EQ(dates, (std::array<std::int16_t, 4>{-1, 0, 0, 0})) << account;
    EXPECT_EQ(amounts, (std::array<double, 6>{-1, -1, -1, -1, -1, -1})) << "left as the caller had it";
    EXPECT_EQ(description, "");
    EXPECT_EQ(formatType, 0);
  }
}

// A missing account clears the name, code and amounts, and leaves the active-from date at its
// default.
TEST_P(Accounts, AMissingAccountReadsEmpty) {
  read(404);
  EXPECT_EQ(name, "");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(amounts, (std::array<double, 6>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(from, kv::DateValue{});
}

TEST_P(Accounts, AmountsReadHalfToEven) {
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Code, Tax_Basis, Proceeds, Price) VALUES "
       "(7, 61, 100, 0.125, 0.375, 0.125)");
  read(61);
  EXPECT_EQ(amounts[0], 12);
  EXPECT_EQ(amounts[1], 38);
  EXPECT_EQ(amounts[2], 0.125);
}

// The first write of 57 inserts and the second updates. With code 31000 only the class columns are
// named, while code 500 adds every A/L column.
TEST_P(Accounts, InsertAndUpdateNameTheColumnsOfTheClass) {
  traceOn();
  write(57, "Rent", 31000);
  write(57, "Rent", 31000);
  write(58, "Cash", 500);
  const auto writes = [&] {
    std::vector<std::string> out;
    for (const auto& t : traceTexts())
      if (t.rfind("INSERT", 0) == 0 || t.rfind("UPDATE", 0) == 0) out.push_back(t);
    return out;
  }();
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0],
            "INSERT INTO Accounts (Entity_No,Account_No,Account_Name,Account_Code,Account_Class,Amt_Currency,"
            "Cash_Flow) VALUES ('7', '57', 'Rent', '31000', '0', '$', '1')");
  EXPECT_EQ(writes[1],
            "UPDATE Accounts SET Entity_No='7', Account_No='57', Account_Name='Rent', Account_Code='31000', "
            "Account_Class='0', Cash_Flow='1', Amt_Currency='$' WHERE Entity_No = 7 AND Account_No = 57");
  // The amounts in hundredths are written divided by 100: 1234 becomes 12.34, 250 becomes 2.5 and
  // 999 becomes 9.99.
  EXPECT_EQ(writes[2],
            "INSERT INTO Accounts (Entity_No,Account_No,Account_Name,Account_Code,Account_Class,Amt_Currency,"
            "Cash_Flow,Evaluation_Date,Date_Acquired,Date_Sold,Last_Check_No,Tax_Basis,Proceeds,Price,Qty,Form_No,"
            "Cost_Basis,Format_Type,Account_Desc) VALUES ('7', '58', 'Cash', '500', '0', '$', '1', '1984-01-20', "
            "'1984-04-24', '1984-07-28', '123', '12.34', '2.5', '12.5', '3', '7', '9.99', '5', 'Desc')");
  EXPECT_EQ(QueryRunner::DataChangedFlag(), 1);
}

// Code 25000 gets no A/L columns in its UPDATE, so the stored Qty of 4 survives while the name
// changes.
TEST_P(Accounts, AnUpdateLeavesTheALFieldsOfAnIncomeAccountAlone) {
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Code, Qty) VALUES (7, 62, 25000, 4)");
  write(62, "Salary", 25000);
  EXPECT_EQ(value("SELECT Qty FROM Accounts WHERE Entity_No = 7 AND Account_No = 62"), "4");
  EXPECT_EQ(value("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 62"), "Salary");
}

TEST_P(Accounts, AFormNumberBeyondSixteenBitsIsWrittenAsZero) {
  struct Row {
    double formNo, written;
  };
  // Values within plus or minus 32767 are kept. 40000 and -32768 are written as 0, and amounts[4]
  // is set to that 0.
  for (Row r : {Row{40000, 0}, Row{32767, 32767}, Row{-32767, -32767}, Row{-32768, 0}}) {
    // The account is the same both times: the first write inserts and the second updates, so each
    // path is checked.
    for (std::int32_t account : {70, 70}) {  // INSERT, then UPDATE
      write(account, "Bond", 1500, r.formNo);
      EXPECT_EQ(amounts[4], r.written) << r.formNo;
      EXPECT_EQ(value("SELECT Form_No FROM Accounts WHERE Entity_No = 7 AND Account_No = 70"),
                kv::GeneralNumber(r.written))
          << r.formNo;
    }
    exec("DELETE FROM Accounts WHERE Entity_No = 7");
  }
}

// The NUL becomes a blank and the trailing blanks are trimmed. A missing account's name reads as
// "".
TEST_P(Accounts, NamesAreTrimmedAndTheirNulsBecomeBlanks) {
  write(71, std::string("A\0B", 3) + "  ", 31000);
  EXPECT_EQ(value("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 71"), "A B");
  std::string n;
  ACTReadName(71, n);
  EXPECT_EQ(n, "A B");
  ACTReadName(72, n);
  EXPECT_EQ(n, "");
}

TEST_P(Accounts, AReservationKeepsAFreeNumberAndStepsPastTakenOnes) {
  traceOn();
  std::int32_t n = 40;
  ACTReserveNextNo(n, "First");
  EXPECT_EQ(n, 40);
  exec("INSERT INTO Accounts (Entity_No, Account_No) VALUES (7, 42)");
  exec("INSERT INTO Accounts (Entity_No, Account_No) VALUES (7, 43)");
  n = 40;
  // The reservation of 40 as "First" still holds that number, so the next number after the
  // largest, 43, is used.
  ACTReserveNextNo(n, "Second");  // 40 taken: max 43 + 1
  EXPECT_EQ(n, 44);
  EXPECT_EQ(MAXACTNo(), 44);
  EXPECT_EQ(value("SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 44"), "Second");
  EXPECT_EQ(traceStarting(".AddNew "), (std::vector<std::string>{".AddNew Accounts 7 40 First", ".AddNew Accounts 7 44 Second"}));
  // The collision on 40 is traced as a "Record Exist" line before stepping on.
  EXPECT_EQ(traceStarting("Record Exist "), (std::vector<std::string>{"Record Exist Accounts 7 40 Second"}));
}

// Past the largest number a key can hold there is none: a taken proposal is refused, with why,
// although lower numbers are free, and nothing is written, rather than wrapping round to a
// negative number.
TEST_P(Accounts, NoNumberIsReservedPastTheLargestThereCanBe) {
  // One past 2147483647 would overflow the 32-bit key. The proposal 40 is taken and no higher
  // number exists, so n becomes 0 and nothing is inserted.
  exec("INSERT INTO Accounts (Entity_No, Account_No) VALUES (7, 40), (7, 2147483647)");
  ui->expectMsgBox("No number is left for a new account: a new number follows the largest in the ledger, and the "
                   "ledger already holds account 2147483647, the largest there can be.",
                   kv::mb::OK, kv::mb::Exclamation);
  std::int32_t n = 40;
  ACTReserveNextNo(n, "Beyond");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(value("SELECT COUNT(*) FROM Accounts WHERE Entity_No = 7"), "2");
  n = 41;
  ACTReserveNextNo(n, "Free");
  EXPECT_EQ(n, 41);
}

// Every attempt hits the held rows. After waits of 1, 2 and 3 seconds the question is answered No,
// and n becomes 0.
TEST_P(Accounts, ABusyDatabaseAnsweredNoReservesNothing) {
  holdRows("Accounts");
  ui->expectMsgBox(
      "Database is currently busy. Trying to save new account. ( 1)\r\n Error-2147467259\r\n"
      "Could not update; currently locked\r\n\r\nRetry saving account? ",
      kv::mb::No);
  std::int32_t n = 40;
  ACTReserveNextNo(n, "Busy");
  release();
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ui->waited(), 6);
  EXPECT_EQ(value("SELECT COUNT(*) FROM Accounts WHERE Entity_No = 7"), "0");
}

// refuse makes the INSERT fail with an engine error other than a lock. Abort, Ignore, and Retry
// followed by Abort each end with n at 0 and no row written.
TEST_P(Accounts, AReservationRefusedForAnotherReasonReservesNothing) {
  const kv::RuntimeError refused = refuse("Accounts", "INSERT", "INSERT INTO Accounts (Entity_No, Account_No) VALUES (99, 99)");
  const std::string box = "SQL Insert Error" + kv::StrForm(refused.number()) + "\r\n" + refused.description() +
                          "\r\nfor account: 40";
  using Answers = std::vector<int>;
  for (const Answers& answers : {Answers{kv::mb::Abort}, Answers{kv::mb::Ignore}, Answers{kv::mb::Retry, kv::mb::Abort}}) {
    for (int answer : answers) ui->expectMsgBox(box, answer, kv::mb::AbortRetryIgnore);
    std::int32_t n = 40;
    ACTReserveNextNo(n, "Refused");
    EXPECT_EQ(n, 0) << "answered " << answers.front();
  }
  // stopRefusing must not throw, which the test takes to mean each attempt's transaction was
  // ended.
  EXPECT_NO_THROW(stopRefusing()) << "the transaction was not ended";
  EXPECT_EQ(value("SELECT COUNT(*) FROM Accounts WHERE Entity_No = 7"), "0");
}

// Entity 8, numbers 0 and -1, and names starting "~Del" are left out, while "~De" is counted. The
// count of 3 is accounts 1, 4 and 5, so the NULL name of 6 is left out too.
TEST_P(Accounts, LiveCountLeavesOutDeletedNamesAndNumbersBelowOne) {
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name) VALUES (7, 1, 'Cash'), (7, 2, '~Del~Old'), "
       "(7, 3, '~Del'), (7, 4, '~De'), (7, 5, 'X'), (7, 0, 'Zero'), (7, -1, 'Minus'), (7, 6, NULL), (8, 1, 'Other')");
  EXPECT_EQ(ACTCountLive(), 3);
}

TEST_P(Accounts, ARangeReadsEveryAccountAboveZeroInNumberOrder) {
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code, Tax_Basis, Cash_Flow, Start_Date, "
       "Delete_Date) VALUES (7, 9, '~Del~Gone', 25000, 5, 1, NULL, '2004-12-31'), (7, 3, 'Cash', 500, 1.25, 0, "
       "'2003-01-01', NULL), (7, 0, 'Zero', 1, 0, 0, NULL, NULL)");
  QueryRunner::RecordsetVar rs;
  std::int16_t more = 0;
  ACTReadRange(rs, more);
  // -1 means the range holds at least one account.
  ASSERT_EQ(more, -1);
  std::vector<std::string> seen;
  std::string fromYear, toYear;
  std::int32_t account = 0;
  for (;;) {
    // The amounts are filled with 9 so the test can show which ones each row overwrites.
    amounts = {9, 9, 9, 9, 9, 9};
    ACTReadNextWithYears(rs, account, name, code, checks, dates, amounts, description, formatType, cashFlow, fromYear,
                         toYear, more);
    if (!more) break;
    seen.push_back(name + "|" + fromYear + "|" + toYear + "|" + kv::GeneralNumber(amounts[0]) + "|" +
                   std::to_string(cashFlow));
  }
  ACTCloseRange(rs);
  // Account 0 is skipped and 3 precedes 9. Missing dates give " " as their year, and Tax_Basis
  // 1.25 reads as 125. For the code 25000 account the amount reads 0, and its Cash_Flow of 1 reads
  // as -1.
  EXPECT_EQ(seen, (std::vector<std::string>{"Cash|2003| |125|0", "~Del~Gone| |2004|0|-1"}));
  EXPECT_EQ(fromYear, " ");
}

TEST_P(Accounts, ARangeOfNoAccountsIsNotFound) {
  exec("INSERT INTO Accounts (Entity_No, Account_No) VALUES (7, 0), (7, -1)");
  QueryRunner::RecordsetVar rs;
  std::int16_t found = 5;
  ACTReadRange(rs, found);
  ACTCloseRange(rs);
  EXPECT_EQ(found, 0);
}

// A year is stored as its first or last day. A blank year clears the date. The invalid "20x5"
// shows a box but still returns true and clears the date. A cleared date reads back as an empty
// DateValue, though the column stores 1899-12-30.
TEST_P(Accounts, ActiveYearsAreStoredAsFirstAndLastDays) {
  exec("INSERT INTO Accounts (Entity_No, Account_No) VALUES (7, 80)");
  EXPECT_TRUE(ACTSetActiveFrom(80, "2005"));
  EXPECT_TRUE(ACTSetActiveTo(80, "2005"));
  read(80);
  EXPECT_EQ(from, kv::DateSerial(2005, 1, 1));
  EXPECT_EQ(to, kv::DateSerial(2005, 12, 31));
  EXPECT_TRUE(ACTSetActiveFrom(80, " "));
  ui->expectMsgBox("Invalid Active To Date:12-31-20x5");
  EXPECT_TRUE(ACTSetActiveTo(80, "20x5"));
  read(80);
  EXPECT_EQ(from, kv::DateValue{});
  EXPECT_EQ(to, kv::DateValue{});
  EXPECT_EQ(value("SELECT Start_Date FROM Accounts WHERE Entity_No = 7 AND Account_No = 80"), "1899-12-30");
}

TEST_P(Accounts, TypedUpdatesWriteOnlyBalanceSheetFieldsTheyTake) {
  exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Code) VALUES (7, 90, 1000), (7, 91, 31000)");
  // Account 90 has code 1000. Amounts written there take its columns, Proceeds in hundredths (1234
  // becomes 12.34) and Price as given. Account 91, code 31000, keeps Tax_Basis and Proceeds at 0.
  EXPECT_TRUE(ACTUpdateAmount(90, 22, 1000, 1234));
  EXPECT_TRUE(ACTUpdateAmount(90, 18, 1000, 1234));
  EXPECT_TRUE(ACTUpdateAmount(91, 19, 31000, 5000));
  ui->expectMsgBox("Invalid ActField: 5 for Acc#: 90\r\nNOT updated amount to:1234");
  // Field 5 is not an amount field, so nothing is written and the box reports it.
  EXPECT_FALSE(ACTUpdateAmount(90, 5, 1000, 1234));
  // Empty text, a blank name and an empty description are stored as NULL. Date 0 is stored as
  // 1801-01-01.
  EXPECT_TRUE(ACTUpdateText(90, 15, 1000, ""));
  EXPECT_TRUE(ACTUpdateDate(90, 11, 1000, 0));
  EXPECT_TRUE(ACTUpdateLong(90, 23, 1000, 1001));
  EXPECT_EQ(column("SELECT Proceeds FROM Accounts WHERE Entity_No = 7 ORDER BY Account_No"),
            (std::vector<std::string>{"12.34", "0"}));
  EXPECT_EQ(value("SELECT Price FROM Accounts WHERE Account_No = 90"), "1234");
  EXPECT_EQ(value("SELECT Tax_Basis FROM Accounts WHERE Account_No = 91"), "0");
  EXPECT_EQ(value("SELECT Account_Desc IS NULL FROM Accounts WHERE Account_No = 90"), "1");
  EXPECT_EQ(value("SELECT Date_Acquired FROM Accounts WHERE Account_No = 90"), "1801-01-01");
  EXPECT_EQ(value("SELECT Last_Check_No FROM Accounts WHERE Account_No = 90"), "1001");
  EXPECT_TRUE(ACTUpdateName(90, "   "));
  EXPECT_EQ(value("SELECT Account_Name IS NULL FROM Accounts WHERE Account_No = 90"), "1");
  EXPECT_TRUE(ACTUpdateDesc(91, "  12-345 "));  // no test of the code here
  EXPECT_TRUE(ACTUpdateFormatType(91, 7));
  EXPECT_EQ(value("SELECT Account_Desc FROM Accounts WHERE Account_No = 91"), "  12-345 ") << "not trimmed";
  EXPECT_EQ(value("SELECT Format_Type FROM Accounts WHERE Account_No = 91"), "7");
  EXPECT_TRUE(ACTUpdateDesc(91, ""));
  EXPECT_EQ(value("SELECT Account_Desc IS NULL FROM Accounts WHERE Account_No = 91"), "1");
}

// Field 25 lies outside the name table, so the call shows the box and returns "".
TEST_P(Accounts, AFieldNumberOutsideTheTableShowsItsBox) {
  ui->expectMsgBox("invalid Index 25 for ACTFieldName$()");
  EXPECT_EQ(ACTFieldName(25), "");
}

INSTANTIATE_TEST_SUITE_P(Engines, Accounts, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
