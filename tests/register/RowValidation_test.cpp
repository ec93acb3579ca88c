/*
 * Tests RowValidation::ValidateRow, which reads a register row once and either returns a
 * ValidatedRow of parsed fields or refuses the row. The parsed fields are the amount in cents, the
 * payee and account numbers, the texts and the date. A table lays a few cells over a row complete
 * for posting and checks the outcome. A separate test checks that the amount limit comes back
 * through refusal.message with no box shown, while IsValidTrn shows it.
 */
#include "register/RowValidation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "import/RegisterFixture.h"
#include "register/RowCells.h"

namespace {

using namespace Register;

// A row complete for posting: a charge of 12.34 by check 1001 to account 42 for payee 57.
class Validation : public kvtest::RegisterTest {
 protected:
  void complete(int row) {
    grid.SetText(col::Id, row, "1001");
    grid.SetText(col::LedgerDate, row, "03152024");
    grid.SetText(col::Payee, row, "Acme Hardware");
    grid.SetText(col::PayNo, row, " 57");
    grid.SetText(col::Status, row, "C");
    grid.SetText(col::Charge, row, "12.34");
    grid.SetText(col::AccountName, row, "Paint");
    grid.SetText(col::AcctNo, row, " 42");
  }
};

struct Cell {
  int col;
  const char* text;
};
// cents is signed, positive for a charge and negative for a deposit: a Deposit of 50.00 gives
// -5000. payeeNo and memoPayee default to the complete row's payee 57.
struct ValidationCase {
  const char* name;
  std::vector<Cell> cells;  // laid over the complete row
  bool valid;
  double cents = 0;
  std::int32_t payeeNo = 57;
  bool memoPayee = false;
};
std::ostream& operator<<(std::ostream& os, const ValidationCase& c) { return os << c.name; }

class ValidationCases : public Validation, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(ValidationCases, ReadTheRowOnce) {
  const ValidationCase& c = GetParam();
  complete(3);
  for (const Cell& cell : c.cells) grid.SetText(cell.col, 3, cell.text);
  const RowValidation::RowCheck check = RowValidation::ValidateRow(3);
  // The cast tells whether the check holds a ValidatedRow; a refused row is checked no further.
  ASSERT_EQ(static_cast<bool>(check), c.valid);
  // A refusal message is expected only for the amount limit, so every table case leaves it empty.
  EXPECT_EQ(check.refusal.message, "");
  if (!c.valid) return;
  const RowValidation::ValidatedRow& r = *check.valid;
  EXPECT_EQ(r.row, 3);
  EXPECT_EQ(r.cents, c.cents);
  EXPECT_EQ(r.payeeNo, c.payeeNo);
  EXPECT_EQ(r.newMemoPayee, c.memoPayee);
  EXPECT_EQ(r.accountNo, 42);
  EXPECT_EQ(r.payeeText, "Acme Hardware");
  EXPECT_EQ(r.status, "C");
  EXPECT_EQ(kv::Month(r.date), 3);
  EXPECT_EQ(kv::Day(r.date), 15);
}

// Worked cases: Charge 0.145 posts 15 cents and 0.125 posts 13. A zero Charge falls through to the
// Deposit, giving -700, while a Dep ID beside a non-zero Charge still posts the charge's 1234. An
// empty or negative payee number makes a memo payee, and a payee or account number beyond 32 bits
// refuses the row.
INSTANTIATE_TEST_SUITE_P(Table, ValidationCases, ::testing::Values(
    ValidationCase{"Charge", {}, true, 1234},
    ValidationCase{"ChargeWithSeparators", {{col::Charge, "1,250.00"}}, true, 125000},
    ValidationCase{"Deposit", {{col::Id, "Dep"}, {col::Charge, ""}, {col::Deposit, "50.00"}}, true, -5000},
    // The amount posted is the one the cell shows, halves away from zero on the typed digits.
    ValidationCase{"ThirdDecimalPostsAsShown", {{col::Charge, "0.145"}}, true, 15},
    ValidationCase{"HalfCentPostsAsShown", {{col::Charge, "0.125"}}, true, 13},
    ValidationCase{"ThirdDecimalDeposit", {{col::Id, "Dep"}, {col::Charge, ""}, {col::Deposit, "2.675"}}, true, -268},
    ValidationCase{"ZeroChargeTakesTheDeposit", {{col::Charge, "0"}, {col::Deposit, "7"}}, true, -700},
    ValidationCase{"LowerCaseDepIsAnOrdinaryId", {{col::Id, "dep"}}, true, 1234},
    ValidationCase{"ChgNeedsANumericCharge", {{col::Id, "Chg"}, {col::Charge, ""}}, false},
    ValidationCase{"ChgWithAWordForCharge", {{col::Id, "Chg"}, {col::Charge, "abc"}}, false},
    ValidationCase{"Chg", {{col::Id, "Chg"}}, true, 1234},
    ValidationCase{"DepAfterAZeroCharge", {{col::Id, "Dep"}, {col::Charge, "0"}, {col::Deposit, "7"}}, true, -700},
    ValidationCase{"DepBesideACharge", {{col::Id, "Dep"}, {col::Deposit, "7"}}, true, 1234},
    ValidationCase{"DepNeedsANumericDeposit", {{col::Id, "Dep"}, {col::Deposit, "abc"}}, false},
    ValidationCase{"DepLooksOnlyAtTheDeposit", {{col::Id, "Dep"}}, false},
    ValidationCase{"EmptyId", {{col::Id, ""}}, false},
    ValidationCase{"NoDate", {{col::LedgerDate, "soon"}}, false},
    ValidationCase{"NoPayeeText", {{col::Payee, ""}}, false},
    ValidationCase{"NoStatus", {{col::Status, ""}}, false},
    ValidationCase{"NoAccountName", {{col::AccountName, ""}}, false},
    ValidationCase{"AcctNoZero", {{col::AcctNo, "0"}}, false},
    ValidationCase{"AcctNoEmpty", {{col::AcctNo, ""}}, false},
    ValidationCase{"AcctNoBeyond32Bits", {{col::AcctNo, "99999999999"}}, false},
    ValidationCase{"PayNoEmptyMakesAMemoPayee", {{col::PayNo, ""}}, true, 1234, 0, true},
    ValidationCase{"NegativePayNoMakesAMemoPayee", {{col::PayNo, "-3"}}, true, 1234, -3, true},
    ValidationCase{"PayNoBeyond32Bits", {{col::PayNo, "99999999999"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Exactly the limit is refused with its own message even though the account and payee cells also
// fail, so the limit comes ahead of the other tests. One cent below it gives 900000000000998
// cents.
TEST_F(Validation, TheAmountLimitRefusesWithItsMessageWhateverTheRest) {
  complete(1);
  grid.SetText(col::Charge, 1, "9,000,000,000,009.99");  // exactly MaxAmount cents
  grid.SetText(col::AcctNo, 1, "0");
  grid.SetText(col::Payee, 1, "");  // a row that fails its first tests, as after a load
  const RowValidation::RowCheck check = RowValidation::ValidateRow(1);
  EXPECT_FALSE(check);
  EXPECT_EQ(check.refusal.message,
            "The change in account balance will exceed transaction limits of 9,000,000,000,009.99");
  EXPECT_TRUE(ui.shownBoxes().empty());  // validation itself shows nothing

  grid.SetText(col::AcctNo, 1, "42");
  grid.SetText(col::Payee, 1, "Acme Hardware");
  grid.SetText(col::Charge, 1, "9,000,000,000,009.98");
  const RowValidation::RowCheck below = RowValidation::ValidateRow(1);
  ASSERT_TRUE(below);
  EXPECT_EQ(below.valid->cents, 900000000000998.0);

  // The register's test shows the refusal.
  grid.SetText(col::Charge, 1, "9,000,000,000,009.99");
  ui.expectMsgBox(RowValidation::AmountLimitMessage());
  EXPECT_FALSE(IsValidTrn(1));
}

}  // namespace
