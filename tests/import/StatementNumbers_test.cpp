// Every reader of the bank edition, fed each number shape in each of its numeric fields: a number
// it accepts is the number its cell holds, and a text that is no number refuses its line with the
// line's report. The QIF and OFX readers read files through the load driver, alone and beside a
// line that shows decimal commas or decimal points. The investment readers of the broker edition
// are checked the same way in tests/broker/StatementNumbers_broker_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "import/BrokerCsvReader.h"
#include "import/FixedColumns.h"
#include "import/FixedRecordReader.h"
#include "import/MspwReader.h"
#include "import/NumberShapes.h"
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
         std::string file = "!Type:Bank\r\nD1/5/24\r\nT" + text + "\r\nPShop\r\n^\r\n";
         if (mark != kvtest::FileMark::None)
           file += std::string("D1/6/24\r\nT-") + kvtest::MarkingNumber(mark) + "\r\nPBank\r\n^\r\n";
         kvtest::ReadStatementFile("QIF", "12345", file);
       },
       1},
      {"OFX", Commas::Ofx, {{"amount", col::Amount}},
       [](const std::string&, const std::string& text, kvtest::FileMark mark) {
         kvtest::ReadStatementFile(
             "OFX", "12345",
             "OFXHEADER:100\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>12345</BANKACCTFROM>\r\n"
             "<BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>" + text +
                 "<FITID>1<NAME>Shop</STMTTRN></BANKTRANLIST>\r\n" +
                 (mark == kvtest::FileMark::None
                      ? std::string()
                      : std::string("<LEDGERBAL><BALAMT>") + kvtest::MarkingNumber(mark) +
                            "<DTASOF>20240131</LEDGERBAL>\r\n") +
                 "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n");
       }},
  };
}

class StatementNumbers : public kvtest::NumberShapeTest {
 protected:
  StatementNumbers() { Register::SetBankAccountNumber("12345"); }
};

TEST_P(StatementNumbers, ANumberReadIsTheNumberItsCellHolds) { checkEveryShape(); }

INSTANTIATE_TEST_SUITE_P(Readers, StatementNumbers, ::testing::ValuesIn(readers()), kvtest::ShapeReaderName);

}  // namespace
