// The property grid's writes when another program has added an account to the chart: two programs
// on one ledger, each with the chart window open. This one's grid lists the Bank category
// (CHECKING, SAVINGS, PETTY CASH) with the SAVINGS row made the edit row; the other adds AARDVARK
// FUND right after CHECKING, at SAVINGS's chart position. A write from a grid row reaches the entry
// the row shows or none:
// - once the chart has been read again (F5, a click that finds the chart grown, or this program's
//   own add refused because the index moved meanwhile), the grid lists the chart as it stands and
//   the row reading SAVINGS writes SAVINGS;
// - without a reading, the ledger no longer holds SAVINGS at the row's position: the write is
//   refused with the moves' message, and the grid is filled anew.
// AARDVARK FUND keeps what it had throughout.
#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "accounts/ChartEdits.h"
#include "ledger/tables/AccountIndexTable.h"
#include "support/TwoPrograms.h"
#include "testui/Drivers.h"

namespace {

using kvtest::ChartFixture;

enum class Reading {
  Refresh,        // F5 after the other program's add
  OwnAddRefused,  // this program's Add, its box open while the other adds, refused
  Click,          // a click on the row reading SAVINGS, which finds the chart grown
  None,           // the cell changed in the edit row as it was
};

// A column of the grid: what its change enters (typed, or picked from the cell's list), where the
// ledger keeps it (the account's number appended), and what SAVINGS holds before and after and
// AARDVARK FUND throughout.
struct Column {
  int col;
  bool picked;
  const char* entered;
  const char* query;
  const char* before;
  const char* after;
  const char* aardvark;
};

constexpr Column kName{1, false, "Reserve", "SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = ",
                       "SAVINGS", "RESERVE", "AARDVARK FUND"};
constexpr Column kStartingBalance{
    3, false, "321", "SELECT Balance0 FROM Balances WHERE Entity_No = 7 AND Yr = 2004 AND Account_No = ", "777", "321", "0"};
constexpr Column kFormat{5, true, "Bonds (8)", "SELECT Format_Type FROM Accounts WHERE Entity_No = 7 AND Account_No = ",
                         "0", "8", "0"};
constexpr Column kTaxCode{6, true, "IRA Account",
                          "SELECT Tax_Code FROM COAIdx WHERE Entity_No = 7 AND Group_Type = 4 AND Group_No = ", "0",
                          "34", "0"};
constexpr Column kSection{8, true, "Investing", "SELECT Pass FROM COAIdx WHERE Entity_No = 7 AND Group_Type = 4 AND Group_No = ",
                          "0", "3", "0"};
constexpr Column kActiveFrom{13, true, "2003", "SELECT Start_Date FROM Accounts WHERE Entity_No = 7 AND Account_No = ",
                             "1801-01-01", "2003-01-01", "2004-01-01"};
constexpr Column kQuantity{22, false, "12.5", "SELECT Qty3 FROM Balances WHERE Entity_No = 7 AND Yr = 2004 AND Account_No = ",
                           "0", "12.5", "0"};

struct Case {
  const char* name;
  Column column;
  Reading reading;
};

constexpr Case kCases[] = {
    {"starting balance after F5", kStartingBalance, Reading::Refresh},
    {"name after F5", kName, Reading::Refresh},
    {"tax code after F5", kTaxCode, Reading::Refresh},
    {"section after F5", kSection, Reading::Refresh},
    {"format after F5", kFormat, Reading::Refresh},
    {"quantity after F5", kQuantity, Reading::Refresh},
    {"starting balance after an add refused", kStartingBalance, Reading::OwnAddRefused},
    {"starting balance after a click", kStartingBalance, Reading::Click},
    {"starting balance unread", kStartingBalance, Reading::None},
    {"name unread", kName, Reading::None},
    {"tax code unread", kTaxCode, Reading::None},
    {"section unread", kSection, Reading::None},
    {"format unread", kFormat, Reading::None},
    {"active from unread", kActiveFrom, Reading::None},
};

class ChartGridOtherProgramTest : public ChartFixture {
 protected:
  static constexpr std::int32_t Savings = 3;

  // The chart afresh: SAVINGS starts at 777.00, the net worth holding it.
  void fresh() {
    reseed(upperChart());
    exec("DELETE FROM Balances WHERE Entity_No = 7");
    balance(Savings, 777, 777);
    balance(0, -777, -777);
  }
  // The column's property as the ledger stores it for the account ("" without a row).
  std::string stored(const Column& c, std::int32_t account) {
    const Rows r = rows(c.query + std::to_string(account));
    return r.empty() ? std::string() : kv::RTrim(r[0][0]);
  }
  static int rowReading(kv::SpreadGrid& g, const std::string& name) {
    for (int row = 1; row <= g.DataRowCnt(); ++row)
      if (g.GetText(1, row) == name) return row;
    return 0;
  }
  static std::vector<std::string> names(kv::SpreadGrid& g) {
    std::vector<std::string> out;
    for (int row = 1; row <= g.DataRowCnt(); ++row) out.push_back(g.GetText(1, row));
    return out;
  }
  // The row reading SAVINGS clicked in the column: it becomes the edit row.
  static void clickSavings(kv::SpreadGrid& g, int col) {
    const int row = rowReading(g, "SAVINGS");
    g.SetFocus();
    g.SetActiveCell(col, row);
    g.userClick(col, row);
  }
  // This program: the grid's change of the SAVINGS row after the other program's add.
  void changeHere(const Case& c, kvtest::OtherProgram& other) {
    ChartWindow& w = open();
    kv::SpreadGrid& g = w.grdAcct;
    kv::test::clickNode(w.tvwCOA, "C_ 9");
    ui->advance(0.1);
    const int col = c.column.col;
    clickSavings(g, col);
    other.tell();  // the other program adds only now, so that the click above found the chart unchanged
    const std::string moved = std::string(ChartIndexTable::MovedText) + "\r\n" + ChartIndexTable::ReselectText;
    switch (c.reading) {
      case Reading::Refresh:
        other.hear();
        kv::test::chooseMenu(w.mnuRefresh);
        break;
      case Reading::OwnAddRefused:
        answerAddBox("Bills Fund", [&other] {
          other.tell();
          other.hear();
        });
        ui->expectMsgBox(std::string(AccountIndexTable::MovedText) + "\r\n" + AccountIndexTable::ReselectText)
            .expectMsgBox(ChartEdits::NotSavedMessage);
        kv::test::clickNode(w.tvwCOA, "A_CHECKING");
        ui->advance(0.1);
        kv::test::chooseMenu(w.mnuAdd);
        break;
      case Reading::Click:
        other.hear();
        break;
      case Reading::None:
        other.hear();
        ui->expectMsgBox(moved).expectMsgBox(ChartEdits::NotSavedMessage);
        break;
    }
    // After a reading the grid lists the other program's account, and a click on the row reading
    // SAVINGS leaves the active cell on it, wherever the row is now.
    if (c.reading != Reading::None) {
      if (c.reading != Reading::Click) {
        EXPECT_EQ(names(g), (std::vector<std::string>{"CHECKING", "AARDVARK FUND", "SAVINGS", "PETTY CASH"}));
      }
      clickSavings(g, col);
    }
    const int row = g.ActiveRow();
    EXPECT_EQ(g.GetText(1, row), "SAVINGS");
    if (c.column.picked) {
      pick(g, col, row, c.column.entered);
    } else {
      g.SetActiveCell(col, row);
      EXPECT_TRUE(g.userEditCell(col, row, c.column.entered));
    }
    EXPECT_TRUE(ui->allAnswered());
    const std::string savings = c.reading == Reading::None || col != 1 ? "SAVINGS" : "RESERVE";
    EXPECT_EQ(names(g), (std::vector<std::string>{"CHECKING", "AARDVARK FUND", savings, "PETTY CASH"}));
  }
  // The other program: adds AARDVARK FUND after CHECKING; the window's boxes, if any, follow.
  std::string addThere(const Case& c, kvtest::OtherProgram& other) {
    other.hear();                                            // the SAVINGS row is the edit row there
    if (c.reading == Reading::OwnAddRefused) other.hear();  // and the Add box is open
    const std::size_t shownBefore = ui->shownBoxes().size();
    ChartWindow& w = open();
    answerAddBox("Aardvark Fund", nullptr);
    kv::test::clickNode(w.tvwCOA, "A_CHECKING");
    kv::test::chooseMenu(w.mnuAdd);
    other.tell();
    std::string out = w.tvwCOA.Nodes.exists("A_AARDVARK FUND") ? "added\n" : "not added\n";
    for (std::size_t i = shownBefore; i < ui->shownBoxes().size(); ++i) out += "box: " + ui->shownBoxes()[i].prompt + "\n";
    return out;
  }
};

TEST_P(ChartGridOtherProgramTest, AGridRowWritesTheEntryItShowsOrNone) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fresh();
    std::optional<kvtest::LockWaitWatch> unwatched;
    const kvtest::TwoOutputs outputs = twoPrograms(unwatched, "",
        [&](const std::string& who, kvtest::OtherProgram& program) {
          if (who == "second") return addThere(c, program);
          changeHere(c, program);
          return std::string();
        });
    EXPECT_TRUE(outputs.childFinished);
    EXPECT_EQ(outputs.second, "added\n");
    EXPECT_EQ(stored(c.column, Savings), c.reading == Reading::None ? c.column.before : c.column.after);
    const Rows aardvark = rows("SELECT Account_No FROM Accounts WHERE Entity_No = 7 AND Account_No NOT IN (2, 3, 4, 5, 6)");
    ASSERT_EQ(aardvark.size(), 1u);
    EXPECT_EQ(stored(c.column, std::stoi(aardvark[0][0])), c.column.aardvark);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartGridOtherProgramTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
