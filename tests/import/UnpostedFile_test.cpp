#include "import/UnpostedFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "import/RegisterFixture.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/RuntimeError.h"
#include "register/LineShares.h"
#include "register/Matching.h"
#include "register/RegisterDisplay.h"
#include "register/RowAudit.h"
#include "support/FileSizeLimit.h"

namespace {

using namespace UnpostedFile;

class Unposted : public kvtest::RegisterTest {
 protected:
  // The codes as the register window builds them before any load: a row's code tells whether it
  // must hold an amount.
  Unposted() { TransactionCodes::OFXTrnTypeList(); }
  // The row posted, as posting leaves it: Post? "Posted", hidden.
  void posted(int row) {
    Register::MarkRowPosted(row);
    grid.RowHidden(row) = true;
  }
  void put(int row, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) grid.SetText(static_cast<int>(i) + 1, row, cells[i]);
  }
  std::vector<std::string> first16(int row) const {
    std::vector<std::string> cells;
    for (int col = 1; col <= 16; ++col) cells.push_back(grid.GetText(col, row));
    return cells;
  }
};

TEST_F(Unposted, CommasAndQuotesSurviveASaveAndAReload) {
  const std::vector<std::string> first = {"000123-45", "POS", "01/09/2024", "", "", "", "-1,218.40",
                                          "Smith, \"Bud\" & Sons", "", "Bank, N.A.", "", "", "CHK-3",
                                          "said \"\"hi\"\", then left", "", "7"};
  const std::vector<std::string> second = {"000123-45", "DEP", "01/10/2024", "", "", "", "5.00", "\"", "", "B", "",
                                           "", "CHK-4", "", "", ""};
  put(1, first);
  put(2, second);
  put(3, {"posted", "DEBIT", "01/11/2024"});
  posted(3);

  const std::string path = dir.file("stmt.unp");
  SaveUnpostedTransactions(path);
  EXPECT_EQ(statusText(), "Saved Unposted Transactions to file:" + path + " with 2 Transactions.");
  EXPECT_EQ(dir.read("stmt.unp"),
            "\"000123-45\",\"POS\",\"01/09/2024\",\"\",\"\",\"\",\"-1,218.40\",\"Smith, \"\"Bud\"\" & Sons\",\"\","
            "\"Bank, N.A.\",\"\",\"\",\"CHK-3\",\"said \"\"\"\"hi\"\"\"\", then left\",\"\",\"7\"\r\n"
            "\"000123-45\",\"DEP\",\"01/10/2024\",\"\",\"\",\"\",\"5.00\",\"\"\"\",\"\",\"B\",\"\",\"\",\"CHK-4\","
            "\"\",\"\",\"\"\r\n");

  clearGrid();
  for (const auto& line : kv::SplitLines(dir.read("stmt.unp"))) AddUnpostedRow(line);
  ASSERT_EQ(grid.DataRowCnt(), 2);
  EXPECT_EQ(first16(1), first);
  EXPECT_EQ(first16(2), second);
}

// A row is one line of the file, whatever line breaks its cells hold: each is written as a blank,
// CR LF as one.
TEST_F(Unposted, ALineBreakInACellIsWrittenAsABlank) {
  put(1, {"*", "DEBIT", "01/09/2024", "", "", "", "-1.00", "N\r\nX", "", "B\rank", "", "", "F\n1", "a\n\nb"});
  put(2, {"*", "DEBIT", "01/10/2024", "", "", "", "-2.00", "Next"});
  SaveUnpostedTransactions(dir.file("stmt.unp"));
  const auto lines = kv::SplitLines(dir.read("stmt.unp"));
  ASSERT_EQ(lines.size(), 2u);
  clearGrid();
  for (const auto& line : lines) AddUnpostedRow(line);
  ASSERT_EQ(grid.DataRowCnt(), 2);
  EXPECT_EQ(grid.GetText(8, 1), "N X");
  EXPECT_EQ(grid.GetText(10, 1), "B ank");
  EXPECT_EQ(grid.GetText(13, 1), "F 1");
  EXPECT_EQ(grid.GetText(14, 1), "a  b");
  EXPECT_EQ(grid.GetText(8, 2), "Next");
}

TEST_F(Unposted, DatesComeBackInTheGridsForm) {
  AddUnpostedRow("\"1\",\"DEBIT\",\"1/5/2024\",\"\",\"\",\"\",\"-3\"");
  AddUnpostedRow("\"1\",\"DEBIT\",\"01/06/2024\",\"\",\"\",\"\",\"-5\"");
  AddUnpostedRow("\"1\",\"DEBIT\",\"01072024\",\"\",\"\",\"\",\"-6\"");
  // A text that is no day (an edited file) is no row's date: the line is refused with its report.
  for (const char* date : {"99999999999/1/1", "04/31/2026"}) {
    const std::string line = "\"1\",\"DEBIT\",\"" + std::string(date) + "\",\"\",\"\",\"\",\"-4\"";
    ui.expectMsgBox("Statement line whose date cannot be read skipped:\r\n" + line + "\r\n\r\nContinue to receive messages?",
                    kv::mb::Yes);
    AddUnpostedRow(line);
  }
  ASSERT_EQ(grid.DataRowCnt(), 3);
  EXPECT_EQ(grid.GetText(3, 1), "01/05/2024");
  EXPECT_EQ(grid.GetText(7, 1), "-3.00");
  EXPECT_EQ(grid.GetText(3, 2), "01/06/2024");
  EXPECT_EQ(grid.GetText(3, 3), "01/07/2024");
  EXPECT_EQ(grid.GetText(16, 1), "");
}

TEST_F(Unposted, MoreThanSixteenFieldsIsAReadError) {
  try {
    AddUnpostedRow("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17");
    FAIL() << "no error";
  } catch (const kv::RuntimeError& e) {
    EXPECT_EQ(e.number(), kv::err::SubscriptOutOfRange);
  }
}

// The amount, shares and commission of a line are read whole, as the grid wrote them; a line whose
// number an editor spoiled is refused with a report and the next one read.
TEST_F(Unposted, ANumberThatDoesNotReadWholeRefusesItsLine) {
  const auto unposted = [](const std::string& amount, const std::string& shares, const std::string& commission) {
    return "\"1\",\"DEBIT\",\"01/09/2024\",\"\",\"\",\"\",\"" + amount + "\",\"N\",\"" + shares +
           "\",\"B\",\"" + commission + "\"";
  };
  const auto withMemo = [](const char* memo, const char* bank, const char* commission, const char* fitId) {
    return "\"1\",\"DEBIT\",\"01/09/2024\",\"\",\"\",\"\",\"\",\"N\",\"\",\"" + std::string(bank) + "\",\"" + commission + "\",\"\",\"" + fitId + "\",\"" + memo + "\"";
  };
  const struct {
    std::string line;
    const char* what;
  } bad[] = {
      {unposted("12,5x", "", ""), "amount"},
      {unposted("-4,5", "", ""), "amount"},
      {unposted("--3", "", ""), "amount"},
      {unposted("-3.00", "1,5", ""), "quantity"},
      {unposted("-3.00", "", "x"), "commission"},
      // Every row the register saves has its amount: an empty one is none, never 0.00.
      {unposted("", "", ""), "amount"},
      // A memo naming a move of securities without money frees only a tab-separated statement's
      // row of its amount (its bank, ID and commission cells a blank each), never a bank's.
      {withMemo("EXPIRED", "B", "", "F1"), "amount"},
      {withMemo("STOCK SPLIT", "", "", ""), "amount"},
      {withMemo("EXPIRED", " ", " ", "F1"), "amount"},
  };
  for (const auto& b : bad) {
    ui.expectMsgBox("Statement line whose " + std::string(b.what) + " cannot be read skipped:\r\n" + b.line +
                        "\r\n\r\nContinue to receive messages?",
                    kv::mb::Yes);
    AddUnpostedRow(b.line);
  }
  AddUnpostedRow(unposted("-1,234.50", "1,500.000", " "));
  AddUnpostedRow(unposted("0.00", "", ""));
  AddUnpostedRow(withMemo("EXPIRED", " ", " ", " "));
  ASSERT_EQ(grid.DataRowCnt(), 3);
  EXPECT_EQ(grid.GetText(7, 3), "0.00");
  EXPECT_EQ(grid.GetText(7, 1), "-1,234.50");
  EXPECT_EQ(grid.GetText(9, 1), "1,500.000");
}

// A quantity is written to the four decimals the register holds, though the Shares cell shows
// three: a split line's 13.3333 shares come back 13.3333, not 13.333; a whole 1,500 stays 1,500.000.
TEST_F(Unposted, AQuantityKeepsItsFourthDecimal) {
  put(1, {"1", "DEBIT", "01/09/2024", "", "", "", "-800.00", "N", "13.3333"});
  put(2, {"1", "DEBIT", "01/09/2024", "", "", "", "-800.00", "N", "1500"});
  const std::string path = dir.file("stmt.unp");
  SaveUnpostedTransactions(path);
  const std::vector<std::string> lines = kv::SplitLines(dir.read("stmt.unp"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(SplitUnpostedLine(lines[0])[8] + " " + SplitUnpostedLine(lines[1])[8], "13.3333 1,500.000");

  clearGrid();
  for (const auto& line : lines) AddUnpostedRow(line);
  Register::SetRowSecurityCells(1);
  EXPECT_EQ(grid.GetText(Register::col::SecQty, 1), "13.3333");
}

// A statement line the split editor made into rows is written as such: field 16 of each row names
// the line's mark and the count of its rows written, after the row's match number; read back, those
// rows are the line's rows again. A line one of whose rows was posted is written as the rows it
// still has, its last row too (a line of one row: read back, it is not given the account payee
// memory gives the whole statement line); a row taken out of the file leaves the rows read lines
// of their own, and so does a row that only shares the line's FITID, day and name.
TEST_F(Unposted, ASplitLineIsWrittenAsTheRowsItStillHas) {
  const auto row = [this](int r, const char* amount, const char* name, const char* fitId, const char* mark) {
    put(r, {"1", "POS", "03/23/2024", "", "", "", amount, name, "", "", "", "", fitId, "", "", ""});
    grid.SetText(Register::col::SplitLine, r, mark);
  };
  row(1, "-30.00", "GAS-N-GO", "F1", "3");
  row(2, "-15.67", "GAS-N-GO", "F1", "3");
  grid.SetText(Register::col::MatchNo, 2, "12");
  row(3, "-20.00", "SHOP", "F2", "8");
  row(4, "-20.00", "SHOP", "F2", "8");
  row(5, "-20.00", "SHOP", "F2", "8");
  posted(5);
  row(6, "-9.00", "GAS-N-GO", "F1", "");
  row(7, "-5.00", "KIOSK", "F3", "9");
  row(8, "-6.00", "KIOSK", "F3", "9");
  posted(7);  // the line's last row is its only row
  SaveUnpostedTransactions(dir.file("stmt.unp"));
  const std::vector<std::string> lines = kv::SplitLines(dir.read("stmt.unp"));
  ASSERT_EQ(lines.size(), 6u);
  std::vector<std::string> field16;
  for (const std::string& line : lines) field16.push_back(SplitUnpostedLine(line).at(15));
  EXPECT_EQ(field16, (std::vector<std::string>{"split 3/2", "12 split 3/2", "split 8/2", "split 8/2", "", "split 9/1"}));
  EXPECT_EQ(dir.read("stmt.unp"), UnpostedLine(1) + "\r\n" + UnpostedLine(2) + "\r\n" + UnpostedLine(3) + "\r\n" +
                                      UnpostedLine(4) + "\r\n" + UnpostedLine(6) + "\r\n" + UnpostedLine(8) + "\r\n");

  const auto readBack = [this](const std::vector<std::string>& file) {
    clearGrid();
    SplitLinesRead read;
    for (const std::string& line : file) AddUnpostedRow(line, read);
    read.End();
  };
  readBack(lines);
  ASSERT_EQ(grid.DataRowCnt(), 6);
  EXPECT_EQ(Register::RowsOfItsLine(1), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(Register::RowsOfItsLine(3), (std::vector<std::int32_t>{3, 4}));
  for (const std::int32_t r : {5, 6}) EXPECT_EQ(Register::RowsOfItsLine(r), std::vector<std::int32_t>{r});
  EXPECT_EQ(grid.GetText(Register::col::MatchNo, 2), "12");
  // Written again, a row read as its line's last says so again: read as a row by itself once more,
  // it would be given the account payee memory gives its whole line.
  const auto writtenAgain = [this] {
    SaveUnpostedTransactions(dir.file("again.unp"));
    std::vector<std::string> again;
    for (const std::string& line : kv::SplitLines(dir.read("again.unp"))) again.push_back(SplitUnpostedLine(line).at(15));
    return again;
  };
  EXPECT_EQ(writtenAgain(), (std::vector<std::string>{"split 1/2", "12 split 1/2", "split 2/2", "split 2/2", "", "split 3/1"}));

  readBack({lines[0], lines[1], lines[2], lines[4]});  // one of line 8's rows taken out
  EXPECT_EQ(Register::RowsOfItsLine(1), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(Register::RowsOfItsLine(3), std::vector<std::int32_t>{3});
  EXPECT_EQ(writtenAgain(), (std::vector<std::string>{"split 1/2", "12 split 1/2", "split 2/1", ""}));
}

// A line of shares gives each of its rows written the whole line's amount and quantity, the rows
// posted before the save among them: a row read back as a line of its own (the line's last, or
// one row of an edited file) still posts its line's price. A row read so is written again with
// the same figures, under a mark of its own. A field the program did not write is no split mark
// and gives no figures.
TEST_F(Unposted, ALineOfSharesCarriesItsFiguresToEveryRowWritten) {
  for (int r = 1; r <= 3; ++r) {
    put(r, {"1", "SELL", "03/13/2024", "ACME", "", "", "800.00", "ACME", r == 3 ? "13.3334" : "13.3333"});
    grid.SetText(Register::col::SecQty, r, r == 3 ? "13.3334" : "13.3333");
    grid.SetText(Register::col::SplitLine, r, "5");
  }
  put(4, {"1", "SELL", "03/14/2024", "ACME", "", "", "610.00", "ACME", "10.000"});
  grid.SetText(Register::col::SecQty, 4, "10");
  const Register::LineFigures sale{.cents = 240000, .quantityUnits = 400000};
  posted(1);
  EXPECT_EQ(SplitUnpostedLine(UnpostedLine(2)).at(15), "split 5/2 line 2400.00 40.0000");
  posted(2);
  SaveUnpostedTransactions(dir.file("stmt.unp"));
  std::vector<std::string> lines = kv::SplitLines(dir.read("stmt.unp"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(SplitUnpostedLine(lines[0]).at(15), "split 5/1 line 2400.00 40.0000");
  EXPECT_EQ(SplitUnpostedLine(lines[1]).at(15), "");

  clearGrid();
  for (const std::string& line : lines) AddUnpostedRow(line);
  EXPECT_EQ(Register::RowsOfItsLine(1), std::vector<std::int32_t>{1});
  EXPECT_EQ(Register::LineFiguresOf(1), sale);
  EXPECT_EQ(Register::LineFiguresOf(2), std::nullopt);
  // Read back, the row keeps a mark of its own.
  EXPECT_EQ(SplitUnpostedLine(UnpostedLine(1)).at(15), "split 1/1 line 2400.00 40.0000");
  // One carrying figures without a mark takes one above every mark the register holds.
  grid.SetText(Register::col::SplitLine, 1, "");
  grid.SetText(Register::col::SplitLine, 3, "7");  // a line of another file read before
  EXPECT_EQ(SplitUnpostedLine(UnpostedLine(1)).at(15), "split 8/1 line 2400.00 40.0000");

  // A field edited: figures too long to hold (19 digits, past 64 bits) are no figures either; the
  // longest that fit are 18 digits.
  const struct {
    const char* field;
    std::optional<Register::LineFigures> figures;
  } edits[] = {
      {"split 5/1 line 2400.00 40", std::nullopt},
      {"split 5/1 line 2,400.00 40.0000", std::nullopt},
      {"split 5/1 line", std::nullopt},
      {"split 5/1 line 2400.00 999999999999999.9999", std::nullopt},
      {"split 5/1 line -99999999999999999.99 40.0000", std::nullopt},
      {"split 5/1 line 2400.00 99999999999999.9999", Register::LineFigures{240000, 999999999999999999}},
      {"split 5/1 line -9999999999999999.99 40.0000", Register::LineFigures{-999999999999999999, 400000}},
  };
  for (const auto& e : edits) {
    clearGrid();
    std::vector<std::string> edited = SplitUnpostedLine(lines[0]);
    edited[15] = e.field;
    std::string line;
    for (const std::string& f : edited) line += (line.empty() ? "\"" : ",\"") + f + "\"";
    AddUnpostedRow(line);
    EXPECT_EQ(Register::LineFiguresOf(1), e.figures) << e.field;
  }
}

// Each row of a split line is written with its line's figures: those it carries, else its line's
// rows added up, the rows posted among them, as Register::LineFiguresOf gives them. A long line
// (2,000 rows made by the Split window, one posted) is written in one pass over its rows.
TEST_F(Unposted, EveryRowOfALongSplitLineIsWrittenWithItsLinesFigures) {
  const auto row = [this](int r, const char* amount, const char* quantity, const char* mark) {
    put(r, {"1", "SELL", "03/13/2024", "ACME", "", "", amount, "ACME", quantity});
    grid.SetText(Register::col::SecQty, r, quantity);
    grid.SetText(Register::col::SplitLine, r, mark);
  };
  constexpr int kLong = 2000;
  grid.MaxRows = kLong + 4;
  for (int r = 1; r <= kLong; ++r) row(r, "1.00", "0.5", "5");
  posted(1);
  Register::CarryLineFigures(2, {.cents = 240000, .quantityUnits = 400000});
  row(kLong + 1, "3.00", "", "6");  // a line of no shares
  row(kLong + 2, "4.00", "", "6");
  row(kLong + 3, "5.00", "1", "7");  // its line's only row, carrying none: a line of one row
  row(kLong + 4, "6.00", "1", "8");  // its line's only row, carrying its line's
  Register::CarryLineFigures(kLong + 4, {.cents = 1200, .quantityUnits = 20000});
  const struct {
    int row;
    const char* field16;
  } cases[] = {
      {2, "split 5/1999 line 2400.00 40.0000"},
      {3, "split 5/1999 line 2000.00 1000.0000"},
      {kLong, "split 5/1999 line 2000.00 1000.0000"},
      {kLong + 1, "split 6/2"},
      {kLong + 2, "split 6/2"},
      {kLong + 3, "split 7/1"},
      {kLong + 4, "split 8/1 line 12.00 2.0000"},
  };
  EXPECT_EQ(Register::LineFiguresOf(3), (Register::LineFigures{.cents = 200000, .quantityUnits = 10000000}));
  SaveUnpostedTransactions(dir.file("stmt.unp"));
  const std::vector<std::string> lines = kv::SplitLines(dir.read("stmt.unp"));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kLong + 3));
  for (const auto& c : cases) EXPECT_EQ(SplitUnpostedLine(lines.at(c.row - 2)).at(15), c.field16) << c.row;
}

TEST_F(Unposted, NothingToSave) {
  dir.write("old.unp", "kept\r\n");
  SaveUnpostedTransactions(dir.file("old.unp"));
  EXPECT_EQ(statusText(), "No transactions to save.");
  EXPECT_EQ(dir.read("old.unp"), "kept\r\n");

  // Every row posted: an existing file is emptied, and no file is created where none was; the
  // status bar says which, never a file saved with 0 transactions.
  put(1, {"1", "DEBIT"});
  posted(1);
  SaveUnpostedTransactions(dir.file("old.unp"));
  EXPECT_EQ(dir.read("old.unp"), "");
  EXPECT_EQ(statusText(), "No Unposted Transactions left; emptied file:" + dir.file("old.unp"));
  SaveUnpostedTransactions(dir.file("new.unp"));
  EXPECT_FALSE(kv::FileExists(dir.file("new.unp")));
  EXPECT_EQ(statusText(), "No transactions to save.");
}

// A row already in the ledger is no unposted row: a matched row is written only while it is
// marked, its status still to go into its ledger transaction. Whether the matched rows are shown
// (View > Matched Transactions) changes nothing.
TEST_F(Unposted, MatchedRowsAreWrittenOnlyWhileTheirStatusIsStillToCarry) {
  ledger.MaxRows = 2;
  put(1, {"1", "DEBIT", "01/09/2024", "", "", "", "-1.00", "Matched, same status"});
  put(2, {"1", "DEBIT", "01/10/2024", "", "", "", "-2.00", "Matched, status to carry"});
  put(3, {"1", "DEBIT", "01/11/2024", "", "", "", "-3.00", "New"});
  for (int row : {1, 2}) {
    grid.SetText(Register::col::Status, row, "C");
    ledger.SetText(Register::col::Status, row, row == 1 ? "C" : "V");
    Register::MarkRowsMatched(row, row, true);
    Register::CompareMatchedStatus(row, row);
  }
  ASSERT_FALSE(Register::IsRowToBePosted(1));
  ASSERT_TRUE(Register::IsRowToBePosted(2));
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "matched rows shown" : "matched rows hidden");
    for (int row : {1, 2}) grid.RowHidden(row) = !shown;
    EXPECT_EQ(UnpostedRowCount(), 2);
    SaveUnpostedTransactions(dir.file("stmt.unp"));
    EXPECT_EQ(dir.read("stmt.unp"), UnpostedLine(2) + "\r\n" + UnpostedLine(3) + "\r\n");
    EXPECT_EQ(statusText(), "Saved Unposted Transactions to file:" + dir.file("stmt.unp") + " with 2 Transactions.");
  }
}

// A row that waits for the user's check (another user changed the ledger transaction that may be
// its line) says so in field 16, before its match number and split mark, and is read back waiting;
// a row that does not wait, and a file of an earlier version, read back as before. A matched row
// whose transaction could not be checked is written when the save is told to keep it, as a line
// still to post.
TEST_F(Unposted, ARowWaitingForTheUsersCheckWaitsThroughTheFile) {
  const auto row = [this](int r, const char* amount, const char* mark) {
    put(r, {"1", "POS", "03/23/2024", "", "", "", amount, "GAS-N-GO", "", "", "", "", "F1", "", "", ""});
    grid.SetText(Register::col::SplitLine, r, mark);
  };
  row(1, "-45.67", "");
  row(2, "-30.00", "3");
  row(3, "-15.67", "3");
  grid.SetText(Register::col::MatchNo, 3, "12");
  row(4, "-5.00", "");
  row(5, "-7.00", "");
  for (const int r : {1, 2, 3}) Register::SetRowWaitsForCheck(r, true);
  ledger.MaxRows = 1;
  Register::MarkRowsMatched(5, 1, true);
  grid.RowHidden(5) = true;
  ASSERT_TRUE(SaveUnpostedTransactions(dir.file("stmt.unp"), {5}));
  const std::vector<std::string> lines = kv::SplitLines(dir.read("stmt.unp"));
  ASSERT_EQ(lines.size(), 5u);
  std::vector<std::string> field16;
  for (const std::string& line : lines) field16.push_back(SplitUnpostedLine(line).at(15));
  EXPECT_EQ(field16, (std::vector<std::string>{"check", "check split 3/2", "check 12 split 3/2", "", "1"}));

  clearGrid();
  SplitLinesRead read;
  for (const std::string& line : lines) AddUnpostedRow(line, read);
  read.End();
  ASSERT_EQ(grid.DataRowCnt(), 5);
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(Register::RowWaitsForCheck(r), r <= 3) << r;
  EXPECT_EQ(Register::RowsOfItsLine(2), (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(grid.GetText(Register::col::MatchNo, 3), "12");
  EXPECT_EQ(grid.GetText(Register::col::MatchNo, 1), "");
}

// The file holds payees, amounts and check numbers: a save keeps the mode the user gave it, and a
// new file is no more open than the umask allows.
TEST_F(Unposted, ASaveKeepsTheFilesModeAndANewFileFollowsTheUmask) {
  put(1, {"1", "DEBIT"});
  const auto modeOf = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
  };
  dir.write("own.unp", "old\r\n");
  ASSERT_EQ(::chmod(dir.file("own.unp").c_str(), 0600), 0);
  SaveUnpostedTransactions(dir.file("own.unp"));
  EXPECT_EQ(dir.read("own.unp"), UnpostedLine(1) + "\r\n");
  EXPECT_EQ(modeOf(dir.file("own.unp")), 0600u);

  const mode_t before = ::umask(077);
  SaveUnpostedTransactions(dir.file("private.unp"));
  ::umask(022);
  SaveUnpostedTransactions(dir.file("shared.unp"));
  ::umask(before);
  EXPECT_EQ(modeOf(dir.file("private.unp")), 0600u);
  EXPECT_EQ(modeOf(dir.file("shared.unp")), 0644u);
}

TEST_F(Unposted, AFileThatCannotBeWrittenOffersTheErrorBox) {
  put(1, {"1", "DEBIT"});
  const std::string path = dir.file("no-such-folder/stmt.unp");
  const std::string box = "Error:Path not found 76Saving unposted transaction file:\r\n" + path;
  ui.expectMsgBox(box, kv::mb::Retry).expectMsgBox(box, kv::mb::Abort);
  SaveUnpostedTransactions(path);
  EXPECT_EQ(statusText(), "");
  EXPECT_EQ(ui.mousePointer(), 0);
}

// A full disk, the failure answered Ignore: the file keeps what it held, and the status bar says
// the rows were not saved, never a count of lines the file does not hold.
TEST_F(Unposted, AFileLeftUnwrittenIsToldAsNotSaved) {
  put(1, {"1", "DEBIT", "01/09/2024", "", "", "", "-1.00", "First"});
  put(2, {"1", "DEBIT", "01/10/2024", "", "", "", "-2.00", "Second"});
  const std::string path = dir.file("stmt.unp");
  dir.write("stmt.unp", "kept\r\n");
  {
    const kvtest::FileSizeLimit full(16);
    ui.expectMsgBox("Error:Disk full 61Saving unposted transaction file:\r\n" + path, kv::mb::Ignore);
    EXPECT_EQ(SaveUnpostedTransactions(path), std::nullopt);
  }
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_EQ(dir.read("stmt.unp"), "kept\r\n");
  EXPECT_EQ(statusText(),
            "Unposted Transactions not saved to file:" + path + ". Save them with File > Save Unposted Transactions.");
}

TEST_F(Unposted, SplittingLines) {
  const struct {
    const char* line;
    std::vector<std::string> fields;
  } cases[] = {
      {"\"a\"\"b\",c", {"a\"b", "c"}},
      {"\"x,y\",  \"z\"", {"x,y", "z"}},
      {"a,", {"a", ""}},
      {"  ", {}},
      {"\"abc", {"\"abc"}},
      {"pre\"q,r\"post,s", {"q,r", "s"}},
      {"\"\"\"\",\"\"", {"\"", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitUnpostedLine(c.line), c.fields) << c.line;
}

}  // namespace
