// The OFX investment statement reader (broker edition): turns the investment statements of an
// OFX/QFX file into register rows, the available cash into the statement balance, and the
// security list into the ticker, name and type of the rows it concerns. It reads the same
// one-pass tag stream as the bank reader, carrying an empty tag that ends a line into the next
// line (some brokers write a value on the line after its tag).
//
// Account filter: each statement's own account (the ACCTID of its INVACCTFROM) decides whether
// the tags that follow belong to the download, until the next ACCTID or <OFX>. An ACCTID or
// BROKERID inside a transaction (a transfer's other account, a bank transaction's BANKACCTTO) is
// not the statement's: it neither switches the filter nor names the rows' broker. The security
// list describes the securities of every statement of the file and is read whichever account
// came last.
//
// Life of one file (OfxInvestmentReader, one per file, so nothing of an earlier file leaks in):
//   started      - no account matched, no list open
//   matched      - <INVTRANLIST> .. </INVTRANLIST>: an opening transaction aggregate (BUYSTOCK,
//                  INCOME, INVBANKTRAN, ...) opens a transaction, its closing tag adds its row
//                  (REINVEST two); <INVBAL> .. <AVAILCASH> gives the balance
//   any account  - <SECLIST> .. </SECLIST>: each security entry gives its ticker, name and type
//                  to the rows of its UNIQUEID (rows of earlier loads too)
//   finished     - Finish() ends the last line; EndedWhole() tells whether the file's last
//                  <OFX> was closed (a download cut short ends inside it)
// A figure's tag that ends its line without its figure takes the next line's text before its first
// "<" (a tag alone on its line too, as <TOTAL> on one line and 12.50 on the next). A transaction
// without a figure its kind must write (StatementRows::Requires: a buy, sale or reinvestment its
// <TOTAL> and <UNITS>, income, expenses, bank and cash transactions their <TOTAL> or <TRNAMT>; a
// transfer, an option's closure, a journal of securities or a split neither, as OFX writes them)
// is refused: a figure never read is never taken as 0. A figure it need not write that is left out
// or written empty (<COMMISSION></COMMISSION>, an income's <UNITS>) is none. A balance without its
// <AVAILCASH> figure, and a date of the statement period or of the balance that is no day, are
// told: the summary shows none. A transaction without a settlement or trade date, or whose date
// (or trade date) is no day, adds no row: it is reported and the reading goes on. So does one whose
// figures go against the file's decimal mark or do not read, and a purchase of negative units,
// whose report waits for the end of the file, where the security list has named its security. An
// error while handling a tag shows the error box: Retry handles the tag again, Ignore goes on with
// the next tag, Abort leaves the rest of the line unread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "import/OfxTagReader.h"
#include "import/StatementRows.h"

namespace OfxInvestmentStatements {

// One investment row as the reader hands it on: its figures read by the file's decimal mark (a
// total's sign turned where the code says so, a sale's units their magnitude), and as the file
// writes them, for the reports.
struct OfxInvRow {
  std::string acctId, code, settleDate, tradeDate, total, units, uniqueId, name, secType, memo, brokerId,
      commission, trnType, checkNum;
  struct Written {
    std::string total, units, commission;
  } written;
  // The figures its kind must write (a buy its total and units, ...): one left out refuses the row.
  StatementRows::Requires needs = StatementRows::Requires::Nothing;
};

// The reader's state, kept from tag to tag.
struct OfxInvRecord {
  bool InOfx = false;       // after <OFX>: <DTASOF> is taken
  bool AcctMatched = false;  // the statement's account belongs to the download
  bool InTranList = false, InSecList = false, InInvBal = false;
  bool AvailCashSeen = false;  // the open <INVBAL> holds its <AVAILCASH>
  bool InTrn = false;       // an investment transaction is open
  bool Cut = false;         // a line end cut a value of the open transaction (its name or memo aside)
  bool InSecId = false;
  std::string AcctId, BrokerId, AsOfDate;
  std::string Total;        // TOTAL or TRNAMT as written; inside INVBAL the AVAILCASH as written
  std::string SettleDate;   // DTSETTLE or DTPOSTED
  std::string Units, Commission, TradeDate, Memo, Name, UniqueId, TrnType, IncomeType, LastTrnTag, TferAction,
      CheckNum, BuyType, SellType, OptBuyType, OptSellType;
  std::string Ticker, SecName, UnitPrice;  // of the security-list entry being read
};

class OfxInvestmentReader : private OfxTagReader::OfxTagHandler {
 public:
  // accountIds: the ids that belong to the download (StatementAccountIds::AccountIdsOf);
  // fileMark: the file's decimal mark, which decides a lone separator before three digits.
  explicit OfxInvestmentReader(std::vector<std::string> accountIds,
                               DecimalMarks::Mark fileMark = DecimalMarks::Mark::Unknown);
  // Any piece of the file.
  void Feed(std::string_view bytes);
  // One line without its line end.
  void ReadLine(std::string_view line);
  // The end of the file: the transactions refused for units against their code are reported.
  void Finish();
  bool AccountFound() const { return accountFound_; }
  // The file's last <OFX> was closed by its </OFX>: the file was not cut short.
  bool EndedWhole() const { return ofxClosed_; }
  const OfxInvRecord& record() const { return rec_; }

 private:
  void OnTag(std::string_view tag, std::string_view value) override;
  void OnLineEnd() override { lineAbandoned_ = false; }
  void OnValueCut(std::string_view tag) override;
  void handle(int tag, std::string_view upperTag, std::string_view value);
  void onTransactionListTag(int tag, std::string_view upperTag, std::string_view value);
  void onSecurityListTag(int tag, std::string_view value);
  // aggregate: opened by a transaction aggregate's tag (else by a tag the reader does not know).
  void openTransaction(std::string_view tag, bool aggregate);
  void closeTransaction(int aggregate, std::string_view tag);
  // The open transaction, one of whose values or tags a line end cut: told and dropped.
  void refuseCutTransaction();
  // False when the row was refused.
  bool addRow(const OfxInvRow& row);
  void updateRowsFromSecurity(const std::string& type);

  std::vector<std::string> accountIds_;
  OfxTagReader::OfxTagStream stream_;
  OfxInvRecord rec_;
  OfxInvRow row_;
  DecimalMarks::Mark mark_;
  bool accountFound_ = false;
  bool ofxClosed_ = false;         // the last <OFX> was closed
  bool inAnyTransaction_ = false;  // a transaction aggregate is open, whatever the account
  bool lineAbandoned_ = false;     // Abort in the error box: the rest of the line is not read
  std::string_view line_;          // the line being read, when the reader is handed lines
  // Transactions refused for units against their code, reported at the end of the file by the
  // ticker or name of their security (its UNIQUEID when the security list gives neither).
  struct RefusedQuantity {
    std::string record, uniqueId;
  };
  std::vector<RefusedQuantity> refusedQuantities_;
  std::unordered_map<std::string, std::string> securityNames_;  // UNIQUEID -> ticker or name
  // Register rows by UNIQUEID (column 6), built at the first security-list entry.
  std::unordered_map<std::string, std::vector<std::int32_t>> rowsBySecurity_;
  bool securityIndexBuilt_ = false;
};

// ---- the program's reader, writing into the register ----
// fileMark: what the load driver's first pass found (OfxTagReader::OfxMarkScan).
void BeginOfxInvestmentFile(std::vector<std::string> accountIds,
                            DecimalMarks::Mark fileMark = DecimalMarks::Mark::Unknown);
// StopFlag is part of the readers' contract; this reader never needs to end a file early.
// AccountFoundFlag is set (never cleared) once an account of the file belongs to the download.
// Error 91 when no file was begun.
void ReadOfxInvestmentLine(std::string_view line, bool& StopFlag, bool& AccountFoundFlag);
void ReadOfxInvestmentPiece(std::string_view bytes, bool& AccountFoundFlag);
// The end of the file: false when it ends before the closing </OFX> of its last <OFX> (a download
// cut short), for the driver to tell that the lines read are not the whole statement.
bool EndOfxInvestmentFile(bool& AccountFoundFlag);

// Appends the row: columns 1 account, 2 code, 3 settlement date, 4 security type, 6 UNIQUEID,
// 7 total ("0" when empty), 8 name, 9 units (sold units positive), 10 broker id, 11 commission
// ("0" when empty), 12 trade date, 13 TRNTYPE (or the opening tag), 14 memo, 15 check number.
// A row without a date, whose dates are no days, or without a figure its kind needs (row.needs,
// as the file writes its figures) is reported and not added; returns the row, or 0.
std::int32_t AddOfxInvestmentRow(const OfxInvRow& row);

// The kind of a transaction aggregate's tag: 1 opening, -1 closing, 0 any other tag.
int TransactionAggregateTag(std::string_view upperTag);
// The code of an income type (CGSHORT, CGLONG and DIV dividends; INTEREST and MISC interest); any
// other type is asked about and taken as interest.
std::string IncomeTrnCode(std::string_view incomeType);
// The security type of an income type; any other type is asked about and taken as "other".
std::string IncomeSecurityType(std::string_view incomeType);
// True when the broker id is "harris" in any letter case: its expenses come with the sign turned.
bool IsHarrisBroker(std::string_view brokerId);

// The questions speaking again (test fixtures).
void reset();

}  // namespace OfxInvestmentStatements
