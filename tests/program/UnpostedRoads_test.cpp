// The bank edition's statements posted directly and through their unposted file (File > Save
// Unposted Transactions, File > Open of it, Post) leave the same ledger, on both engines: the demo's
// with its fuel split by hand, and one of every kind of line the OFX bank reader gives, two lines of
// one FITID and two equal lines of one day among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "import/UnpostedFile.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/Values.h"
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
  // A transaction of the payee in the checking account on the fuel's day, outstanding, on the
  // account of the code: its number.
  std::string entryOfTheFuelsDay(const char* payee, const char* amount, int code) {
    const auto db = ledger->connect();
    db->execute("INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Trans_Date, "
                "Status, Amount, Amt_Currency, Account_No, Dis_No, InvMemo_No) SELECT 1, MAX(Trans_No) + 1, 2024, 3, " +
                    std::to_string(journal()) + ", 0, " + payeeNo(payee) + ", '2024-03-23', 4, " + amount + ", '$', " +
                    accountOfCode(code) + ", 0, 0 FROM Transactions WHERE Entity_No = 1 AND Yr = 2024",
                {});
    return db->execute("SELECT MAX(Trans_No) FROM Transactions WHERE Entity_No = 1", {}).rows.at(0).at(0).toText();
  }
  std::string statusOf(const std::string& transNo) {
    return ledger->connect()
        ->execute("SELECT Status FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = " + transNo, {})
        .rows.at(0)
        .at(0)
        .toText();
  }
  // The box of an unposted file's load naming the rows it brought back without an account.
  static Box splitRowsToldBox(const std::vector<std::string>& rows) { return {rowsBackWithoutAccountText(rows), mb::OK}; }
  // The fuel and the interest split into parts, each posted in parts through the unposted file
  // (expectAnyPartsPostedFirstToPostAsTheWholeLine), the file an earlier version's where `earlierFile`.
  void expectLinesPostedInPartsToPostWhole(bool earlierFile) {
    const std::vector<PartsOfALine> lines = {
        {"the fuel", "45.67", "Fuel", {{"30.00", "", ""}, {"10.00", "", "Auto Repair"}, {"5.67", "", ""}}},
        {"the fuel, a row the sum of two", "45.67", "Fuel", {{"20.00", "", ""}, {"15.00", "", ""}, {"5.67", "", ""}, {"5.00", "", ""}}},
        {"the fuel, two rows alike", "45.67", "Fuel", {{"20.00", "", ""}, {"20.00", "", ""}, {"5.67", "", ""}}},
        {"the interest", "1.23", "Bank Fees", {{"0.50", "", ""}, {"0.30", "", ""}, {"0.23", "", "Interest Income"}, {"0.20", "", ""}}},
    };
    // The interest's payee remembered (Main Street Bank, whose account is Bank Fees), as the fuel's is.
    const auto remembered = [&] {
      ASSERT_NE(kv::WritePrivateProfileString("0012345678", "INT--interest paid", "Main Street Bank",
                                              ledger->folder().file("Demo Household.gdo")),
                0);
    };
    for (const PartsOfALine& line : lines) {
      expectAnyPartsPostedFirstToPostAsTheWholeLine(line, remembered, {}, earlierFile);
      if (HasFatalFailure()) return;
    }
  }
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

// Lines split and posted in parts through the unposted file (see
// expectAnyPartsPostedFirstToPostAsTheWholeLine): the fuel split into 30.00 on Fuel, 10.00 on Auto
// Repair and 5.67 on Fuel; into 20.00, 15.00, 5.67 and 5.00, and into 20.00, 20.00 and 5.67; and the
// interest of 1.23 split into 0.50, 0.30, 0.23 on Interest Income and 0.20. Every set of a line's
// rows posted first leaves the ledger the direct post of the line leaves. A row left that one of
// its line's rows posted before equals, or that some of them add up to, was matched with them at
// the Open and never posted: the 20.00 with the posted 15.00 and 5.00 (as the line's split lines
// in the ledger) or with the other 20.00, the 0.50 with the 0.30 and 0.20 (as a deposit of
// several).
TEST_P(UnpostedRoads, AFuelSplitPostedInPartsLeavesTheLedgerItsWholePostLeaves) {
  expectLinesPostedInPartsToPostWhole(false);
}

// The same lines posted in parts with an earlier version, whose unposted file notes nothing of the
// rows it posted: a row left that one of its line's rows posted before equals (the second 20.00),
// or that some of them add up to (the 20.00 of 15.00 and 5.00, the 0.50 of 0.30 and 0.20), was
// matched with them at the Open, its Post? box refused, and never posted. Now it waits unmarked,
// told; the user, who finds its line not whole in the ledger, marks it, and the ledger is the
// direct post's.
TEST_P(UnpostedRoads, ALinePostedInPartsByAnEarlierVersionLeavesTheLedgerItsWholePostLeaves) {
  expectLinesPostedInPartsToPostWhole(true);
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

// The fuel of 45.67 split into 30.00 and 15.67, the register then sorted by its Charge heading,
// smallest first, and the 30.00 split again into 20.00 and 10.00: a save writes the line's rows in
// the splits' order, and Post books them in it, the 20.00 as the first new transaction, as without
// the sort. The sort's order booked the 15.67 first, and the save kept it.
TEST_P(UnpostedRoads, ASplitLinesRowsSaveAndPostInTheirOwnOrderWhateverTheSort) {
  start();
  RegisterWindow& w = window();
  split(rowNamed("GAS-N-GO #1234"), {"30.00"});
  for (int i = 0; i < 2 && rowShowing("15.67") > rowShowing("30.00"); ++i)
    kv::RunEvent([&] { w.grdKVTrn.userDoubleClick(col::Charge, 0); });
  ASSERT_LT(rowShowing("15.67"), rowShowing("30.00"));
  // Its first row split again, below the second in the sorted register: its rows take its turn.
  split(rowShowing("30.00"), {"20.00"});
  const std::string path = statements.file("sorted.unp");
  UnpostedFile::SaveUnpostedTransactions(path);
  std::string saved;
  for (const std::string& line : kv::SplitAnyLines(kv::ReadWholeFile(path)))
    if (line.find("split ") != std::string::npos)
      saved += UnpostedFile::SplitUnpostedLine(line).at(col::Amount - 1) + " ";
  EXPECT_EQ(saved, "-20.00 -10.00 -15.67 ");
  expectPostQuestion();
  closeSummary();
  w.mnuFilePost.userClick();
  ASSERT_TRUE(ui->allAnswered());
  std::string booked;
  for (const auto& row : ledger->connect()
                             ->execute("SELECT Amount FROM Transactions WHERE Amount IN (20, 10, 15.67) ORDER BY Trans_No", {})
                             .rows)
    booked += kv::GeneralNumber(kv::Val(row.at(0).toText())) + " ";
  EXPECT_EQ(booked, "20 10 15.67 ");
}

// A row whose Post? box the user cleared, the fuel by itself or the 15.67 of the fuel split into
// 30.00 and 15.67, comes back unmarked from File > Save Unposted and File > Open, and Post leaves
// it: its line says so in front of the note after its fields, where the version before reads it
// (neither row's note holds a line's posted figures or transactions, which the version before that
// would lose with a word it does not know). It came back marked, and Post booked it; then the word
// stood after field 15, where the version before passes over it.
TEST_P(UnpostedRoads, ARowTheUserLeftUnmarkedComesBackUnmarkedFromTheFile) {
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "split" : "by itself");
    freshLedger();
    start();
    RegisterWindow& w = window();
    if (split) this->split(rowNamed("GAS-N-GO #1234"), {"30.00"});
    const std::string cleared = split ? "15.67" : "45.67";
    ASSERT_TRUE(Register::IsPostChecked(rowShowing(cleared)));
    ASSERT_TRUE(w.grdKVTrn.userToggleCheck(col::Post, rowShowing(cleared)));
    const std::string line = UnpostedFile::UnpostedLine(rowShowing(cleared));
    std::string note, choices;
    const std::vector<std::string> fields = UnpostedFile::SplitUnpostedLine(line, &note, &choices);
    EXPECT_EQ(choices, "") << line;
    EXPECT_EQ(note, split ? "unmarked account " + accountOfCode(30310) : "unmarked") << line;
    EXPECT_EQ(fields, UnpostedFile::SplitUnpostedLine(withoutWordsAfterFields(line)));
    ASSERT_NO_FATAL_FAILURE(saveAndOpenUnposted());
    kv::RunEvent([&] { w.activatedByUser(); });
    EXPECT_FALSE(Register::IsRowToBePosted(rowShowing(cleared)));
    EXPECT_TRUE(Register::PostLeftClearedByUser(rowShowing(cleared)));
    if (split) {
      EXPECT_TRUE(Register::IsPostChecked(rowShowing("30.00")));
    }
    expectPostQuestion();
    closeSummary();
    w.mnuFilePost.userClick();
    ASSERT_TRUE(ui->allAnswered());
    EXPECT_EQ(ledger->connect()
                  ->execute("SELECT COUNT(*) FROM Transactions WHERE Amount IN (45.67, 30, 15.67)", {})
                  .rows.at(0)
                  .at(0)
                  .toText(),
              split ? "1" : "0");
  }
}

// The check of 1,450.00, matched at the load, that the user unpaired by clearing its Match? box comes back
// unpaired and unmarked from File > Save Unposted and File > Open, again after a second save, and
// Post books nothing for it: its line says so in its note, where the version before reads it. It
// came back matched with the transaction the user had said it is not.
TEST_P(UnpostedRoads, ARowTheUserUnpairedComesBackUnpairedFromTheFile) {
  start();
  RegisterWindow& w = window();
  kv::RunEvent([&] { w.activatedByUser(); });
  ASSERT_TRUE(Register::IsRowMatched(1));
  const std::string text = Register::RowText(1);
  ASSERT_TRUE(w.grdKVTrn.userToggleCheck(col::Match, 1));
  ASSERT_FALSE(Register::IsRowMatched(1));
  const std::string line = UnpostedFile::UnpostedLine(1);
  std::string note, choices;
  EXPECT_EQ(UnpostedFile::SplitUnpostedLine(line, &note, &choices),
            UnpostedFile::SplitUnpostedLine(withoutWordsAfterFields(line)));
  EXPECT_EQ(choices, "") << line;
  EXPECT_EQ(note, "unpaired") << line;
  const auto row = [&] {
    for (int r = 1; r <= w.grdKVTrn.DataRowCnt(); ++r)
      if (Register::RowText(r) == text) return r;
    ADD_FAILURE() << "no row " << text;
    return 1;
  };
  const auto transactionCount = [&] {
    return ledger->connect()
        ->execute("SELECT COUNT(*) FROM Transactions WHERE Amount IN (1450, -1450)", {})
        .rows.at(0)
        .at(0)
        .toText();
  };
  const std::string transactions = transactionCount();
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open == 0 ? "opened" : "saved and opened again");
    ASSERT_NO_FATAL_FAILURE(saveAndOpenUnposted());
    kv::RunEvent([&] { w.activatedByUser(); });
    EXPECT_FALSE(Register::IsRowMatched(row()));
    EXPECT_FALSE(Register::IsRowToBePosted(row()));
  }
  expectPostQuestion();
  closeSummary();
  w.mnuFilePost.userClick();
  ASSERT_TRUE(ui->allAnswered());
  EXPECT_FALSE(Register::IsRowMatched(row()));
  EXPECT_EQ(transactionCount(), transactions);
}

// The fuel split into 20.00, 20.00 and 5.67 with an earlier version, its first 20.00 posted: from
// that version's file, the second 20.00 pairs with the posted one and waits unmarked, told. Saved
// and opened again, it still waits for that reason, and its Post? box says so: it said another user
// had changed a ledger transaction. Each row the first Open brings back is named in one box.
TEST_P(UnpostedRoads, ARowLeftWaitingByAnEarlierVersionsFileKeepsItsReasonThroughTheFile) {
  start();
  RegisterWindow& w = window();
  const int fuel = rowNamed("GAS-N-GO #1234");
  split(fuel, {"20.00", "20.00"});
  for (int r = fuel; r <= w.grdKVTrn.DataRowCnt(); ++r)
    if (Register::IsPostChecked(r) != (r == fuel)) {
      EXPECT_TRUE(w.grdKVTrn.userToggleCheck(col::Post, r)) << r;
    }
  expectPostQuestion();
  closeSummary();
  w.mnuFilePost.userClick();
  ASSERT_TRUE(ui->allAnswered());
  const std::string waiting = "03/23/2024  charge 20.00  Gas-N-Go";
  std::vector<std::string> prompts;
  std::optional<kvtest::BoxHook> hook;
  const auto answered = [&] {
    hook.emplace(*ui, kvtest::BoxHook::Answer([&prompts](const std::string& prompt) -> std::optional<int> {
      // The boxes naming the rows the load brought back without an account or left waiting.
      if (prompt.find(" came back from ") == std::string::npos) return std::nullopt;
      prompts.push_back(prompt);
      return mb::OK;
    }));
  };
  answered();
  ASSERT_NO_FATAL_FAILURE(openUnposted(asEarlierVersionsFile));
  hook.reset();
  const auto naming = [&](const std::string& text) {
    return std::count_if(prompts.begin(), prompts.end(),
                         [&](const std::string& p) { return p.find(text) != std::string::npos; });
  };
  EXPECT_EQ(naming("of split lines came back from an unposted file an earlier version wrote"), 1);
  // Each row in one box: the waiting 20.00 in that one, saying it has no account, the 5.67 in the
  // box of the rows back without an account. The 20.00 was named in both.
  EXPECT_EQ(naming(waiting + "  (no account: the file does not say which it had)"), 1);
  EXPECT_EQ(naming(waiting), 1);
  EXPECT_EQ(naming("03/23/2024  charge 5.67  Gas-N-Go"), 1);
  EXPECT_TRUE(Register::RowWaitsForEarlierFile(rowShowing("20.00")));
  prompts.clear();
  answered();
  ASSERT_NO_FATAL_FAILURE(saveAndOpenUnposted());
  hook.reset();
  kv::RunEvent([&] { w.activatedByUser(); });
  const int row = rowShowing("20.00");
  EXPECT_TRUE(Register::RowWaitsForEarlierFile(row));
  giveAccount(row, "Fuel");
  // Its line's first 20.00 is in the ledger on this road: the box asks of the row itself. It asked
  // whether the ledger held the row's line, which it always does here.
  ui->expectMsgBox("This row is marked to post.\r\n\r\nThis row of a split line came back from an unposted file an "
                   "earlier version wrote: the ledger holds a transaction like it, which may be another row of its "
                   "line posted before, or this row itself. Post it only if the ledger does not hold this row; if the "
                   "ledger holds this row, clear its Post? box.",
                   mb::OK, mb::Exclamation);
  kv::RunEvent([&] { w.grdKVTrn.userToggleCheck(col::Post, row); });
  EXPECT_TRUE(ui->allAnswered());
}

// The fuel split into 30.00 and 15.67, the 15.67 put on Auto Repair (not the Fuel payee memory gives
// the line) and its Post? box cleared: through File > Save Unposted and File > Open it comes back
// without an account, unmarked, and the box says it stays unmarked once given its account; saved and
// opened again before, it is still the user's cleared box; given Auto Repair it stays unmarked, and
// Post books the 30.00 alone. Marked by the user, it posts on Auto Repair. Giving the account
// marked it, and the file the next Open read had forgotten the choice.
TEST_P(UnpostedRoads, ARowLeftUnmarkedOnAnotherAccountStaysUnmarkedOnceGivenItsAccount) {
  start();
  RegisterWindow& w = window();
  split(rowNamed("GAS-N-GO #1234"), {"30.00"});
  giveAccount(rowShowing("15.67"), "Auto Repair");
  ASSERT_TRUE(w.grdKVTrn.userToggleCheck(col::Post, rowShowing("15.67")));
  const std::string text = Register::RowText(rowShowing("15.67"));
  const auto told = [&] { ui->expectMsgBox(rowsBackWithoutAccountText({text}, {true}), mb::OK, mb::Exclamation); };
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open == 0 ? "opened" : "saved and opened again, still without its account");
    ASSERT_NO_FATAL_FAILURE(saveAndOpenUnposted({}, told));
    kv::RunEvent([&] { w.activatedByUser(); });
    EXPECT_EQ(w.grdKVTrn.GetText(col::AccountName, rowShowing("15.67")), "");
    EXPECT_FALSE(Register::IsRowToBePosted(rowShowing("15.67")));
    EXPECT_TRUE(Register::IsRowToBePosted(rowShowing("30.00")));
  }
  giveAccount(rowShowing("15.67"), "Auto Repair");
  EXPECT_FALSE(Register::IsRowToBePosted(rowShowing("15.67")));
  const auto booked = [&] {
    return ledger->connect()
        ->execute("SELECT COUNT(*) FROM Transactions WHERE Amount IN (30, 15.67)", {})
        .rows.at(0)
        .at(0)
        .toText();
  };
  const std::string before = booked();
  expectPostQuestion();
  closeSummary();
  w.mnuFilePost.userClick();
  ASSERT_TRUE(ui->allAnswered());
  EXPECT_EQ(kv::Val(booked()) - kv::Val(before), 1);
  const auto autoRepair = [&] {
    return kv::Val(ledger->connect()
                       ->execute("SELECT b.Balance3 FROM Balances b JOIN Accounts a ON a.Entity_No = b.Entity_No AND "
                                 "a.Account_No = b.Account_No WHERE a.Account_Name = 'Auto Repair' AND b.Yr = 2024",
                                 {})
                       .rows.at(0)
                       .at(0)
                       .toText());
  };
  const double repairs = autoRepair();
  ASSERT_TRUE(w.grdKVTrn.userToggleCheck(col::Post, rowShowing("15.67")));
  expectPostQuestion();
  closeSummary();
  w.mnuFilePost.userClick();
  ASSERT_TRUE(ui->allAnswered());
  EXPECT_EQ(kv::Val(booked()) - kv::Val(before), 2);
  EXPECT_NEAR(autoRepair() - repairs, 15.67, 0.001);
}

// The check of 1,450.00 the user unpaired, through File > Save Unposted and File > Open: its Match?
// box comes back unticked beside the transaction it was unpaired from (the two share a match
// number), not a plain cell; ticked, it is paired again, and Post carries its status into that
// transaction and books nothing beside it. Saved after the tick, the file no longer says "unpaired".
TEST_P(UnpostedRoads, ARowUnpairedThroughTheFileCanBePairedAgain) {
  start();
  RegisterWindow& w = window();
  kv::RunEvent([&] { w.activatedByUser(); });
  ASSERT_TRUE(Register::IsRowMatched(1));
  const std::string text = Register::RowText(1);
  const std::int32_t partner = Register::GetLedgerRowTransNo(Register::LastLedgerRowOfMatch(1));
  ASSERT_TRUE(w.grdKVTrn.userToggleCheck(col::Match, 1));
  const auto row = [&] {
    for (int r = 1; r <= w.grdKVTrn.DataRowCnt(); ++r)
      if (Register::RowText(r) == text) return r;
    ADD_FAILURE() << "no row " << text;
    return 1;
  };
  const auto transactions = [&] {
    return ledger->connect()->execute("SELECT Amount, Status FROM Transactions WHERE Amount IN (1450, -1450)", {}).rows;
  };
  const std::size_t count = transactions().size();
  ASSERT_NO_FATAL_FAILURE(saveAndOpenUnposted());
  kv::RunEvent([&] { w.activatedByUser(); });
  const int r = row();
  EXPECT_FALSE(Register::IsRowMatched(r));
  EXPECT_EQ(w.grdKVTrn.cellFormat(col::Match, r).type, kv::spread::TypeCheckBox);
  EXPECT_FALSE(w.grdKVTrn.cellLocked(col::Match, r));
  EXPECT_EQ(Register::GetLedgerRowTransNo(Register::LastLedgerRowOfMatch(r)), partner);
  // Selected, the row shows that transaction, as a matched row shows its own: a tick pairs what
  // the user sees. Nothing was shown beside it.
  kv::RunEvent([&] { w.grdKVTrn.userMoveTo(col::Memo, r); });
  EXPECT_EQ(Register::HighlightedRegisterRow(), r);
  EXPECT_EQ(Register::HighlightedLedgerRow(), Register::LastLedgerRowOfMatch(r));
  ASSERT_TRUE(w.grdKVTrn.userToggleCheck(col::Match, r));
  EXPECT_TRUE(Register::IsRowMatched(r));
  EXPECT_FALSE(Register::RowUnpairedByUser(r));
  std::string note, choices;
  UnpostedFile::SplitUnpostedLine(UnpostedFile::UnpostedLine(r), &note, &choices);
  EXPECT_EQ(choices, "");
  expectPostQuestion();
  closeSummary();
  w.mnuFilePost.userClick();
  ASSERT_TRUE(ui->allAnswered());
  EXPECT_EQ(transactions().size(), count);
}

// The fuel of 45.67 the load paired with Gas-N-Go's 45.67 in the ledger, the user unpairing it and
// splitting it into 12.00 and 33.67; the ledger holds Landlord Properties' 12.00 of the same day,
// outstanding, too. Through File > Save Unposted and File > Open, each row is offered, when
// selected, only what a fresh load pairs the whole line with: Gas-N-Go's 45.67, which both rows
// share. A tick of either pairs the whole line: Post carries the statement's status into Gas-N-Go's
// 45.67, leaves Landlord's 12.00 as it was, and books nothing. The 12.00 row alone was offered
// Landlord's 12.00; ticked, Post wrote the statement's status into it and booked the 33.67, the line
// 12.00 short. Unticked again, the line is unpaired whole.
TEST_P(UnpostedRoads, ASplitLineTheUserUnpairedIsOfferedOnlyWhatItsWholeLinePairsWith) {
  const std::string fuel = entryOfTheFuelsDay("Gas-N-Go", "45.67", 30310);
  const std::string rent = entryOfTheFuelsDay("Landlord Properties", "12", 30110);
  const auto booked = [&] {
    return ledger->connect()
        ->execute("SELECT COUNT(*) FROM Transactions WHERE Amount IN (12, 33.67, 45.67)", {})
        .rows.at(0)
        .at(0)
        .toText();
  };
  start();
  RegisterWindow& w = window();
  kv::RunEvent([&] { w.activatedByUser(); });
  const int line = rowNamed("GAS-N-GO #1234");
  ASSERT_TRUE(Register::IsRowMatched(line));
  ASSERT_EQ(std::to_string(Register::GetLedgerRowTransNo(Register::LastLedgerRowOfMatch(line))), fuel);
  ASSERT_TRUE(w.grdKVTrn.userToggleCheck(col::Match, line));
  split(line, {"12.00"});
  ASSERT_NO_FATAL_FAILURE(saveAndOpenUnposted());
  kv::RunEvent([&] { w.activatedByUser(); });
  for (const char* amount : {"12.00", "33.67"}) {
    SCOPED_TRACE(amount);
    const int r = rowShowing(amount);
    EXPECT_EQ(rowsOfLine("GAS-N-GO #1234"), 2u);
    EXPECT_FALSE(Register::IsRowMatched(r));
    EXPECT_EQ(std::to_string(Register::GetLedgerRowTransNo(Register::LastLedgerRowOfMatch(r))), fuel);
    kv::RunEvent([&] { w.grdKVTrn.userMoveTo(col::Memo, r); });
    EXPECT_EQ(std::to_string(Register::GetLedgerRowTransNo(Register::HighlightedLedgerRow())), fuel);
  }
  // Ticked, then unticked, then ticked again: the line follows each click whole.
  for (const bool tick : {true, false, true}) {
    ASSERT_TRUE(w.grdKVTrn.userToggleCheck(col::Match, rowShowing(tick ? "12.00" : "33.67")));
    for (const char* amount : {"12.00", "33.67"}) {
      EXPECT_EQ(Register::IsRowMatched(rowShowing(amount)), tick) << amount;
      EXPECT_EQ(Register::RowUnpairedByUser(rowShowing(amount)), !tick) << amount;
    }
  }
  const std::string before = booked();
  expectPostQuestion();
  closeSummary();
  w.mnuFilePost.userClick();
  ASSERT_TRUE(ui->allAnswered());
  EXPECT_EQ(booked(), before);
  EXPECT_EQ(statusOf(rent), "4");
  EXPECT_EQ(statusOf(fuel), "2");
}


// The same fuel unpaired from Gas-N-Go's 45.67 and split into 33.67 and 12.00, its 33.67 posted in a
// block: the 12.00, its line's last row, comes back from the file that post wrote still unpaired,
// and is offered what a fresh load pairs its whole line with, Gas-N-Go's 45.67, never Landlord
// Properties' 12.00 of the day. It was offered Landlord's 12.00, as a row by itself.
TEST_P(UnpostedRoads, ALinesLastRowTheUserUnpairedIsOfferedOnlyWhatItsWholeLinePairsWith) {
  const std::string fuel = entryOfTheFuelsDay("Gas-N-Go", "45.67", 30310);
  entryOfTheFuelsDay("Landlord Properties", "12", 30110);
  start();
  RegisterWindow& w = window();
  kv::RunEvent([&] { w.activatedByUser(); });
  const int line = rowNamed("GAS-N-GO #1234");
  ASSERT_TRUE(w.grdKVTrn.userToggleCheck(col::Match, line));
  split(line, {"33.67"});
  postBlock(rowShowing("33.67"), rowShowing("33.67"));
  ASSERT_NO_FATAL_FAILURE(openUnposted());
  kv::RunEvent([&] { w.activatedByUser(); });
  const int left = rowShowing("12.00");
  EXPECT_TRUE(Register::RowUnpairedByUser(left));
  EXPECT_FALSE(Register::IsRowMatched(left));
  EXPECT_EQ(std::to_string(Register::GetLedgerRowTransNo(Register::LastLedgerRowOfMatch(left))), fuel);
}

// The fuel of 45.67, which nothing in the ledger pairs with, split into 12.00 and 33.67, into 12.00,
// 20.00 and 13.67, or into 33.67 and 12.00; the ledger holds Landlord Properties' 12.00 of the fuel's
// day, outstanding. Whichever rows of the line were posted before in a block (none, the 20.00, or
// the 33.67: the 12.00 then the line's last row) and however the register matches again (File >
// Save Unposted and File > Open, or the Open of the file the block's post wrote; Transaction
// Options' matching days changed), no row of the line is paired alone: Post books the whole line
// and leaves Landlord's 12.00 as it was. On every road the 12.00 was paired with Landlord's 12.00,
// and Post wrote the statement's status into it and booked the line 12.00 short.
TEST_P(UnpostedRoads, NoRowOfASplitLineIsPairedAloneWhenTheRegisterMatchesAgain) {
  const struct {
    const char* name;
    std::vector<std::string> typed;  // the split's lines typed; the remainder follows
    const char* postedFirst;         // the row posted in a block first, "" none
    char again;                      // how the register matches again (PostingRoads::matchAgain)
  } roads[] = {
      {"saved and opened", {"12.00"}, "", 'f'},
      {"matched again", {"12.00"}, "", 'd'},
      {"the 20.00 posted, opened", {"12.00", "20.00"}, "20.00", 'o'},
      {"the 20.00 posted, matched again", {"12.00", "20.00"}, "20.00", 'd'},
      {"the 33.67 posted, opened", {"33.67"}, "33.67", 'o'},
      {"the 33.67 posted, matched again", {"33.67"}, "33.67", 'd'},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    freshLedger();
    const std::string rent = entryOfTheFuelsDay("Landlord Properties", "12", 30110);
    start();
    RegisterWindow& w = window();
    kv::RunEvent([&] { w.activatedByUser(); });
    ASSERT_FALSE(Register::IsRowMatched(rowNamed("GAS-N-GO #1234")));
    split(rowNamed("GAS-N-GO #1234"), road.typed);
    if (*road.postedFirst) postBlock(rowShowing(road.postedFirst), rowShowing(road.postedFirst));
    ASSERT_NO_FATAL_FAILURE(matchAgain(road.again));
    const int left = rowShowing("12.00");
    EXPECT_FALSE(Register::IsRowMatched(left));
    EXPECT_TRUE(Register::IsRowToBePosted(left));
    expectPostQuestion();
    closeSummary();
    w.mnuFilePost.userClick();
    ASSERT_TRUE(ui->allAnswered());
    EXPECT_EQ(statusOf(rent), "4");
    EXPECT_EQ(ledger->connect()
                  ->execute("SELECT ROUND(SUM(Amount) * 100) FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 AND "
                            "Pay_No = " + payeeNo("Gas-N-Go") + " AND Trans_Date = '2024-03-23'",
                            {})
                  .rows.at(0)
                  .at(0)
                  .toText(),
              "4567");
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, UnpostedRoads, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
