// The CSV reader in the broker edition: each transaction type gives its investment code; a figure
// an unquoted comma may have split is told, whichever field it stands in; each record ends where its
// own line end says.
#include "import/BrokerCsvReader.h"

#include <gtest/gtest.h>

#include "import/NumberShapes.h"
#include "import/RegisterFixture.h"

namespace {

class BrokerBaa : public kvtest::RegisterTest {
 protected:
  BrokerBaa() { TransactionCodes::OFXTrnTypeList(); }
};

TEST_F(BrokerBaa, TypesGiveInvestmentCodes) {
  const struct {
    const char* type;
    const char* quantity;
    const char* amount;
    const char* code;
  } cases[] = {{"buy", "10", "-150", "by"},      {"sell", "-10", "150", "sl"},   {"dividend", "", "5", "dv"},
               {"interest", "", "1", "in"},      {"deposit", "", "100", "dp"},   {"withdrawal", "", "-9", "wd"},
               {"return_of_capital", "", "3", "rc"}, {"transfer", "4", "-80", "sl"},
               // Shares moved without money go the way their quantity goes.
               {"transfer", "-50", "", "sl"}, {"transfer", "50", "", "by"}};
  bool stop = false;
  for (const auto& c : cases) {
    std::string line = "A1,IBM,TICKER,,,,,," + std::string(c.type) + ",20080102,,," + c.quantity + ",," + c.amount;
    BrokerCsvReader::ReadBaaLine(line, stop);
  }
  ASSERT_EQ(grid.DataRowCnt(), 10);
  EXPECT_EQ(grid.GetText(9, 9), "50.000");  // the transfer out's shares, as a sale's
  for (int row = 1; row <= 10; ++row) EXPECT_EQ(grid.GetText(2, row), cases[row - 1].code) << cases[row - 1].type;
}

// A short line of 37 fields whose price or quantity an unquoted comma split reads two ways, and is
// told with the figure quoted; quoted as the box advises, it is the buy it writes. Commission 5 and
// quantity 100 whose figures agree as written (100 at 240.00 and 5 make 24,005.00) are read, as is
// a bond whose figures agree neither way, the date in field 16 no amount.
TEST_F(BrokerBaa, AFigureSplitBeforeItsAmountIsToldWhicheverFieldItStandsIn) {
  // A line of 37 fields: commission, quantity, price, amount and field 16 as given, the name in 36.
  const auto shortLine = [](const std::string& figures) {
    return "12345,IBM,TICKER,,,,,,buy,20240115,," + figures + std::string(20, ',') + "IBM CORP,memo";
  };
  const struct {
    const char* name;
    std::string quoted;  // the line with its figure quoted
    const char* split;   // that figure, which the file leaves unquoted; nullptr: the line as it is
    const char* amount;
    const char* shares;
  } cases[] = {
      {"the price", shortLine("5,100,\"1,240.00\",-124005.00,"), "1,240.00", "124,005.00", "100.000"},
      {"the quantity", shortLine(",\"1,000\",240.00,-240000.00,"), "1,000", "240,000.00", "1,000.000"},
      {"commission 5 and quantity 100, as written", shortLine("5,100,240.00,-24005.00,20240116"), nullptr,
       "24,005.00", "100.000"},
      // Neither reading agrees (a bond priced per hundred of its face): the line as written comes nearer.
      {"a bond of 10 at 101.25, as written", shortLine("5,10,101.25,-10125.00,20240116"), nullptr, "10,125.00",
       "10.000"},
  };
  bool stop = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearGrid();
    StatementRows::BeginStatementFile();
    if (c.split) {
      std::string line = c.quoted;
      line.replace(line.find('"'), std::string(c.split).size() + 2, c.split);
      ui.expectMsgBox("Statement line skipped: " + std::string(c.split) +
                          " may be one figure that its comma split in two, and the line's fields cannot be told "
                          "apart.\r\nPut the figure in double quotes in the statement file and open it again, or "
                          "enter the transaction in the ledger by hand.\r\n" + line +
                          "\r\n\r\nContinue to receive messages?",
                      kv::mb::Yes, kv::mb::YesNoCancel);
      BrokerCsvReader::ReadBaaLine(line, stop);
      EXPECT_TRUE(ui.allAnswered());
      EXPECT_EQ(grid.DataRowCnt(), 0);
    }
    BrokerCsvReader::ReadBaaLine(c.quoted, stop);
    ASSERT_EQ(grid.DataRowCnt(), 1);
    EXPECT_EQ(grid.GetText(2, 1), "by");
    EXPECT_EQ(grid.GetText(7, 1), c.amount);
    EXPECT_EQ(grid.GetText(9, 1), c.shares);
    EXPECT_EQ(grid.GetText(8, 1), "IBM CORP");
  }
}

// Which line end ends a line decides nothing: a file of LF lines whose heading alone ends with CR
// LF reads every line; a record that a line end cuts, a lone LF inside CR LF records or a CR inside
// a quoted name, is refused whole, the others read.
TEST_F(BrokerBaa, EachRecordEndsWhereItsOwnFormatSaysItIsWhole) {
  const std::string heading = "ACCOUNT_IDENTIFIER" + std::string(45, ',');
  const auto buy = [](int shares, const char* name) {
    return "12345,IBM,TICKER,,,,,,buy,20240115,,," + std::to_string(shares) + ",," +
           std::to_string(-shares * 10) + ".00" + std::string(21, ',') + name + ",memo";
  };
  std::string cut = buy(30, "IBM CORP");
  cut.insert(cut.find(".00") - 1, "\n");
  const struct {
    const char* name;
    std::string file;
    std::string broken;  // the record the box shows; "" none
  } cases[] = {
      {"the heading alone ending with CR LF", heading + "\r\n" + buy(10, "IBM") + "\n" + buy(20, "IBM") + "\n" +
                                                   buy(30, "IBM") + "\n", ""},
      {"a name holding a CR", heading + "\n" + buy(10, "IBM") + "\n" + buy(30, "\"IBM\rCORP\"") + "\n" +
                                  buy(40, "IBM") + "\n", buy(30, "\"IBM\nCORP\"")},
      {"a record broken by a lone LF", heading + "\r\n" + buy(10, "IBM") + "\r\n" + cut + "\r\n" +
                                           buy(40, "IBM") + "\r\n", cut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearGrid();
    if (!c.broken.empty())
      ui.expectMsgBox("Statement line broken by a line end skipped:\r\n" + c.broken +
                          "\r\n\r\nContinue to receive messages?",
                      kv::mb::Yes, kv::mb::YesNoCancel);
    kvtest::ReadStatementFile("BAA", "12345", c.file);
    EXPECT_TRUE(ui.allAnswered());
    ASSERT_EQ(grid.DataRowCnt(), c.broken.empty() ? 3 : 2);
    EXPECT_EQ(grid.GetText(9, grid.DataRowCnt()), c.broken.empty() ? "30.000" : "40.000");
  }
}

}  // namespace
