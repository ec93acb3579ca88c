// The register window's grids at work on the demo ledger: moving between rows, the Match? and
// Post? boxes, Delete, the date keys and the calendar, sorting by a heading, tooltips, the
// splitter and scrolling.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dialogs/Calendar.h"
#include "dialogs/CalendarWindow.h"
#include "program/RegisterWindow.h"
#include "register/DownloadContext.h"
#include "register/Matching.h"
#include "register/RegisterGrid.h"
#include "register/RegisterWindowFixture.h"
#include "register/RowAudit.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

namespace col = Register::col;
namespace key = kv::key;

class RegisterEditing : public kvtest::RegisterWindowTest {
 protected:
  RegisterWindow& w() { return window(); }
  void SetUp() override {
    RegisterWindowTest::SetUp();
    if (IsSkipped()) return;
    start();
    rowOf = rowsByName();
    check = rowOf.at("CHECK 1004");
    fuel = rowOf.at("GAS-N-GO #1234");
  }
  void moveTo(int c, int row) {
    kv::RunEvent([&] { w().grdKVTrn.userMoveTo(c, row); });
  }
  void toggle(int c, int row) {
    kv::RunEvent([&] { w().grdKVTrn.userToggleCheck(c, row); });
  }
  std::string cell(int c, int row) { return w().grdKVTrn.GetText(c, row); }
  std::map<std::string, int> rowOf;
  int check = 0, fuel = 0;
};

// A click on another row makes it current: the highlight, the statement panel and the boxes follow.
TEST_P(RegisterEditing, AClickOnAnotherRowMakesItCurrent) {
  ASSERT_EQ(Register::HighlightedRegisterRow(), 1);
  moveTo(col::Post, fuel);
  EXPECT_EQ(w().grdKVTrn.ActiveRow(), fuel);
  EXPECT_EQ(Register::HighlightedRegisterRow(), fuel);
  EXPECT_EQ(w().lblBrokerStmt(11).Caption(), "Name: GAS-N-GO #1234");
  EXPECT_EQ(w().PayeeComboRow, fuel);
  EXPECT_EQ(w().cboPayee.Text(), "Gas-N-Go");
  EXPECT_EQ(w().cboAccount.Text(), "Fuel");
  // A matched row disables the boxes; an unmatched one enables them again.
  moveTo(col::Post, 1);
  EXPECT_FALSE(w().cboPayee.Enabled());
  moveTo(col::Post, check);
  EXPECT_TRUE(w().cboPayee.Enabled());
}

// The display after a load draws the register once: sorted, filled, and with Pay# and Acct# as
// their View items say.
TEST_P(RegisterEditing, TheDisplayAfterALoadDrawsTheRegisterOnce) {
  struct CountingView final : kv::ControlView {
    void sync() override { ++syncs; }
    int syncs = 0;
  };
  for (const bool shown : {true, false}) {
    w().mnuViewPayNo.Checked = shown;
    w().mnuViewActNo.Checked = !shown;
    CountingView view;
    kv::ControlView* const backendView = w().grdKVTrn.view();
    w().grdKVTrn.setView(&view);
    Register::RememberedPayeeOffers left;
    w().ShowLoadedTransactions(left);
    w().grdKVTrn.setView(backendView);
    EXPECT_EQ(view.syncs, 1) << shown;
    EXPECT_TRUE(w().grdKVTrn.ReDraw());
    EXPECT_EQ(w().grdKVTrn.ColHidden(col::PayNo), !shown);
    EXPECT_EQ(w().grdKVTrn.ColHidden(col::AcctNo), shown);
    EXPECT_EQ(cell(col::Payee, fuel), "Gas-N-Go");
  }
}

TEST_P(RegisterEditing, PostAndMatchBoxesKeepTheRowConsistent) {
  // Post? on a row that cannot be posted clears itself again; a valid unmatched row keeps it.
  toggle(col::Post, check);
  EXPECT_FALSE(Register::IsPostChecked(check));
  toggle(col::Post, fuel);
  EXPECT_FALSE(Register::IsPostChecked(fuel));
  toggle(col::Post, fuel);
  EXPECT_TRUE(Register::IsPostChecked(fuel));
  // Unticking Match? of a matched row gives it an unchecked Post? box; ticking it again brings
  // back the pair's status comparison.
  ASSERT_EQ(cell(col::Post, 1), "Clr");
  toggle(col::Match, 1);
  EXPECT_EQ(cell(col::Post, 1), "0");
  toggle(col::Match, 1);
  EXPECT_EQ(cell(col::Post, 1), "Clr");
  // With the account box hidden, Match? changes nothing but itself.
  w().cboAccount.Visible = false;
  toggle(col::Match, 1);
  EXPECT_EQ(cell(col::Post, 1), "Clr");
}

struct DeleteCase {
  const char* name;
  int col;
  bool empties;
};
constexpr DeleteCase kDeleteCases[] = {
    {"Id", col::Id, false},          {"Date", col::LedgerDate, false}, {"Status", col::Status, false},
    {"Charge", col::Charge, false},  {"Payee", col::Payee, true},      {"PayNo", col::PayNo, true},
    {"Account", col::AccountName, true}, {"AcctNo", col::AcctNo, true}, {"Memo", col::Memo, true},
    {"Post", col::Post, true}};

TEST_P(RegisterEditing, DeleteEmptiesOnlyTheCellsItMay) {
  // Payee# and Acct#, hidden at first, shown from the View menu, where the user can reach them.
  for (kv::Menu* shows : {&w().mnuViewPayNo, &w().mnuViewActNo})
    if (!shows->Checked()) kv::test::chooseMenu(*shows);
  for (const DeleteCase& c : kDeleteCases) {
    SCOPED_TRACE(c.name);
    moveTo(c.col, fuel);
    // The grid keeps the keys while the boxes are away (scrolled off, or on a look-up).
    w().cboPayee.Visible = false;
    w().cboAccount.Visible = false;
    w().grdKVTrn.SetFocus();
    const std::string before = cell(c.col, fuel);
    ASSERT_FALSE(before.empty());
    kv::test::pressKey(w(), key::Delete);
    EXPECT_EQ(cell(c.col, fuel), c.empties ? "" : before);
  }
  // A posted row keeps "Posted": it is never marked for posting again.
  Register::MarkRowPosted(check);
  w().grdKVTrn.SetActiveCell(col::Post, check);
  w().grdKVTrn.SetFocus();
  kv::test::pressKey(w(), key::Delete);
  EXPECT_EQ(cell(col::Post, check), "Posted");
  EXPECT_FALSE(Register::IsRowToBePosted(check));
}

TEST_P(RegisterEditing, DateKeysStepTheDateWhileEditingIsAllowed) {
  auto typed = [&](char ch) {
    w().grdKVTrn.SetFocus();
    kv::test::typeChar(w(), ch);
  };
  moveTo(col::LedgerDate, check);
  w().grdKVTrn.SetText(col::LedgerDate, check, "12/31/2009");
  typed('+');
  EXPECT_EQ(cell(col::LedgerDate, check), "12/31/2009");  // editing is off
  w().mnuAllowEdit.userClick();
  typed('+');
  EXPECT_EQ(cell(col::LedgerDate, check), "01/01/2010");
  w().grdKVTrn.SetText(col::LedgerDate, check, "12/31/2009");
  typed(',');
  EXPECT_EQ(cell(col::LedgerDate, check), "12/30/2009");
  typed('x');
  EXPECT_EQ(cell(col::LedgerDate, check), "12/30/2009");
  w().grdKVTrn.SetText(col::LedgerDate, check, "");
  typed('+');
  EXPECT_EQ(cell(col::LedgerDate, check), "");
  // A matched row's date does not move.
  moveTo(col::LedgerDate, 1);
  const std::string matched = cell(col::LedgerDate, 1);
  typed('+');
  EXPECT_EQ(cell(col::LedgerDate, 1), matched);
}

// An amount typed into the check's Charge cell past what the cell holds, or below 0, is refused
// with the limit it passed once Enter commits it: the cell keeps its amount. One within the limit
// is taken.
TEST_P(RegisterEditing, AnAmountPastTheCellsLimitIsRefusedWithTheLimit) {
  w().mnuAllowEdit.userClick();
  const auto typeAndEnter = [&](const std::string& typed) {
    moveTo(col::Charge, check);
    w().grdKVTrn.SetFocus();
    for (const char ch : typed) kv::test::typeChar(w(), ch);
    kv::test::pressKey(w(), key::Return);
  };
  const struct {
    const char* typed;
    const char* message;
  } refused[] = {{"9000000000010", "Amount will exceed system limits of 9,000,000,000,009.99"},
                 {"-5", "Amount cannot be negative."}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.typed);
    ui->expectMsgBox(c.message);
    typeAndEnter(c.typed);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(cell(col::Charge, check), "250.00");
  }
  typeAndEnter("300");
  EXPECT_EQ(cell(col::Charge, check), "300.00");
}

// Alt+Down on a date cell opens the calendar on the cell's date; a 1935 date is read as 2035.
TEST_P(RegisterEditing, TheCalendarOpensOnTheCellsDate) {
  w().mnuAllowEdit.userClick();
  moveTo(col::LedgerDate, check);
  w().grdKVTrn.SetText(col::LedgerDate, check, "06/15/1935");
  ui->onModal("MhCal", [](kv::Form& f) {
    EXPECT_EQ(Calendar::State().year, 2035);
    EXPECT_EQ(Calendar::State().month, 6);
    EXPECT_EQ(Calendar::State().day, 15);
    kv::test::click(static_cast<CalendarWindow&>(f).cmdCalendar(2));  // Cancel
  });
  w().grdKVTrn.SetFocus();
  kv::test::pressKey(w(), key::Down, kv::shiftmask::Alt);
  EXPECT_EQ(cell(col::LedgerDate, check), "06/15/1935");
  ui->onModal("MhCal", [](kv::Form& f) {
    Calendar::State().day = 20;
    kv::test::click(static_cast<CalendarWindow&>(f).cmdCalendar(1));  // OK
  });
  kv::test::pressKey(w(), 'L', kv::shiftmask::Alt);
  EXPECT_EQ(cell(col::LedgerDate, check), "06/20/2035");
}

// The pair highlight stays on the pair when either grid is sorted by a heading: the rows painted
// are the current register row and its ledger partner, wherever the sort took them, where the
// painted rows moved and the highlight went on painting and restoring the rows now at their old
// places, leaving two pairs shown, one of rows that are no pair.
TEST_P(RegisterEditing, SortingEitherGridKeepsThePairHighlightOnThePair) {
  kv::SpreadGrid& reg = w().grdKVTrn;
  kv::SpreadGrid& ledger = w().grdHVTrn;
  const auto painted = [](const kv::SpreadGrid& g, int c) {
    std::vector<int> rows;
    for (int r = 1; r <= g.DataRowCnt(); ++r)
      if (g.cellBackColor(c, r) == Register::kHighlightColour) rows.push_back(r);
    return rows;
  };
  const auto shownPair = [&] {
    const int row = Register::HighlightedRegisterRow();
    ASSERT_GE(row, 1);
    ASSERT_TRUE(Register::IsRowMatched(row));
    EXPECT_EQ(painted(reg, col::Memo), std::vector<int>{row});
    const int partner = Register::LastLedgerRowOfMatch(row);
    EXPECT_EQ(Register::HighlightedLedgerRow(), partner);
    EXPECT_EQ(painted(ledger, col::Charge), std::vector<int>{partner});
  };
  ASSERT_TRUE(Register::IsRowMatched(1));
  shownPair();
  const int partner = Register::HighlightedLedgerRow();
  // The ledger sorted so that the partner moves.
  ledger.userDoubleClick(col::Payee, 0);
  ASSERT_NE(Register::LastLedgerRowOfMatch(Register::HighlightedRegisterRow()), partner);
  shownPair();
  // A click on the partner in the ledger highlights the pair from there; the register row it shows
  // is not the register's current row. Sorting the register moves it.
  moveTo(col::Post, check);
  EXPECT_EQ(painted(ledger, col::Charge), std::vector<int>{});
  kv::RunEvent([&] { ledger.userMoveTo(col::Charge, Register::LastLedgerRowOfMatch(1)); });
  ASSERT_EQ(Register::HighlightedRegisterRow(), 1);
  ASSERT_NE(reg.ActiveRow(), 1);
  const std::string first = reg.GetText(col::Name, 1);
  reg.userDoubleClick(col::Name, 0);
  ASSERT_NE(reg.GetText(col::Name, 1), first);
  const int current = reg.ActiveRow();
  EXPECT_EQ(Register::HighlightedRegisterRow(), current);
  if (Register::IsRowMatched(current)) {
    shownPair();
  } else {
    EXPECT_EQ(painted(reg, col::Memo), std::vector<int>{current});
    EXPECT_EQ(painted(ledger, col::Charge), std::vector<int>{});
  }
}

// A heading double-click sorts by that column: again on the first key reverses it; another column
// becomes the first key and the old first key the second.
TEST_P(RegisterEditing, HeadingDoubleClicksSortByThreeKeys) {
  kv::SpreadGrid& g = w().grdKVTrn;
  Register::SetRowBlock(3, 2);
  auto keys = [&] {
    return std::to_string(g.SortKey(1)) + "/" + std::to_string(g.SortKeyOrder(1)) + " " + std::to_string(g.SortKey(2)) +
           "/" + std::to_string(g.SortKeyOrder(2)) + " " + std::to_string(g.SortKey(3)) + "/" +
           std::to_string(g.SortKeyOrder(3));
  };
  ASSERT_EQ(keys(), "3/1 2/1 5/1");  // the load's sort
  g.userDoubleClick(col::LedgerDate, 0);
  EXPECT_EQ(keys(), "20/1 3/1 2/1");
  EXPECT_FALSE(Register::IsRowInBlock(3));
  g.userDoubleClick(col::LedgerDate, 0);
  EXPECT_EQ(keys(), "20/2 3/1 2/1");
  EXPECT_EQ(g.GetText(col::LedgerDate, 1), "03/31/2024");
  g.userDoubleClick(col::Status, 0);
  EXPECT_EQ(keys(), "23/1 20/2 3/1");
  g.userDoubleClick(col::Status, 5);  // not a heading: nothing
  EXPECT_EQ(keys(), "23/1 20/2 3/1");
  // The current row's details follow the row number.
  EXPECT_EQ(w().lblBrokerStmt(11).Caption(), "Name: " + g.GetText(col::Name, g.ActiveRow()));
  w().grdHVTrn.userDoubleClick(col::Charge, 0);
  EXPECT_EQ(w().grdHVTrn.SortKey(1), col::Charge);
}

TEST_P(RegisterEditing, TooltipsTellWhatPostingWillDo) {
  kv::SpreadGrid& g = w().grdKVTrn;
  auto tipAt = [&](int c, int row, int button = 0) {
    int x = 0, y = 0, width = 0, height = 0;
    EXPECT_TRUE(g.GetCellPos(c, row, x, y, width, height)) << c << "," << row;
    return w().GridToolTip(g, button, static_cast<float>(x + 1), static_cast<float>(y + 1));
  };
  EXPECT_EQ(tipAt(col::LedgerDate, 0), "Double click headers to sort columns.");
  EXPECT_EQ(tipAt(col::Post, 1), "Matched transaction will be cleared.");
  const struct {
    const char* post;
    const char* tip;
  } matched[] = {{" ", "Matched transaction will not be posted again."},
                 {"Out", "Matched transaction but status will be changed to outstanding."},
                 {"Posted", "Transaction has just been posted."},
                 {"Odd", ""}};
  for (const auto& m : matched) {
    Register::SetStaticCell(g, col::Post, 1, m.post, true);
    EXPECT_EQ(tipAt(col::Match, 1), m.tip) << m.post;
  }
  EXPECT_EQ(tipAt(col::Post, fuel), "Transaction will be posted.");
  EXPECT_EQ(tipAt(col::Post, check), "Transaction will not be posted.");
  EXPECT_EQ(tipAt(col::Post, check, kv::mousebutton::Left), "");
  const std::string longMemo(80, 'M');
  g.SetText(col::Memo, check, longMemo);
  EXPECT_EQ(tipAt(col::Memo, check), longMemo);
  EXPECT_EQ(tipAt(col::LedgerDate, check), "");
}

// The splitter dropped at one height of the window sets one split, whichever control it lands on.
TEST_P(RegisterEditing, TheSplitterDropsOnEitherGridOrTheFrame) {
  w().setClientSize(11850, 9000);
  w().ArrangeRegisterWindow();
  const float atFrame = 2000;
  kv::test::dragAndDrop(w().picSplit, &w().fraGrd, 100, atFrame);
  const int fromFrame = w().SplitPercent;
  w().SplitPercent = 86;
  kv::test::dragAndDrop(w().picSplit, &w().grdKVTrn, 100, atFrame - static_cast<float>(w().grdKVTrn.Top()));
  EXPECT_EQ(w().SplitPercent, fromFrame);
  w().SplitPercent = 86;
  w().ArrangeRegisterWindow();
  const float inLedger = 5500;
  kv::test::dragAndDrop(w().picSplit, &w().fraGrd, 100, inLedger);
  const int ledgerFromFrame = w().SplitPercent;
  w().SplitPercent = 86;
  w().ArrangeRegisterWindow();
  kv::test::dragAndDrop(w().picSplit, &w().grdHVTrn, 100,
                         inLedger - static_cast<float>(w().grdHVTrn.Top() + w().fraHVTrn.Top() - w().fraGrd.Top()));
  EXPECT_EQ(w().SplitPercent, ledgerFromFrame);
  // The layout follows the split: the splitter lies right below the register grid.
  EXPECT_EQ(w().picSplit.Top(), w().grdKVTrn.Top() + w().grdKVTrn.Height());
  EXPECT_NE(w().SplitPercent, 86);
  // The grid's drag pictures follow the drag in and out.
  w().grdKVTrn.DragOver(&w().picSplit, 0, 0, 0);
  EXPECT_EQ(w().grdKVTrn.DragPicture(), "nodrag");
  w().grdKVTrn.DragOver(&w().picSplit, 0, 0, 1);
  EXPECT_EQ(w().grdKVTrn.DragPicture(), "drag");
}

// Scrolling the current row above the top hides both boxes; back on view and on another row they
// show again.
TEST_P(RegisterEditing, ScrollingTheRowAwayHidesTheBoxes) {
  moveTo(col::Post, check);
  ASSERT_TRUE(w().cboPayee.Visible());
  w().grdKVTrn.userScrollTo(col::Match, check + 1);
  EXPECT_FALSE(w().cboPayee.Visible());
  EXPECT_FALSE(w().cboAccount.Visible());
  w().grdKVTrn.userScrollTo(col::Match, 1);
  moveTo(col::Post, fuel);
  EXPECT_TRUE(w().cboPayee.Visible());
  EXPECT_TRUE(w().cboAccount.Visible());
}

INSTANTIATE_TEST_SUITE_P(Engines, RegisterEditing, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
