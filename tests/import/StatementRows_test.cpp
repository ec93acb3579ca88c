// The texts a statement line gives for names, symbols and memos (check number or ticker, name,
// comment), as every reader writes them into the register row: a control character there (a tab,
// a line break, U+0085, U+2028) is a blank, so the row is read whole and what the user sees is
// what becomes a security name, a symbol or a memo.
#include "import/StatementRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "import/BrokerCsvReader.h"
#include "import/OfxBankStatements.h"
#include "import/QifReader.h"
#include "import/RegisterFixture.h"
#include "import/StatementAccountIds.h"
#include "import/UnpostedFile.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Text.h"

namespace {

namespace col = Register::col;

struct TextCase {
  const char* name;
  std::function<void()> read;  // reads one line of the reader's format into the register
  const char* checkNo;
  const char* name_;
  const char* comment;
  friend std::ostream& operator<<(std::ostream& os, const TextCase& c) { return os << c.name; }
};

class StatementTexts : public kvtest::RegisterTest {
 protected:
  StatementTexts() {
    TransactionCodes::OFXTrnTypeList();
    Register::SetBankAccountNumber("12345");
  }
};

void readOfx(const std::string& transaction) {
  const std::string file = "OFXHEADER:100\r\n<OFX>\r\n<BANKACCTFROM>\r\n<ACCTID>12345\r\n</BANKACCTFROM>\r\n"
                           "<BANKTRANLIST>\r\n<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>20240105\r\n"
                           "<TRNAMT>-40\r\n" + transaction + "</STMTTRN>\r\n</BANKTRANLIST>\r\n</OFX>\r\n";
  OfxBankStatements::BeginOfxBankFile(StatementAccountIds::AccountIdsOf("12345"));
  bool stop = false, found = false;
  for (const std::string& line : kv::SplitLines(file)) OfxBankStatements::ReadOfxBankLine(line, stop, found);
  OfxBankStatements::EndOfxBankFile(found);
}

void readQif(const std::string& record) {
  QifReader::QifFile file;
  bool stop = false;
  for (const std::string& line : kv::SplitLines("!Type:Bank\r\nD1/5/24\r\nT-40\r\n" + record + "^\r\n"))
    QifReader::ReadQifLine(line, stop, file);
  QifReader::EndQifFile(file);
}

TEST_F(StatementTexts, ControlCharactersOfNamesAndMemosAreBlanks) {
  const TextCase cases[] = {
      {"OFX name and memo", [] { readOfx("<CHECKNUM>1004\r\n<NAME>ACME&#9;CORP\r\n<MEMO>first&#10;second\r\n"); },
       "1004", "ACME CORP", "first second"},
      {"OFX name ending its line with a tab", [] { readOfx("<NAME>ACME\tCORP\t\r\n"); }, "", "ACME CORP ", ""},
      {"QIF payee and memo", [] { readQif("N1004\r\nPACME\tCORP\r\nMfirst\xC2\x85second\r\n"); }, "1004",
       "ACME CORP", "first second"},
      {"unposted file", [] {
         UnpostedFile::AddUnpostedRow("\"12345\",\"DEBIT\",\"01/05/2024\",\"\",\"10\t04\",\"\",\"-40.00\","
                                      "\"ACME\tCORP\",\"\",\"\",\"\",\"\",\"\",\"first\xE2\x80\xA8second\"");
       },
       "10 04", "ACME CORP", "first second"},
      {"broker CSV ticker and name", [] {
         bool stop = false;
         BrokerCsvReader::ReadBaaLine("12345,\"AC\tME\",TICKER,,,,,,dividend,20240105,20240105,0,0,,10" +
                                          std::string(21, ',') + "\"ACME\tCORP\",\"paid\tin full\"",
                                      stop);
       },
       "AC ME", "ACME CORP", "paid in full"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    clearGrid();
    c.read();
    ASSERT_EQ(grid.DataRowCnt(), 1);
    EXPECT_EQ(grid.GetText(col::CheckNo, 1), c.checkNo);
    EXPECT_EQ(grid.GetText(col::Name, 1), c.name_);
    EXPECT_EQ(grid.GetText(col::Comment, 1), c.comment);
  }
}

}  // namespace
