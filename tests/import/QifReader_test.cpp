#include "import/QifReader.h"

#include <gtest/gtest.h>

#include <regex>

#include "import/RegisterFixture.h"
#include "import/StatementLoader.h"
#include "platform/runtime/Files.h"

namespace {

using Row = std::vector<std::string>;
using kv::mb::No, kv::mb::Yes, kv::mb::OK;

std::string qifFixture(const std::string& name) { return kv::ReadWholeFile(std::string(KV_FIXTURES) + "/qif/" + name); }

// checking.qif: an account list and a category list before the bank register's four records.
const std::vector<Row> kQifCheckingRows = {
    {"12345", "CHECK", "01/15/2004", "", "1001", "1001", "-12.00", "Corner Shop", "", "Bank", "", "", "",
     "Weekly shopping"},
    {"12345", "DEBIT", "01/16/2004", "", "", "123456", "-1,234.56", "Landlord", "", "Bank", "", "", "", "Rent"},
    {"12345", "CREDIT", "01/20/2004", "", "", "7", "2,500.00", "Payroll", "", "Bank", "", "", "", "Salary"},
    {"12345", "DEBIT", "01/21/2004", "", "", "", "-8.00", "Bank", "", "Bank", "", "", "", "Fees"},
};

class Qif : public kvtest::RegisterTest {
 protected:
  Qif() {
    TransactionCodes::OFXTrnTypeList();
    Register::SetBankAccountNumber("12345");
  }
  ~Qif() override { StatementLoader::reset(); }
  // Reads the bytes as a statement file of the QIF institution, through the load driver: a first
  // pass for the file's decimal mark, then line input (a line that is not UTF-8 read as
  // Windows-1252) into the reader, with a fresh state for every file.
  void read(const std::string& bytes) {
    dir.write("statement.qif", bytes);
    Register::SetBankId("QIF");
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(dir.file("statement.qif"), "12345", flags);
  }
  // A file of bank records dated 1/5/24, one for each amount in this order: the amount cells of
  // their rows, and the reports of those refused, which name each amount as the file writes it.
  struct AmountsCase {
    const char* name;
    std::vector<const char*> amounts;
    std::vector<std::string> cells;
    std::vector<const char*> refused = {};
  };
  void checkAmounts(const AmountsCase& c) {
    SCOPED_TRACE(c.name);
    clearGrid();
    std::string file = "!Type:Bank\r\n";
    for (const char* amount : c.amounts) file += std::string("D1/5/24\r\nT") + amount + "\r\n^\r\n";
    for (const char* amount : c.refused)
      ui.expectMsgBox(std::string("Statement line whose amount cannot be read skipped:\r\nDate 1/5/24, Amount ") +
                          amount + "\r\n\r\nContinue to receive messages?",
                      Yes);
    read(file);
    EXPECT_TRUE(ui.allAnswered());
    std::vector<std::string> cells;
    for (int row = 1; row <= grid.DataRowCnt(); ++row) cells.push_back(grid.GetText(7, row));
    EXPECT_EQ(cells, c.cells);
  }
};

TEST_F(Qif, BankRegisterAfterListsThatAreSkipped) {
  read(qifFixture("checking.qif"));
  EXPECT_EQ(rows(), kQifCheckingRows);
}

// A file whose lines end in LF alone arrives as one text and reads alike, its last "^" too.
TEST_F(Qif, LfOnlyFileReadsAlike) {
  const std::string lf = std::regex_replace(qifFixture("checking.qif"), std::regex("\r\n"), "\n");
  read(lf);
  EXPECT_EQ(rows(), kQifCheckingRows);
  clearGrid();
  read(lf.substr(0, lf.size() - 1));  // no line end after the last "^"
  EXPECT_EQ(rows(), kQifCheckingRows);
}

TEST_F(Qif, FileWithoutTypeHeaderIsABankRegister) {
  read("D1/5/24\r\nT-40\r\nN00123\r\nPGas Co\r\n^\r\nD1/6/24\r\nT-40\r\nN123456\r\n^\r\n");
  EXPECT_EQ(rows(), (std::vector<Row>{
                        {"12345", "CHECK", "01/05/2024", "", "123", "00123", "-40.00", "Gas Co", "", "", "", "", "",
                         ""},
                        {"12345", "DEBIT", "01/06/2024", "", "", "123456", "-40.00", "", "", "", "", "", "", ""},
                    }));
}

// A number too large for any value is no check number: the record is a debit, its number its
// reference, and nothing of it reaches the next record. Nor is a number that only begins with
// digits ("1e3" is no check 1000, "12abc" no check 12).
TEST_F(Qif, ANumberTooLargeForAValueIsNoCheckNumber) {
  read("!Type:Bank\r\nD1/5/24\r\nT-40\r\nN1e309\r\nPGas Co\r\n^\r\nD1/6/24\r\nT-5\r\n^\r\n");
  EXPECT_EQ(rows(), (std::vector<Row>{
                        {"12345", "DEBIT", "01/05/2024", "", "", "1e309", "-40.00", "Gas Co", "", "Bank", "", "", "",
                         ""},
                        {"12345", "DEBIT", "01/06/2024", "", "", "", "-5.00", "", "", "Bank", "", "", "", ""},
                    }));
  for (const char* number : {"1e3", "12abc", "12.5", "-12", "1 2"}) {
    SCOPED_TRACE(number);
    clearGrid();
    read(std::string("!Type:Bank\r\nD1/5/24\r\nT-40\r\nN") + number + "\r\n^\r\n");
    EXPECT_EQ(rows(), (std::vector<Row>{{"12345", "DEBIT", "01/05/2024", "", "", number, "-40.00", "", "", "Bank", "",
                                         "", "", ""}}));
  }
}

TEST_F(Qif, CardRecordsAreNeverChecks) {
  read("!Type:CCard\r\nD1/5/24\r\nT-40\r\nN1001\r\nPStore\r\n^\r\n");
  EXPECT_EQ(rows(), (std::vector<Row>{{"12345", "DEBIT", "01/05/2024", "", "", "1001", "-40.00", "Store", "",
                                       "CCard", "", "", "", ""}}));
}

TEST_F(Qif, AListTypeIsSkippedSilentlyUntilABankType) {
  read("!Type:Cat\r\nNFood\r\nD\r\n^\r\n!Type:Memorized\r\nT-1\r\n^\r\n!Type:Cash\r\nD1/5/24\r\nT-2\r\n^\r\n");
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(10, 1), "Cash");
}

TEST_F(Qif, HeadersTheReaderDoesNotKnowAreAskedAboutUntilSilenced) {
  // "!type:bank" is no type header (letter case counts); the record under it is not taken.
  ui.expectMsgBox("Invalid QIF !: type:bank\r\n!type:bank\r\n\r\nContinue to receive messages?", No,
                  kv::mb::YesNoCancel);
  ui.expectMsgBox("Invalid QIF Type: Budget\r\n!Type:Budget\r\n\r\nContinue to receive messages?", Yes);
  ui.expectMsgBox("Invalid QIF Type: Plan\r\n!Type:Plan\r\n\r\nContinue to receive messages?", No);
  read("!type:bank\r\nD1/5/24\r\nT-1\r\n^\r\n!type:bank\r\n!Type:Budget\r\n!Type:Plan\r\n!Type:Plan\r\n");
  EXPECT_EQ(grid.DataRowCnt(), 0);
}

TEST_F(Qif, InvestmentRecordsAreRefusedByTheBankEdition) {
  ui.expectMsgBox("QIF Type: Invst not valid with Korvane.\r\n!Type:Invst\r\n\r\nContinue to receive messages?", No);
  read("!Type:Invst\r\nD1/5/24\r\nNBuy\r\nYACME\r\nT-100\r\n^\r\n!Type:Invst\r\n!Type:Bank\r\nD1/6/24\r\nT5\r\n^\r\n");
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(2, 1), "CREDIT");
}

TEST_F(Qif, AnUndefinedTagIsAskedAbout) {
  ui.expectMsgBox("Kx1\r\n\r\nIndefined QIF tag: K\r\nwith value:\r\nx1\r\n\r\nThis file does not appear to be a valid "
                  "QIF file. Please verify.\r\n\r\nContinue to receive messages?",
                  Yes);
  ui.expectMsgBox("Fy\r\n\r\nIndefined QIF tag: F\r\nwith value:\r\ny\r\n\r\nContinue to receive messages?", No);
  read("kx1\r\n!Type:Bank\r\nFy\r\nFz\r\nD1/5/24\r\nT1\r\n^\r\n");
  EXPECT_EQ(grid.DataRowCnt(), 1);
}

TEST_F(Qif, ARecordWithoutADateIsReportedAndTheNextOneRead) {
  ui.expectMsgBox("Statement line without a date skipped:\r\nAmount -5, Payee Nobody\r\n\r\nContinue to receive "
                  "messages?",
                  Yes);
  read("!Type:Bank\r\nT-5\r\nPNobody\r\n^\r\nD1/7/24\r\nT-6\r\n^\r\n");
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(7, 1), "-6.00");
}

// Nothing of one file reaches the next: a record cut off at the end is reported, not joined to
// the next file's first record.
TEST_F(Qif, EachFileStartsAfresh) {
  ui.expectMsgBox("QIF record without its closing ^ at the end of the file, not read:\r\nDate 1/8/24, Payee Half",
                  OK);
  read("!Type:Cat\r\n");
  read("!Type:Bank\r\nD1/8/24\r\nPHalf\r\n");
  read("T-9\r\nD1/9/24\r\n^\r\n");
  EXPECT_EQ(rows(), (std::vector<Row>{{"12345", "DEBIT", "01/09/2024", "", "", "", "-9.00", "", "", "", "", "", "",
                                       ""}}));
}

TEST_F(Qif, WindowsTextIsReadAsSuch) {
  read("D1/5/24\r\nT-3\r\nPCaf\xe9 Cr\xe8me\r\n^\r\n");
  EXPECT_EQ(grid.GetText(8, 1), "Caf\xc3\xa9 Cr\xc3\xa8me");
}

// An amount is read whole: a decimal comma as the OFX reader reads it, or not at all. A file writes
// its decimal commas, another its decimal points.
TEST_F(Qif, AmountsAreReadWholeOrTheRecordIsRefused) {
  // A record without its T line has no amount: it is refused, never read as 0.00.
  ui.expectMsgBox("Statement line whose amount cannot be read skipped:\r\nDate 1/5/24\r\n\r\n"
                  "Continue to receive messages?",
                  Yes);
  read("!Type:Bank\r\nD1/5/24\r\nT-4,5\r\n^\r\nD1/5/24\r\nT1.234,56\r\n^\r\nD1/5/24\r\nT12,00-\r\n^\r\n"
       "D1/5/24\r\n^\r\nD1/5/24\r\nT$5\r\n^\r\n");
  std::vector<std::string> amounts;
  for (int row = 1; row <= grid.DataRowCnt(); ++row) amounts.push_back(grid.GetText(7, row));
  EXPECT_EQ(amounts, (std::vector<std::string>{"-4.50", "1,234.56", "-12.00", "5.00"}));
  // The code follows the amount read whole: $5 is money in, as 1.234,56 is.
  EXPECT_EQ(grid.GetText(2, 4), grid.GetText(2, 2));
  clearGrid();
  read("!Type:Bank\r\nD1/5/24\r\nT-1,234.56\r\n^\r\nD1/5/24\r\nT1,234,567\r\n^\r\n");
  EXPECT_EQ(rows().size(), 2u);
  EXPECT_EQ(grid.GetText(7, 1), "-1,234.56");
  EXPECT_EQ(grid.GetText(7, 2), "1,234,567.00");

  clearGrid();
  ui.expectMsgBox("Statement line whose amount cannot be read skipped:\r\nDate 1/6/24, Amount -4,5,0, Payee Odd\r\n\r\n"
                  "Continue to receive messages?",
                  Yes);
  ui.expectMsgBox("Statement line whose amount cannot be read skipped:\r\nDate 1/7/24, Amount 12abc\r\n\r\n"
                  "Continue to receive messages?",
                  No);
  // Two signs are no amount either: "--3" is no 3.
  read("!Type:Bank\r\nD1/6/24\r\nT-4,5,0\r\nPOdd\r\n^\r\nD1/7/24\r\nT12abc\r\n^\r\nD1/8/24\r\nT1.2.3\r\n^\r\n"
       "D1/8/24\r\nT--3\r\n^\r\nD1/9/24\r\nT-6\r\n^\r\n");
  ASSERT_EQ(grid.DataRowCnt(), 1);
  EXPECT_EQ(grid.GetText(7, 1), "-6.00");
}

// A lone separator before three digits is read by the decimal mark of the whole file, the records
// after it too: the file's first number that shows a mark decides it. Where the file writes decimal
// commas a point groups thousands, as a comma does where it writes decimal points; a file that
// never shows its mark reads a lone comma as grouping and a lone point as a decimal point. An
// amount is money, written with two decimals: a lone separator that the file's mark would give it
// three of groups thousands against that mark, and the record is refused.
TEST_F(Qif, ALoneSeparatorBeforeThreeDigitsReadsByTheFilesMark) {
  const AmountsCase cases[] = {
      {"no mark shown", {"1,234", "-2,500", "2,500-", "-2.500", "25"},
       {"1,234.00", "-2,500.00", "-2,500.00", "-2.50", "25.00"}},
      {"decimal commas shown after", {"-2.500", "1,500", "(1.500)", "-1.234,56"},
       {"-2,500.00", "-1,500.00", "-1,234.56"}, {"1,500"}},
      {"points that group more than once", {"2.379.720", "-1.000.000"}, {"2,379,720.00", "-1,000,000.00"}},
      {"decimal points shown after", {"1,500", "-2.500", "12.50"}, {"1,500.00", "12.50"}, {"-2.500"}},
      {"both shown: the first decides", {"1,500", "1,234.50", "-4,5", "2,000"}, {"1,500.00", "1,234.50", "2,000.00"},
       {"-4,5"}},
  };
  for (const AmountsCase& c : cases) checkAmounts(c);
}

// An amount whose separators go against the file's mark (decided by its first number that shows
// one) is refused, never read as another number: both marks in the other order, or a lone separator
// that would give money three decimals. The report shows the amount as the file writes it.
TEST_F(Qif, AnAmountAgainstTheFilesMarkIsRefusedAsTheFileWritesIt) {
  const AmountsCase cases[] = {
      {"decimal commas", {"-1.234,56", "-1,234.56", "-2,500", "-1'234,56", "-2.500", "12,5"},
       {"-1,234.56", "-2,500.00", "12.50"}, {"-1,234.56", "-2,500", "-1'234,56"}},
      {"decimal points", {"-1,234.56", "-1.234,56", "-2.500", "1.234.567", "-2,500", "12.5"},
       {"-1,234.56", "-2,500.00", "12.50"}, {"-1.234,56", "-2.500", "1.234.567"}},
  };
  for (const AmountsCase& c : cases) checkAmounts(c);
}

// A date that is no day refuses its record with its line's report, as every reader refuses one: a
// row never holds it (the summary and posting would stop on it). A day that exists goes in without
// a word.
TEST_F(Qif, ADateThatIsNoDayRefusesItsRecord) {
  const struct {
    const char* date;
    const char* cell;  // the date cell of the row; nullptr: refused
  } cases[] = {
      {"2/29/01", nullptr},
      {"4/31/26", nullptr},
      {"2/29'04", "02/29/2004"},
      {"12/31/99", "12/31/1999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    clearGrid();
    if (!c.cell)
      ui.expectMsgBox("Statement line whose date cannot be read skipped:\r\nDate " + std::string(c.date) +
                          ", Amount -5, Payee Shop\r\n\r\nContinue to receive messages?",
                      Yes, kv::mb::YesNoCancel);
    read(std::string("!Type:Bank\r\nD") + c.date + "\r\nT-5\r\nPShop\r\n^\r\n");
    EXPECT_TRUE(ui.allAnswered());
    ASSERT_EQ(grid.DataRowCnt(), c.cell ? 1 : 0);
    if (c.cell) {
      EXPECT_EQ(grid.GetText(3, 1), c.cell);
    }
  }
}

struct FieldCase {
  const char* name;
  std::string text;
  std::size_t start;
  const char* tag;
  const char* value;
  std::size_t next;
};
std::ostream& operator<<(std::ostream& os, const FieldCase& c) { return os << c.name; }

class NextField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(NextField, TagValueAndNext) {
  const FieldCase& c = GetParam();
  const auto f = QifReader::NextQifField(c.text, c.start);
  EXPECT_EQ(f.tag, c.tag);
  EXPECT_EQ(f.value, c.value);
  EXPECT_EQ(f.next, c.next);
}

INSTANTIATE_TEST_SUITE_P(Table, NextField, ::testing::Values(
    FieldCase{"one_character", "^", 1, "^", "", 1},
    FieldCase{"empty_text", "", 1, "", "", 0},
    FieldCase{"lower_case_tag", "pACME ", 1, "P", "ACME ", 6},
    FieldCase{"lf_ends_the_value", "PACME \t \nT5", 1, "P", "ACME ", 10},
    FieldCase{"second_field", "PACME\nT-5", 7, "T", "-5", 9},
    FieldCase{"lf_at_start", "\nT5", 1, "", "", 2},
    FieldCase{"blank_tag", " x\n", 1, "", "x", 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QifText, YearApostrophe) {
  EXPECT_EQ(QifReader::FixQifYear("1/15'04"), "1/15/04");
  EXPECT_EQ(QifReader::QifDateToMmddyyyy("1/15/04"), "01152004");
}

}  // namespace
