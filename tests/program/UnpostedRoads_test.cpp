// The bank edition's statements posted directly and through their unposted file (File > Save
// Unposted Transactions, File > Open of it, Post) leave the same ledger, on both engines: the demo's
// with its fuel split by hand, and one of every kind of line the OFX bank reader gives, two lines of
// one FITID and two equal lines of one day among them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Ini.h"
#include "register/PostingRoadsFixture.h"
#include "register/RegisterGrid.h"
#include "register/RowAudit.h"
#include "register/RowCells.h"

namespace {

namespace col = Register::col;
namespace mb = kv::mb;

class UnpostedRoads : public kvtest::PostingRoads<kvtest::RegisterWindowTest> {
 protected:
  // The row of the first statement line of that name.
  int rowNamed(const std::string& name) {
    const kv::SpreadGrid& grid = window().grdKVTrn;
    for (int r = 1; r <= grid.DataRowCnt(); ++r)
      if (grid.GetText(col::Name, r) == name) return r;
    ADD_FAILURE() << "no row " << name;
    return 1;
  }
  // The rows of the statement line of the row.
  std::size_t rowsOfLine(const std::string& name) { return Register::RowsOfItsLine(rowNamed(name)).size(); }
  std::string accountOfCode(int code) {
    return ledger->connect()
        ->execute("SELECT Account_No FROM Accounts WHERE Account_Code = ?", {static_cast<std::int64_t>(code)})
        .rows.at(0)
        .at(0)
        .toText();
  }
  std::string payeeNo(const char* name) {
    return ledger->connect()->execute("SELECT Pay_No FROM Payee WHERE Pay_Name = ?", {name}).rows.at(0).at(0).toText();
  }
  // The box of an unposted file's load naming the rows it brought back without an account.
  static Box splitRowsToldBox(const std::vector<std::string>& rows) { return {rowsBackWithoutAccountText(rows), mb::OK}; }
  // After an unposted file's load: the register active again, as on the desktop, and each row of
  // the amount given the account, as the user gives it what the file does not keep.
  void giveAgain(const std::vector<std::pair<std::string, std::string>>& accounts) {
    kv::RunEvent([&] { window().activatedByUser(); });
    for (const auto& [amount, account] : accounts) {
      const int row = rowShowing(amount);
      EXPECT_EQ(window().grdKVTrn.GetText(col::AccountName, row), "") << amount;
      EXPECT_FALSE(Register::IsRowToBePosted(row)) << amount;
      giveAccount(row, account);
    }
  }
};

const UnpostedRoads::Box kBankAllPosted{"All transactions posted.\r\n\r\nExit Korvane?", mb::No};

// The fuel split into three rows, the 10.00 on Auto Repair, its first posted in a block: the two
// rows left are read back as one line, as the register held them, the 5.67 on Fuel, which it had
// and payee memory gives the line, and the 10.00 without an account, told. (The demo's rows
// without an account are left: the end does not say all was posted.)
TEST_P(UnpostedRoads, AFuelSplitPartlyPostedComesBackAsTheRowsLeft) {
  expectTheSameLedger({.prepare =
                           [&] {
                             const int fuel = rowNamed("GAS-N-GO #1234");
                             split(fuel, {"30.00", "10.00"});
                             giveAccount(fuel + 1, "Auto Repair");
                             postBlock(fuel, fuel);
                           },
                       .atOpen = {splitRowsToldBox({"03/23/2024  charge 10.00  Gas-N-Go"})},
                       .prepareAgain = [&] { giveAgain({{"10.00", "Auto Repair"}}); },
                       .readBack =
                           [&] {
                             EXPECT_EQ(rowsOfLine("GAS-N-GO #1234"), 2u);
                             EXPECT_EQ(window().grdKVTrn.GetText(col::AccountName, rowShowing("5.67")), "Fuel");
                           },
                       .posted = true});
}

// The fuel split into 30.00 and 15.67, both on Fuel, which payee memory gives the line: read back,
// both are on Fuel again, marked, with no word. They came back without an account, told, and the
// user typed Fuel again.
TEST_P(UnpostedRoads, TheDemoStatementWithItsFuelSplit) {
  expectTheSameLedger({.prepare = [&] { split(rowNamed("GAS-N-GO #1234"), {"30.00"}); },
                       .readBack = [&] { EXPECT_EQ(rowsOfLine("GAS-N-GO #1234"), 2u); }});
}

// The fuel split into 30.00 on Fuel, 10.00 on Auto Repair and 5.67 on Fuel, posted in parts through
// the unposted file (see expectAnyPartsPostedFirstToPostAsTheWholeLine): every set of its rows
// posted first leaves the ledger the direct post of the line leaves.
TEST_P(UnpostedRoads, AFuelSplitPostedInPartsLeavesTheLedgerItsWholePostLeaves) {
  expectAnyPartsPostedFirstToPostAsTheWholeLine(
      {"the fuel", "45.67", "Fuel", {{"30.00", "", ""}, {"10.00", "", "Auto Repair"}, {"5.67", "", ""}}}, {}, {});
}

// The fuel of 45.67 (Gas-N-Go, whose remembered account is Fuel) split into 30.00 and 15.67, the
// 15.67 on Fuel, on Auto Repair or on none at the save, through the unposted file (see
// expectSplitRowsBackOnTheirAccounts): a row that had Fuel comes back on it, marked, and any other
// without an account, unmarked and told. The 15.67 on Auto Repair came back on Fuel, marked, and
// Post booked it there; after that mend both rows on Fuel came back without an account.
TEST_P(UnpostedRoads, RowsOfASplitLineComeBackOnlyOnTheAccountTheyHad) {
  expectSplitRowsBackOnTheirAccounts(
      {.line = "45.67",
       .first = "30.00",
       .second = "15.67",
       .payees = "Fuel",
       .other = "Auto Repair",
       .told = [](const std::vector<std::string>& rows) { return splitRowsToldBox(rows).text; },
       .booked = [&] {
         return ledger->connect()
             ->execute("SELECT COUNT(*) FROM Transactions WHERE Yr = 2024 AND Amount = 15.67", {})
             .rows.at(0).at(0).toText();
       }});
}

// The fuel split into 30.00 and 15.67, the 15.67 on Auto Repair, its 30.00 posted in a block: the
// 15.67, its line's only row left, comes back without an account, told. Left so, it is written to
// the file again (File > Save Unposted, as a post of other rows writes it too) and opened again: it
// comes back without one again, told, never on Fuel, which payee memory gives its line. It lost its
// line's mark at the first Open, was written as a row by itself, and the second Open put it on
// Fuel, marked to post.
TEST_P(UnpostedRoads, ALinesLastRowLeftWithoutAnAccountStaysWithoutOneThroughAnotherSave) {
  start();
  const int fuel = rowNamed("GAS-N-GO #1234");
  split(fuel, {"30.00"});
  giveAccount(fuel + 1, "Auto Repair");
  postBlock(fuel, fuel);
  const Box told = splitRowsToldBox({"03/23/2024  charge 15.67  Gas-N-Go"});
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "saved and opened again" : "opened");
    const auto boxes = [&] { ui->expectMsgBox(told.text, told.answer, mb::Exclamation); };
    if (again)
      ASSERT_NO_FATAL_FAILURE(saveAndOpenUnposted({}, boxes));
    else
      ASSERT_NO_FATAL_FAILURE(openUnposted({}, boxes));
    kv::RunEvent([&] { window().activatedByUser(); });
    const int left = rowShowing("15.67");
    EXPECT_EQ(window().grdKVTrn.GetText(col::AccountName, left), "");
    EXPECT_FALSE(Register::IsRowToBePosted(left));
  }
}

// An OFX bank statement of March 2024 for the demo's checking account; each line: its type, day,
// signed amount, name, FITID and check number.
struct BankLine {
  const char* type;
  int day;
  const char* amount;
  const char* name;
  const char* fitId;
  const char* checkNo;
};
std::string generatedBankStatement(const std::vector<BankLine>& lines) {
  std::string ofx =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<STMTRS>\r\n"
      "<CURDEF>USD\r\n<BANKACCTFROM>\r\n<BANKID>071000013\r\n<ACCTID>0012345678\r\n<ACCTTYPE>CHECKING\r\n"
      "</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n<DTSTART>20240301\r\n<DTEND>20240331\r\n";
  for (const BankLine& l : lines) {
    ofx += std::string("<STMTTRN>\r\n<TRNTYPE>") + l.type + "\r\n<DTPOSTED>202403" + (l.day < 10 ? "0" : "") +
           std::to_string(l.day) + "\r\n<TRNAMT>" + l.amount + "\r\n<FITID>" + l.fitId + "\r\n";
    if (*l.checkNo) ofx += std::string("<CHECKNUM>") + l.checkNo + "\r\n";
    ofx += std::string("<NAME>") + l.name + "\r\n</STMTTRN>\r\n";
  }
  return ofx + "</BANKTRANLIST>\r\n</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
}

// Every kind of line, each given its payee by payee memory: a debit, a credit, a check, the bank's
// fee and interest, a transfer, two charges of one FITID (a bank that gives one FITID twice) beside
// another user's 40.00 at the same station that day, two equal lines of one day, and the salary the
// ledger holds (its status to carry). The grocery is split by hand.
TEST_P(UnpostedRoads, AStatementOfEveryKindOfLine) {
  const std::vector<BankLine> lines = {
      {"DEBIT", 9, "-71.15", "MAIN ST GROCERY #0412", "G1", ""},
      {"CREDIT", 8, "150.00", "ACME CORP REFUND", "G2", ""},
      {"CHECK", 9, "-80.00", "CHECK 1005", "G3", "1005"},
      {"SRVCHG", 31, "-5.00", "MONTHLY SERVICE FEE", "G4", ""},
      {"INT", 31, "1.23", "INTEREST PAID", "G5", ""},
      {"XFER", 26, "-300.00", "TRANSFER TO VISA", "G6", ""},
      {"POS", 23, "-20.00", "GAS-N-GO #1234", "G7", ""},
      {"POS", 23, "-20.00", "GAS-N-GO #1234", "G7", ""},
      {"POS", 15, "-12.00", "FARMERS MARKET", "G8", ""},
      {"POS", 15, "-12.00", "FARMERS MARKET", "G9", ""},
      {"DIRECTDEP", 15, "2100.00", "ACME CORP PAYROLL", "G10", ""},
  };
  const auto ledgerBefore = [&] {
    const auto db = ledger->connect();
    // Automatic entries giving each payee its account; the salary's on the deposit side.
    const struct {
      const char* payee;
      int code;
      int action;
    } entries[] = {{"Main Street Grocery", 30210, 16}, {"Acme Corp", 20110, -16}, {"O'Neil's Hardware", 30120, 16},
                   {"Visa Payment", 10110, 16}};
    for (const auto& e : entries)
      db->execute("INSERT INTO PayeeAE (Entity_No, Pay_No, Line_No, Account_No, Pay_Action, Pay_Memo, Amount) "
                  "VALUES (1, " + payeeNo(e.payee) + ", 0, " + accountOfCode(e.code) + ", ?, '', 0)",
                  {static_cast<std::int64_t>(e.action)});
    // Another user's 40.00 at the station on the day of the two charges.
    db->execute("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Trans_Date, "
                "Status, Amount, Amt_Currency, Account_No, Dis_No, InvMemo_No) SELECT 1, MAX(Trans_No) + 1, 2024, 3, " +
                    std::to_string(journal()) + ", 0, " + payeeNo("Gas-N-Go") + ", '2024-03-23', 2, 40, '$', " +
                    accountOfCode(30310) + ", 0, 0 FROM Transactions WHERE Entity_No = 1 AND Yr = 2024",
                {});
    const std::string options = ledger->folder().file("Demo Household.gdo");
    for (const auto& [key, payee] : {std::pair{"DEBIT--main st grocery #", "Main Street Grocery"},
                                     std::pair{"CREDIT--acme corp refund", "Acme Corp"},
                                     std::pair{"CHECK--check 1005", "O'Neil's Hardware"},
                                     std::pair{"INT--interest paid", "Main Street Bank"},
                                     std::pair{"XFER--transfer to visa", "Visa Payment"},
                                     std::pair{"POS--farmers market", "Main Street Grocery"}})
      ASSERT_NE(kv::WritePrivateProfileString("0012345678", key, payee, options), 0) << key;
  };
  expectTheSameLedger({.bytes = generatedBankStatement(lines),
                       .ledgerBefore = ledgerBefore,
                       .prepare = [&] { split(rowNamed("MAIN ST GROCERY #0412"), {"50.00"}); },
                       .readBack =
                           [&] {
                             EXPECT_EQ(rowsOfLine("MAIN ST GROCERY #0412"), 2u);
                             for (const char* name : {"GAS-N-GO #1234", "FARMERS MARKET"})
                               EXPECT_EQ(rowsOfLine(name), 1u) << name;
                           },
                       .afterPost = {kBankAllPosted}});
}

INSTANTIATE_TEST_SUITE_P(Engines, UnpostedRoads, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
