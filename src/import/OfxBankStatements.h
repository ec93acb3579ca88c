// The OFX bank and credit-card statement reader: turns an OFX/QFX file (1.x SGML or 2.x XML, any
// letter case, any line ends, one line or many) into register rows, the statement balance and
// the statement period. It copies the statement's texts into the imported columns; it does no
// matching, no sign handling and no validation of amounts.
//
// Account filter: a file may hold several statements. Each statement's own account (the ACCTID
// of its BANKACCTFROM or CCACCTFROM) decides whether the tags that follow belong to the
// download, until the next ACCTID or <OFX>. The ACCTID of a transfer's other account
// (BANKACCTTO, CCACCTTO) is not the statement's and never switches the filter.
//
// Life of one file (OfxBankReader, one per file, so nothing of an earlier file leaks in):
//   started   - no account matched, no list open
//   matched   - <ACCTID> of the download seen: <BANKTRANLIST> opens the list, <STMTTRN> opens a
//               transaction, </STMTTRN> adds its row, <LEDGERBAL> ... </LEDGERBAL> gives the
//               balance; a non-matching <ACCTID> or <OFX> goes back to unmatched
//   finished  - Finish() ends the last line; EndedWhole() tells whether the file's last <OFX>
//               was closed (a download cut short ends inside it)
// A transaction without a posted date, or whose date is no day, adds no row: it is reported and
// the reading goes on. So does one without its <TRNAMT> figure (no such tag, or one its line leaves
// without a figure: a value is never read across a line end): a figure never read is never taken
// as 0. A transaction one of whose values (its name and memo aside) a line end cut, the next line
// going on with it ("<TRNAMT>-1,240.5" and "6<FITID>..."), is refused whole and named, never read
// with the part before the cut; a balance so cut is told as none. A balance without its <BALAMT> figure, and a date of the statement period or of the
// balance that is no day, are told: the summary shows none.
//
// The program's reader writes into the register grid: the load driver calls BeginOfxBankFile at
// the start of each OFX file, hands it the file line by line (ReadOfxBankLine) or in pieces
// (ReadOfxBankPiece), and calls EndOfxBankFile at its end.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "import/OfxTagReader.h"

namespace OfxBankStatements {

// One statement line as the reader hands it on: the amount as the file writes it, to be read by
// the file's decimal mark.
struct OfxBankRow {
  std::string acctId, trnType, date, amount, name, memo, org, checkNum, refNum, fitId;
  DecimalMarks::Mark mark = DecimalMarks::Mark::Unknown;
};

// Where the reader's results go.
class OfxBankSink {
 public:
  virtual ~OfxBankSink() = default;
  virtual void AddRow(const OfxBankRow& row) = 0;
  // The balance as the file writes it, to be read by the file's decimal mark.
  virtual void StatementBalance(const std::string& date, const std::string& amount, DecimalMarks::Mark mark) = 0;
  // A balance aggregate that closed without its figure; tagWritten: it held its <BALAMT>.
  virtual void StatementBalanceMissing(bool /*tagWritten*/) {}
  // A transaction, or the balance, whose figure, date or id a line end cut (the next line goes on
  // with it): refused whole, never read as its first part.
  virtual void RowCut(const OfxBankRow& /*row*/) {}
  virtual void StatementBalanceCut() {}
  virtual void StatementStartDate(const std::string& date) = 0;
  virtual void StatementEndDate(const std::string& date) = 0;
};

// The reader's state, kept from tag to tag.
struct OfxStmtRecord {
  bool AcctMatched = false;  // the statement's account belongs to the download
  bool InTranList = false;   // inside <BANKTRANLIST>
  bool InStmtTrn = false;    // a transaction is open
  bool InLedgerBal = false;  // inside <LEDGERBAL>
  bool InAcctTo = false;     // inside a transfer's BANKACCTTO / CCACCTTO
  bool BalAmtSeen = false;   // the open <LEDGERBAL> holds its <BALAMT>
  bool Cut = false;          // a line end cut a value of the open transaction (its name or memo aside)
  bool BalanceCut = false;   // a line end cut the open <LEDGERBAL>'s figure or date
  // The statement's account and bank and the open transaction's fields, handed on as they stand
  // as the transaction's row; inside <LEDGERBAL> amount and date hold BALAMT and DTASOF.
  OfxBankRow Row;
  std::string_view LastTrnTag;  // "<STMTTRN>" or "</STMTTRN>", whichever came last
};

class OfxBankReader : private OfxTagReader::OfxTagHandler {
 public:
  // accountIds: the ids that belong to the download (StatementAccountIds::AccountIdsOf);
  // fileMark: the file's decimal mark, which decides a lone separator before three digits.
  OfxBankReader(std::vector<std::string> accountIds, OfxBankSink& sink,
                DecimalMarks::Mark fileMark = DecimalMarks::Mark::Unknown);
  // Any piece of the file.
  void Feed(std::string_view bytes);
  // One line without its line end.
  void ReadLine(std::string_view line);
  // One line known to hold no CR and no LF.
  void ReadSplitLine(std::string_view line) { stream_.ReadSplitLine(line); }
  // The end of the file.
  void Finish();
  // An account of the file belonged to the download.
  bool AccountFound() const { return accountFound_; }
  // The file's last <OFX> was closed by its </OFX>: the file was not cut short.
  bool EndedWhole() const { return ofxClosed_; }
  const OfxStmtRecord& record() const { return rec_; }

 private:
  void OnTag(std::string_view tag, std::string_view value) override;
  void OnValueCut(std::string_view tag) override;
  void onStatementTag(int tag, std::string_view upperTag, std::string_view value);
  void endTransaction();
  void clearTransaction();

  std::vector<std::string> accountIds_;
  OfxBankSink& sink_;
  OfxTagReader::OfxTagStream stream_;
  OfxStmtRecord rec_;
  DecimalMarks::Mark mark_;
  bool accountFound_ = false;
  bool ofxClosed_ = false;  // the last <OFX> was closed
};

// ---- the program's reader, writing into the register ----
// fileMark: what the load driver's first pass found (OfxTagReader::OfxMarkScan).
void BeginOfxBankFile(std::vector<std::string> accountIds, DecimalMarks::Mark fileMark = DecimalMarks::Mark::Unknown);
// StopFlag is part of the readers' contract; this reader never needs to end a file early.
// AccountFoundFlag is set (never cleared) once an account of the file belongs to the download.
// Error 91 when no file was begun.
void ReadOfxBankLine(std::string_view line, bool& StopFlag, bool& AccountFoundFlag);
// ReadOfxBankLine for a line the load driver split out of the file at its CRs and LFs.
void ReadOfxBankSplitLine(std::string_view line, bool& AccountFoundFlag);
void ReadOfxBankPiece(std::string_view bytes, bool& AccountFoundFlag);
// The end of the file: false when it ends before the closing </OFX> of its last <OFX> (a download
// cut short), for the driver to tell that the lines read are not the whole statement.
bool EndOfxBankFile(bool& AccountFoundFlag);

// Appends the row to the register: columns 1 account, 2 code, 3 date, 5 check number,
// 6 reference number, 7 amount (read by the row's mark), 8 name, 10 bank (ORG), 13 FITID,
// 14 comment. A row without a date or whose date is no day, or whose amount is left out, goes
// against the file's mark or does not read, is reported as the file writes it and not added: a
// <TRNAMT> its line leaves without a figure has none (a figure on the next line is never read: it
// is no value of the tag).
void AddOfxBankRow(const OfxBankRow& row);
// Keeps the statement balance for the summary's reconcile block: its date (DTASOF) as the file
// writes it, and its amount (BALAMT, AVAILCASH) read by the file's decimal mark as the rows'
// amounts are (StatementRows::NumberByMark). An amount that goes against the mark, does not read
// whole or is beyond what a row may post is no balance the summary could reconcile with: none is
// kept, and the user is told, with the figure as the file writes it:
//   The statement balance in the file cannot be read: 1,234.56
//
//   The Transaction Summary shows no statement balance for this file. Compare its New Balance with
//   the balance your bank or broker reports.
// So is a balance whose date is no day (StatementDates::StatementDateReads):
//   The date of the statement balance in the file cannot be read: 20260431
//
//   The Transaction Summary shows no statement balance for this file. ...
// The load driver calls it with two empty texts before it reads a file.
void ShowStatementBalance(const std::string& date, const std::string& written,
                          DecimalMarks::Mark fileMark = DecimalMarks::Mark::Unknown);
// A balance aggregate that closed without its figure (tag "<BALAMT>", "<AVAILCASH>"): no balance
// is kept, and the user is told what the file holds,
//   The statement balance in the file cannot be read: it has no <BALAMT>.
// or, for a tag written without a figure, by what the reader looked at: the bank reader reads a
// value on its tag's line alone (a figure written on the next line is not the tag's), the
// investment reader on the next line too:
//   The statement balance in the file cannot be read: its <BALAMT> has no figure on its line.
//   The statement balance in the file cannot be read: its <AVAILCASH> holds no figure.
// and, for a figure or date a line end cut (the next line goes on with it):
//   The statement balance in the file cannot be read: its <BALAMT> is cut by a line end.
// each followed by
//
//   The Transaction Summary shows no statement balance for this file. ...
enum class BalanceFigure { NoTag, NoneOnItsLine, NoneOnItsLineOrTheNext, CutByLineEnd };
void ShowStatementBalanceMissing(std::string_view tag, BalanceFigure found);

// The statement period as sent (raw OFX dates); cleared by the load driver before each load and
// by every <OFX>.
void SetStatementStartDate(const std::string& text);
void SetStatementEndDate(const std::string& text);
// A statement's DTSTART or DTEND as a reader takes it. A date that is no day is none the summary
// could show (StatementDates::StatementDateReads): the user is told, with the date as the file
// writes it,
//   The statement period in the file cannot be read: 20260431
//
//   The Transaction Summary shows no statement period for this file.
// and the period is kept empty, its other date too, until it is set again (SetStatementStartDate,
// SetStatementEndDate: the next statement's <OFX>, the next load). An empty text clears the date.
void TakeStatementStartDate(const std::string& text);
void TakeStatementEndDate(const std::string& text);
std::string GetStatementStartDate();
std::string GetStatementEndDate();

// Set once the user declines further "Invalid transaction tag" messages; kept for the run.
bool& SuppressTagMessages();

// No file begun, the dates empty, the tag messages speaking again (test fixtures).
void reset();

}  // namespace OfxBankStatements
