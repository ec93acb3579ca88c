// Every reader of the bank edition, fed each number shape in each of its numeric fields: a number
// it accepts is the number its cell holds, and a text that is no number refuses its line with the
// line's report. The QIF and OFX readers read files through the load driver, alone and beside a
// line that shows decimal commas or decimal points. The investment readers of the broker edition
// are checked the same way in tests/broker/StatementNumbers_broker_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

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
// through the load driver: every reader refuses the transaction with its line's report (the next
// line, which holds the figure, is no line of the transaction: another account's, or an unknown
// QIF field), never takes the figure as 0, and reads the next transaction. A blank figure where the
// tag stands alone is refused alike.
class FiguresOnTheNextLine : public kvtest::RegisterTest {
 protected:
  FiguresOnTheNextLine() {
    QifReader::reset();  // its questions speak
    TransactionCodes::OFXTrnTypeList();
    Register::SetBankAccountNumber("12345");
  }
  ~FiguresOnTheNextLine() override { StatementLoader::reset(); }
};

TEST_F(FiguresOnTheNextLine, AreNeverReadAsZero) {
  const std::string ofxHead =
      "OFXHEADER:100\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>12345</BANKACCTFROM>\r\n"
      "<BANKTRANLIST>\r\n<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105";
  const std::string ofxTail = "<FITID>1<NAME>Shop</STMTTRN>\r\n<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240106<TRNAMT>-3.00"
                              "<FITID>2<NAME>Next</STMTTRN>\r\n</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
  const std::string ofxRecord = "Account 12345, Type DEBIT, Name Shop, FITID 1";
  const std::string qifNext = "D1/6/24\r\nT-3.00\r\nPNext\r\n^\r\n";
  const std::string qifUnknown =
      "-12.50\r\n\r\nIndefined QIF tag: -\r\nwith value:\r\n12.50\r\n\r\nContinue to receive messages?";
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
  } cases[] = {
      {"OFX, the tag alone on its line", "OFX", ".ofx", ofxHead + "\r\n<TRNAMT>\r\n-12.50\r\n" + ofxTail, "",
       ofxRecord},
      {"OFX, the tag ending its line", "OFX", ".ofx", ofxHead + "<TRNAMT>\r\n-12.50" + ofxTail, "", ofxRecord},
      {"OFX, blanks after the tag", "OFX", ".ofx", ofxHead + "<TRNAMT> \t\r\n-12.50" + ofxTail, "",
       "Account 12345, Type DEBIT, Amount  \t, Name Shop, FITID 1"},
      {"OFX, an empty element", "OFX", ".ofx", ofxHead + "<TRNAMT></TRNAMT>" + ofxTail, "", ofxRecord},
      {"QIF", "QIF", ".qif", "!Type:Bank\r\nD1/5/24\r\nT\r\n-12.50\r\nPShop\r\n^\r\n" + qifNext, qifUnknown,
       "Date 1/5/24, Payee Shop"},
      {"QIF, blanks after the letter", "QIF", ".qif", "!Type:Bank\r\nD1/5/24\r\nT  \r\nPShop\r\n^\r\n" + qifNext, "",
       "Date 1/5/24, Amount   , Payee Shop"},
      {"broker CSV", "BAA", ".csv",
       baaCut + "\r\n,,,,-1500" + std::string(31, ',') + "\r\n12345,IBM,TICKER,,,,,,fee,20240116,,,,,-3\r\n", "",
       baaCut},
      {"MSPW", "MSPW", ".txt",
       mspwCut + "\r\n500\t10\tIBM\tINTL BUSINESS MACH\t\r\nJane Doe (12345)\tSALE\t01/14/2024\t01/16/2024\t3\t1"
                 "\tIBM\tINTL BUSINESS MACH\t\r\n",
       "", mspwCut},
      {"fixed record", "BS", ".txt",
       fixedCut + "\r\n   -1500.00\r\n" + kvtest::at({{1, "12345"}, {10, "BY"}, {13, "011624"}, {32, "      -3.00"}}) +
           "\r\n",
       "", fixedCut},
      {"unposted file", "OFX", ".unp",
       unpostedCut + "\r\n\"-12.50\",\"Shop\"\r\n\"12345\",\"DEBIT\",\"01/06/2024\",\"\",\"\",\"\",\"-3.00\"\r\n", "",
       unpostedCut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearGrid();
    if (!c.unknown.empty()) ui.expectMsgBox(c.unknown, kv::mb::Yes);
    ui.expectMsgBox("Statement line whose amount cannot be read skipped:\r\n" + c.record +
                        "\r\n\r\nContinue to receive messages?",
                    kv::mb::Yes, kv::mb::YesNoCancel);
    const std::string path = kv::AppPath() + "/statement" + c.extension;
    kv::WriteWholeFile(path, c.file);
    Register::SetBankId(c.institution);
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(path, "12345", flags);
    EXPECT_TRUE(ui.allAnswered());
    ASSERT_EQ(grid.DataRowCnt(), 1);  // the next transaction
    EXPECT_EQ(std::fabs(std::stod(grid.GetValue(col::Amount, 1))), 3.0);
  }
}

}  // namespace
