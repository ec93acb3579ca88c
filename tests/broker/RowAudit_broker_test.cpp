// The broker edition's audit: the code, not the total's sign, says when money leaves the account,
// as a broker statement gives buys and withdrawals as positive totals, and where a zero total
// stands.
#include "register/RowAudit.h"

#include <gtest/gtest.h>

#include "import/RegisterFixture.h"
#include "register/RegisterDisplay.h"

namespace {

using namespace Register;

class BrokerAudit : public kvtest::RegisterTest {
 protected:
  BrokerAudit() { TransactionCodes::OFXTrnTypeList(); }
};

TEST_F(BrokerAudit, BuysAndWithdrawalsAreChargesSalesAndIncomeDeposits) {
  const struct {
    const char* code;
    const char* amount;
    const char* side;  // ID|Deposit|Charge
  } cases[] = {
      {"by", "1,000.00", "Chg||1,000.00"}, {"cs", "50.00", "Chg||50.00"},   {"wd", "25.00", "Chg||25.00"},
      {"pa", "3.00", "Chg||3.00"},         {"sl", "600.00", "Dep|600.00|"}, {"dv", "12.50", "Dep|12.50|"},
      {"dp", "-40.00", "Chg||40.00"},
      // A zero amount stands where the code's money or units go.
      {"by", "0.00", "Chg||0.00"},         {"li", "0", "Chg||0.00"},        {"wd", "0", "Chg||0.00"},
      {"sl", "0.00", "Dep|0.00|"},         {"lo", "0", "Dep|0.00|"},        {"ss", "0", "Dep|0.00|"},
      {"rc", "0", "Dep|0.00|"},
  };
  int row = 0;
  for (const auto& c : cases) {
    ++row;
    grid.SetText(col::Code, row, c.code);
    grid.SetText(col::CheckNo, row, "ACME");
    grid.SetText(col::Amount, row, c.amount);
    AuditRow(row, c.code);
    EXPECT_EQ(grid.GetText(col::Id, row) + "|" + grid.GetText(col::Deposit, row) + "|" + grid.GetText(col::Charge, row),
              c.side)
        << c.code;
  }
}

// Posting reads an investment row's trade date, quantity and symbol from columns 28 to 30, filled
// from the imported trade date, shares and ticker unless they hold something already. A quantity
// keeps a fourth decimal the Shares cell does not show: 2.5436 shares reinvested post 2.5436.
TEST_F(BrokerAudit, SecurityCellsComeFromTheImportedColumns) {
  grid.SetText(col::Date, 1, "03152024");
  grid.SetText(col::Date2, 1, "03132024");
  grid.SetText(col::Shares, 1, "10.000");
  grid.SetText(col::CheckNo, 1, "ACME");
  grid.SetText(col::Name, 2, "Beta Fund");
  grid.SetText(col::SecQty, 2, "7");
  grid.SetText(col::Shares, 3, "2.5436");
  for (int row = 1; row <= 3; ++row) SetRowSecurityCells(row);
  EXPECT_EQ(grid.GetText(col::SecDate, 1), "03/13/2024");
  EXPECT_EQ(grid.GetText(col::SecQty, 1), "10.000");
  EXPECT_EQ(grid.GetText(col::SecText, 1), "ACME");
  EXPECT_EQ(grid.GetText(col::SecQty, 2), "7");
  EXPECT_EQ(grid.GetText(col::SecText, 2), "Beta Fund");
  EXPECT_EQ(grid.GetText(col::Shares, 3) + " " + grid.GetText(col::SecQty, 3), "2.544 2.5436");
}

}  // namespace
