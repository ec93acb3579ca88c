// What each reader makes of a table of statement files, against what the release before made of
// them: tests/fixtures/readings/ holds the files and, beside each, its reading in each edition
// (<file>.bank.reading, <file>.broker.reading). A reading lists the rows the file gave (each
// non-empty cell of columns 1 to 16), every box shown while it was read, in order, the statement
// balance and period, and, where no row was read, what the load tells the user. A new rule that
// changes a row, a box or a balance of these files fails here, naming what changed.
//
// The readings were recorded from the release before. An entry changed on purpose keeps its old
// text, with the new one and the reason:
//   was: <the entry as it was read>      (none or more)
//   now: <the entry as it is read now>   (none or more)
//   why: <the reason>
// The boxes are answered as a user who wants to hear every report answers them: Yes to "Continue
// to receive messages?", OK, Ignore.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Edition.h"
#include "import/OfxBankStatements.h"
#include "import/RegisterFixture.h"
#include "import/StatementLoader.h"
#include "platform/runtime/Files.h"
#include "register/DownloadContext.h"

namespace {

struct ReadingShape {
  const char* file;  // under tests/fixtures/readings
  const char* institution;
  const char* account;  // the download's bank account number
  bool bank, broker;    // the editions that read it
};
std::ostream& operator<<(std::ostream& os, const ReadingShape& s) { return os << s.file; }

// The bank edition reads every OFX file as a bank statement, the broker edition as an investment
// statement.
constexpr ReadingShape kShapes[] = {
    {"bank.ofx", "OFX", "12345", true, false},
    {"bank-balance-own-line.ofx", "OFX", "12345", true, false},
    {"bank-balance-next-line.ofx", "OFX", "12345", true, false},
    {"bank-balance-empty.ofx", "OFX", "12345", true, false},
    {"bank-balance-no-day.ofx", "OFX", "12345", true, false},
    {"investment.ofx", "OFX", "X0-1001", false, true},
    {"bank.qif", "QIF", "12345", true, true},
    {"broker.csv", "BAA", "ACC1", true, true},
    {"records-ta.txt", "TA", "ACC00001", true, true},
    {"records-cs104.txt", "CS", "*", true, true},
    {"statement-mspw.txt", "MSPW", "5551234", true, true},
    {"rows.unp", "OFX", "12345", true, true},
    // Files the release before saved of the two files above, in each edition.
    {"saved-ta.bank.unp", "TA", "ACC00001", true, false},
    {"saved-ta.broker.unp", "TA", "ACC00001", false, true},
    {"saved-mspw.bank.unp", "MSPW", "5551234", true, false},
    {"saved-mspw.broker.unp", "MSPW", "5551234", false, true},
    // The release before's own saves of a fixed-record file's comment rows: a note at its top, a
    // comment joined to a record, another account's "; " row.
    {"saved-ta-notes.bank.unp", "TA", "*", true, false},
    {"saved-ta-notes.broker.unp", "TA", "*", false, true},
    // Broker CSV lines whose commission, quantity or price an unquoted comma may have split, in a
    // file whose lines end with a comma and in lines of 37 fields, beside lines that read.
    {"broker-split.csv", "BAA", "ACC1", true, true},
    {"broker-split-short.csv", "BAA", "ACC1", true, true},
    // Files whose records end where their own line ends say, whatever a CR elsewhere in the file.
    {"broker-lines-heading-crlf.csv", "BAA", "ACC1", true, true},
    {"broker-lines-last-crlf.csv", "BAA", "ACC1", true, true},
    {"broker-lines-name-cr.csv", "BAA", "ACC1", true, true},
    {"broker-lines-broken.csv", "BAA", "ACC1", true, true},
    {"records-ta-last-crlf.txt", "TA", "ACC00001", true, true},
    // Comment lines after a refused record: its own go with it; another account's comment, a "; "
    // row and a comment no row before could take read as ever.
    {"records-ta-comments.txt", "TA", "*", true, true},
    {"records-cs104-comments.txt", "CS", "*", true, true},
    {"mspw-lines-heading-crlf.txt", "MSPW", "5551234", true, true},
    // Line ends of every kind in one file, after a byte-order mark; downloads of different line
    // ends joined; neighbouring CR LF lines in an LF file; records cut inside by a line end (the
    // first, neighbouring ones, quoted memos, the last, every one).
    {"broker-ends-mixed.csv", "BAA", "ACC1", true, true},
    {"broker-downloads-joined.csv", "BAA", "ACC1", true, true},
    {"broker-crlf-pair.csv", "BAA", "ACC1", true, true},
    {"broker-cut.csv", "BAA", "ACC1", true, true},
    {"broker-cut-all.csv", "BAA", "ACC1", true, true},
    {"records-ta-ends.txt", "TA", "ACC00001", true, true},
    {"records-ta-downloads.txt", "TA", "ACC00001", true, true},
    {"records-ta-crlf-pair.txt", "TA", "ACC00001", true, true},
    {"records-ta-cut.txt", "TA", "ACC00001", true, true},
    {"records-ta-cut-all.txt", "TA", "ACC00001", true, true},
    {"records-cs104-cut.txt", "CS", "*", true, true},
    {"mspw-ends.txt", "MSPW", "5551234", true, true},
    {"mspw-cut.txt", "MSPW", "5551234", true, true},
    {"rows-ends.unp", "OFX", "12345", true, true},
    {"rows-cut.unp", "OFX", "12345", true, true},
    // Short broker CSV lines whose grouped price or quantity an unquoted comma may have split, their
    // amounts holding a fee beyond the commission; dates written with dashes or slashes.
    {"broker-split-fee.csv", "BAA", "ACC1", true, true},
    // A buy and a sale whose settlement date is a zero placeholder, an income whose dates both are.
    {"investment-settle-zero.ofx", "OFX", "X0-1001", false, true},
    // Generated shapes outside each format's count: lines ending with a comma with and without a
    // heading, short lines, a number in field 16 and every optional field; titles and other lines
    // over the first record; lines of new accounts whose type or date is blank; fixed records padded
    // past 89 characters (blanks, a field after them) and trimmed short, cut inside their amount;
    // fixed lines without an amount before another account's record; tab-separated lines ending
    // with a tab; unposted rows of 15 fields; dates in the spellings writers use.
    {"shape-cs-cut-padded-amount-crlf.txt", "CS", "*", true, true},
    {"shape-csv-cut-46-field15-lf.csv", "BAA", "ACC1", true, true},
    {"shape-csv-dates-field10.csv", "BAA", "ACC1", true, true},
    {"shape-csv-dates-field11.csv", "BAA", "ACC1", true, true},
    {"shape-csv-short20-heading.csv", "BAA", "ACC1", true, true},
    {"shape-csv-short20-new-accounts-all.csv", "BAA", "*", true, true},
    {"shape-csv-title0-46-noheading-all.csv", "BAA", "*", true, true},
    {"shape-csv-title2-short20-noheading.csv", "BAA", "ACC1", true, true},
    {"shape-csv-trailing-comma-heading.csv", "BAA", "ACC1", true, true},
    {"shape-csv-trailing-comma-noheading.csv", "BAA", "ACC1", true, true},
    {"shape-mspw-cut-trailing-tab-amount-crlf.txt", "MSPW", "5551234", true, true},
    {"shape-mspw-title0-noheading.txt", "MSPW", "5551234", true, true},
    {"shape-rows-15-quoted.unp", "OFX", "12345", true, true},
    {"shape-rows-cut-15-amount-lf.unp", "OFX", "12345", true, true},
    {"shape-ta-cut-field-after-amount-end-lf.txt", "TA", "ACC00001", true, true},
    {"shape-ta-cut-padded-amount-end-crlf.txt", "TA", "ACC00001", true, true},
    {"shape-ta-cut-padded-amount-end-lf.txt", "TA", "ACC00001", true, true},
    {"shape-ta-dates.txt", "TA", "ACC00001", true, true},
    {"shape-ta-no-amount-all-lf.txt", "TA", "*", true, true},
    {"shape-ta-title0-trimmed-all.txt", "TA", "*", true, true},
    // A tab-separated record of nine fields cut inside its class, in a CR LF file and an LF one; a
    // total under short tab-separated and CSV lines, and a title between short CSV lines.
    {"shape-mspw-lastcut-9-class3-crlf.txt", "MSPW", "5551234", true, true},
    {"shape-mspw-lastcut-9-class3-lf.txt", "MSPW", "5551234", true, true},
    {"shape-mspw-trailer-word-short5-lf-all.txt", "MSPW", "*", true, true},
    {"shape-csv-trailer-word-short20.csv", "BAA", "ACC1", true, true},
    {"shape-csv-between-word-short15-lf-all.csv", "BAA", "*", true, true},
    // A CSV record whose quoted account a line end cut, first in the file and after others.
    {"shape-csv-acct-quoted-first-cut-account-crlf.csv", "BAA", "ACC1", true, true},
    {"shape-csv-acct-quoted-46-heading-cut-account-lf.csv", "BAA", "ACC1", true, true},
    // Trimmed fixed records of two accounts written right-aligned, the second's first record after
    // the first's.
    {"shape-ta-short-right-lf-all.txt", "TA", "*", true, true},
    {"shape-ta-short-right-crlf-a2.txt", "TA", "67890", true, true},
    // A dividend whose field 16 holds its pay date, cut by a line end right after its account's
    // comma and inside field 2 (the rest, a field to the left, reads alone), in lines of 46, 16, 37
    // and 47 fields (a comma ending each), LF, CR LF and CR.
    {"cut-field16-csv46.csv", "BAA", "*", true, true},
    {"cut-field16-csv16.csv", "BAA", "67890", true, true},
    {"cut-field16-csv37.csv", "BAA", "*", true, true},
    {"cut-field16-csv47.csv", "BAA", "67890", true, true},
    // Short records cut inside their cents where the rest begins like an account of the file
    // (67890 and 678901), the rest and the next record's start cut in its account among them.
    {"cut-cents-csv15.csv", "BAA", "*", true, true},
    {"cut-cents-ta.txt", "TA", "67890", true, true},
    {"cut-cents-tab.txt", "MSPW", "*", true, true},
    // A record cut right before its memo (37 CSV fields) or its name (tab-separated), the line end
    // after its delimiter, read for one account and for every account, LF and CR LF: the memo line
    // is told in both, under the account's record and at the file's end, and passed over under
    // another account's; a title over the first record is passed over for one account.
    {"cut-memo-csv37-lf-one.csv", "BAA", "ACC1", true, true},
    {"cut-memo-csv37-lf-all.csv", "BAA", "*", true, true},
    {"cut-memo-csv37-crlf-one.csv", "BAA", "ACC1", true, true},
    {"cut-memo-csv37-crlf-all.csv", "BAA", "*", true, true},
    {"cut-name-tab-lf-one.txt", "MSPW", "5551234", true, true},
    {"cut-name-tab-lf-all.txt", "MSPW", "*", true, true},
    {"cut-name-tab-crlf-one.txt", "MSPW", "5551234", true, true},
    {"cut-name-tab-crlf-all.txt", "MSPW", "*", true, true},
    // Titles, totals, figures, "sep=," and lines of commas between records of every reader.
    {"between-csv-short.csv", "BAA", "*", true, true},
    {"between-ta-trimmed.txt", "TA", "*", true, true},
    {"between-tab.txt", "MSPW", "*", true, true},
    {"between-rows.unp", "OFX", "*", true, true},
    {"between-bank.qif", "QIF", "12345", true, true},
    // OFX files without their header: nothing is read, and the load says why.
    {"headerless-bank.ofx", "OFX", "12345", true, true},
    {"headerless-xml.ofx", "OFX", "12345", true, true},
    {"headerless-investment.ofx", "OFX", "X0-1001", true, true},
    // Fixed records whose line ends were lost, four on one line.
    {"lost-line-ends-ta.txt", "TA", "ACC00001", true, true},
    // A sale cut by a line end inside its amount: in lines of 40 fields (a writer that ends each
    // line after its last filled field past the memo) under a heading of 46, and in lines of 23
    // fields with a total after the cut.
    {"cut-amount-csv40.csv", "BAA", "ACC1", true, true},
    {"cut-amount-csv23-total.csv", "BAA", "*", true, true},
    // An account's only record cut inside its account under another account's whole record whose
    // last field could go on with the account's first characters (a CSV line's field 16 holding a
    // pay date; a trimmed fixed record's commission written left-aligned), read for that account
    // and for every account.
    {"cut-account-csv16-one.csv", "BAA", "67890", true, true},
    {"cut-account-csv16-all.csv", "BAA", "*", true, true},
    {"cut-account-ta-left-one.txt", "TA", "67890", true, true},
    {"cut-account-ta-left-all.txt", "TA", "*", true, true},
    // Tab-separated records cut by a lone CR inside their amounts, in an LF file and a CR LF one.
    {"cut-amount-tab-cr-lf.txt", "MSPW", "5551234", true, true},
    {"cut-amount-tab-cr-crlf.txt", "MSPW", "5551234", true, true},
    // A trimmed sale of 15 fields cut inside its amount over the first record of an account not
    // read before whose first characters are the cut account's; titles, a section line naming each
    // account, a date and "sep=;" over and between the records of two accounts; a quoted field 2
    // that begins with a line end and holds a comma; an account of letters and digits cut after its
    // letters in a file that also holds the digits alone. Read for one account and for every one.
    {"cut-amount-csv15-new-account.csv", "BAA", "*", true, true},
    {"cut-amount-csv15-new-account-one.csv", "BAA", "67890", true, true},
    {"lines-over-new-accounts.csv", "BAA", "*", true, true},
    {"lines-over-new-accounts-one.csv", "BAA", "678901", true, true},
    {"cut-quote-field2.csv", "BAA", "*", true, true},
    {"cut-account-letters.csv", "BAA", "*", true, true},
    {"cut-account-letters-one.csv", "BAA", "US12345678", true, true},
    // Titles and section lines over records whose fields, or whose account alone, a writer quoted; a
    // quoted section line over plain records; a trimmed sale whose name, written like a figure, ran
    // over the quantity's first columns, cut by a line end right after it. Read for one account and
    // for every one.
    {"lines-over-quoted-records.csv", "BAA", "*", true, true},
    {"lines-over-quoted-records-one.csv", "BAA", "678901", true, true},
    {"quoted-section-line.csv", "BAA", "12345", true, true},
    {"quoted-section-line-all.csv", "BAA", "*", true, true},
    {"cut-ta-name-figure.txt", "TA", "67890", true, true},
    {"cut-ta-name-figure-all.txt", "TA", "*", true, true},
    // A title under a record that ends at its memo written without quotes, over a record of the same
    // account whose line reads whole, its account quoted or not; a total under the last record, at
    // the file's end. Read for every account and for one.
    {"text-over-known-record.csv", "BAA", "*", true, true},
    {"text-over-known-record-one.csv", "BAA", "67890", true, true},
};

// The shapes the edition of this test program reads.
std::vector<ReadingShape> shapesOfThisEdition() {
  std::vector<ReadingShape> shapes;
  for (const ReadingShape& s : kShapes)
    if (Edition::IsBrokerEdition() ? s.broker : s.bank) shapes.push_back(s);
  return shapes;
}

std::string readingsFile(const std::string& name) { return std::string(KV_FIXTURES) + "/readings/" + name; }

std::string escapedEntry(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

std::string unescapedEntry(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

// The answer of a user who wants every report: Yes to a question, OK, Ignore to an error box.
int everyReportAnswer(int style) {
  switch (style & kv::mb::ButtonsMask) {
    case kv::mb::YesNo:
    case kv::mb::YesNoCancel: return kv::mb::Yes;
    case kv::mb::AbortRetryIgnore: return kv::mb::Ignore;
    case kv::mb::RetryCancel: return kv::mb::Cancel;
    default: return kv::mb::OK;
  }
}

// The reading as it is now expected: each entry, a changed one as it reads now; "why" checked to
// follow every change.
struct ExpectedReading {
  std::vector<std::string> entries;
  std::vector<std::pair<int, std::string>> boxes;  // style, prompt
};
ExpectedReading expectedReading(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "no reading " << path;
  ExpectedReading expected;
  std::string line;
  bool changeOpen = false;
  const auto take = [&](const std::string& entry) {
    expected.entries.push_back(entry);
    if (entry.rfind("box ", 0) == 0) {
      const std::size_t colon = entry.find(": ");
      expected.boxes.emplace_back(std::stoi(entry.substr(4, colon - 4)), unescapedEntry(entry.substr(colon + 2)));
    }
  };
  while (std::getline(in, line)) {
    if (line.rfind("was: ", 0) == 0) {
      changeOpen = true;
    } else if (line.rfind("now: ", 0) == 0) {
      changeOpen = true;
      take(line.substr(5));
    } else if (line.rfind("why: ", 0) == 0) {
      changeOpen = false;
    } else {
      EXPECT_FALSE(changeOpen) << "a change without its reason before: " << line;
      take(line);
    }
  }
  EXPECT_FALSE(changeOpen) << "a change without its reason at the end of " << path;
  return expected;
}

class StatementReadings : public kvtest::RegisterTest, public ::testing::WithParamInterface<ReadingShape> {
 protected:
  StatementReadings() { TransactionCodes::OFXTrnTypeList(); }
  void TearDown() override { StatementLoader::reset(); }

  std::string rowEntry(int row) const {
    std::string entry = "row:";
    for (int col = 1; col <= 16; ++col) {
      const std::string text = grid.GetText(col, row);
      if (!text.empty()) entry += " " + std::to_string(col) + "=" + escapedEntry(text) + " |";
    }
    if (entry.back() == '|') entry.resize(entry.size() - 2);
    return entry;
  }
};

TEST_P(StatementReadings, ReadAsTheReleaseBeforeReadThemSaveWhatChangedOnPurpose) {
  const ReadingShape& shape = GetParam();
  const bool broker = Edition::IsBrokerEdition();
  const ExpectedReading expected =
      expectedReading(readingsFile(std::string(shape.file) + (broker ? ".broker" : ".bank") + ".reading"));
  std::vector<int> rowsAtBox;  // the rows read when each box was shown
  for (const auto& [style, prompt] : expected.boxes)
    ui.expectMsgBox(prompt, everyReportAnswer(style), style).whileShown([&] { rowsAtBox.push_back(grid.DataRowCnt()); });
  // A file of its own name in the test's folder: an unposted file is told by its extension.
  dir.write(shape.file, kv::ReadWholeFile(readingsFile(shape.file)));
  Register::SetBankId(shape.institution);
  StatementLoader::LoadFlags flags;
  StatementLoader::ReadTransactionFile(dir.file(shape.file), shape.account, flags);

  std::vector<std::string> read;
  const std::vector<kv::test::ShownBox>& shown = ui.shownBoxes();
  std::size_t box = 0;
  const auto boxesUpTo = [&](int rows) {
    for (; box < shown.size() && (box >= rowsAtBox.size() || rowsAtBox[box] <= rows); ++box)
      read.push_back("box " + std::to_string(shown[box].style) + ": " + escapedEntry(shown[box].prompt));
  };
  for (int row = 1; row <= grid.DataRowCnt(); ++row) {
    boxesUpTo(row - 1);
    read.push_back(rowEntry(row));
  }
  boxesUpTo(grid.DataRowCnt());
  if (!Register::GetStatementBalanceAmount().empty() || !Register::GetStatementBalanceDate().empty())
    read.push_back("balance: " + Register::GetStatementBalanceDate() + " " + Register::GetStatementBalanceAmount());
  if (!OfxBankStatements::GetStatementStartDate().empty() || !OfxBankStatements::GetStatementEndDate().empty())
    read.push_back("period: " + OfxBankStatements::GetStatementStartDate() + " " +
                   OfxBankStatements::GetStatementEndDate());
  // A file that gives nothing says why: the load's message, naming the file as the fixture does.
  if (grid.DataRowCnt() == 0)
    read.push_back("told: " + escapedEntry(StatementLoader::EmptyLoadMessage(flags, shape.account, shape.file)));
  std::ostringstream want, got;
  for (const std::string& e : expected.entries) want << e << "\n";
  for (const std::string& e : read) got << e << "\n";
  EXPECT_EQ(got.str(), want.str());
}

INSTANTIATE_TEST_SUITE_P(Files, StatementReadings, ::testing::ValuesIn(shapesOfThisEdition()), [](const auto& info) {
  std::string name;
  for (const char c : std::string(info.param.file)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

}  // namespace
