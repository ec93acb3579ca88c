/*
 * Checks the register grid that the kvtest::RegisterTest fixture supplies as `grid`, with `ledger`
 * beside it. The tests cover the column layout and cell formats, and how an amount and its kind
 * fill the Deposit or Charge cell, the ID and the greyed cell. They then check amount and
 * payee-number reads, greying over the data rows, the cell writers, security names, the answers
 * for held statement lines, and the error from an unbound register. Most tests write cells through
 * `grid.SetText` and read them back through the register's own accessors.
 */
#include "register/RegisterGrid.h"

#include <gtest/gtest.h>

#include <ostream>

#include "import/RegisterFixture.h"
#include "ledger/Money.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Values.h"
#include "register/Matching.h"
#include "register/RegisterOptions.h"

namespace {

using namespace Register;

class RegisterRow : public kvtest::RegisterTest {
 protected:
  // Reads a cell's background colour, column first and row second, so tests can compare it with
  // kButtonFaceColour or a colour they set.
  long back(int col, int row) const { return grid.cellBackColor(col, row); }
};

TEST_F(RegisterRow, ColumnsAreLaidOutAsTheRowStoreNeeds) {
  EXPECT_EQ(grid.GetText(1, 0), "Account");
  EXPECT_EQ(grid.GetText(13, 0), "FITID");
  EXPECT_EQ(grid.GetText(31, 0), "Memo");
  // Each hidden column is streamed into the failure message, so a failing case names its column.
  for (int hidden : {4, 9, 11, 12, 15, 16, 28, 38}) EXPECT_TRUE(grid.ColHidden(hidden)) << hidden;
  EXPECT_FALSE(grid.ColHidden(7));
  EXPECT_EQ(grid.ColWidth(26), 25);
  EXPECT_EQ(grid.cellFormat(3, 1).type, kv::spread::TypeDate);
  EXPECT_TRUE(grid.cellLocked(7, 5));
  EXPECT_EQ(grid.cellFormat(9, 1).decimals, 3);
  // The Charge cell's upper bound is Money::MaxAmount() divided by 100, and its lower bound is
  // "0".
  EXPECT_EQ(grid.cellFormat(24, 1).floatMax, kv::GeneralNumber(Money::MaxAmount() / 100));
  EXPECT_EQ(grid.cellFormat(24, 1).floatMin, "0");
  EXPECT_EQ(grid.cellFormat(31, 1).maxEditLen, 260);
  EXPECT_EQ(grid.cellFormat(22, 1).hAlign, kv::spread::AlignRight);
  EXPECT_TRUE(grid.cellFormat(18, 1).checkCenter);
  EXPECT_EQ(grid.cellForeColor(14, 9), kGreyTextColour);
  EXPECT_NE(grid.cellForeColor(15, 9), kGreyTextColour);
  EXPECT_EQ(grid.EditEnterAction(), kv::spread::EnterNext);
  // Both forms of a date read back alike, so register and ledger dates compare.
  grid.SetText(20, 1, "01052024");
  grid.SetText(20, 2, "01/05/2024");
  EXPECT_EQ(GridGetText(20, 1), GridGetText(20, 2));
}

// One table row per case: `amount` and `kind` go into SetRowDepositOrCharge, and `deposit`,
// `charge` and `id` are the texts expected afterwards.
struct AmountCase {
  const char* name;
  const char* amount;
  const char* kind;
  const char* deposit;
  const char* charge;
  const char* id;
  int greyed;  // the cell given the button-face colour
};
// Lets gtest print a failing case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const AmountCase& c) { return os << c.name; }

class DepositOrCharge : public RegisterRow, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(DepositOrCharge, PlacesTheAmountAndTheId) {
  const AmountCase& c = GetParam();
  // Sets a known cell colour, so the filled amount cell can be told apart from the greyed one.
  SetRegisterCellColour(0x00C0FFC0);
  grid.SetText(col::Deposit, 3, "99.00");  // earlier contents are replaced
  grid.SetText(col::Charge, 3, "99.00");
  SetRowDepositOrCharge(3, c.amount, c.kind);
  EXPECT_EQ(GridGetText(col::Deposit, 3), c.deposit);
  EXPECT_EQ(GridGetText(col::Charge, 3), c.charge);
  EXPECT_EQ(GridGetText(col::Id, 3), c.id);
  // The filled column is whichever of the two amount columns is not greyed.
  const int filled = c.greyed == col::Deposit ? col::Charge : col::Deposit;
  EXPECT_EQ(back(c.greyed, 3), kButtonFaceColour);
  EXPECT_EQ(back(filled, 3), 0x00C0FFC0);
}

// The float cells show two decimals whatever text went in ("12.5" is kept as given, shown 12.50).
INSTANTIATE_TEST_SUITE_P(Table, DepositOrCharge, ::testing::Values(
    AmountCase{"deposit", "12.5", "Dep", "12.50", "", "Dep", col::Charge},
    AmountCase{"charge_keeps_check_number", "12.5", "1234", "", "12.50", "1234", col::Deposit},
    AmountCase{"zero_deposit_is_a_charge", "0", "Dep", "", "0.00", "Chg", col::Deposit},
    AmountCase{"negative_charge_is_a_deposit", "-12.5", "Chg", "12.50", "", "Dep", col::Charge},
    AmountCase{"parenthesised_deposit_is_a_charge", "(1,234.50)", "Dep", "", "1,234.50", "Chg", col::Deposit}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegisterRow, AmountReadsTakeTheCellsNumbersNotTheirSeparators) {
  grid.SetText(col::Charge, 1, "1,234.56");
  EXPECT_EQ(GetRowAmountText(1), "1,234.56");
  // A charge reads back negative: "1,234.56" in Charge gives -1234.56.
  EXPECT_DOUBLE_EQ(GetRowSignedAmount(1), -1234.56);
  grid.SetText(col::Deposit, 2, "2500");
  grid.SetText(col::Charge, 2, "7");
  // With both cells filled, the deposit wins: 2500 and 7 give "2,500.00" and +2500.
  EXPECT_EQ(GetRowAmountText(2), "2,500.00");
  EXPECT_DOUBLE_EQ(GetRowSignedAmount(2), 2500);
  grid.SetText(col::Charge, 3, "5.00");
  EXPECT_EQ(GetRowAmountText(3), "5.00");

  // The ledger reads the same way: a "0" deposit falls through to the 8.25 charge.
  ledger.SetText(col::Deposit, 1, "0");
  ledger.SetText(col::Charge, 1, "8.25");
  ledger.SetText(col::Deposit, 2, "3.10");
  EXPECT_EQ(GetLedgerAmountText(1), "8.25");
  EXPECT_EQ(GetLedgerAmountText(2), "3.10");
}

TEST_F(RegisterRow, PayeeNumbersAreThirtyTwoBit) {
  grid.SetText(col::PayNo, 1, "40000");
  grid.SetText(col::PayNo, 2, "-7");
  // 40000 is above the 16-bit range, so reading it back shows the full 32-bit value; the empty row
  // 3 reads as 0.
  EXPECT_EQ(GetRowPayeeNumber(1), 40000);
  EXPECT_EQ(GetRowPayeeNumber(2), -7);
  EXPECT_EQ(GetRowPayeeNumber(3), 0);
}

TEST_F(RegisterRow, OtherAmountCellsAreGreyedForEveryDataRow) {
  SetRowId(1, "Dep");
  grid.SetText(col::Account, 1, "1");
  GreyOtherAmountCells();
  EXPECT_EQ(back(col::Charge, 1), kButtonFaceColour);
  EXPECT_NE(back(col::Deposit, 1), kButtonFaceColour);
  grid.SetText(col::Account, 2, "2");
  SetRowId(2, "1001");
  GreyOtherAmountCells();
  EXPECT_EQ(back(col::Deposit, 2), kButtonFaceColour);
  // Returns the column that is greyed for the row: 24 for check row 2 and 25 for Dep row 1.
  EXPECT_EQ(OtherAmountColumn(2), 24);
  EXPECT_EQ(OtherAmountColumn(1), 25);

  // Runs of either kind, a row without an ID among them; rows past the data stay as they were.
  const char* ids[] = {"Dep", "Dep", "1001", "Chg", "", "Dep", "1002", "Dep"};
  // Row 15 has an empty ID and is greyed like a non-deposit row, so only "Dep" counts as a
  // deposit.
  for (int r = 11; r <= 18; ++r) {
    SetRowId(r, ids[r - 11]);
    grid.SetText(col::Account, r, "1");
  }
  GreyOtherAmountCells();
  for (int r = 11; r <= 18; ++r) {
    const bool deposit = std::string(ids[r - 11]) == "Dep";
    EXPECT_EQ(back(col::Charge, r) == kButtonFaceColour, deposit) << r;
    EXPECT_EQ(back(col::Deposit, r) == kButtonFaceColour, !deposit) << r;
  }
  // Row 19 has no account, lies past the data rows, and keeps its colours.
  for (int c : {col::Deposit, col::Charge}) EXPECT_NE(back(c, 19), kButtonFaceColour);
}

TEST_F(RegisterRow, CellWritersAndRowHelpers) {
  SetRowAmountText(2, "-3.5");
  SetRowSharesText(2, "10");
  SetRowSecNamePart(2, "100 sh");
  EXPECT_EQ(GridGetText(col::Amount, 2), "-3.50");
  EXPECT_EQ(GridGetText(col::Shares, 2), "10.000");
  EXPECT_EQ(GetRowSecNamePart(2), "100 sh");
  // CopyCellInRow works on the current row, so `grid.Row` must be set first.
  grid.Row = 2;
  CopyCellInRow(col::Date, col::LedgerDate);  // both empty: nothing to copy yet
  grid.SetText(col::Date, 2, "01052024");
  CopyCellInRow(col::Date, col::LedgerDate);
  // The copied date is rewritten in slash form.
  EXPECT_EQ(GridGetText(col::LedgerDate, 2), "01/05/2024");
  HideRow(2);
  EXPECT_TRUE(grid.RowHidden(2));
}

TEST_F(RegisterRow, SecurityNames) {
  EXPECT_EQ(BuildSecurityName(1), "");
  grid.SetText(col::SecText, 1, "IBM");
  grid.SetText(col::SecDate, 1, "01052024");
  grid.SetText(col::SecQty, 1, "100");
  // The name is built from the text, the date as "Jan 05 24" and the quantity, joined by blanks.
  EXPECT_EQ(BuildSecurityName(1), "IBM Jan 05 24 100");
  RegisterOptions::SetSecNameQual("Sec");
  EXPECT_EQ(BuildSecurityName(1), "IBM Jan 05 24 100/Sec");
  grid.SetText(col::SecText, 2, std::string(300, 'x'));
  const std::string longName = BuildSecurityName(2);
  // A 300-character text is cut so that the whole name, qualifier included, is 255 characters,
  // with "/Sec" kept at the end.
  EXPECT_EQ(longName.size(), 255u);
  EXPECT_EQ(longName.substr(250), "x/Sec");

  grid.SetText(col::Code, 1, "XFER");
  grid.SetText(col::Code, 2, "xfer");
  // The code test is case-sensitive: "XFER" passes and "xfer" does not.
  EXPECT_TRUE(IsSecNameTrnType(1));
  EXPECT_FALSE(IsSecNameTrnType(2));
}

// The statement lines held for a posting run answer as the register's rows do: rows 2 and 5 one
// line, 3, 4 and 6 another, 1 a line by itself; a line completes once its other rows are posted.
// A hold let go (an inner one inside another) leaves the answers as they were.
TEST_F(RegisterRow, HeldStatementLinesAnswerAsTheRows) {
  grid.MaxRows = 6;
  for (int row = 1; row <= 6; ++row) grid.SetText(col::Code, row, "DEBIT");
  for (const auto& [row, mark] : {std::pair{2, "4"}, {5, "4"}, {3, "7"}, {4, "7"}, {6, "7"}})
    grid.SetText(col::SplitLine, row, mark);
  MarkRowPosted(3);
  MarkRowPosted(4);
  const auto answers = [] {
    std::string all;
    for (int row = 1; row <= 6; ++row) {
      for (const std::int32_t r : RowsOfItsLine(row)) all += std::to_string(r);
      all += CompletesItsLine(row) ? "+ " : "- ";
    }
    return all;
  };
  // Worked example: row 1 is alone and completes ("1+"). Rows 2 and 5 have nothing posted ("25-").
  // Row 3's partner 6 is unposted ("346-"). Row 6's partners 3 and 4 are both posted ("346+").
  const std::string rows = "1+ 25- 346- 346- 25- 346+ ";
  EXPECT_EQ(answers(), rows);
  // The hold lasts for the object's scope; the nested `inner` checks that releasing one hold
  // inside another changes nothing.
  const StatementLinesHeld held;
  EXPECT_EQ(answers(), rows);
  {
    const StatementLinesHeld inner;
    EXPECT_EQ(answers(), rows);
  }
  EXPECT_EQ(answers(), rows);
}

TEST_F(RegisterRow, AccessorsRefuseAnUnboundRegister) {
  // Binding an empty control set makes every accessor throw ObjectNotSet instead of returning
  // text.
  BindRegisterControls({});
  try {
    GridGetText(1, 1);
    FAIL() << "no error";
  } catch (const kv::RuntimeError& e) {
    EXPECT_EQ(e.number(), kv::err::ObjectNotSet);
  }
}

}  // namespace
