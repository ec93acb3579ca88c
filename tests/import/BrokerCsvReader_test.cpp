#include "import/BrokerCsvReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "import/RegisterFixture.h"

namespace {

using Row = std::vector<std::string>;
using kv::mb::No, kv::mb::Yes;

// A line of 46 fields; the given ones filled, the others empty.
std::string csv(const std::map<int, std::string>& fields) {
  std::string text;
  for (int n = 1; n <= 46; ++n) {
    if (n > 1) text += ",";
    if (auto it = fields.find(n); it != fields.end()) text += it->second;
  }
  return text;
}

std::string trade(const std::string& type, const std::string& quantity, const std::string& amount) {
  return csv({{1, "ACCT1"}, {2, "IBM"}, {3, "TICKER"}, {9, type}, {10, "20080102"}, {13, quantity}, {15, amount}});
}

class BaaCsv : public kvtest::RegisterTest {
 protected:
  BaaCsv() {
    TransactionCodes::OFXTrnTypeList();
    BrokerCsvReader::reset();
  }
  ~BaaCsv() override { BrokerCsvReader::reset(); }
  void read(const std::vector<std::string>& lines) {
    bool stop = false;
    for (const auto& l : lines) BrokerCsvReader::ReadBaaLine(l, stop);
    EXPECT_FALSE(stop);
  }
};

TEST_F(BaaCsv, ALineFillsItsColumns) {
  read({"ACCOUNT_IDENTIFIER,SECURITY,KIND",
        csv({{1, "ACCT1"}, {2, "459200101"}, {3, "cusip"}, {9, "Buy"}, {10, "20080102"}, {11, "20080105"},
             {12, "9.95"}, {13, "10"}, {15, "-1500.5"}, {36, "\"Intl Business Machines, Inc\""}, {37, "opening"}})});
  EXPECT_EQ(rows(), (std::vector<Row>{{"ACCT1", "INT", "01/02/2008", "", "", "459200101", "1,500.50",
                                       "Intl Business Machines, Inc", "10.000", "BAA", "9.95", "01/05/2008", "",
                                       "opening"}}));
}

// The type gives the code; the amount's sign and the quantity adjust code and sign.
struct Case {
  const char* name;
  const char* type;
  const char* quantity;
  const char* amount;
  const char* code;    // bank edition
  const char* shown;   // column 7
  const char* shares;  // column 9
};
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class BaaCodes : public BaaCsv, public ::testing::WithParamInterface<Case> {};

TEST_P(BaaCodes, CodeAmountAndShares) {
  const Case& c = GetParam();
  read({trade(c.type, c.quantity, c.amount)});
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(2, 1), c.code);
  EXPECT_EQ(grid.GetText(7, 1), c.shown);
  EXPECT_EQ(grid.GetText(9, 1), c.shares);
  EXPECT_EQ(grid.GetText(5, 1), "IBM");  // a TICKER identifier
}

INSTANTIATE_TEST_SUITE_P(Table, BaaCodes, ::testing::Values(
    Case{"buy_negative", "buy", "10", "-150", "INT", "150.00", "10.000"},
    Case{"buy_positive", "BUY", "10", "150", "INT", "150.00", "10.000"},
    Case{"deposit_zero", "deposit", "", "0", "CHECK", "0.00", ""},
    Case{"deposit", "direct_deposit", "", "25.10", "FEE", "25.10", ""},
    Case{"withdrawal_positive", "withdrawal", "", "75", "FEE", "75.00", ""},
    Case{"withdrawal_negative", "fee", "", "-75", "CHECK", "75.00", ""},
    Case{"transfer_no_quantity", "transfer", "0", "-20", "CHECK", "20.00", "0.000"},
    Case{"transfer_out", "transfer", "10", "-200", "POS", "200.00", "10.000"},
    Case{"transfer_in", "transfer", "10", "200", "INT", "200.00", "10.000"},
    // Shares moved without money go the way their quantity goes.
    Case{"transfer_of_shares_in", "transfer", "50", "", "INT", "0.00", "50.000"},
    Case{"transfer_of_shares_out", "transfer", "-50", "", "POS", "0.00", "50.000"},
    Case{"sell", "sell", "-10", "480", "POS", "480.00", "10.000"},
    Case{"dividend_in_shares", "dividend", "5", "0", "INT", "0.00", "5.000"},
    Case{"dividend", "dividend", "", "12", "SRVCHG", "12.00", ""},
    Case{"interest", "margin_interest", "", "-3", "DEP", "-3.00", ""},
    // Numbers are read whole: a grouped amount is no 1, a trailing sign no deposit.
    Case{"grouped_amount", "fee", "", "\"-1,234.56\"", "CHECK", "1,234.56", ""},
    Case{"trailing_sign", "deposit", "", "25.10-", "CHECK", "25.10", ""},
    Case{"grouped_quantity", "sell", "\"-1,500\"", "480", "POS", "480.00", "1,500.000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaaCsv, AnUnknownTypeIsReportedUntilSilencedForTheRun) {
  ui.expectMsgBox("Invalid ByAllAccounts Transaction code:\r\ngift\r\non row: 1\r\n\r\nContinue to receive messages?",
                  Yes);
  ui.expectMsgBox("Invalid ByAllAccounts Transaction code:\r\nloan\r\non row: 2\r\n\r\nContinue to receive messages?",
                  No);
  read({trade("gift", "", "5"), trade("loan", "", "5"), trade("loan", "", "5")});
  ASSERT_EQ(grid.DataRowCnt(), 3);
  EXPECT_EQ(grid.GetText(2, 3), "");
  EXPECT_EQ(grid.GetText(7, 3), "5.00");
}

TEST_F(BaaCsv, ALineWithoutADateIsReportedAndTheNextOneRead) {
  const std::string undated = csv({{1, "ACCT1"}, {9, "fee"}, {15, "-1"}});
  ui.expectMsgBox("Statement line without a date skipped:\r\n" + undated + "\r\n\r\nContinue to receive messages?",
                  Yes);
  read({undated, trade("fee", "", "-2")});
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(7, 1), "2.00");
}

// An amount, quantity or commission that is no number as a whole refuses its line with a report;
// the reading goes on with the next line.
TEST_F(BaaCsv, ANumberThatDoesNotReadWholeRefusesItsLine) {
  const struct {
    int field;
    const char* text;
    const char* what;
  } bad[] = {
      {15, "12.5x", "amount"},   {15, "\"4,5\"", "amount"},      {15, "1.2.3", "amount"},
      {15, "--3", "amount"},     {15, "(-3)", "amount"},         {13, "\"1,5\"", "quantity"},
      {13, "10 shares", "quantity"}, {12, "9.95x", "commission"},
  };
  std::vector<std::string> lines;
  for (const auto& b : bad) {
    std::map<int, std::string> fields = {{1, "ACCT1"}, {9, "fee"}, {10, "20080102"}, {13, "2"}, {15, "-2"}};
    fields[b.field] = b.text;
    lines.push_back(csv(fields));
    ui.expectMsgBox("Statement line whose " + std::string(b.what) + " cannot be read skipped:\r\n" + lines.back() +
                        "\r\n\r\nContinue to receive messages?",
                    Yes, kv::mb::YesNoCancel);
  }
  lines.push_back(trade("fee", "", "-7"));
  read(lines);
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(7, 1), "7.00");
}

// A line of more fields than the layout's 46 has had a field split in two (a comma of an unquoted
// figure or name): every field after the split would be read shifted, so the line is refused with
// a report, until silenced for the file; a line of 46 fields or fewer is read.
TEST_F(BaaCsv, ALineOfMoreFieldsThanItsLayoutIsRefused) {
  const struct {
    const char* name;
    std::string line;
    bool read;
  } cases[] = {
      // "-1,234.56" unquoted: field 15 would read -1 and the amount 1.00.
      {"unquoted grouped amount", trade("fee", "", "-1,234.56"), false},
      {"unquoted name with a comma",
       csv({{1, "ACCT1"}, {9, "fee"}, {10, "20080102"}, {15, "-2"}, {36, "Smith, Sons"}}), false},
      {"one more field at the end", trade("fee", "", "-3") + ",x", false},
      {"a trailing comma", trade("fee", "", "-4") + ",", false},
      {"quoted grouped amount", trade("fee", "", "\"-1,234.56\""), true},
      {"46 fields", trade("fee", "", "-5"), true},
      {"fewer fields", "ACCT1,IBM,TICKER,,,,,,fee,20080102,,,,,-6", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearGrid();
    StatementRows::BeginStatementFile();
    if (!c.read)
      ui.expectMsgBox("Statement line of more than 46 fields skipped:\r\n" + c.line + "\r\n\r\nContinue to receive messages?",
                      Yes, kv::mb::YesNoCancel);
    read({c.line});
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(grid.DataRowCnt(), c.read ? 1 : 0);
  }
  // Declined once, the report is silent for the rest of the file; the lines after are still read.
  clearGrid();
  StatementRows::BeginStatementFile();
  const std::string shifted = trade("fee", "", "-1,234.56");
  ui.expectMsgBox("Statement line of more than 46 fields skipped:\r\n" + shifted + "\r\n\r\nContinue to receive messages?",
                  No);
  read({shifted, shifted, trade("fee", "", "-7")});
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(7, 1), "7.00");
}

// A heading line that ends with an empty field shows a writer that ends every line with a comma:
// a line may then end with one empty field more than the layout's 46. A line of more fields than
// the heading, or with text in that last field, has still had a field split in two. Without such a
// heading (in a new file too) a line ending with a comma is refused as before.
TEST_F(BaaCsv, AHeadingEndingWithACommaLetsEveryLineEndWithOne) {
  const std::string heading = "ACCOUNT_IDENTIFIER" + std::string(45, ',') + ",";  // 46 names and an empty field
  const struct {
    const char* name;
    std::string line;
    bool read;
  } cases[] = {
      {"a trailing comma", trade("fee", "", "-4") + ",", true},
      {"no trailing comma", trade("fee", "", "-5"), true},
      {"text after the 46th field", trade("fee", "", "-3") + ",x", false},
      {"two trailing commas", trade("fee", "", "-3") + ",,", false},
      // Field 15 would read -1 and field 16 234.56; the line is one field wider than the heading.
      {"unquoted grouped amount", trade("fee", "", "-1,234.56") + ",", false},
      {"quoted grouped amount", trade("fee", "", "\"-1,234.56\"") + ",", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearGrid();
    StatementRows::BeginStatementFile();
    BrokerCsvReader::BeginBaaFile();
    if (!c.read)
      ui.expectMsgBox("Statement line of more than 46 fields skipped:\r\n" + c.line +
                          "\r\n\r\nContinue to receive messages?",
                      Yes, kv::mb::YesNoCancel);
    read({heading, c.line});
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(grid.DataRowCnt(), c.read ? 1 : 0);
  }
  // The next file decides again: without such a heading, a trailing comma is no line end of its writer.
  clearGrid();
  StatementRows::BeginStatementFile();
  BrokerCsvReader::BeginBaaFile();
  const std::string line = trade("fee", "", "-4") + ",";
  ui.expectMsgBox("Statement line of more than 46 fields skipped:\r\n" + line + "\r\n\r\nContinue to receive messages?",
                  Yes, kv::mb::YesNoCancel);
  read({line});
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_EQ(grid.DataRowCnt(), 0);
}

// A line whose field count does not show its layout (one field more, which a heading ending with a
// comma allows, or a short line) may be a line whose figure an unquoted comma split. Only the fields
// its figures stand in tell: its amount written as one grouped figure over fields 15 and 16; with
// its amount field blank, its commission or quantity over two fields; with its amount written, its
// commission, quantity or price over two fields where the split reading is one the line could be
// (its amount then in field 16, its price and commission not negative) and its figures agree, a fee
// allowed, whether or not the figures as written agree too: a split figure makes them agree by
// chance; where neither reading holds figures to set against one another, the split reading the
// line could be tells as well. Such a line reads two ways and is
// refused, the figure that was split quoted as the file writes it, wherever it
// stands in the file and whatever the other lines' ends; quoted as the box advises, the line reads
// right. A line of the layout's 46 fields is read, and one that ends before its amount, or leaves
// out the amount its type needs in either reading, is refused for its amount.
TEST_F(BaaCsv, FieldsThatMayBeOneFigureSplitAtItsCommaRefuseTheirLine) {
  const std::string trailingHeading = "ACCOUNT_IDENTIFIER" + std::string(45, ',') + ",";
  const auto typed = [](const char* type, std::map<int, std::string> fields) {
    fields.insert({{1, "ACCT1"}, {2, "IBM"}, {3, "TICKER"}, {9, type}, {10, "20080102"}});
    return csv(fields);
  };
  const auto buy = [&](std::map<int, std::string> fields) { return typed("buy", std::move(fields)); };
  // A line of the layout's 46 fields in a file whose heading ends with a comma: its writer does
  // not end every line alike. A line of the writer's own shape, ending with the comma.
  const std::string withoutTheComma = buy({{13, "10"}, {15, "-2400.00"}});
  const std::string ownShape = buy({{12, "9.95"}, {13, "100"}, {15, "-1509.95"}}) + ",";
  const std::string split = trade("fee", "", "-1,234.56");
  const std::string shortLine = "ACCT1,IBM,TICKER,,,,,,fee,20080102,,,,,";
  const std::string transfer1000 = typed("transfer", {{13, "1,000"}, {36, "IBM CORP"}});
  struct Read {
    const char* amount;  // columns 7, 9 and 11 of the row the line gives once quoted
    const char* shares;
    const char* commission;
  };
  const struct {
    const char* name;
    std::vector<std::string> before, after;  // the lines around the one tried, each read
    std::string line;
    std::string refused;  // "" read; "amount" refused for its amount; else the figure the box quotes
    Read quoted = {};     // the figure quoted as the box advises: the row the line then gives
  } cases[] = {
      {"amount, after a line without the writer's comma", {trailingHeading, withoutTheComma}, {}, split,
       "-1,234.56", {"1,234.56", "", ""}},
      {"amount, the first line of a file that mixes", {trailingHeading}, {withoutTheComma}, split, "-1,234.56",
       {"1,234.56", "", ""}},
      {"amount, the only line without the writer's comma", {trailingHeading, ownShape}, {ownShape}, split,
       "-1,234.56", {"1,234.56", "", ""}},
      // Commission 5 and quantity 100 before it are no 5,100: the amount's own fields show the split.
      {"amount, after a commission and a quantity", {trailingHeading}, {}, buy({{12, "5"}, {13, "100"}, {15, "-1,234.56"}}),
       "-1,234.56", {"1,234.56", "100.000", "5.00"}},
      {"quantity", {trailingHeading, withoutTheComma}, {}, buy({{13, "1,000"}, {15, "-5000.00"}}), "1,000",
       {"5,000.00", "1,000.000", ""}},
      {"commission", {trailingHeading}, {}, buy({{12, "1,000.00"}, {13, "10"}, {15, "-5000.00"}}), "1,000.00",
       {"5,000.00", "10.000", "1,000.00"}},
      // A transfer of 1,000 shares without an amount, its writer's comma left out: no transfer of 1.
      {"a transfer's quantity, no amount", {trailingHeading, ownShape}, {}, transfer1000, "1,000",
       {"0.00", "1,000.000", ""}},
      // A short transfer of 1,000 shares without an amount: no amount follows.
      {"a short line of 37 fields, quantity, no amount", {}, {},
       "ACCT1,IBM,TICKER,,,,,,transfer,20080102,,,1,000" + std::string(23, ',') + "IBM CORP", "1,000",
       {"0.00", "1,000.000", ""}},
      {"a short line, a quantity alone, no amount", {}, {},
       "ACCT1,IBM,TICKER,,,,,,transfer,20080102,,,100" + std::string(23, ',') + "IBM CORP", ""},
      // Field 16 (not read) holds a figure or a date: the lines write their amounts, and are read.
      {"commission 5 and quantity 100, a date in field 16", {trailingHeading}, {},
       buy({{12, "5"}, {13, "100"}, {14, "240.00"}, {15, "-24005.00"}, {16, "20080105"}}) + ",", ""},
      {"quantity 10 and price 250.00, a figure in field 16", {trailingHeading, withoutTheComma}, {},
       buy({{13, "10"}, {14, "250.00"}, {15, "-2500.00"}, {16, "1234.56"}}) + ",", ""},
      {"the writer's own shape, in a file that mixes", {trailingHeading, withoutTheComma}, {withoutTheComma},
       buy({{12, "5"}, {13, "100"}, {15, "-1505.00"}}) + ",", ""},
      // A figure split before a written amount moves the price into the amount's field: 100 at 1
      // for 240.00 may be 100 at 1,240.00 for -124005.00, whose figures agree.
      {"the price, without the writer's comma", {trailingHeading, withoutTheComma}, {},
       buy({{13, "10"}, {14, "1,234.50"}, {15, "-12345.00"}}), "1,234.50", {"12,345.00", "10.000", ""}},
      {"the price, a short line of 37 fields", {}, {},
       "ACCT1,IBM,TICKER,,,,,,buy,20080102,,5,100,1,240.00,-124005.00" + std::string(21, ',') + "IBM CORP,memo",
       "1,240.00", {"124,005.00", "100.000", "5.00"}},
      {"the quantity before its price", {trailingHeading, ownShape}, {},
       buy({{13, "1,000"}, {14, "240.00"}, {15, "-240000.00"}, {36, "IBM CORP"}}), "1,000",
       {"240,000.00", "1,000.000", ""}},
      {"the commission before a price", {trailingHeading}, {},
       buy({{12, "1,000.00"}, {13, "10"}, {14, "250.00"}, {15, "-3500.00"}}), "1,000.00",
       {"3,500.00", "10.000", "1,000.00"}},
      {"a transfer's quantity before its price, no amount", {trailingHeading, ownShape}, {},
       typed("transfer", {{13, "1,000"}, {14, "240.00"}, {36, "IBM CORP"}}), "1,000", {"0.00", "1,000.000", ""}},
      // Figures that agree neither way (a fee beside the commission, a bond priced per hundred of
      // its face, an option per share) are read as written where no split reading could be: one
      // would make the buy's amount its price, which is never negative.
      {"commission 5 and quantity 100, a fee beside them", {trailingHeading}, {},
       buy({{12, "5"}, {13, "100"}, {14, "240.00"}, {15, "-24012.50"}, {16, "20080105"}}) + ",", ""},
      {"commission 5 and quantity 100, a fee beside them, field 16 blank", {trailingHeading}, {},
       buy({{12, "5"}, {13, "100"}, {14, "240.00"}, {15, "-24012.50"}}) + ",", ""},
      {"a bond of 10 at 101.25, a date in field 16", {trailingHeading}, {},
       buy({{12, "5"}, {13, "10"}, {14, "101.25"}, {15, "-10125.00"}, {16, "20080105"}}) + ",", ""},
      {"a bond of 10 at 101.25, field 16 blank", {trailingHeading}, {},
       buy({{12, "5"}, {13, "10"}, {14, "101.25"}, {15, "-10125.00"}}) + ",", ""},
      {"100 options at 3.50 a share, a date in field 16", {trailingHeading}, {},
       buy({{12, "5"}, {13, "100"}, {14, "3.50"}, {15, "-35005.00"}, {16, "20080105"}}) + ",", ""},
      // A split reading the line could be, and figures that agree neither way: told.
      {"the price, a fee beside the commission", {trailingHeading}, {},
       buy({{12, "5"}, {13, "100"}, {14, "1,240.00"}, {15, "-124012.50"}}), "1,240.00",
       {"124,012.50", "100.000", "5.00"}},
      // A sale whose figures as written agree (100 at 240.00 less 5), whatever number field 16
      // holds: its split readings (a commission of 5,100 on 240 at 23,995.00 for 1,234.56, 100,240
      // shares) agree with nothing, and no writer meant them.
      {"a sale's commission 5 and quantity 100, a figure in field 16", {trailingHeading}, {},
       typed("sell", {{12, "5"}, {13, "100"}, {14, "240.00"}, {15, "23995.00"}, {16, "1234.56"}}) + ",", ""},
      {"a sale's commission 5 and quantity 100, 0.00 in field 16, a short line", {}, {},
       "ACCT1,IBM,TICKER,,,,,,sell,20080102,,5,100,240.00,23995.00,0.00" + std::string(20, ',') + "IBM CORP", ""},
      {"a dividend with a quantity and a price, a date in field 16", {trailingHeading}, {},
       typed("dividend", {{13, "100"}, {14, "125.00"}, {15, "45.00"}, {16, "20080105"}}) + ",", ""},
      {"a dividend with a quantity and a price, field 16 blank, a short line", {}, {},
       "ACCT1,IBM,TICKER,,,,,,dividend,20080102,,,100,125.00,45.00" + std::string(21, ',') + "IBM CORP", ""},
      // Short lines with a fee beyond the commission whose figures as written agree by chance: 100 at
      // 1 and 5 make the 105.00 of a price 1,105.00; a quantity 1,240 at 240 leaves 1 at 240.00.
      {"the price, a short line whose figures as written agree", {}, {},
       "ACCT1,IBM,TICKER,,,,,,buy,20080102,,5,100,1,105.00,-110512.50" + std::string(21, ',') + "IBM CORP,memo",
       "1,105.00", {"110,512.50", "100.000", "5.00"}},
      {"the quantity, a short line whose figures as written agree", {}, {},
       "ACCT1,IBM,TICKER,,,,,,buy,20080102,,5,1,240,240.00,-297612.50" + std::string(21, ',') + "IBM CORP,memo",
       "1,240", {"297,612.50", "1,240.000", "5.00"}},
      // Field 16 holds no figure: no amount was pushed on into it, so 1 and 234.50 are two figures.
      {"price 1 and amount 234.50, text in field 16", {trailingHeading}, {},
       buy({{13, "10"}, {14, "1"}, {15, "234.50"}, {16, "NOTE"}}) + ",", ""},
      // A buy without an amount in either reading, field 15 or 16: refused for its amount.
      {"the writer's own shape, no amount", {trailingHeading}, {}, buy({{12, "5"}, {13, "100"}, {14, "240.00"}}) + ",",
       "amount"},
      // Every field quoted: "5","100" are two fields as the file writes them, whatever follows.
      {"fields quoted apart", {trailingHeading, withoutTheComma}, {},
       buy({{12, "\"5\""}, {13, "\"100\""}, {14, "\"15.00\""}, {15, "\"-1505.00\""}, {16, "\"0.00\""}}) + ",", ""},
      {"a short line", {}, {}, shortLine + "-1,234.56", "-1,234.56", {"1,234.56", "", ""}},
      // 36 fields written, the amount split: the fields before its last two show it.
      {"a short line of 37 fields", {}, {}, shortLine + "-1,234.56" + std::string(20, ',') + "IBM CORP,fee",
       "-1,234.56", {"1,234.56", "", ""}},
      {"a short line, the figure quoted", {}, {}, shortLine + "\"-1,234.56\"", ""},
      // Its writer dropped the empty fields after the 16th: commission 5 and quantity 100 are no split.
      {"a short line ending past its figures", {}, {}, "ACCT1,IBM,TICKER,,,,,,buy,20080102,,5,100,,-1500.00,NOTE",
       ""},
      // 14 fields: the line stops before its amount, whatever its last fields join into.
      {"a line of 14 fields", {}, {}, "ACCT1,IBM,TICKER,,,,,,buy,20080102,,5,100,240.00", "amount"},
      {"the layout's 46 fields", {}, {}, typed("transfer", {{12, "5"}, {13, "100"}, {16, "-1505.00"}}), ""},
  };
  const auto readCase = [&](const std::vector<std::string>& before, const std::string& line,
                            const std::vector<std::string>& after) {
    clearGrid();
    StatementRows::BeginStatementFile();
    BrokerCsvReader::BeginBaaFile();
    std::vector<std::string> lines = before;
    lines.push_back(line);
    lines.insert(lines.end(), after.begin(), after.end());
    read(lines);
    EXPECT_TRUE(ui.allAnswered());
    return static_cast<int>(lines.size()) - 1 - (before.empty() ? 0 : 1);  // the rows of the others
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.refused == "amount")
      ui.expectMsgBox("Statement line whose amount cannot be read skipped:\r\n" + c.line +
                          "\r\n\r\nContinue to receive messages?",
                      Yes, kv::mb::YesNoCancel);
    else if (!c.refused.empty())
      ui.expectMsgBox("Statement line skipped: " + c.refused +
                          " may be one figure that its comma split in two, and the line's fields cannot be told "
                          "apart.\r\nPut the figure in double quotes in the statement file and open it again, or "
                          "enter the transaction in the ledger by hand.\r\n" + c.line +
                          "\r\n\r\nContinue to receive messages?",
                      Yes, kv::mb::YesNoCancel);
    const int others = readCase(c.before, c.line, c.after);
    EXPECT_EQ(grid.DataRowCnt(), others + (c.refused.empty() ? 1 : 0));
    if (!c.quoted.amount) continue;
    // The box's advice followed: the figure in double quotes, the line gives the row it writes.
    std::string quoted = c.line;
    quoted.replace(quoted.find(c.refused), c.refused.size(), "\"" + c.refused + "\"");
    SCOPED_TRACE(quoted);
    readCase(c.before, quoted, c.after);
    const int row = static_cast<int>(c.before.size()) > 1 ? 2 : 1;
    ASSERT_EQ(grid.DataRowCnt(), others + 1);
    EXPECT_EQ(grid.GetText(7, row), c.quoted.amount);
    EXPECT_EQ(grid.GetText(9, row), c.quoted.shares);
    EXPECT_EQ(grid.GetText(11, row), c.quoted.commission);
  }
}

TEST(BaaText, AccountAndDate) {
  EXPECT_EQ(BrokerCsvReader::BaaLineAccount("\"ACCT, 1\",x"), "ACCT, 1");
  EXPECT_EQ(BrokerCsvReader::BaaLineAccount(""), "");
  EXPECT_EQ(BrokerCsvReader::YyyymmddToMmddyy("20080102"), "010208");
  EXPECT_EQ(BrokerCsvReader::YyyymmddToMmddyy("2008012"), "2008012");
  // Characters count: seven of eight bytes are no date, and are never cut inside a letter.
  EXPECT_EQ(BrokerCsvReader::YyyymmddToMmddyy("2\xC3\x89" "40102"), "2\xC3\x89" "40102");
  EXPECT_EQ(BrokerCsvReader::YyyymmddToMmddyy("200\xC3\x89" "0102"), "01020\xC3\x89");
}

}  // namespace
