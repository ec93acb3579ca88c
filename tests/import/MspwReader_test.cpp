#include "import/MspwReader.h"

#include <gtest/gtest.h>

#include "import/RegisterFixture.h"
#include "import/StatementRows.h"

namespace {

using Row = std::vector<std::string>;
using kv::mb::OK, kv::mb::Yes;

// A tab-separated line of the given fields.
std::string tabs(const std::vector<std::string>& fields) {
  std::string text;
  for (const auto& f : fields) text += (text.empty() ? "" : "\t") + f;
  return text;
}

std::string mspwTrade(const std::string& description, const std::string& amount, const std::string& security = "") {
  return tabs({"Jane Doe (5551234)", description, "01/14/2024", "01/16/2024", amount, "10", "IBM",
               "INTL BUSINESS MACH", security});
}

const std::string kHeading = tabs({"Account", "Description", "Trade Date", "Settle Date", "Amount", "Quantity",
                                   "Symbol", "Security", "Class"});

class Mspw : public kvtest::RegisterTest {
 protected:
  Mspw() { TransactionCodes::OFXTrnTypeList(); }
  void read(const std::vector<std::string>& lines) {
    StatementRows::BeginStatementFile();
    bool stop = false;
    for (const auto& l : lines) MspwReader::ReadMspwLine(l, stop);
    EXPECT_FALSE(stop);
  }
};

TEST_F(Mspw, APurchaseFillsItsColumns) {
  read({kHeading, mspwTrade("Purchase", "1,234.50", "Common Stocks")});
  EXPECT_EQ(rows(), (std::vector<Row>{{"5551234", "INT", "01/16/2024", "cs", "IBM", "", "-1,234.50",
                                       "INTL BUSINESS MACH", "10.000", " ", " ", "01/14/2024", " ", "Purchase"}}));
}

// The description gives the code; buys and withdrawals change sign, a negative deposit is a
// withdrawal, other amounts stand as written.
TEST_F(Mspw, CodesAndAmounts) {
  read({mspwTrade("DEPOSIT", "-25.00"), mspwTrade("DIVIDEND INCOME", "12.34"), mspwTrade("cash withdrawal", "(40.00)"),
        mspwTrade("SALE", "500")});
  ASSERT_EQ(grid.DataRowCnt(), 4);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"CHECK", "25.00"}, {"SRVCHG", "12.34"}, {"CHECK", "40.00"}, {"POS", "500.00"}};
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(grid.GetText(2, row), expected[static_cast<std::size_t>(row - 1)].first) << row;
    EXPECT_EQ(grid.GetText(7, row), expected[static_cast<std::size_t>(row - 1)].second) << row;
  }
}

TEST_F(Mspw, UnknownDescriptionsStandForTheirCode) {
  ui.expectMsgBox("Undefine MS Transaction:\r\nGIFT RECEIVED", OK, kv::mb::OKOnly);
  ui.expectMsgBox("Undefined MS Security Type:\r\nArt Works", OK, kv::mb::OKOnly);
  read({mspwTrade("GIFT RECEIVED", "-7", "Art Works"), mspwTrade("INTEREST INCOME", "1", "Treasury Bills")});
  ASSERT_EQ(grid.DataRowCnt(), 2);
  EXPECT_EQ(grid.GetText(2, 1), "GIFT RECEIVED");
  EXPECT_EQ(grid.GetText(4, 1), "Art Works");
  EXPECT_EQ(grid.GetText(7, 1), "-7.00");
  EXPECT_EQ(grid.GetText(4, 2), "tb");
}

// A line beginning "Account" is the heading while its file has given no row: later it is an
// account named so, and the next file's heading is skipped again.
TEST_F(Mspw, TheHeadingOfEachFile) {
  const std::string named = tabs({"Account Trust (77)", "DEPOSIT", "", "01/16/2024", "5"});
  read({kHeading, mspwTrade("SALE", "1"), named});
  read({kHeading, mspwTrade("SALE", "1"), named});
  ASSERT_EQ(grid.DataRowCnt(), 4);
  EXPECT_EQ(grid.GetText(1, 2), "77");
  EXPECT_EQ(grid.GetText(1, 3), "5551234");
}

TEST_F(Mspw, ALineWithoutADateIsReportedAndTheNextOneRead) {
  const std::string empty = tabs({"A1", "DEPOSIT", "", "", "5"});
  const std::string slashes = tabs({"A1", "DEPOSIT", "", "//", "5"});
  ui.expectMsgBox("Statement line without a date skipped:\r\n" + empty + "\r\n\r\nContinue to receive messages?", Yes);
  ui.expectMsgBox("Statement line without a date skipped:\r\n" + slashes + "\r\n\r\nContinue to receive messages?",
                  Yes);
  read({empty, slashes, tabs({"A1", "DEPOSIT", "//", "01/16/2024", "5"})});
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(12, 1), "");
}

// The amount and the quantity are read whole, whatever the code does with them: a text that is no
// number as a whole refuses its line with a report, never a row of the digits it begins with.
TEST_F(Mspw, ANumberThatDoesNotReadWholeRefusesItsLine) {
  const struct {
    const char* description;
    const char* amount;
    const char* quantity;
    const char* what;
  } bad[] = {
      {"PURCHASE", "12,5x", "10", "amount"},       {"DIVIDEND INCOME", "4,5", "", "amount"},
      {"DEPOSIT", "--3", "", "amount"},            {"SALE", "1.2.3", "5", "amount"},
      {"SALE", "500", "1,5", "quantity"},
  };
  std::vector<std::string> lines;
  for (const auto& b : bad) {
    lines.push_back(tabs({"Jane Doe (5551234)", b.description, "01/14/2024", "01/16/2024", b.amount, b.quantity}));
    ui.expectMsgBox("Statement line whose " + std::string(b.what) + " cannot be read skipped:\r\n" + lines.back() +
                        "\r\n\r\nContinue to receive messages?",
                    Yes);
  }
  lines.push_back(mspwTrade("PURCHASE", "$1,234.50"));
  read(lines);
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(7, 1), "-1,234.50");
}

TEST(MspwText, AccountOfALine) {
  EXPECT_EQ(MspwReader::MspwLineAccount("Jane Doe (555-1234)\tx"), "555-1234");
  EXPECT_EQ(MspwReader::MspwLineAccount("  ABC123\tx"), "ABC123");
  EXPECT_EQ(MspwReader::MspwLineAccount("Trust (99\tx"), "99");
}

}  // namespace
