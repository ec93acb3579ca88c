// Every reader of the bank edition, fed each number shape in each of its numeric fields: a number
// it accepts is the number its cell holds, and a text that is no number refuses its line with the
// line's report. The QIF and OFX readers read files through the load driver, alone and beside a
// line that shows decimal commas or decimal points. The investment readers of the broker edition
// are checked the same way in tests/broker/StatementNumbers_broker_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/MessageBoxes.h"
#include "import/BrokerCsvReader.h"
#include "import/FixedColumns.h"
#include "import/FixedRecordReader.h"
#include "import/MspwReader.h"
#include "import/NumberShapes.h"
#include "import/QifReader.h"
#include "import/UnpostedFile.h"

namespace {

using kvtest::Commas;
using kvtest::figure;
using kvtest::at;
namespace col = Register::col;

// A text right-aligned in a fixed field.
std::string rightAligned(const std::string& text, std::size_t width) {
  return std::string(width - std::min(width, text.size()), ' ') + text;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::vector<kvtest::ShapeReader> readers() {
  bool stop = false;
  return {
      {"fixed record", Commas::Grouping,
       {{"amount", col::Amount, 12}, {"quantity", col::Shares, 12}, {"commission", col::Commission, 9}},
       [stop](const std::string& what, const std::string& text, kvtest::FileMark) mutable {
         FixedRecordReader::ReadFixedRecordLine(
             at({{1, "ACC00001"}, {10, "DV"}, {13, "011524"}, {20, "cs"}, {23, "  IBM    "},
                 {32, rightAligned(figure(what, text, "amount", "10"), 12)}, {44, " IBM   "},
                 {52, rightAligned(figure(what, text, "quantity", "1"), 12)}, {64, "SCHWAB"},
                 {72, rightAligned(figure(what, text, "commission", "0"), 9)}}),
             stop);
       }},
      {"104-character record", Commas::Grouping,
       {{"amount", col::Amount, 12}, {"quantity", col::Shares, 11}, {"commission", col::Commission, 9}},
       [stop](const std::string& what, const std::string& text, kvtest::FileMark) mutable {
         FixedRecordReader::ReadCs104Line(
             at({{1, "ACC00001"}, {10, "011524"}, {17, "div"}, {21, "mf"}, {24, " VFIAX   "},
                 {34, rightAligned(figure(what, text, "amount", "10"), 12)}, {47, " VFI  "},
                 {54, rightAligned(figure(what, text, "quantity", "1"), 11)},
                 {66, rightAligned(figure(what, text, "commission", "0"), 9)}, {99, "  CS  "}},
                104),
             stop);
       }},
      {"broker CSV", Commas::Grouping,
       {{"amount", col::Amount}, {"quantity", col::Shares}, {"commission", col::Commission}},
       [stop](const std::string& what, const std::string& text, kvtest::FileMark) mutable {
         // Fields 12, 13 and 15 are the commission, the quantity and the amount; 36 the name.
         BrokerCsvReader::ReadBaaLine("ACC1,IBM,TICKER,,,,,,dividend,20240115,20240115," +
                                          quoted(figure(what, text, "commission", "0")) + "," +
                                          quoted(figure(what, text, "quantity", "1")) + ",," +
                                          quoted(figure(what, text, "amount", "10")) + std::string(21, ',') +
                                          "INTL BUSINESS MACH,paid",
                                      stop);
       }},
      {"MSPW", Commas::Grouping, {{"amount", col::Amount}, {"quantity", col::Shares}},
       [stop](const std::string& what, const std::string& text, kvtest::FileMark) mutable {
         MspwReader::ReadMspwLine("Jane Doe (5551234)\tDIVIDEND INCOME\t01/14/2024\t01/16/2024\t" +
                                      figure(what, text, "amount", "10") + "\t" + figure(what, text, "quantity", "1") +
                                      "\tIBM\tINTL BUSINESS MACH\t",
                                  stop);
       }},
      {"unposted file", Commas::Grouping,
       {{"amount", col::Amount}, {"quantity", col::Shares}, {"commission", col::Commission}},
       [](const std::string& what, const std::string& text, kvtest::FileMark) {
         UnpostedFile::AddUnpostedRow("\"12345\",\"DEBIT\",\"01/05/2024\",\"\",\"\",\"\"," +
                                      quoted(figure(what, text, "amount", "10")) + ",\"Shop\"," +
                                      quoted(figure(what, text, "quantity", "1")) + ",\"\"," +
                                      quoted(figure(what, text, "commission", "0")) + ",\"\",\"\",\"\",\"\",\"\"");
       }},
      {"QIF", Commas::Qif, {{"amount", col::Amount}},
       [](const std::string&, const std::string& text, kvtest::FileMark mark) {
         std::string file = "!Type:Bank\r\n";
         if (mark != kvtest::FileMark::None)
           file += std::string("D1/6/24\r\nT-") + kvtest::MarkingNumber(mark) + "\r\nPBank\r\n^\r\n";
         file += "D1/5/24\r\nT" + text + "\r\nPShop\r\n^\r\n";
         kvtest::ReadStatementFile("QIF", "12345", file);
       },
       1},
      {"OFX", Commas::Ofx, {{"amount", col::Amount}},
       [](const std::string&, const std::string& text, kvtest::FileMark mark) {
         // The balance, before the list here, shows the file's mark.
         kvtest::ReadStatementFile(
             "OFX", "12345",
             "OFXHEADER:100\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>12345"
             "</BANKACCTFROM>\r\n" +
                 (mark == kvtest::FileMark::None
                      ? std::string()
                      : std::string("<LEDGERBAL><BALAMT>") + kvtest::MarkingNumber(mark) +
                            "<DTASOF>20240131</LEDGERBAL>\r\n") +
                 "<BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>" + text +
                 "<FITID>1<NAME>Shop</STMTTRN></BANKTRANLIST>\r\n</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n");
       }},
  };
}

class StatementNumbers : public kvtest::NumberShapeTest {
 protected:
  StatementNumbers() { Register::SetBankAccountNumber("12345"); }
};

TEST_P(StatementNumbers, ANumberReadIsTheNumberItsCellHolds) { checkEveryShape(); }

INSTANTIATE_TEST_SUITE_P(Readers, StatementNumbers, ::testing::ValuesIn(readers()), kvtest::ShapeReaderName);

// Files as programs write them: every amount of a file in one style, decimal commas with thousands
// dots ("-1.234,56", "2.500" for 2,500.00) or decimal points with thousands commas, grouped or not,
// round amounts sometimes without their decimals. Each amount read is the amount written, to the
// cent, whatever the records around it show. The generator is seeded: a failure repeats.
struct WrittenAmount {
  std::int64_t cents;
  std::string text;
};

struct AmountWriter {
  bool decimalCommas;
  bool grouped;

  std::string write(std::int64_t cents, bool showDecimals) const {
    const std::int64_t whole = (cents < 0 ? -cents : cents) / 100, part = (cents < 0 ? -cents : cents) % 100;
    std::string digits = std::to_string(whole);
    if (grouped)
      for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), decimalCommas ? "." : ",");
    if (showDecimals) digits += (decimalCommas ? "," : ".") + std::string(part < 10 ? "0" : "") + std::to_string(part);
    return (cents < 0 ? "-" : "") + digits;
  }
};

class GeneratedFiles : public kvtest::RegisterTest {
 protected:
  GeneratedFiles() {
    TransactionCodes::OFXTrnTypeList();
    Register::SetBankAccountNumber("12345");
  }
  ~GeneratedFiles() override { StatementLoader::reset(); }

  // The amounts of one file: up to 12 digits of cents, either sign, some of them round; at least
  // one shows its decimals, as every file that writes cents does somewhere.
  std::vector<WrittenAmount> amounts(const AmountWriter& writer) {
    std::uniform_int_distribution<int> count(1, 8), digits(1, 12), coin(0, 3);
    std::vector<WrittenAmount> written;
    const int n = count(random);
    for (int i = 0; i < n; ++i) {
      std::int64_t cents = 0;
      for (int d = digits(random); d > 0; --d) cents = cents * 10 + std::uniform_int_distribution<int>(0, 9)(random);
      if (coin(random) == 0) cents -= cents % 100;  // a round amount
      if (coin(random) < 2) cents = -cents;
      const bool decimals = i == 0 || cents % 100 != 0 || coin(random) < 2;
      written.push_back({cents, writer.write(cents, decimals)});
    }
    std::shuffle(written.begin(), written.end(), random);
    return written;
  }

  void checkRead(const std::vector<WrittenAmount>& written, const std::string& file) {
    SCOPED_TRACE(file);
    clearGrid();
    StatementRows::BeginStatementFile();
    kvtest::ReadStatementFile(file.starts_with("!") ? "QIF" : "OFX", "12345", file);
    EXPECT_TRUE(ui.allAnswered());
    ASSERT_EQ(grid.DataRowCnt(), static_cast<int>(written.size()));
    for (std::size_t i = 0; i < written.size(); ++i) {
      const std::string cell = grid.GetValue(Register::col::Amount, static_cast<int>(i) + 1);
      EXPECT_EQ(std::llround(std::stod(cell) * 100), written[i].cents) << written[i].text << " read as " << cell;
    }
  }

  std::mt19937 random{20261214};
};

TEST_F(GeneratedFiles, EveryAmountOfAFileIsReadInTheStyleItIsWritten) {
  for (int round = 0; round < 150; ++round) {
    const AmountWriter writer{.decimalCommas = round % 2 == 0, .grouped = round % 3 != 0};
    const std::vector<WrittenAmount> written = amounts(writer);
    std::string qif = "!Type:Bank\r\n", ofx = "OFXHEADER:100\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
                                                 "<BANKACCTFROM><ACCTID>12345</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n";
    for (std::size_t i = 0; i < written.size(); ++i) {
      qif += "D1/5/24\r\nT" + written[i].text + "\r\nPShop " + std::to_string(i) + "\r\n^\r\n";
      ofx += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>" + written[i].text + "<FITID>" + std::to_string(i) +
             "<NAME>Shop</STMTTRN>\r\n";
    }
    ofx += "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
    checkRead(written, qif);
    checkRead(written, ofx);
  }
}

// A figure written on the line after its tag or field letter, or a line broken before its amount,
// through the load driver: every reader refuses the transaction with its line's report, never takes
// the figure as 0, and reads the next transaction. The OFX reader names the transaction (the line
// that holds the figure is no line of it); the QIF reader and a record file's reader name the
// record a line end cut, its lines as written. A blank figure where the tag stands alone is refused
// alike.
class FiguresOnTheNextLine : public kvtest::RegisterTest {
 protected:
  FiguresOnTheNextLine() {
    QifReader::reset();  // its questions speak
    TransactionCodes::OFXTrnTypeList();
    Register::SetBankAccountNumber("12345");
  }
  ~FiguresOnTheNextLine() override { StatementLoader::reset(); }
  // The file read by the load driver for account 12345, named with the extension.
  void readFile(const char* institution, const char* extension, const std::string& text) {
    const std::string path = kv::AppPath() + "/statement" + extension;
    kv::WriteWholeFile(path, text);
    Register::SetBankId(institution);
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(path, "12345", flags);
  }
};

TEST_F(FiguresOnTheNextLine, AreNeverReadAsZero) {
  const std::string ofxHead =
      "OFXHEADER:100\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>12345</BANKACCTFROM>\r\n"
      "<BANKTRANLIST>\r\n<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105";
  const std::string ofxTail = "<FITID>1<NAME>Shop</STMTTRN>\r\n<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240106<TRNAMT>-3.00"
                              "<FITID>2<NAME>Next</STMTTRN>\r\n</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
  const std::string ofxRecord = "Account 12345, Type DEBIT, Name Shop, FITID 1";
  const std::string qifNext = "D1/6/24\r\nT-3.00\r\nPNext\r\n^\r\n";
  const std::string baaCut = "12345,IBM,TICKER,,,,,,fee,20240115";
  const std::string mspwCut = "Jane Doe (12345)\tSALE\t01/14/2024\t01/16/2024";
  const std::string fixedCut = kvtest::at({{1, "12345"}, {10, "BY"}, {13, "011524"}, {20, "cs"}, {23, "  IBM    "}});
  const std::string unpostedCut = "\"12345\",\"DEBIT\",\"01/05/2024\",\"\",\"\",\"\"";
  const struct {
    const char* name;
    const char* institution;
    const char* extension;
    std::string file;
    std::string unknown;  // a question about the line that holds the figure, before the report
    std::string record;   // the line as the report names it
    bool cut = false;     // the report names a record a line end cut
  } cases[] = {
      {"OFX, the tag alone on its line", "OFX", ".ofx", ofxHead + "\r\n<TRNAMT>\r\n-12.50\r\n" + ofxTail, "",
       ofxRecord},
      {"OFX, the tag ending its line", "OFX", ".ofx", ofxHead + "<TRNAMT>\r\n-12.50" + ofxTail, "", ofxRecord},
      {"OFX, blanks after the tag", "OFX", ".ofx", ofxHead + "<TRNAMT> \t\r\n-12.50" + ofxTail, "",
       "Account 12345, Type DEBIT, Amount  \t, Name Shop, FITID 1"},
      {"OFX, an empty element", "OFX", ".ofx", ofxHead + "<TRNAMT></TRNAMT>" + ofxTail, "", ofxRecord},
      {"QIF", "QIF", ".qif", "!Type:Bank\r\nD1/5/24\r\nT\r\n-12.50\r\nPShop\r\n^\r\n" + qifNext, "",
       "D1/5/24\nT\n-12.50\nPShop", true},
      {"QIF, blanks after the letter", "QIF", ".qif", "!Type:Bank\r\nD1/5/24\r\nT  \r\nPShop\r\n^\r\n" + qifNext, "",
       "Date 1/5/24, Amount   , Payee Shop"},
      {"broker CSV", "BAA", ".csv",
       baaCut + "\r\n,,,,-1500" + std::string(31, ',') + "\r\n12345,IBM,TICKER,,,,,,fee,20240116,,,,,-3\r\n", "",
       baaCut + "\n,,,,-1500" + std::string(31, ','), true},
      {"MSPW", "MSPW", ".txt",
       mspwCut + "\r\n500\t10\tIBM\tINTL BUSINESS MACH\t\r\nJane Doe (12345)\tSALE\t01/14/2024\t01/16/2024\t3\t1"
                 "\tIBM\tINTL BUSINESS MACH\t\r\n",
       "", mspwCut + "\n500\t10\tIBM\tINTL BUSINESS MACH\t", true},
      {"fixed record", "BS", ".txt",
       fixedCut + "\r\n   -1500.00\r\n" + kvtest::at({{1, "12345"}, {10, "BY"}, {13, "011624"}, {32, "      -3.00"}}) +
           "\r\n",
       "", fixedCut + "\n   -1500.00", true},
      {"unposted file", "OFX", ".unp",
       unpostedCut + "\r\n\"-12.50\",\"Shop\"\r\n\"12345\",\"DEBIT\",\"01/06/2024\",\"\",\"\",\"\",\"-3.00\"\r\n", "",
       unpostedCut + "\n\"-12.50\",\"Shop\"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearGrid();
    if (!c.unknown.empty()) ui.expectMsgBox(c.unknown, kv::mb::Yes);
    ui.expectMsgBox(std::string(c.cut ? "Statement line broken by a line end skipped:\r\n"
                                      : "Statement line whose amount cannot be read skipped:\r\n") +
                        c.record + "\r\n\r\nContinue to receive messages?",
                    kv::mb::Yes, kv::mb::YesNoCancel);
    readFile(c.institution, c.extension, c.file);
    EXPECT_TRUE(ui.allAnswered());
    ASSERT_EQ(grid.DataRowCnt(), 1);  // the next transaction
    EXPECT_EQ(std::fabs(std::stod(grid.GetValue(col::Amount, 1))), 3.0);
  }
}

// The lines of each reader's files tried below, each followed by a line that reads (an amount of
// 3.00), through the load driver; the account is 12345.
namespace lines {
const std::string ofxHead =
    "OFXHEADER:100\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>12345</BANKACCTFROM>\r\n"
    "<BANKTRANLIST>\r\n";
const std::string ofxNext = "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240106<TRNAMT>-3.00<FITID>2<NAME>Next</STMTTRN>\r\n"
                            "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
std::string ofx(const std::string& transaction) { return ofxHead + transaction + "\r\n" + ofxNext; }
std::string qif(const std::string& record) { return "!Type:Bank\r\n" + record + "D1/6/24\r\nT-3.00\r\nPNext\r\n^\r\n"; }
std::string baa(const std::string& line) { return line + "\r\n12345,IBM,TICKER,,,,,,fee,20240116,,,,,-3\r\n"; }
std::string mspw(const std::string& line) {
  return line + "\r\nJane Doe (12345)\tSALE\t01/14/2024\t01/16/2024\t3\t1\tIBM\tINTL BUSINESS MACH\t\r\n";
}
std::string fixed(const std::string& record) {
  return record + "\r\n" + kvtest::at({{1, "12345"}, {10, "BY"}, {13, "011624"}, {32, "      -3.00"}}) + "\r\n";
}
std::string cs104(const std::string& record) {
  return record + "\r\n" + kvtest::at({{1, "12345"}, {10, "011624"}, {17, "wdl"}, {34, "       -3.00"}}, 104) + "\r\n";
}
std::string unposted(const std::string& line) {
  return line + "\r\n\"12345\",\"DEBIT\",\"01/06/2024\",\"\",\"\",\"\",\"-3.00\"\r\n";
}
}  // namespace lines

// One line tried in a file of its reader: refused with its report (the field `what` named, the
// line as the report names it), or read, its amount cell then `shown`. Either way the next line
// is read.
struct TriedLine {
  const char* name;
  const char* institution;
  const char* extension;
  std::string file;
  const char* what;    // the report's field; nullptr when the line is read
  std::string record;  // as the report names the line
  const char* shown = "";
};

class TriedLines : public FiguresOnTheNextLine {
 protected:
  void check(const std::vector<TriedLine>& cases) {
    for (const TriedLine& c : cases) {
      SCOPED_TRACE(c.name);
      clearGrid();
      if (c.what)
        ui.expectMsgBox("Statement line whose " + std::string(c.what) + " cannot be read skipped:\r\n" + c.record +
                            "\r\n\r\nContinue to receive messages?",
                        kv::mb::Yes, kv::mb::YesNoCancel);
      readFile(c.institution, c.extension, c.file);
      EXPECT_TRUE(ui.allAnswered());
      ASSERT_EQ(grid.DataRowCnt(), c.what ? 1 : 2);
      EXPECT_EQ(std::fabs(std::stod(grid.GetValue(col::Amount, grid.DataRowCnt()))), 3.0);
      if (!c.what) {
        EXPECT_EQ(grid.GetText(col::Amount, 1), c.shown);
      }
    }
  }
};

// A line without the amount its kind must write (no such tag, line or figure at all) is refused as
// an empty one is, never read as 0.00. A line whose kind moves shares without money (a transfer of
// shares, a split) needs none: its amount is 0.00.
TEST_F(TriedLines, AnAmountLeftOutIsToldNeverReadAsZero) {
  const std::string baaFee = "12345,IBM,TICKER,,,,,,fee,20240115,,,,,";
  const std::string mspwDeposit = "Jane Doe (12345)\tDEPOSIT\t01/14/2024\t01/16/2024\t\t\t\t\t";
  const std::string cs104Interest = kvtest::at({{1, "12345"}, {10, "011524"}, {17, "int"}, {21, "mf"}}, 104);
  const std::string unpostedNoAmount = "\"12345\",\"DEBIT\",\"01/05/2024\",\"\",\"\",\"\",\"\",\"Shop\"";
  // A cash withdrawal's code stands where the broker edition files its uncoded lines: it moves money.
  const std::string unpostedCash = "\"12345\",\"CASH\",\"01/05/2024\",\"\",\"\",\"\",\"\",\"ATM\"";
  // A broker's codes, which this edition's list does not hold, move money or not as they do there:
  // a buy and a dividend their amount, a transfer of shares and an uncoded line none.
  const std::string fixedBuy =
      kvtest::at({{1, "12345"}, {10, "by"}, {13, "011524"}, {20, "cs"}, {23, "ACME"}, {44, "ACME"}, {52, "          10"}});
  const std::string fixedDividend = kvtest::at({{1, "12345"}, {10, "dv"}, {13, "011524"}, {20, "cs"}, {23, "ACME"}, {44, "ACME"}});
  const std::string unpostedBuy = "\"12345\",\"by\",\"01/05/2024\",\"cs\",\"ACME\",\"\",\"\",\"ACME\",\"10.000\"";
  check({
      {"OFX without <TRNAMT>", "OFX", ".ofx",
       lines::ofx("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<FITID>1<NAME>Shop</STMTTRN>"), "amount",
       "Account 12345, Type DEBIT, Name Shop, FITID 1"},
      {"QIF without its T line", "QIF", ".qif", lines::qif("D1/5/24\r\nPShop\r\n^\r\n"), "amount",
       "Date 1/5/24, Payee Shop"},
      {"broker CSV, an empty amount", "BAA", ".csv", lines::baa(baaFee), "amount", baaFee},
      {"broker CSV, a transfer of shares", "BAA", ".csv",
       lines::baa("12345,IBM,TICKER,,,,,,transfer,20240115,,,100,,"), nullptr, "", "0.00"},
      {"broker CSV, a split", "BAA", ".csv", lines::baa("12345,IBM,TICKER,,,,,,split,20240115,,,100,,"), nullptr,
       "", "0.00"},
      {"MSPW, an empty amount", "MSPW", ".txt", lines::mspw(mspwDeposit), "amount", mspwDeposit},
      {"MSPW, a stock split", "MSPW", ".txt",
       lines::mspw("Jane Doe (12345)\tSTOCK SPLIT\t01/14/2024\t01/16/2024\t\t100\tIBM\tINTL BUSINESS MACH\t"),
       nullptr, "", "0.00"},
      {"104-character record, a blank amount", "CS", ".txt", lines::cs104(cs104Interest), "amount", cs104Interest},
      {"unposted file, an empty amount", "OFX", ".unp", lines::unposted(unpostedNoAmount), "amount",
       unpostedNoAmount},
      {"unposted file, a cash withdrawal's empty amount", "OFX", ".unp", lines::unposted(unpostedCash), "amount",
       unpostedCash},
      {"fixed record, a buy's blank amount", "BS", ".txt", lines::fixed(fixedBuy), "amount", fixedBuy},
      {"fixed record, a dividend's blank amount", "BS", ".txt", lines::fixed(fixedDividend), "amount", fixedDividend},
      {"fixed record, a transfer of shares", "BS", ".txt",
       lines::fixed(kvtest::at({{1, "12345"}, {10, "li"}, {13, "011524"}, {20, "cs"}, {23, "ACME"}, {44, "ACME"},
                                {52, "          10"}})),
       nullptr, "", "0.00"},
      {"unposted file, a broker's buy saved with an empty amount", "OFX", ".unp", lines::unposted(unpostedBuy),
       "amount", unpostedBuy},
      {"unposted file, a broker's uncoded line", "OFX", ".unp",
       lines::unposted("\"12345\",\"xx\",\"01/05/2024\",\"cs\",\"ACME\",\"\",\"\",\"ACME\""), nullptr, "", "0.00"},
  });
}

// A date that is no day (20260431 as each file writes it), the line's date or its other date, is
// told by its line as a figure that does not read is, and the line adds no row: the register, the
// summary and posting would stop on it.
TEST_F(TriedLines, ADateThatIsNoDayIsToldByItsLine) {
  const std::string baaDate = "12345,IBM,TICKER,,,,,,fee,20260431,,,,,-12.50";
  const std::string baaSecond = "12345,IBM,TICKER,,,,,,fee,20240115,20260431,,,,-12.50";
  const std::string mspwDate = "Jane Doe (12345)\tDEPOSIT\t01/14/2024\t04/31/2026\t12.50\t\t\t\t";
  const std::string mspwSecond = "Jane Doe (12345)\tDEPOSIT\t04/31/2026\t01/16/2024\t12.50\t\t\t\t";
  const std::string fixedDate = kvtest::at({{1, "12345"}, {10, "BY"}, {13, "043126"}, {32, "     -12.50"}});
  const std::string fixedSecond =
      kvtest::at({{1, "12345"}, {10, "BY"}, {13, "011524"}, {32, "     -12.50"}, {81, " 043126 X"}});
  const std::string cs104Date = kvtest::at({{1, "12345"}, {10, "043126"}, {17, "int"}, {34, "       12.50"}}, 104);
  const std::string unpostedDate = "\"12345\",\"DEBIT\",\"04/31/2026\",\"\",\"\",\"\",\"-12.50\"";
  const std::string unpostedSecond =
      "\"12345\",\"DEBIT\",\"01/05/2024\",\"\",\"\",\"\",\"-12.50\",\"\",\"\",\"\",\"\",\"04/31/2026\"";
  check({
      {"OFX", "OFX", ".ofx",
       lines::ofx("<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260431<TRNAMT>-12.50<FITID>1<NAME>Shop</STMTTRN>"), "date",
       "Account 12345, Type DEBIT, Amount -12.50, Name Shop, FITID 1"},
      {"QIF", "QIF", ".qif", lines::qif("D4/31/26\r\nT-12.50\r\nPShop\r\n^\r\n"), "date",
       "Date 4/31/26, Amount -12.50, Payee Shop"},
      {"broker CSV", "BAA", ".csv", lines::baa(baaDate), "date", baaDate},
      {"broker CSV, its second date", "BAA", ".csv", lines::baa(baaSecond), "date", baaSecond},
      {"MSPW", "MSPW", ".txt", lines::mspw(mspwDate), "date", mspwDate},
      {"MSPW, its trade date", "MSPW", ".txt", lines::mspw(mspwSecond), "date", mspwSecond},
      {"fixed record", "BS", ".txt", lines::fixed(fixedDate), "date", fixedDate},
      {"fixed record, its settlement date", "BS", ".txt", lines::fixed(fixedSecond), "date", fixedSecond},
      {"104-character record", "CS", ".txt", lines::cs104(cs104Date), "date", cs104Date},
      {"unposted file", "OFX", ".unp", lines::unposted(unpostedDate), "date", unpostedDate},
      {"unposted file, its second date", "OFX", ".unp", lines::unposted(unpostedSecond), "date", unpostedSecond},
  });
}

// A record cut inside its amount by a line end (an LF, a CR LF or a CR alike): the load driver hands
// it on whole and its reader refuses it whole, with one report naming the record as the file writes
// it, its lines one a line, never reading the first half's cut figure (-1,234.00 for -1,234.56) or
// the second half as a record of its own. The next record is read.
TEST_F(TriedLines, ARecordALineEndCutInsideItsAmountIsRefusedWhole) {
  const std::string fixed =
      kvtest::at({{1, "12345"}, {10, "BY"}, {13, "011524"}, {20, "cs"}, {23, "  IBM    "}, {32, "   -1234.56"},
                  {44, " IBM   "}, {52, "      10.000"}});
  const std::string baa = "12345,IBM,TICKER,,,,,,buy,20240115,,,10,,-24005.00,,,,,,,,,,,,,,,,,,,,,IBM CORP,memo";
  const std::string mspw = "Jane Doe (12345)\tPURCHASE\t01/14/2024\t01/16/2024\t-1234.56\t10\tIBM\tINTL BUSINESS MACH\t";
  const auto cutAt = [](const std::string& record, const std::string& figure, const char* end) {
    const std::size_t cut = record.find(figure) + figure.size() - 3;
    return record.substr(0, cut) + end + record.substr(cut);
  };
  const struct {
    const char* name;
    const char* institution;
    std::string record, figure;
    std::string (*file)(const std::string&);
  } cases[] = {
      {"fixed record", "BS", fixed, "-1234.56", lines::fixed},
      {"broker CSV", "BAA", baa, "-24005.00", lines::baa},
      {"MSPW", "MSPW", mspw, "-1234.56", lines::mspw},
  };
  for (const auto& c : cases) {
    for (const char* end : {"\n", "\r\n", "\r"}) {
      SCOPED_TRACE(std::string(c.name) + (end[0] == '\n' ? ", LF" : end[1] ? ", CR LF" : ", CR"));
      clearGrid();
      ui.expectMsgBox("Statement line broken by a line end skipped:\r\n" + cutAt(c.record, c.figure, "\n") +
                          "\r\n\r\nContinue to receive messages?",
                      kv::mb::Yes, kv::mb::YesNoCancel);
      kvtest::ReadStatementFile(c.institution, "12345", c.file(cutAt(c.record, c.figure, end)));
      EXPECT_TRUE(ui.allAnswered());
      ASSERT_EQ(grid.DataRowCnt(), 1);
      EXPECT_EQ(std::fabs(std::stod(grid.GetValue(col::Amount, 1))), 3.0);
    }
  }
  // Records an editor ended with LFs alone in a file of CR LF lines are records each, all read.
  clearGrid();
  std::string run = fixed;
  for (int i = 0; i < 300; ++i) run += "\n" + fixed;
  kvtest::ReadStatementFile("BS", "12345", lines::fixed(run));
  EXPECT_EQ(grid.DataRowCnt(), 302);
  // A quoted memo of 40 lines makes one record of them, told once as much of it as a box shows (30
  // lines) and the count of the lines it leaves out; the line after it is read.
  clearGrid();
  std::string memo = "12345,IBM,TICKER,,,,,,buy,20240115,,,10,,-24005.00" + std::string(21, ',') + "IBM CORP,\"line 1";
  for (int i = 2; i <= 40; ++i) memo += "\nline " + std::to_string(i);
  memo += "\"";
  ui.expectMsgBox("Statement line broken by a line end skipped:\r\n" + MessageBoxes::ShortForBox(memo) +
                      "\r\n10 more lines of it are not shown.\r\n\r\nContinue to receive messages?",
                  kv::mb::Yes, kv::mb::YesNoCancel);
  kvtest::ReadStatementFile("BAA", "12345", lines::baa(memo));
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_EQ(grid.DataRowCnt(), 1);
}

// Each record ends where its own format says it is whole, whatever line ends the file mixes: a file
// of LF lines whose first line alone, or last line alone, ends with CR LF reads every record, in a
// few lines and past the first 64 KB; a record a line end cuts (a lone LF inside CR LF records, a CR
// inside a quoted CSV name) is refused whole there too, the others read.
TEST_F(TriedLines, EachRecordEndsWhereItsOwnFormatSaysItIsWhole) {
  const struct {
    const char* name;
    const char* institution;
    std::string first;             // a heading, or the first record
    std::string (*record)(int i);  // record i, its amount i.00
  } readers[] = {
      {"broker CSV", "BAA", "ACCOUNT_IDENTIFIER" + std::string(45, ','),
       [](int i) {
         return "12345,IBM,TICKER,,,,,,fee,20240115,,,,,-" + std::to_string(i) + ".00" + std::string(21, ',') +
                "\"IBM CORP\",memo";
       }},
      {"MSPW", "MSPW", "",
       [](int i) { return "Jane Doe (12345)\tDEPOSIT\t01/14/2024\t01/16/2024\t" + std::to_string(i) + ".00\t\t\t\t"; }},
      {"fixed record", "BS", "",
       [](int i) {
         return kvtest::at({{1, "12345"}, {10, "DV"}, {13, "011624"}, {32, rightAligned(std::to_string(i) + ".00", 12)}});
       }},
  };
  // The lines of a file and the line end after each: records 1 to n after the first line.
  const auto file = [](const std::string& first, const std::vector<std::string>& lines,
                       const std::function<const char*(std::size_t)>& end) {
    std::string text = first.empty() ? "" : first + end(0);
    for (std::size_t i = 0; i < lines.size(); ++i) text += lines[i] + end(i + 1);
    return text;
  };
  for (const auto& reader : readers) {
    for (const int count : {3, 2001}) {
      std::vector<std::string> lines;
      for (int i = 1; i <= count; ++i) lines.push_back(reader.record(i));
      const std::size_t last = lines.size();
      // `broken`: the records refused (their lines joined by LFs), by their number from 1.
      const auto tried = [&](const char* shape, const std::string& text, const std::map<int, std::string>& broken) {
        SCOPED_TRACE(std::string(reader.name) + ", " + shape + ", " + std::to_string(count) + " records");
        clearGrid();
        for (const auto& [i, record] : broken)
          ui.expectMsgBox("Statement line broken by a line end skipped:\r\n" + record +
                              "\r\n\r\nContinue to receive messages?",
                          kv::mb::Yes, kv::mb::YesNoCancel);
        readFile(reader.institution, ".txt", text);
        EXPECT_TRUE(ui.allAnswered());
        ASSERT_EQ(grid.DataRowCnt(), count - static_cast<int>(broken.size()));
        int lastRead = count;
        while (broken.count(lastRead)) --lastRead;
        EXPECT_EQ(std::fabs(std::stod(grid.GetValue(col::Amount, grid.DataRowCnt()))), lastRead);
      };
      tried("LF lines, the first alone ending with CR LF",
            file(reader.first, lines, [](std::size_t i) { return i == 0 ? "\r\n" : "\n"; }), {});
      tried("LF lines, the last alone ending with CR LF",
            file(reader.first, lines, [last](std::size_t i) { return i == last ? "\r\n" : "\n"; }), {});
      if (reader.name == std::string("broker CSV")) {
        std::vector<std::string> named = lines;
        named[1].replace(named[1].find("IBM CORP"), 8, "IBM\rCORP");
        const std::string namedRecord = std::string(named[1]).replace(named[1].find('\r'), 1, "\n");
        tried("LF lines, a name holding a CR", file(reader.first, named, [](std::size_t) { return "\n"; }),
              {{2, namedRecord}});
        tried("LF lines, the heading ending with CR LF, a name holding a CR",
              file(reader.first, named, [](std::size_t i) { return i == 0 ? "\r\n" : "\n"; }), {{2, namedRecord}});
        std::vector<std::string> memos = lines;
        std::map<int, std::string> memoRecords;
        for (const std::size_t i : {std::size_t{0}, last - 1}) {
          memos[i].replace(memos[i].find("IBM CORP"), 8, "IBM\rCORP\rINC");
          std::string record = memos[i];
          std::replace(record.begin(), record.end(), '\r', '\n');
          memoRecords[static_cast<int>(i) + 1] = record;
        }
        tried("LF lines, two names holding lines ended by CRs",
              file(reader.first, memos, [](std::size_t) { return "\n"; }), memoRecords);
      }
      const std::size_t first = reader.first.empty() ? 1 : 0;  // the first line's end
      tried("LF lines, the first and the last alone ending with CR LF",
            file(reader.first, lines, [first, last](std::size_t i) { return i == first || i == last ? "\r\n" : "\n"; }),
            {});
      std::vector<std::string> cut = lines;
      cut[1].insert(cut[1].find(".00") - 1, "\n");
      tried("CR LF lines, one broken by a lone LF", file(reader.first, cut, [](std::size_t) { return "\r\n"; }),
            {{2, cut[1]}});
    }
  }
}

}  // namespace
