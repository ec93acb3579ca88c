/*
 * Tests the register's row audit and the row helpers around it on a grid fixture. AuditRow places
 * an imported amount into the ID, Deposit and Charge cells by its sign and rounds it to the cents
 * shown. The post-flag, match, validity, two-way-code, payee and account helpers read and rewrite
 * a row's cells. Each test fills cells as an importer would, calls a register function, then reads
 * back the cells, their formats and background colours. Account records are reset around every
 * test so a current account set by one test does not reach the next.
 */
#include "register/RowAudit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "base/Session.h"
#include "import/RegisterFixture.h"
#include "ledger/Money.h"
#include "ledger/records/AccountRecords.h"
#include "platform/forms/ListControls.h"
#include "register/RowCells.h"

namespace {

using namespace Register;
namespace mb = kv::mb;

class RowAudit : public kvtest::RegisterTest {
 protected:
  RowAudit() {
    TransactionCodes::OFXTrnTypeList();
    AccountRecords::reset();
  }
  // Resetting again on teardown keeps the account number and padded name set by the payee and
  // account test from reaching other tests in the same process.
  ~RowAudit() override { AccountRecords::reset(); }
  // A row as a reader leaves it: code, date, check number and amount.
  void imported(int row, const char* code, const char* amount, const char* checkNo = "") {
    grid.SetText(col::Code, row, code);
    grid.SetText(col::Date, row, "03152024");
    grid.SetText(col::CheckNo, row, checkNo);
    grid.SetText(col::Amount, row, amount);
  }
  // A row complete for posting (ID and amount from the audit).
  void complete(int row, const char* amount) {
    imported(row, "DEBIT", amount);
    // The audit fills ID and Charge from the amount; the remaining cells are the ones a posting
    // check needs, so a test can blank one of them to see the row refused.
    AuditRow(row, "DEBIT");
    grid.SetText(col::LedgerDate, row, "03152024");
    grid.SetText(col::Payee, row, "Acme");
    grid.SetText(col::Status, row, "C");
    grid.SetText(col::AccountName, row, "Groceries");
    grid.SetText(col::AcctNo, row, "21");
  }
  long back(int col, int row) const { return grid.cellBackColor(col, row); }
};

// One row of the amount table: the amount and check-number texts given to the row, the ID, Deposit
// and Charge texts the audit must leave, and the signed amount it must return.
struct AuditCase {
  const char* name;
  const char* amount;
  const char* checkNo;
  const char* id;
  const char* deposit;
  const char* charge;
  double returned;
};
// Prints only the case name, so gtest reports a failing parameter by name and not as raw bytes.
std::ostream& operator<<(std::ostream& os, const AuditCase& c) { return os << c.name; }

class AuditAmounts : public RowAudit, public ::testing::WithParamInterface<AuditCase> {};

TEST_P(AuditAmounts, PlaceTheAmountByItsSign) {
  const AuditCase& c = GetParam();
  // Every case is audited as a CHECK row, so the code index is the same for all and only the
  // amount and the check number vary.
  imported(2, "CHECK", c.amount, c.checkNo);
  const AuditResult result = AuditRow(2, "CHECK");
  EXPECT_EQ(result.codeIndex, 11);
  EXPECT_DOUBLE_EQ(result.amount, c.returned);
  EXPECT_EQ(GridGetText(col::Id, 2), c.id);
  EXPECT_EQ(GridGetText(col::Deposit, 2), c.deposit);
  EXPECT_EQ(GridGetText(col::Charge, 2), c.charge);
  // The amount cell the audit leaves empty: Charge for a deposit, Deposit otherwise.
  const int unused = std::string(c.id) == "Dep" ? col::Charge : col::Deposit;
  // The amount cell holds the amount returned, the one the Amount cell shows.
  EXPECT_DOUBLE_EQ(CellNumber(grid, unused == col::Charge ? col::Deposit : col::Charge, 2), std::fabs(c.returned));
  EXPECT_EQ(back(unused, 2), kButtonFaceColour);
  for (int hidden : {28, 29, 30}) EXPECT_EQ(back(hidden, 2), kButtonFaceColour) << hidden;
}

INSTANTIATE_TEST_SUITE_P(Table, AuditAmounts, ::testing::Values(
    AuditCase{"charge_with_check_number", "-25.00", "00123", "123", "", "25.00", -25},
    AuditCase{"charge_with_check_number_between_blanks", "-25.00", " 0456 ", "456", "", "25.00", -25},
    AuditCase{"charge_without_check_number", "-25.00", " ", "Chg", "", "25.00", -25},
    AuditCase{"charge_with_a_word_for_check_number", "-25.00", "ACME", "Chg", "", "25.00", -25},
    // A check field that only begins with a number holds no check number, and one past any value
    // reads like any other text.
    AuditCase{"charge_with_an_exponent_for_check_number", "-25.00", "1e3", "Chg", "", "25.00", -25},
    AuditCase{"charge_with_a_number_past_any_value", "-25.00", "1e309", "Chg", "", "25.00", -25},
    AuditCase{"charge_with_a_ticker_beginning_with_a_digit", "-25.00", "3M", "Chg", "", "25.00", -25},
    AuditCase{"charge_with_decimals_for_check_number", "-25.00", "12.5", "Chg", "", "25.00", -25},
    AuditCase{"charge_with_a_long_check_number", "-25.00", "0012345678901", "12345678901", "", "25.00", -25},
    AuditCase{"thousands", "-1,234.50", "", "Chg", "", "1,234.50", -1234.5},
    AuditCase{"zero_is_a_deposit", "0", "", "Dep", "0.00", "", 0},
    AuditCase{"deposit_ignores_check_number", "100.00", "1001", "Dep", "100.00", "", 100},
    AuditCase{"charge_of_a_third_decimal_as_shown", "-0.145", "", "Chg", "", "0.15", -0.15},
    AuditCase{"deposit_of_a_third_decimal_as_shown", "2.675", "", "Dep", "2.68", "", 2.68}),
    [](const auto& info) { return std::string(info.param.name); });

// An unknown code makes the audit show a box and return index 0 and amount 0, without writing ID
// or Charge. The box is expected before the call because AuditRow shows it during the call.
TEST_F(RowAudit, ACodeOutsideTheListIsReportedAndLeavesTheRow) {
  imported(3, "BOGUS", "-5");
  ui.expectMsgBox("Undefine Transaction code: BOGUS\r\non row: 3\r\nTransaction will not be process.", mb::OK,
                  mb::OKOnly);
  const AuditResult result = AuditRow(3, "BOGUS");
  EXPECT_EQ(result.codeIndex, 0);
  EXPECT_EQ(result.amount, 0);
  EXPECT_EQ(GridGetText(col::Id, 3), "");
  EXPECT_EQ(GridGetText(col::Charge, 3), "");
}

TEST_F(RowAudit, PostFlagStates) {
  complete(1, "-5");
  RefreshRowPostFlag(1);
  EXPECT_TRUE(IsPostChecked(1));
  EXPECT_TRUE(IsRowToBePosted(1));
  grid.SetText(col::Payee, 1, "");
  RefreshRowPostFlag(1);
  EXPECT_FALSE(IsPostChecked(1));

  // Texts matching and posting leave.
  for (const char* text : {"Clr", "Out", " ", "Posted"}) {
    SetStaticCell(grid, col::Post, 2, text, false);
    // The static texts Clr and Out still count as to be posted, though neither reads as a checked
    // box, and UncheckPostFlag leaves every static text as it stands.
    EXPECT_EQ(IsRowToBePosted(2), std::string(text) == "Clr" || std::string(text) == "Out") << text;
    EXPECT_FALSE(IsPostChecked(2));
    UncheckPostFlag(2);
    EXPECT_EQ(grid.GetText(col::Post, 2), text);
  }
  // A posted row is never marked for posting again.
  CheckPostFlag(2);
  EXPECT_EQ(grid.GetText(col::Post, 2), "Posted");
  // ResetPostCheckBox keeps Posted, but turns the Clr cell on row 3 back into an unchecked check
  // box.
  ResetPostCheckBox(2);
  EXPECT_EQ(grid.GetText(col::Post, 2), "Posted");
  SetStaticCell(grid, col::Post, 3, "Clr", false);
  ResetPostCheckBox(3);
  EXPECT_EQ(grid.cellFormat(col::Post, 3).type, kv::spread::TypeCheckBox);
  EXPECT_EQ(grid.GetValue(col::Post, 3), "0");

  // A valid matched row keeps what matching left; rows beyond the data are left alone.
  complete(4, "-7");
  SetCheckCell(grid, col::Match, 4, true);
  SetStaticCell(grid, col::Post, 4, " ", false);
  EXPECT_TRUE(IsRowMatched(4));
  RefreshRowPostFlag(4);
  EXPECT_EQ(grid.GetText(col::Post, 4), " ");
  RefreshRowPostFlag(50);
  EXPECT_EQ(grid.GetValue(col::Post, 50), "");

  // ResetRowMatchCell unmatches the row and locks its Match cell; row 0 never counts as matched.
  ResetRowMatchCell(4);
  EXPECT_FALSE(IsRowMatched(4));
  EXPECT_TRUE(grid.cellLocked(col::Match, 4));
  EXPECT_FALSE(IsRowMatched(0));
}

// Matching's two cell kinds, from cells of each starting kind: whatever the cell was, it ends as
// the kind asked, centred, with its text or value.
TEST_F(RowAudit, StaticAndCheckCellsFromAnyStartingCell) {
  namespace spread = kv::spread;
  struct Start {
    int type, hAlign;
    bool checkCenter;
  };
  const Start starts[] = {{spread::TypeStaticText, spread::AlignCenter, false},
                          {spread::TypeStaticText, spread::AlignLeft, false},
                          {spread::TypeCheckBox, spread::AlignLeft, true},
                          {spread::TypeCheckBox, spread::AlignLeft, false},
                          {spread::TypeFloat, spread::AlignRight, false}};
  const int col = col::MatchNo;
  int row = 0;
  for (const Start& start : starts) {
    // Each starting format is tried once as a static cell and once as a check cell, each on its
    // own row, so ten rows are used.
    for (const bool check : {false, true}) {
      ++row;
      grid.Col = col;
      grid.Row = row;
      grid.CellType = start.type;
      grid.TypeHAlign = start.hAlign;
      grid.TypeCheckCenter = start.checkCenter;
      if (check)
        SetCheckCell(grid, col, row, true);
      else
        SetStaticCell(grid, col, row, "Clr", true);
      const auto& f = grid.cellFormat(col, row);
      EXPECT_EQ(f.type, check ? spread::TypeCheckBox : spread::TypeStaticText) << row;
      if (check) {
        EXPECT_TRUE(f.checkCenter) << row;
        EXPECT_EQ(grid.GetValue(col, row), "1") << row;
      } else {
        EXPECT_EQ(f.hAlign, spread::AlignCenter) << row;
        EXPECT_EQ(grid.GetText(col, row), "Clr") << row;
        EXPECT_TRUE(grid.cellLocked(col, row)) << row;
      }
    }
  }
}

// Every listed code but CHECK counts as two-way; lower-case int is refused too, so the comparison
// is case-sensitive.
TEST_F(RowAudit, TwoWayCodes) {
  for (const char* code : {"INT", "XFER", "REPEATPMT", "POS", "DIV", "ATM", "OTHER", "CHECK", "int"}) {
    grid.SetText(col::Code, 1, code);
    const std::string c = code;
    EXPECT_EQ(IsTwoWayTrnType(1), c != "CHECK" && c != "int") << code;
  }
}

TEST_F(RowAudit, ValidityOfARow) {
  complete(1, "-5");
  EXPECT_TRUE(IsValidTrn(1));
  grid.SetText(col::Id, 1, "dep");  // not the deposit marker: any non-empty ID
  EXPECT_TRUE(IsValidTrn(1));
  grid.SetText(col::Id, 1, "Dep");  // the Deposit is empty
  EXPECT_FALSE(IsValidTrn(1));
  // With a Dep ID the Deposit cell must hold a number; 1,250.00 passes, so thousands separators
  // are accepted.
  grid.SetText(col::Deposit, 1, "abc");
  EXPECT_FALSE(IsValidTrn(1));
  grid.SetText(col::Deposit, 1, "1,250.00");
  EXPECT_TRUE(IsValidTrn(1));
  grid.SetText(col::AcctNo, 1, "0");
  EXPECT_FALSE(IsValidTrn(1));
  grid.SetText(col::AcctNo, 1, "21");
  grid.SetText(col::LedgerDate, 1, "soon");
  EXPECT_FALSE(IsValidTrn(1));

  complete(2, "-5");
  grid.SetText(col::Charge, 2, "9,000,000,000,009.99");
  // 9,000,000,000,009.99 is refused with a box that names the limit, while one cent less passes.
  ui.expectMsgBox("The change in account balance will exceed transaction limits of 9,000,000,000,009.99");
  EXPECT_FALSE(IsValidTrn(2));
  grid.SetText(col::Charge, 2, "9,000,000,000,009.98");
  EXPECT_TRUE(IsValidTrn(2));
}

TEST_F(RowAudit, PayeeAndAccountGoIntoTheRowAndTheBoxes) {
  kv::ComboBox payeeBox{form, "cboPayee"}, accountBox{form, "cboAccount"};
  BindRegisterControls({.grdKVTrn = &grid, .grdHVTrn = &ledger, .cboPayee = &payeeBox, .cboAccount = &accountBox});
  // Trailing blanks are trimmed from the name, and a positive payee number gets a leading blank
  // (57 becomes " 57", -3 stays "-3"); name and number are also copied into the payee box.
  SetRowPayee(1, "Acme Corp   ", 57);
  EXPECT_EQ(GridGetText(col::Payee, 1), "Acme Corp");
  EXPECT_EQ(GridGetText(col::PayNo, 1), " 57");
  EXPECT_EQ(payeeBox.Text(), "Acme Corp");
  EXPECT_EQ(payeeBox.Tag(), " 57");
  EXPECT_EQ(GetSavedPayeeText(), "Acme Corp");
  SetRowPayee(2, "Memo", -3);
  EXPECT_EQ(GridGetText(col::PayNo, 2), "-3");

  // When the current account is the session's journal account, ApplyAccountToRow shows a box,
  // clears cancel and leaves the account cell empty.
  Session::JournalAccountNo() = 4;
  AccountRecords::CurrentAccount().AccountNo = 4;
  ui.expectMsgBox("Account cannot be journal.");
  bool cancel = true;
  ApplyAccountToRow(1, cancel);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(GridGetText(col::AccountName, 1), "");
  AccountRecords::CurrentAccount().AccountNo = 21;
  // A name padded with 246 blanks is trimmed in both the cell and the saved text, and account 21
  // is written as " 21" in both the cell and the box tag.
  AccountRecords::CurrentAccount().Name = "Groceries" + std::string(246, ' ');
  ApplyAccountToRow(1, cancel);
  EXPECT_EQ(GridGetText(col::AccountName, 1), "Groceries");
  EXPECT_EQ(GridGetText(col::AcctNo, 1), " 21");
  EXPECT_EQ(accountBox.Tag(), " 21");
  EXPECT_EQ(GetSavedAccountText(), "Groceries");
}

}  // namespace
