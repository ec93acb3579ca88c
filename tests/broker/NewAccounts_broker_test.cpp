// The class a new account of a broker row opens on: a row that moves the shares of the security it
// names makes that security's holding, an asset; any other row of the broker's codes keeps the
// expense default, and only a code outside them is called undefined.
#include "posting/NewAccounts.h"

#include <gtest/gtest.h>

#include <ostream>

#include "import/RegisterFixture.h"

namespace {

using namespace Register;

struct ClassCase {
  const char* code;
  const char* symbol;
  int option;  // 1 Asset .. 5 Expense
  friend std::ostream& operator<<(std::ostream& os, const ClassCase& c) { return os << c.code << " " << c.symbol; }
};

class BrokerNewAccountClass : public kvtest::RegisterTest {
 protected:
  BrokerNewAccountClass() { TransactionCodes::OFXTrnTypeList(); }
};

TEST_F(BrokerNewAccountClass, AnAssetForARowMovingASecuritysSharesElseAnExpense) {
  const ClassCase cases[] = {{"by", "BETA", 1}, {"sl", "ACME", 1}, {"li", "ACME", 1}, {"ss", "ACME", 1},
                        {"by", "", 5},     {"by", ",", 5},    {"dv", "ACME", 5}, {"wd", "", 5}};
  for (const ClassCase& c : cases) {
    grid.SetText(col::Code, 1, c.code);
    grid.SetText(col::SecText, 1, c.symbol);
    EXPECT_EQ(NewAccounts::DefaultClassForRowCode(1), c.option) << c;
  }
  // The lines of a sale of ACME split to take its commission out: the sale's makes a holding, the
  // commission's (a charge that sells no shares) an expense; a credit split out of a buy (a deposit
  // that buys none) an income.
  const struct {
    const char *code, *deposit, *charge, *quantity;
    int option;
  } lines[] = {{"sl", "2,450.00", "", "40", 1}, {"sl", "", "50.00", "", 5}, {"by", "10.00", "", "", 4}};
  for (const auto& line : lines) {
    grid.SetText(col::Code, 1, line.code);
    grid.SetText(col::SecText, 1, "ACME");
    grid.SetText(col::Deposit, 1, line.deposit);
    grid.SetText(col::Charge, 1, line.charge);
    grid.SetText(col::SecQty, 1, line.quantity);
    EXPECT_EQ(NewAccounts::DefaultClassForRowCode(1), line.option) << line.charge;
  }
  // A code the broker's list does not hold, a bank code among them.
  for (const char* code : {"INT", "zz"}) {
    grid.SetText(col::Code, 1, code);
    ui.expectMsgBox(std::string("Undefine Transaction code: ") + code + "\r\n");
    EXPECT_EQ(NewAccounts::DefaultClassForRowCode(1), 5) << code;
  }
  EXPECT_TRUE(ui.allAnswered());
}

}  // namespace
