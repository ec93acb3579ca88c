// The reading of one statement file: which reader the institution id and the extension choose,
// the OFX header check, the account filters, and the error box of a file that cannot be read.
// The whole load (file-selection window, options, daily ranges, empty-load messages) runs on a
// real ledger in tests/register/LoadTransactions_test.cpp.
#include "import/StatementLoader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <ostream>

#include "base/TextEdits.h"
#include "dialogs/Progress.h"
#include "dialogs/ProgressDialog.h"
#include "import/FixedColumns.h"
#include "import/RegisterFixture.h"
#include "import/UnpostedFile.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/ProgramEnd.h"
#include "platform/runtime/Text.h"
#include "support/TestLedger.h"

namespace {

using kv::mb::OK;

constexpr const char* CrLf = "\r\n";

// A one-statement OFX file of the account with one debit, after the given header line.
std::string ofxFile(const std::string& header, const std::string& account) {
  return header + "\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>" + account +
         "</BANKACCTFROM>\r\n<BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-12.50<FITID>1"
         "<NAME>Corner Shop</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
}

using kvtest::at;
std::string fixedRecord(const std::string& account, std::size_t length = 0) {
  return at({{1, account}, {10, "BY"}, {13, "011524"}, {20, "cs"}, {23, "  IBM    "}, {32, "   -1500.00"}}, length);
}
std::string record104(const std::string& account) {
  return at({{1, account}, {10, "011524"}, {17, "int"}, {21, "mf"}, {24, " VFIAX   "}, {34, "     2500.00"},
             {99, "  CS  "}},
            104);
}
std::string baaLine(const std::string& account) {
  return account + ",IBM,TICKER,,,,,,Buy,20240115,,,10,,-1500" + std::string(31, ',');
}
std::string mspwLine(const std::string& account) {
  return "Jane Doe (" + account + ")\tSALE\t01/14/2024\t01/16/2024\t500\t10\tIBM\tINTL BUSINESS MACH\t";
}
std::string unpostedLine(const std::string& account) {
  return "\"" + account + "\",\"DEBIT\",\"01/05/2024\",\"\",\"\",\"\",\"-3\"";
}

struct LoaderCase {
  const char* name;
  const char* id;
  const char* bank;
  const char* file;
  std::string content;
  std::vector<std::string> codes;  // column 2 of the rows read
  StatementLoader::LoadFlags flags;
  std::vector<std::string> messages;
};
std::ostream& operator<<(std::ostream& os, const LoaderCase& c) { return os << c.name; }

const std::string k102 = "OFXHEADER:102";
constexpr StatementLoader::LoadFlags kAllFlags{.OfxInstitutionSeen = true, .AccountFoundFlag = true, .OfxHeaderAccepted = true};

std::vector<LoaderCase> cases() {
  return {
      {"ofx 1", "OFX", "12345", "s.ofx", ofxFile("OFXHEADER:100", "12345"), {"DEBIT"}, kAllFlags, {}},
      {"ofx 1 with a blank", "WaMu", "12345", "s.ofx", ofxFile("OFXHEADER: 100", "12345"), {"DEBIT"},
       kAllFlags, {}},
      {"ofx 2", "OFX", "12345", "s.ofx",
       ofxFile("<?xml version=\"1.0\"?>\r\n<?OFX OFXHEADER=\"200\" VERSION=\"211\"?>", "12345"), {"DEBIT"},
       kAllFlags, {}},
      // Each of CR LF, LF and CR ends a line, so no line break is ever read as part of a value.
      {"ofx 1, LF and CR line ends", "OFX", "12345", "s.ofx",
       "OFXHEADER:100\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>12345\n</BANKACCTFROM>\r"
       "<BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT\n<DTPOSTED>20240105\r<TRNAMT>-12.50\n<FITID>1\n<NAME>Corner Shop\r\n"
       "</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n",
       {"DEBIT"}, kAllFlags, {}},
      {"ofx of another account", "OFX", "12345", "s.ofx", ofxFile("OFXHEADER:100", "777"), {}, {.OfxInstitutionSeen = true, .OfxHeaderAccepted = true},
       {}},
      {"ofx version 102", "OFX", "12345", "s.ofx", ofxFile(k102, "12345"), {}, {.OfxInstitutionSeen = true},
       {std::string("Invalid OFX Header or invalid OFX version") + CrLf + k102 + CrLf + " for file:" + CrLf}},
      {"qif", "QIF", "12345", "s.qif", "!Type:Bank\r\nD1/15/04\r\nT-12.00\r\nPCorner Shop\r\n^\r\n", {"DEBIT"},
       {}, {}},
      {"unposted, own account", "OFX", "12-345", "s.unp", unpostedLine("12345") + CrLf + unpostedLine("999") + CrLf,
       {"DEBIT"}, {}, {}},
      {"unposted, every account", "OFX", "*", "s.unp", unpostedLine("12345") + CrLf + unpostedLine("999") + CrLf,
       {"DEBIT", "DEBIT"}, {}, {}},
      {"unposted extension in capitals", "OFX", "12345", "s.UNP", unpostedLine("12345") + CrLf, {},
       {.OfxInstitutionSeen = true}, {}},
      {"cs, 104 characters", "CS", "ACC00001", "s.txt", record104("ACC00001") + CrLf, {"DEP"}, {}, {}},
      {"cs, 103 and 105 characters", "CS", "acc00001", "s.txt",
       fixedRecord("ACC00001", 103) + CrLf + fixedRecord("ACC00001", 105) + CrLf, {"by", "by"}, {}, {}},
      // Lengths and accounts count characters as the records were written, in either code.
      {"cs, 104 characters in Windows-1252", "CS", "ACC00001", "s.txt",
       at({{1, "ACC00001"}, {10, "011524"}, {17, "int"}, {21, "mf"}, {24, "O\x92NEIL  "}, {34, "     2500.00"},
           {99, "  CS  "}},
          104) + CrLf,
       {"DEP"}, {}, {}},
      {"cs, 104 characters in UTF-8", "CS", "ACC00001", "s.txt",
       kv::Cp1252ToUtf8(at({{1, "ACC00001"}, {10, "011524"}, {17, "int"}, {21, "mf"}, {24, "O\x92NEIL  "},
                            {34, "     2500.00"}, {99, "  CS  "}},
                           104)) + CrLf,
       {"DEP"}, {}, {}},
      {"fixed record, an account with a letter of two bytes", "TA", "ACC\xC3\x89" "0001", "s.txt",
       kv::Cp1252ToUtf8(fixedRecord("ACC\xC9" "0001")) + CrLf, {"by"}, {}, {}},
      {"sb continuation of an account with a letter of two bytes", "SB", "*", "s.txt",
       kv::Cp1252ToUtf8(fixedRecord("ACC\xC9" "0001")) + CrLf + at({{1, ";       "}, {10, "; "}, {20, "wire fee"}}) +
           CrLf,
       {"by"}, {}, {}},
      {"fixed record of another account", "TA", "ACC00001", "s.txt", fixedRecord("ACC00002") + CrLf, {}, {}, {}},
      {"fixed record, every account", "TA", "*", "s.txt", fixedRecord("ACC00002") + CrLf, {"by"}, {}, {}},
      // "; " and six blanks continue the account of the record before: here a comment of that record.
      {"sb continuation", "SB", "ACC00001", "s.txt",
       fixedRecord("ACC00001") + CrLf + at({{1, ";       "}, {10, "; "}, {20, "wire fee"}}) + CrLf, {"by"}, {}, {}},
      {"sb continuation as first line", "SB", "ACC00001", "s.txt",
       at({{1, ";       "}, {10, "; "}, {20, "wire fee"}}) + CrLf, {}, {}, {}},
      // LF line ends read as CR LF ones do: each record is filtered by its own account and goes to
      // the reader of its own length.
      {"fixed records, LF", "TA", "ACC00001", "s.txt", fixedRecord("ACC00001") + "\n" + fixedRecord("ACC00002") + "\n",
       {"by"}, {}, {}},
      {"cs, 104 characters, LF", "CS", "ACC00001", "s.txt",
       record104("ACC00001") + "\n" + record104("ACC00001") + "\n" + record104("ACC00002") + "\n", {"DEP", "DEP"}, {}, {}},
      {"csv with a heading, LF", "BAA", "ACC1", "s.csv",
       "ACCOUNT_IDENTIFIER,SECURITY,KIND\n" + baaLine("ACC1") + "\n" + baaLine("ACC2") + "\n", {"INT"}, {}, {}},
      // A writer that ends its heading line with a comma ends every line so: the heading tells the
      // reader, though it names no account of the download.
      {"csv whose heading and lines end with a comma", "BAA", "ACC1", "s.csv",
       "ACCOUNT_IDENTIFIER" + std::string(45, ',') + "," + CrLf + baaLine("ACC1") + "," + CrLf + baaLine("ACC2") + "," +
           CrLf,
       {"INT"}, {}, {}},
      {"tab separated with a heading, LF", "MSPW", "5551234", "s.txt",
       "Account\tDescription\n" + mspwLine("5551234") + "\n" + mspwLine("999") + "\n", {"POS"}, {}, {}},
      // Unposted rows come back whatever form of the account id they were saved with.
      {"unposted, leading zeros and marks", "OFX", "12345", "s.unp",
       unpostedLine("000123-45") + CrLf + unpostedLine("0012345") + CrLf + unpostedLine("123450") + CrLf,
       {"DEBIT", "DEBIT"}, {}, {}},
      // A byte-order mark before the first line is no part of it: the category list it opens is
      // skipped, as a list is.
      {"qif with a byte-order mark", "QIF", "12345", "s.qif",
       "\xEF\xBB\xBF!Type:Cat\r\nNGroceries\r\nE\r\n^\r\n!Type:Bank\r\nD1/15/04\r\nT-12.00\r\nPCorner Shop\r\n^\r\n",
       {"DEBIT"}, {}, {}},
  };
}

class ReadTransactionFile : public kvtest::RegisterTest, public ::testing::WithParamInterface<LoaderCase> {
 protected:
  ReadTransactionFile() { TransactionCodes::OFXTrnTypeList(); }
  void TearDown() override { StatementLoader::reset(); }
  std::vector<std::string> codes() const {
    std::vector<std::string> out;
    for (int row = 1; row <= grid.DataRowCnt(); ++row) out.push_back(grid.GetText(Register::col::Code, row));
    return out;
  }
};

TEST_P(ReadTransactionFile, ChoosesTheReaderAndTheAccounts) {
  const LoaderCase& c = GetParam();
  dir.write(c.file, c.content);
  for (const std::string& m : c.messages) ui.expectMsgBox(m + dir.file(c.file), OK);
  Register::SetBankId(c.id);
  StatementLoader::LoadFlags flags;
  StatementLoader::ReadTransactionFile(dir.file(c.file), c.bank, flags);
  EXPECT_EQ(codes(), c.codes);
  EXPECT_EQ(flags.OfxInstitutionSeen, c.flags.OfxInstitutionSeen);
  EXPECT_EQ(flags.OfxHeaderAccepted, c.flags.OfxHeaderAccepted);
  EXPECT_EQ(flags.AccountFoundFlag, c.flags.AccountFoundFlag);
  EXPECT_EQ(ui.mousePointer(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadTransactionFile, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                           std::string name;
                           for (char ch : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// The account ids stored for the bank account number name the statement's own account: its
// unposted rows come back under any of them, as the OFX reader takes its statements.
TEST_F(ReadTransactionFile, UnpostedRowsComeBackUnderTheStoredAccountIds) {
  dir.write("Demo.gdo", "[CARD]\r\nAcctids=4000,9111 1111 1111 1111\r\n");
  dir.write("s.unp", unpostedLine("9111111111111111") + CrLf + unpostedLine("0004000") + CrLf + unpostedLine("4001") + CrLf);
  Register::SetBankId("OFX");
  StatementLoader::LoadFlags flags;
  StatementLoader::ReadTransactionFile(dir.file("s.unp"), "CARD", flags);
  EXPECT_EQ(codes(), (std::vector<std::string>{"DEBIT", "DEBIT"}));
}

// Rows read back from an unposted file are one statement line's rows only where field 16 says they
// were written as such (the split editor's rows), and only when every row of the line is read: rows
// that share a FITID, day, name and account are each a line of their own (a bank's reused FITID,
// a reinvestment's two rows), and so are the rows of a line whose other rows were not saved. Each
// file's lines are its own: a second file's line of the same mark is another line.
TEST_F(ReadTransactionFile, RowsAreOneLinesRowsOnlyWhereTheFileSaysSo) {
  const auto line = [](const char* amount, const char* name, const char* fitId, const char* field16) {
    return "\"12345\",\"POS\",\"03/23/2024\",\"\",\"\",\"\",\"" + std::string(amount) + "\",\"" + name +
           "\",\"\",\"\",\"\",\"\",\"" + fitId + "\",\"\",\"\",\"" + field16 + "\"" + CrLf;
  };
  const std::string file = line("-30.00", "GAS-N-GO", "F1", "split 4/2") +  // 1: line 4 with row 3
                           line("-9.00", "GAS-N-GO", "F1", "") +             // 2: shares the FITID only
                           line("-15.67", "GAS-N-GO", "F1", "12 split 4/2") +  // 3: line 4, match number 12
                           line("-20.00", "GAS-N-GO", "F2", "") +           // 4, 5: a reused FITID
                           line("-20.00", "GAS-N-GO", "F2", "") +
                           line("-5.00", "SHOP", "F3", "split 9/3") +       // 6, 7: two of a line of three
                           line("-5.00", "SHOP", "F3", "split 9/3") +
                           line("-1.00", "SHOP", "F4", "split 4/x") +       // 8, 9: no mark as written
                           line("-1.00", "SHOP", "F4", "3split 4/2");
  dir.write("s.unp", file);
  dir.write("t.unp", line("-7.00", "KIOSK", "F5", "split 4/2") + line("-8.00", "KIOSK", "F5", "split 4/2"));
  Register::SetBankId("OFX");
  StatementLoader::LoadFlags flags;
  StatementLoader::ReadTransactionFile(dir.file("s.unp"), "*", flags);
  ASSERT_EQ(grid.DataRowCnt(), 9);
  StatementLoader::ReadTransactionFile(dir.file("t.unp"), "*", flags);
  ASSERT_EQ(grid.DataRowCnt(), 11);
  EXPECT_EQ(Register::RowsOfItsLine(1), (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(Register::RowsOfItsLine(3), (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(Register::RowsOfItsLine(10), (std::vector<std::int32_t>{10, 11}));
  for (const std::int32_t row : {2, 4, 5, 6, 7, 8, 9}) EXPECT_EQ(Register::RowsOfItsLine(row), std::vector<std::int32_t>{row});
  EXPECT_EQ(Register::StatementLineCount(), 9);
  // Field 16 keeps the match number alone; text that is no mark stays as it was.
  EXPECT_EQ(grid.GetText(Register::col::MatchNo, 3), "12");
  EXPECT_EQ(grid.GetText(Register::col::MatchNo, 1), "");
  EXPECT_EQ(grid.GetText(Register::col::MatchNo, 9), "3split 4/2");
}

// A line break a statement writes as a reference in a name or a memo reaches the cell as a blank,
// so the row's unposted-file line stays one line and reads back as the same row.
TEST_F(ReadTransactionFile, LineBreaksOfAStatementSurviveAnUnpostedFile) {
  dir.write("s.ofx", "OFXHEADER:100\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>12345"
                     "</BANKACCTFROM>\r\n<BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-12.50"
                     "<FITID>F1<NAME>N&#13;&#10;X<MEMO>a&#10;b</STMTTRN>\r\n<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240106"
                     "<TRNAMT>5.00<FITID>F2<NAME>Next</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>"
                     "</OFX>\r\n");
  Register::SetBankId("OFX");
  StatementLoader::LoadFlags flags;
  StatementLoader::ReadTransactionFile(dir.file("s.ofx"), "12345", flags);
  ASSERT_EQ(grid.DataRowCnt(), 2);
  EXPECT_EQ(grid.GetText(Register::col::Name, 1), "N X");
  EXPECT_EQ(grid.GetText(Register::col::Comment, 1), "a b");
  const auto loaded = rows();

  UnpostedFile::SaveUnpostedTransactions(dir.file("s.unp"));
  EXPECT_EQ(kv::SplitLines(dir.read("s.unp")).size(), 2u);
  clearGrid();
  StatementLoader::ReadTransactionFile(dir.file("s.unp"), "*", flags);
  EXPECT_EQ(rows(), loaded);
}

// An unposted file an editor saved in Windows-1252 reaches the grid as UTF-8, as every statement
// does; one in UTF-8 stays as it is.
TEST_F(ReadTransactionFile, AnUnpostedFileInWindows1252IsReadAsSuch) {
  dir.write("s.unp", "\"12345\",\"DEBIT\",\"01/05/2024\",\"\",\"\",\"\",\"-3\",\"Caf\xe9 ansi\",\"\",\"\",\"\",\"\",\"\","
                     "\"comment \xe9 one\"\r\n"
                     "\"12345\",\"DEBIT\",\"01/06/2024\",\"\",\"\",\"\",\"-4\",\"Caf\xc3\xa9 utf\"\r\n");
  Register::SetBankId("OFX");
  StatementLoader::LoadFlags flags;
  StatementLoader::ReadTransactionFile(dir.file("s.unp"), "12345", flags);
  ASSERT_EQ(grid.DataRowCnt(), 2);
  EXPECT_EQ(grid.GetText(Register::col::Name, 1), "Caf\xc3\xa9 ansi");
  EXPECT_EQ(grid.GetText(Register::col::Comment, 1), "comment \xc3\xa9 one");
  EXPECT_EQ(grid.GetText(Register::col::Name, 2), "Caf\xc3\xa9 utf");
}

// An OFX file cut short (a broken download: it ends before the closing </OFX>) is told with the
// count of lines read from it, once it has been read; a whole file and a file of another kind say
// nothing of it. The lines before the cut stay in the register.
TEST_F(ReadTransactionFile, AnOfxFileCutShortIsToldWithTheLinesRead) {
  const std::string whole = ofxFile("OFXHEADER:100", "12345");
  const std::string cut = whole.substr(0, whole.find("</BANKTRANLIST>"));
  const std::string second = "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240106<TRNAMT>5.00<FITID>2</STMTTRN>\r\n";
  const struct {
    const char* name;
    const char* id;
    std::string file;
    int lines;  // -1: nothing told
  } cases[] = {
      {"cut after the list's first transaction", "OFX", cut, 1},
      {"cut after its second transaction", "OFX", cut + "\r\n" + second, 2},
      {"cut inside its second transaction", "OFX", cut + "\r\n" + second.substr(0, 40), 1},
      {"another account's statement cut", "OFX", ofxFile("OFXHEADER:100", "777").substr(0, cut.size()), 0},
      {"whole", "OFX", whole, -1},
      {"a QIF file ending on a whole record", "QIF", "!Type:Bank\r\nD1/15/04\r\nT-12.00\r\n^\r\n", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearGrid();
    dir.write("s.ofx", c.file);
    if (c.lines >= 0)
      ui.expectMsgBox("The statement file ends early, before the end of the statement:\r\n" + dir.file("s.ofx") +
                          "\r\n\r\nStatement lines read: " + std::to_string(c.lines) +
                          "\r\nThe lines after them are missing from the file. Download the statement again to get "
                          "them.",
                      OK, kv::mb::Exclamation);
    Register::SetBankId(c.id);
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(dir.file("s.ofx"), "12345", flags);
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(grid.DataRowCnt(), c.lines < 0 ? 1 : c.lines);
  }
}

// A statement reads the same rows whichever line ends it was written with, when it spans several
// of the blocks a file is read in and only its last amount shows its decimal mark: the first pass
// reads it to its end (in pieces of whole lines), and every "-1.500" before reads as -1,500.00.
TEST_F(ReadTransactionFile, EveryLineEndReadsTheSameRows) {
  const struct {
    const char* id;
    std::string head, record, last, tail;
  } kinds[] = {
      {"OFX",
       "OFXHEADER:100|<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>12345</BANKACCTFROM>|<BANKTRANLIST>|",
       "<STMTTRN>|<TRNTYPE>DEBIT|<DTPOSTED>20240105|<TRNAMT>-1.500|<FITID>1|<NAME>Corner Shop|</STMTTRN>|",
       "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240105<TRNAMT>-1.234,56<FITID>2</STMTTRN>|",
       "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>|"},
      {"QIF", "!Type:Bank|", "D1/5/24|T-1.500|PCorner Shop|MA memo long enough to fill the blocks|^|",
       "D1/5/24|T-1.234,56|^|", ""},
  };
  for (const auto& kind : kinds) {
    std::string statement = kind.head;
    for (int i = 0; i < 3000; ++i) statement += kind.record;
    statement += kind.last + kind.tail;
    for (const std::string lineEnd : {"\r\n", "\n", "\r", "\n\r"}) {
      SCOPED_TRACE(std::string(kind.id) + " line end " + (lineEnd == "\r\n" ? "CR LF" : lineEnd == "\n" ? "LF" : lineEnd == "\r" ? "CR" : "LF CR"));
      clearGrid();
      dir.write("s.txt", TextEdits::ReplaceText(statement, "|", lineEnd));
      Register::SetBankId(kind.id);
      StatementLoader::LoadFlags flags;
      StatementLoader::ReadTransactionFile(dir.file("s.txt"), "12345", flags);
      ASSERT_EQ(grid.DataRowCnt(), 3001);
      int wrong = 0;
      for (int row = 1; row <= 3000; ++row) wrong += grid.GetValue(Register::col::Amount, row) != "-1500" ? 1 : 0;
      EXPECT_EQ(wrong, 0) << "row 1 reads " << grid.GetValue(Register::col::Amount, 1);
      EXPECT_EQ(grid.GetValue(Register::col::Amount, 3001), "-1234.56");
    }
  }
}

// A long load shows its progress in the progress window, the share of the file's bytes read, and
// closes it at its end; Cancel there leaves the file as Abort does: nothing after it is read, and
// the load ends (Aborted). The size from which a load counts as long is the test's.
TEST_F(ReadTransactionFile, ALongLoadShowsItsProgressAndCancelLeavesIt) {
  std::string text;
  for (int i = 1; i <= 2000; ++i) {
    // Line 1000 has no date: its report comes half way through the file.
    text += "ACC1,,TICKER,,,,,,interest," + std::string(i == 1000 ? "" : "20240105") + ",,,,," +
            std::to_string(i) + ".00" + CrLf;
  }
  dir.write("s.csv", text);
  StatementLoader::SetLongLoadBytes(text.size() / 2);
  Register::SetBankId("BAA");
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "read to its end");
    clearGrid();
    StatementRows::reset();
    std::string caption, file, percent;
    ui.expectMsgBoxStartingWith("Statement line without a date skipped:", kv::mb::Yes).whileShown([&] {
      ProgressDialog* window = Progress::ProgressWindow();
      ASSERT_NE(window, nullptr);
      caption = window->Caption();
      file = window->lblProgress(1).Caption();
      percent = window->lblProgress(3).Caption();
      if (cancel) window->cmdCancel.Click();
      ui.advance(1);  // the next update of the window comes
    });
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(dir.file("s.csv"), "ACC1", flags);
    // The window showed the file and a share below that of the report's line.
    EXPECT_EQ(caption, "Loading transaction file");
    EXPECT_EQ(file, dir.file("s.csv"));
    ASSERT_TRUE(percent.ends_with('%')) << percent;
    EXPECT_GT(std::stoi(percent), 0);
    EXPECT_LE(std::stoi(percent), 50);
    EXPECT_EQ(Progress::ProgressWindow(), nullptr);
    EXPECT_EQ(flags.Aborted, cancel);
    if (cancel) {
      EXPECT_LT(grid.DataRowCnt(), 1300);
    } else {
      EXPECT_EQ(grid.DataRowCnt(), 1999);
    }
  }
  // A smaller file shows none.
  StatementLoader::SetLongLoadBytes(text.size() + 1);
  clearGrid();
  ui.expectMsgBoxStartingWith("Statement line without a date skipped:", kv::mb::Yes).whileShown([] {
    EXPECT_EQ(Progress::ProgressWindow(), nullptr);
  });
  StatementLoader::LoadFlags flags;
  StatementLoader::ReadTransactionFile(dir.file("s.csv"), "ACC1", flags);
  EXPECT_EQ(grid.DataRowCnt(), 1999);
}

class ReadTransactionFileErrors : public kvtest::RegisterTest {
 protected:
  void TearDown() override {
    StatementLoader::reset();
    kv::SetProgramEndHandler(nullptr);
  }
};

TEST_F(ReadTransactionFileErrors, AFileThatCannotBeOpenedShowsTheErrorBoxAndAbortLeaves) {
  Register::SetBankId("OFX");
  const std::string path = dir.file("gone.ofx");
  ui.expectMsgBox("Error:File not found 53\r\n while reading transaction file " + path, kv::mb::Abort);
  StatementLoader::LoadFlags flags;
  StatementLoader::ReadTransactionFile(path, "12345", flags);
  EXPECT_EQ(grid.DataRowCnt(), 0);
  EXPECT_FALSE(flags.OfxInstitutionSeen);
}

// The open ledger's own file picked as the statement is never opened: closing it would end the
// program's hold on the ledger. The box says why nothing was read.
TEST_F(ReadTransactionFileErrors, TheOpenLedgersFilesAreNotReadAsAStatement) {
  kvtest::TempLedger database(kv::Engine::SQLite);
  const auto program = database.connect();
  const std::string file = database.ledger().database;
  Register::SetBankId("OFX");
  for (const std::string& path : {file, file + "-wal"}) {
    ui.expectMsgBox("Error:Permission denied 70\r\n while reading transaction file " + path, kv::mb::Abort);
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(path, "12345", flags);
  }
  EXPECT_EQ(grid.DataRowCnt(), 0);
}

// A line that fails is offered again (Retry) or left out (Ignore); the lines after it are read.
TEST_F(ReadTransactionFileErrors, RetryHandsTheFailedLineOnAgainAndIgnoreGoesOnToTheNext) {
  Register::SetBankId("OFX");
  const std::string tooManyFields = unpostedLine("12345") + std::string(16, ',') + "\"x\"";
  dir.write("s.unp", unpostedLine("12345") + CrLf + tooManyFields + CrLf + unpostedLine("12345") + CrLf);
  const std::string box = "Error:Subscript out of range 9\r\n while reading transaction file " + dir.file("s.unp");
  ui.expectMsgBox(box, kv::mb::Retry).expectMsgBox(box, kv::mb::Ignore);
  StatementLoader::LoadFlags flags;
  StatementLoader::ReadTransactionFile(dir.file("s.unp"), "*", flags);
  EXPECT_EQ(grid.DataRowCnt(), 2);
}

TEST_F(ReadTransactionFileErrors, AnUnknownBrokerIdEndsTheProgramAtItsFirstLine) {
  kv::SetProgramEndHandler([] { throw kv::ProgramEnded{}; });
  Register::SetBankId("XYZ");
  dir.write("s.txt", "ACC00001 line\r\n");
  ui.expectMsgBox("Undefined Bank id:\r\nXYZ\r\nIs it OFX?", kv::mb::No)
      .expectMsgBox("Undefined Bank id:\r\nXYZ\r\nIs it QIF?", kv::mb::No)
      .expectMsgBox("Invalid Broker id: XYZ for data\r\nACC00001 line", OK);
  StatementLoader::LoadFlags flags;
  EXPECT_THROW(StatementLoader::ReadTransactionFile(dir.file("s.txt"), "ACC00001", flags), kv::ProgramEnded);
}

TEST(DailyFileName, TakesTheDateIntoTheLastTenCharacters) {
  const kv::DateValue jan3 = kv::DateSerial(2024, 1, 3);
  EXPECT_EQ(StatementLoader::DailyFileName("/dl/wm010224.ofx", jan3, "WaMu"), "/dl/wm010324.ofx");
  EXPECT_EQ(StatementLoader::DailyFileName("/dl/sb240102.trn", jan3, "SB"), "/dl/sb240103.trn");
  EXPECT_EQ(StatementLoader::DailyFileName("010224.ofx", jan3, "OFX"), "010324.ofx");
  EXPECT_EQ(StatementLoader::DailyFileName("10224.ofx", jan3, "OFX"), "");
}

TEST(TransactionLineAccount, TakesTheAccountFieldOfEachKind) {
  EXPECT_EQ(StatementLoader::TransactionLineAccount("\"12-345\",\"DEBIT\"", "OFX", true), "12-345");
  EXPECT_EQ(StatementLoader::TransactionLineAccount(" ACC1    BY 011524", "TA", false), "ACC1");
  EXPECT_EQ(StatementLoader::TransactionLineAccount("ACC9,x,y", "BAA", false), "ACC9");
  EXPECT_EQ(StatementLoader::TransactionLineAccount("Joint (ACC7)\tBuy", "MSPW", false), "ACC7");
}

}  // namespace

// ---------------------------------------------------------------- the whole load, on a ledger

#include <deque>
#include <optional>

#include "import/UnpostedFile.h"
#include "platform/forms/Menu.h"
#include "platform/runtime/Files.h"
#include "register/LedgerFixture.h"
#include "support/ReadRefused.h"

namespace {

constexpr const char* kCheckingAccount = "0012345678";  // the demo checking account's bank account number
constexpr const char* kVerify = "\r\n\r\nVerify the Bank Account Number and the file name are correct.";

// The register window's menus and a scripted file-selection window: each showing hands over the
// next file of the script, or none.
class LoadTransactions : public kvtest::LedgerRegister {
 protected:
  struct HandOver {
    std::string file, id, from, to;
  };
  static HandOver handOver(const std::string& file, const std::string& id = "OFX", const std::string& from = "",
                           const std::string& to = "") {
    return {file, id, from, to};
  }
  void SetUp() override {
    LedgerRegister::SetUp();
    if (IsSkipped()) return;
    viewImported.Checked = true;
    StatementLoader::BindLoadControls({.registerWindow = &form,
                                  .mnuViewInvestmentData = &viewImported,
                                  .mnuViewRowNo = &viewRowNo,
                                  .mnuFilePrint = &filePrint,
                                  .mnuFilePost = &filePost,
                                  .mnuSplitTrn = &splitTrn,
                                  .mnuPositions = &positions});
    StatementLoader::SetFileSelectionWindow([this] {
      ++shown;
      if (duringWindow) duringWindow();
      ASSERT_FALSE(script.empty()) << "the file-selection window was not expected";
      const std::optional<HandOver> h = script.front();
      script.pop_front();
      if (!h) return;
      Register::SetBankId(h->id);
      Register::SetTransactionFile(h->file);
      Register::SetFromDate(h->from);
      Register::SetToDate(h->to);
    });
  }
  void TearDown() override {
    StatementLoader::reset();
    LedgerRegister::TearDown();
  }
  std::string file(const std::string& name) const { return ledger->folder().file(name); }
  // An OFX statement of the account with one debit on the day (yyyymmdd).
  std::string statement(const std::string& name, const std::string& account = kCheckingAccount,
                        const std::string& day = "20240305") {
    std::string text = ofxFile("OFXHEADER:100", account);
    text.replace(text.find("20240105"), 8, day);
    ledger->folder().write(name, text);
    return file(name);
  }

  std::deque<std::optional<HandOver>> script;
  std::function<void()> duringWindow;
  int shown = 0;
  kv::Menu viewImported{form, "mnuViewInvestmentData"};
  kv::Menu viewRowNo{form, "mnuViewRowNo"};
  kv::Menu filePrint{form, "mnuFilePrint"};
  kv::Menu filePost{form, "mnuFilePost"};
  kv::Menu splitTrn{form, "mnuSplitTrn"};
  kv::Menu positions{form, "mnuPositions"};
};

TEST_P(LoadTransactions, AHandedOverFileBecomesTheRegistersRows) {
  const std::string path = statement("fx030524.ofx");
  script.push_back(handOver(path, "WaMu", "030524"));
  RegisterOptions::SetTrnStatusOption("O");
  StatementLoader::LoadTransactions();
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.MaxRows(), 1);
  EXPECT_EQ(grid.GetText(Register::col::Amount, 1), "-12.50");
  // The rows are as wide as the register; until the display pass lays out the ledger-side
  // columns, only the imported ones can show.
  EXPECT_EQ(grid.MaxCols(), Register::kMaxCols);
  for (int col = Register::col::Match; col <= Register::kMaxCols; ++col) EXPECT_TRUE(grid.ColHidden(col)) << col;
  EXPECT_EQ(form.Caption(), "Korvane Transactions - XXXXXX5678 - " + path);
  EXPECT_EQ(RegisterOptions::GetTrnStatusOption(), "C");
  EXPECT_EQ(RegisterOptions::ReadBrokerIdOption(kCheckingAccount), "WaMu");
  EXPECT_TRUE(filePrint.Enabled());
  EXPECT_FALSE(filePost.Enabled());
  EXPECT_TRUE(splitTrn.Enabled());
  EXPECT_FALSE(positions.Visible());
  EXPECT_EQ(shown, 1);
}

struct EmptyCase {
  const char* name;
  const char* id;
  std::string content;
  std::string first;   // the message up to the file name
  std::string status;  // the status bar's line, up to the file name
};

TEST_P(LoadTransactions, AnEmptyLoadSaysWhy) {
  const std::string numberLines = std::string(":\r\n") + kCheckingAccount + "\r\n";
  const EmptyCase cases[] = {
      {"not ofx", "QIF", "!Type:Bank\r\n", "No transactions for Bank Account Number" + numberLines + "in File:",
       "No transactions for Bank Account Number: 0012345678 in File: "},
      {"no ofx header", "OFX", "<OFX></OFX>\r\n", "Not a valid OFX file for file:", "Not a valid OFX file for file: "},
      {"no ofx transactions", "OFX", "OFXHEADER:100\r\n<OFX><BANKACCTFROM><ACCTID>0012345678</BANKACCTFROM></OFX>\r\n",
       "No OFX transactions for Bank Account Number" + numberLines + "in file:",
       "No OFX transactions for Bank Account Number: 0012345678 in file: "},
      {"another account", "OFX", ofxFile("OFXHEADER:100", "99"),
       "The Bank Account Number" + numberLines + "was not found in OFX file:",
       "The Bank Account Number: 0012345678 was not found in OFX file: "},
  };
  for (const EmptyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ledger->folder().write("s.ofx", c.content);
    script.push_back(handOver(file("s.ofx"), c.id));
    ui->expectMsgBox(c.first + "\r\n" + file("s.ofx") + kVerify, kv::mb::OK);
    StatementLoader::LoadTransactions();
    EXPECT_EQ(grid.DataRowCnt(), 0);
    EXPECT_EQ(statusText(), c.status + file("s.ofx"));
    EXPECT_FALSE(filePrint.Enabled());
    EXPECT_FALSE(splitTrn.Enabled());
  }
}

// A load whose every statement line was skipped, each with its report, says so and what to do next:
// the account and the file were the right ones.
TEST_P(LoadTransactions, AnEmptyLoadOfSkippedLinesSaysSo) {
  const struct {
    const char* name;
    std::string content, report;
    int buttons;
  } cases[] = {
      {"an amount that does not read", "!Type:Bank\r\nD1/5/24\r\nT12abc\r\n^\r\n",
       "Statement line whose amount cannot be read skipped:\r\nDate 1/5/24, Amount 12abc\r\n\r\n"
       "Continue to receive messages?",
       kv::mb::YesNoCancel},
      {"a record never closed", "!Type:Bank\r\nD1/5/24\r\nT-5\r\n",
       "QIF record without its closing ^ at the end of the file, not read:\r\nDate 1/5/24, Amount -5",
       kv::mb::OKOnly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ledger->folder().write("s.qif", c.content);
    script.push_back(handOver(file("s.qif"), "QIF"));
    ui->expectMsgBox(c.report, kv::mb::OK, c.buttons);
    ui->expectMsgBox("No transactions read from File:\r\n" + file("s.qif") +
                         "\r\n\r\nThe statement lines for Bank Account Number 0012345678 were skipped, for the "
                         "reasons told before. Correct them in the file and open it again, or enter the transactions "
                         "in the ledger by hand.",
                     kv::mb::OK);
    StatementLoader::LoadTransactions();
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(grid.DataRowCnt(), 0);
    EXPECT_EQ(statusText(), "No transactions read from File: " + file("s.qif"));
  }
}

// A statement this user may not read (another user's, in a shared folder): the error box says so,
// and the load follows the answer. Abort ends the load there: nothing it read stays (the first day
// of a range neither), no later day is read, and no box says the file held no transactions or
// doubts the account. Ignore goes on with the next file, and where nothing could be read says so.
// A load that read nothing after such an error has no summary to follow, and the rows in hand
// stay as they were.
TEST_P(LoadTransactions, AFileThatCannotBeReadEndsTheLoadAsTheUserAnswers) {
  const std::string first = statement("fx030224.ofx", kCheckingAccount, "20240302");
  const std::string unreadable = statement("fx030324.ofx", kCheckingAccount, "20240303");
  statement("fx030424.ofx", kCheckingAccount, "20240304");
  const kvtest::ReadRefused refused(unreadable);
  const std::string box = "Error:Permission denied 70\r\n while reading transaction file " + unreadable;
  const std::string notRead = "No transactions read from File:\r\n" + unreadable +
                              "\r\n\r\nThe file could not be read, for the reasons told before. Open it again once it "
                              "can be read, or enter the transactions in the ledger by hand.";
  const struct {
    const char* name;
    HandOver handOver;
    int answer;
    std::string then;    // the box after the error box; "" for none
    bool read;           // LastLoadRead: a summary follows
    int rows;
    std::string status;  // "" when the rows read are shown
    std::string caption;  // the window's; "" when it names the file no more than before
  } cases[] = {
      {"abort", handOver(unreadable), kv::mb::Abort, "", false, 0, "File not loaded: " + unreadable, ""},
      {"ignore", handOver(unreadable), kv::mb::Ignore, notRead, false, 0,
       "No transactions read from File: " + unreadable, "Korvane Transactions - XXXXXX5678 - " + unreadable},
      {"abort in a range", handOver(first, "OFX", "030224", "030424"), kv::mb::Abort, "", false, 0,
       "File not loaded: " + unreadable, ""},
      {"ignore in a range", handOver(first, "OFX", "030224", "030424"), kv::mb::Ignore, "", true, 2, "",
       "Korvane Transactions - XXXXXX5678 - " + first},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grid.MaxRows = 0;
    Register::SetRegisterStatusText("");
    form.Caption = "Korvane Transactions";
    Register::SetTransactionFileName("");
    script.push_back(c.handOver);
    ui->expectMsgBox(box, c.answer, kv::mb::AbortRetryIgnore | kv::mb::DefaultButton3);
    if (!c.then.empty()) ui->expectMsgBox(c.then, kv::mb::OK);
    EXPECT_TRUE(StatementLoader::LoadTransactions());  // the register is to be laid out, its rows or none
    EXPECT_EQ(StatementLoader::LastLoadRead(), c.read);
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(grid.DataRowCnt(), c.rows);
    if (!c.status.empty()) {
      EXPECT_EQ(statusText(), c.status);
    }
    EXPECT_EQ(filePrint.Enabled(), c.rows > 0);
    EXPECT_EQ(splitTrn.Enabled(), c.rows > 0);
    EXPECT_EQ(form.Caption(), c.caption.empty() ? "Korvane Transactions" : c.caption);
    if (c.caption.empty()) {
      EXPECT_EQ(Register::GetTransactionFileName(), "");
    }
  }

  // Rows in hand stay as they were, edits included.
  grid.MaxRows = 0;
  script.push_back(handOver(first));
  ASSERT_TRUE(StatementLoader::LoadTransactions());
  grid.SetText(Register::col::Name, 1, "EDITED NAME");
  script.push_back(handOver(unreadable));
  ui->expectMsgBox(box, kv::mb::Abort);
  EXPECT_FALSE(StatementLoader::LoadTransactions());
  EXPECT_FALSE(StatementLoader::LastLoadRead());
  EXPECT_TRUE(ui->allAnswered());
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(Register::col::Name, 1), "EDITED NAME");
  EXPECT_EQ(Register::GetTransactionFileName(), first);
  EXPECT_EQ(statusText(), "File not loaded: " + unreadable);
  EXPECT_TRUE(filePrint.Enabled());
}

// An options file marked read-only is told once a run, in words, and the run goes on without
// writing it: the load's saving of the institution, the post's date, a remembered payee and the
// statement's dates give one box between them, where each gave a box of its own. The options
// window's save, which the user asked for, is still told.
TEST_P(LoadTransactions, AnOptionsFileMarkedReadOnlyIsToldOnceARun) {
  const std::string options = Session::TransactionOptionsFilePath();
  kv::WriteWholeFile(options, std::string("[") + kCheckingAccount + "]\r\nBank=OFX\r\n");
  ASSERT_EQ(::chmod(options.c_str(), 0444), 0);
  const std::string refused = std::string("\r\nError:  75\r\n") + kv::ReadOnlyRefusalText(options);
  script.push_back(handOver(statement("fx030524.ofx"), "WaMu"));
  ui->expectMsgBox("Error while saving Korvane Broker Id" + refused, kv::mb::Ignore,
                   kv::mb::AbortRetryIgnore | kv::mb::DefaultButton3);
  ASSERT_TRUE(StatementLoader::LoadTransactions());
  EXPECT_EQ(grid.DataRowCnt(), 1);
  RegisterOptions::SavePostedDateOption(kCheckingAccount, "03/05/2024");
  RegisterOptions::WritePayeeMemory("CORNER SHOP", "ACME HARDWARE");
  RegisterOptions::SaveDatemmddyyOption(kCheckingAccount, "030524");
  EXPECT_TRUE(ui->allAnswered());
  ui->expectMsgBox("Error while saving Korvane Transaction Options" + refused, kv::mb::Ignore);
  EXPECT_FALSE(RegisterOptions::SaveTrnOptions({}));
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(kv::ReadWholeFile(options), std::string("[") + kCheckingAccount + "]\r\nBank=OFX\r\n");
}

// A range whose first day brought no row, for a reason its message tells (it could not be read, and
// the user chose Ignore; its line was skipped), and whose later day holds no row for the account:
// the load's message names the first day, the file it is about, not the later day's.
TEST_P(LoadTransactions, AnEmptyRangeNamesTheDayItsMessageIsAbout) {
  const std::string unreadable = statement("fx031024.ofx", kCheckingAccount, "20240310");
  std::string skipped = ofxFile("OFXHEADER:100", kCheckingAccount);
  skipped.replace(skipped.find("-12.50"), 6, "12abc");
  ledger->folder().write("fx032024.ofx", skipped);
  statement("fx031124.ofx", "999", "20240311");
  statement("fx032124.ofx", "999", "20240321");
  const kvtest::ReadRefused refused(unreadable);
  const struct {
    const char* name;
    HandOver range;  // the first day and the range up to the later day
    std::string report, message;
    int answer, buttons;
  } cases[] = {
      {"could not be read", handOver(unreadable, "OFX", "031024", "031124"),
       "Error:Permission denied 70\r\n while reading transaction file " + unreadable,
       "The file could not be read, for the reasons told before. Open it again once it can be read, or enter the "
       "transactions in the ledger by hand.",
       kv::mb::Ignore, kv::mb::AbortRetryIgnore | kv::mb::DefaultButton3},
      {"its line skipped", handOver(file("fx032024.ofx"), "OFX", "032024", "032124"),
       "Statement line whose amount cannot be read skipped:\r\nAccount 0012345678, Type DEBIT, Amount 12abc, "
       "Name Corner Shop, FITID 1\r\n\r\nContinue to receive messages?",
       "The statement lines for Bank Account Number 0012345678 were skipped, for the reasons told before. Correct "
       "them in the file and open it again, or enter the transactions in the ledger by hand.",
       kv::mb::Yes, kv::mb::YesNoCancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script.push_back(c.range);
    ui->expectMsgBox(c.report, c.answer, c.buttons);
    ui->expectMsgBox("No transactions read from File:\r\n" + c.range.file + "\r\n\r\n" + c.message, kv::mb::OK);
    EXPECT_TRUE(StatementLoader::LoadTransactions());
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(statusText(), "No transactions read from File: " + c.range.file);
  }
}

TEST_P(LoadTransactions, ADailyRangeReadsEachLaterDaysFileThatExists) {
  const std::string first = statement("fx030224.ofx", kCheckingAccount, "20240302");
  statement("fx030424.ofx", kCheckingAccount, "20240304");
  statement("fx030624.ofx", kCheckingAccount, "20240306");  // after the range
  script.push_back(handOver(first, "OFX", "030224", "030424"));
  StatementLoader::LoadTransactions();
  ASSERT_EQ(grid.DataRowCnt(), 2);
  EXPECT_EQ(grid.GetText(Register::col::Date, 2), "03/04/2024");
  EXPECT_EQ(Register::GetTransactionFileName(), file("fx030424.ofx"));
  EXPECT_EQ(form.Caption(), "Korvane Transactions - XXXXXX5678 - " + first);

  script.push_back(handOver(first, "OFX", "030224", "030224"));  // To not after From: the file alone
  ui->expectMsgBox("2 unposted transactions are in the register.\r\nSave them to the unposted transaction "
                   "file:\r\n" + file("fx030424.unp") + "\r\nbefore loading\r\n" + first +
                       "?\r\n\r\nCancel returns to the transactions.",
                   kv::mb::No, kv::mb::YesNoCancel | kv::mb::Question);
  StatementLoader::LoadTransactions();
  EXPECT_EQ(grid.DataRowCnt(), 1);
}

TEST_P(LoadTransactions, NoFileEndsTheProgram) {
  form.Load();
  script.push_back(std::nullopt);
  EXPECT_THROW(StatementLoader::LoadTransactions(), kv::ProgramEnded);
  EXPECT_FALSE(form.Loaded());
}

TEST_P(LoadTransactions, AJournalAccountWithoutANumberAsksForOneUntilGiven) {
  ledger->connect()->execute("UPDATE Accounts SET Account_Desc = NULL WHERE Account_No = " + std::to_string(journal()),
                             {});
  const std::string path = statement("fx030524.ofx", "5555");
  script.push_back(handOver(path));
  script.push_back(handOver(path));
  const std::string prompt = "Enter Bank Account Number:\r\n(Normally the 16 digit number for a credit card)";
  ui->expectInputBox(prompt, std::nullopt).expectInputBox(prompt, "5555");
  StatementLoader::LoadTransactions();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(Register::ReadBankAccountNumber(journal()), "5555");
}

// A second File > Open keeps the rows until a file is handed over.
TEST_P(LoadTransactions, ASecondOpenClearsTheRegisterOnlyForANewFile) {
  const std::string path = statement("fx030524.ofx");
  script.push_back(handOver(path));
  EXPECT_TRUE(StatementLoader::LoadTransactions());
  ASSERT_EQ(grid.DataRowCnt(), 1);

  const std::string question = "No Bank transaction file selected.\r\n\r\n1 unposted transactions are in the "
                               "register.\r\nSave them to the unposted transaction file:\r\n" +
                               file("fx030524.unp") + "\r\nbefore ending Korvane?\r\n\r\nCancel returns to the "
                                                      "transactions.";
  int rowsWhileChoosing = -1;
  duringWindow = [&] { rowsWhileChoosing = grid.DataRowCnt(); };
  script.push_back(std::nullopt);
  ui->expectMsgBox(question, kv::mb::Cancel, kv::mb::YesNoCancel | kv::mb::Question);
  EXPECT_FALSE(StatementLoader::LoadTransactions());
  EXPECT_EQ(statusText(), "No Bank transaction file selected.");
  EXPECT_EQ(rowsWhileChoosing, 1);
  EXPECT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(Register::GetTransactionFileName(), path);
  EXPECT_EQ(Register::GetBankId(), "OFX");

  script.push_back(std::nullopt);
  ui->expectMsgBox(question, kv::mb::Yes);
  EXPECT_THROW(StatementLoader::LoadTransactions(), kv::ProgramEnded);
  EXPECT_EQ(kv::ReadWholeFile(file("fx030524.unp")),
            UnpostedFile::UnpostedLine(1) + "\r\n");
}

// A second File > Open that brings no row (another account's statement, a file that is no
// statement, an empty file) gives the register back as it was, edits included, and says why.
TEST_P(LoadTransactions, AnOpenThatLoadsNothingKeepsTheRowsInHand) {
  const std::string path = statement("fx030524.ofx");
  script.push_back(handOver(path));
  ASSERT_TRUE(StatementLoader::LoadTransactions());
  grid.SetText(Register::col::Name, 1, "EDITED NAME");
  const std::string caption = form.Caption();
  struct LoaderCase {
    const char* name;
    const char* file;
    const char* id;
    std::string content;
    std::string first;
    std::string status;
  };
  const std::string numberLines = std::string(":\r\n") + kCheckingAccount + "\r\n";
  const LoaderCase cases[] = {
      {"another account", "other.ofx", "OFX", ofxFile("OFXHEADER:100", "99"),
       "The Bank Account Number" + numberLines + "was not found in OFX file:",
       "The Bank Account Number: 0012345678 was not found in OFX file: "},
      {"no statement", "notes.ofx", "OFX", "shopping list\r\n", "Not a valid OFX file for file:",
       "Not a valid OFX file for file: "},
      {"no transactions", "empty.qif", "QIF", "!Type:Bank\r\n",
       "No transactions for Bank Account Number" + numberLines + "in File:",
       "No transactions for Bank Account Number: 0012345678 in File: "},
  };
  for (const LoaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    ledger->folder().write(c.file, c.content);
    script.push_back(handOver(file(c.file), c.id));
    ui->expectMsgBox(c.first + "\r\n" + file(c.file) + kVerify, kv::mb::OK);
    EXPECT_FALSE(StatementLoader::LoadTransactions());
    EXPECT_EQ(statusText(), c.status + file(c.file));
    ASSERT_EQ(grid.DataRowCnt(), 1);
    EXPECT_EQ(grid.GetText(Register::col::Name, 1), "EDITED NAME");
    EXPECT_EQ(grid.GetText(Register::col::Amount, 1), "-12.50");
    EXPECT_EQ(Register::GetTransactionFileName(), path);
    EXPECT_EQ(Register::GetBankId(), "OFX");
    EXPECT_EQ(form.Caption(), caption);
    EXPECT_TRUE(filePrint.Enabled());
    EXPECT_TRUE(splitTrn.Enabled());
  }
}

// A file with rows replaces unposted ones only after the question: Cancel goes back to them as
// they were, Yes saves them to their own statement's unposted file first.
TEST_P(LoadTransactions, RowsThatMustGoAreOfferedForSavingFirst) {
  const std::string path = statement("fx030524.ofx");
  script.push_back(handOver(path));
  ASSERT_TRUE(StatementLoader::LoadTransactions());
  grid.SetText(Register::col::Name, 1, "EDITED NAME");
  const std::string saved = UnpostedFile::UnpostedLine(1) + "\r\n";
  const std::string next = statement("fx030624.ofx", kCheckingAccount, "20240306");
  const std::string question = "1 unposted transactions are in the register.\r\nSave them to the unposted "
                               "transaction file:\r\n" + file("fx030524.unp") + "\r\nbefore loading\r\n" + next +
                               "?\r\n\r\nCancel returns to the transactions.";
  script.push_back(handOver(next));
  ui->expectMsgBox(question, kv::mb::Cancel, kv::mb::YesNoCancel | kv::mb::Question);
  EXPECT_FALSE(StatementLoader::LoadTransactions());
  EXPECT_EQ(statusText(), "File not loaded: " + next);
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(Register::col::Name, 1), "EDITED NAME");
  EXPECT_EQ(Register::GetTransactionFileName(), path);
  EXPECT_FALSE(kv::FileExists(file("fx030524.unp")));

  script.push_back(handOver(next));
  ui->expectMsgBox(question, kv::mb::Yes);
  EXPECT_TRUE(StatementLoader::LoadTransactions());
  EXPECT_EQ(kv::ReadWholeFile(file("fx030524.unp")), saved);
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(Register::col::Date, 1), "03/06/2024");
  EXPECT_EQ(Register::GetTransactionFileName(), next);
}

INSTANTIATE_TEST_SUITE_P(Engines, LoadTransactions, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
