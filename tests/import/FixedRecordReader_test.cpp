#include "import/FixedRecordReader.h"

#include <gtest/gtest.h>

#include <utility>

#include "import/RegisterFixture.h"
#include "platform/runtime/Text.h"

namespace {

using Row = std::vector<std::string>;
using kv::mb::OK, kv::mb::Yes;

// A line with each text at its 1-based position, blanks between.
std::string line(std::initializer_list<std::pair<std::size_t, std::string>> fields) {
  std::string text;
  for (const auto& [at, value] : fields) {
    if (text.size() < at - 1) text.resize(at - 1, ' ');
    text.replace(at - 1, value.size(), value);
  }
  return text;
}

// A fixed record of account ACC00001 with every field filled; `tail` goes from position 81 on.
std::string record(const std::string& date, const std::string& tail, const std::string& account = "ACC00001") {
  return line({{1, account}, {10, "BY"}, {13, date}, {20, "cs"}, {23, "  IBM    "}, {32, "   -1500.00"},
               {44, " IBM   "}, {52, "      10.000"}, {64, "SCHWAB"}, {72, "    9.95"}, {81, tail}});
}

class FixedRecord : public kvtest::RegisterTest {
 protected:
  FixedRecord() { TransactionCodes::OFXTrnTypeList(); }
  void read(const std::vector<std::string>& lines) {
    bool stop = false;
    for (const auto& l : lines) FixedRecordReader::ReadFixedRecordLine(l, stop);
    EXPECT_FALSE(stop);
  }
  void read104(const std::vector<std::string>& lines) {
    bool stop = false;
    for (const auto& l : lines) FixedRecordReader::ReadCs104Line(l, stop);
    EXPECT_FALSE(stop);
  }
};

TEST_F(FixedRecord, ARecordFillsItsColumns) {
  read({record("011524", " 011824 X")});
  EXPECT_EQ(rows(), (std::vector<Row>{{"ACC00001", "by", "01/18/2024", "cs", "IBM", "", "-1,500.00", "IBM",
                                       "10.000", "SCHWAB ", "9.95", "01/15/2024", "X", ""}}));
}

// The settlement date at 82-87 needs a blank before it and one after it, unless the line ends
// there; otherwise (or when it is blank) the record's own date is column 3.
TEST_F(FixedRecord, TheSecondDateRule) {
  const struct {
    const char* name;
    std::string tail;
    const char* date;
  } cases[] = {
      {"between blanks", " 011824 X", "01/18/2024"},
      {"line of 87 characters", " 011824", "01/18/2024"},
      {"no blank after it", " 011824XX", "01/15/2024"},
      {"no blank before it", "x011824 X", "01/15/2024"},
      {"blank second date", "        X", "01/15/2024"},
      {"line ending before it", "", "01/15/2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearGrid();
    read({record("011524", c.tail)});
    EXPECT_EQ(grid.GetText(3, 1), c.date);
    EXPECT_EQ(grid.GetText(12, 1), "01/15/2024");
  }
}

TEST_F(FixedRecord, CommentLinesJoinTheRecordOfTheirAccount) {
  read({record("011524", ""),
        line({{1, "ACC00001"}, {10, "xc"}, {13, "011524"}, {20, "  bought at open  "}}),
        line({{1, "ACC00001"}, {10, "xc"}, {13, "011524"}, {20, "this is a reorg  trailer"}}),
        line({{1, "ACC00001"}, {10, "xc"}, {13, "011524"}, {20, "again"}}),
        line({{1, "ACC00002"}, {10, "xc"}, {13, "011624"}, {20, "other account"}}),
        line({{1, "ACC00002"}, {10, "; "}, {13, "011624"}, {20, "more"}})});
  ASSERT_EQ(grid.DataRowCnt(), 2);
  // The trailer adds nothing but its joining blank.
  EXPECT_EQ(grid.GetText(14, 1), "bought at open  again");
  EXPECT_EQ(imported(2), (Row{"ACC00002", "xc", "01/16/2024", "", "", "", "", "", "", "", "", "", "",
                              "other account more"}));
}

TEST_F(FixedRecord, ARecordWithoutADateIsReportedAndTheReadingGoesOn) {
  ui.expectMsgBox("Statement line without a date skipped:\r\nACC00001 BY\r\n\r\nContinue to receive messages?", Yes);
  ui.expectMsgBox("Statement line without a date skipped:\r\nACC00001 BY        \r\n\r\nContinue to receive "
                  "messages?",
                  Yes);
  read({"ACC00001 BY", "", "   ", "ACC00001 BY        ", record("011524", "")});
  EXPECT_EQ(grid.DataRowCnt(), 1);
}

// The load driver hands on a record a line end cut (here inside its amount, -1500.00 cut after
// -15) whole, its lines joined by an LF. It is refused whole with its report, never read as its
// first half with the figure cut; the next record is read.
TEST_F(FixedRecord, ARecordALineEndCutIsRefusedWhole) {
  const std::string whole = record("011524", "");
  const std::string broken = whole.substr(0, 37) + "\n" + whole.substr(37);
  ui.expectMsgBox("Statement line broken by a line end skipped:\r\n" + broken + "\r\n\r\nContinue to receive messages?",
                  Yes);
  read({broken, record("011624", "", "ACC00002")});
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(1, 1), "ACC00002");
  EXPECT_EQ(grid.GetText(7, 1), "-1,500.00");
}

// A 104-character record; the second amount at 87-97.
std::string record104(const std::string& word, const std::string& second) {
  std::string text = line({{1, "ACC00001"}, {10, "011524"}, {17, word}, {21, "mf"}, {24, " VFIAX   "},
                           {34, "     2500.00"}, {47, " VFI  "}, {54, "     12.345"}, {66, "     0.00"},
                           {87, second}, {99, "  CS  "}});
  EXPECT_EQ(text.size(), 104u);
  return text;
}

TEST_F(FixedRecord, A104CharacterRecordAndItsSecondAmount) {
  read104({record104("BUY", "       0.00"), record104("int", "       5.00")});
  EXPECT_EQ(rows(), (std::vector<Row>{
                        {"ACC00001", "INT", "01/15/2024", "mf", "VFIAX", "", "2,500.00", "VFI", "12.345", "CS",
                         "0.00", "", "", ""},
                        {"ACC00001", "DEP", "01/15/2024", "mf", "VFIAX", "", "2,500.00", "VFI", "12.345", "CS",
                         "0.00", "", "", ""},
                        {"ACC00001", "DEBIT", "01/15/2024", "mf", "VFIAX", "", "5.00", "VFI", "", "  CS  ", "", "",
                         "", ""},
                    }));
}

// The record with one field written over, at its 1-based position.
std::string withField(std::string text, std::size_t at, const std::string& value) {
  text.replace(at - 1, value.size(), value);
  return text;
}

// The numeric fields are read whole: blanks around a number, a blank field and a trailing sign
// are as fixed columns write them; any other text refuses the record with a report, and the second
// amount of a 104-character record too (0,05 is no 0 and no reason to drop its row).
TEST_F(FixedRecord, ANumericFieldThatDoesNotReadWholeRefusesItsRecord) {
  const std::string good = record("011524", "");
  const struct {
    std::size_t at;
    const char* text;
    const char* what;
  } bad[] = {
      {32, "      12,5x", "amount"}, {32, "      1.2.3", "amount"},   {32, "        --3", "amount"},
      {32, "        4,5", "amount"}, {52, "       1,5  ", "quantity"}, {72, "   9,95 ", "commission"},
  };
  std::vector<std::string> lines;
  for (const auto& b : bad) {
    lines.push_back(withField(good, b.at, b.text));
    ui.expectMsgBox("Statement line whose " + std::string(b.what) + " cannot be read skipped:\r\n" + lines.back() +
                        "\r\n\r\nContinue to receive messages?",
                    Yes);
  }
  lines.push_back(withField(good, 32, "     12.34-"));
  // A blank amount where the code moves no money (an uncoded line).
  lines.push_back(withField(withField(withField(good, 32, "           "), 52, "            "), 10, "XX"));
  read(lines);
  ASSERT_EQ(grid.DataRowCnt(), 2);
  EXPECT_EQ(grid.GetText(7, 1), "-12.34");

  // No silences the report for the rest of the file.
  clearGrid();
  const std::string oddSecond = record104("int", "       0,05");
  ui.expectMsgBox("Statement line whose amount cannot be read skipped:\r\n" + oddSecond +
                      "\r\n\r\nContinue to receive messages?",
                  kv::mb::No);
  read104({oddSecond, withField(record104("buy", ""), 34, "    2500,00x")});
  EXPECT_EQ(grid.DataRowCnt(), 0);
}

// Positions count the characters of the record as written. A letter before a field ("É", one
// Windows-1252 byte, two in UTF-8) moves none of the fields after it: each keeps its last
// character, and a name keeps its letter whole.
TEST_F(FixedRecord, FieldsStandAtTheirCharactersWhateverTheLettersBytes) {
  const auto fixed = [](const std::string& symbol, const std::string& name) {
    return line({{1, "ACC00001"}, {10, "BY"}, {13, "011524"}, {20, "cs"}, {23, symbol}, {32, "    -1500.05"},
                 {44, name}, {52, "      10.125"}, {64, "SCHWAB"}, {72, "    9.95"}, {81, " 011824 X"}});
  };
  const std::string cs104 = line({{1, "ACC00001"}, {10, "011524"}, {17, "buy"}, {21, "cs"}, {24, " NESN    "},
                                  {34, "    -2500.00"}, {47, "NESTL\xC9"}, {54, "     12.345"}, {66, "     1.25"},
                                  {87, "       0.00"}, {99, "  CS  "}});
  ASSERT_EQ(cs104.size(), 104u);
  const struct {
    const char* name;
    std::string record;  // in Windows-1252
    bool is104;
    Row row;
  } cases[] = {
      {"a letter in the symbol", fixed("  \xC9TF    ", " ETF   "), false,
       {"ACC00001", "by", "01/18/2024", "cs", "\xC3\x89TF", "", "-1,500.05", "ETF", "10.125", "SCHWAB ", "9.95",
        "01/15/2024", "X", ""}},
      {"a letter in the name", fixed("  NESN   ", "NESTL\xC9 "), false,
       {"ACC00001", "by", "01/18/2024", "cs", "NESN", "", "-1,500.05", "NESTL\xC3\x89", "10.125", "SCHWAB ", "9.95",
        "01/15/2024", "X", ""}},
      {"a letter in the name of a 104-character record", cs104, true,
       {"ACC00001", "INT", "01/15/2024", "cs", "NESN", "", "-2,500.00", "NESTL\xC3\x89", "12.345", "CS", "1.25", "",
        "", ""}},
  };
  for (const auto& c : cases) {
    for (const bool utf8 : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (utf8 ? ", UTF-8" : ", Windows-1252"));
      clearGrid();
      const std::string record = utf8 ? kv::Cp1252ToUtf8(c.record) : c.record;
      if (c.is104) read104({record});
      else read({record});
      EXPECT_EQ(rows(), std::vector<Row>{c.row});
    }
  }
}

TEST_F(FixedRecord, AnUnknownWordIsReportedAndItsRowKept) {
  ui.expectMsgBox("Invalid Schwab Generic Transaction code:\r\nxyz\r\non row: 1", OK, kv::mb::OKOnly);
  read104({record104("xyz", ""), ";  paid by wire", "; this is an interest trailer"});
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(2, 1), "");
  EXPECT_EQ(grid.GetText(14, 1), "paid by wire ");
}

}  // namespace
