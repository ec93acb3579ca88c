#include "register/LedgerRows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/NumberText.h"
#include "base/PackedDates.h"
#include "base/TextEdits.h"
#include "controls/SpreadGridOps.h"
#include "desktop/BusyPointer.h"
#include "dialogs/Progress.h"
#include "ledger/LedgerConnection.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/records/DistributionRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/DistributionsTable.h"
#include "ledger/tables/MemosTable.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/forms/Controls.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/ArrivedTransactions.h"
#include "register/RegisterGrid.h"

namespace Register {

namespace {

// The ledger frame's caption as the window is designed, for a register without its window.
constexpr const char* kLedgerFrameCaption = "Existing &Halvorn Transactions";

std::string number(double value) { return kv::GeneralNumber(value); }

std::int32_t transNoOf(std::int32_t ledgerRow) {
  return kv::CLng(kv::Val(LedgerGrid().GetText(col::Source, ledgerRow)));
}

// The transactions of the ledger rows as written, each row holding its entry's place + 1 as its
// row data: the grid moves a row's data with it when it sorts.
std::vector<LedgerRowTransaction>& rowTransactions() {
  static std::vector<LedgerRowTransaction> kept;
  return kept;
}
// For each transaction number, the place + 1 of the last transaction a ledger row was written
// from under it.
std::unordered_map<std::int32_t, long>& newestUnderNumber() {
  static std::unordered_map<std::int32_t, long> newest;
  return newest;
}
void forgetRowTransactions() {
  rowTransactions().clear();
  newestUnderNumber().clear();
}

// What the rows of one read have read at once: the lines and investment memos of every row, and
// the names of the payees and accounts they name. Without lines and memos each is read alone.
struct RowsRead {
  const DistributionsTable::LinesRead* lines = nullptr;
  const std::unordered_map<std::int32_t, MemosTable::MemRecord>* memos = nullptr;
  LedgerRowNames& names;
};

// A month's rows name the same few payees and accounts again and again: each is read once.
template <typename Read>
const std::string& named(std::unordered_map<std::int32_t, std::string>& known, std::int32_t number, Read read) {
  auto [at, added] = known.try_emplace(number);
  if (added) at->second = read(number);
  return at->second;
}

// The investment memo of a transaction into columns 28, 29 and 30 or 32. A memo not among those
// read at once is read alone, as it tells what it does not find.
void writeInvestmentMemo(kv::SpreadGrid& ledger, int row, std::int32_t memoNo, const RowsRead& read) {
  MemosTable::MemRecord memo;
  memo.memoNo = memoNo;
  const auto found = read.memos != nullptr ? read.memos->find(memoNo) : decltype(read.memos->end()){};
  if (read.memos != nullptr && found != read.memos->end())
    memo = found->second;
  else
    MemosTable::MEMInvTransSQLRead(memo);
  std::string quantity;
  NumberText::FormatNumberLong(memo.qty, quantity);
  ledger.SetText(col::SecQty, row, kv::Trim(quantity));
  const std::int16_t packed = PackedDates::DateToPackedDate(kv::Format(memo.invDate, "mm-dd-yy"));
  ledger.SetText(col::SecDate, row, PackedDates::FormatPackedDate(packed, "mm/dd/yyyy"));
  const std::string text = kv::Trim(MemosTable::FormatTaxBasisMemo(memo.memoType, memo.memo, memo.taxBasis));
  if (memo.memoType > 0 && text != ",") ledger.SetText(memo.memoType == 14 ? 32 : col::SecText, row, text);
}

// Walks the distribution lines of a transaction: the first memo goes into column 31; an
// investment transaction shows its second and third lines in 33-35 and 36-38. `booked`, when
// given, takes the amount lines of a bank transaction (none of an investment one).
void writeDistributions(kv::SpreadGrid& ledger, int row, const TransactionsTable::TrnRecord& t, const RowsRead& read,
                        std::vector<BookedLine>* booked) {
  const DistributionsTable::LinesRead* lines = read.lines;
  std::int32_t link = t.disNo;
  int lineCount = 0;
  bool investment = false;
  // A transaction holds at most 100 lines; a damaged chain that loops ends there.
  for (int steps = 0; link != 0 && steps <= DistributionsTable::MaxLines; ++steps) {
    const std::int32_t lineNo = std::abs(link);
    const auto lineNo16 = static_cast<std::int16_t>(lineNo);
    std::int32_t next = 0;
    if (link < 0) {
      std::string memo;
      if (lines == nullptr) {
        DistributionRecords::ReadDisCurrentYear(lineNo, memo, next, t.transNo, lineNo16);
      } else if (const DistributionsTable::DisLine* found = lines->Find(t.transNo, lineNo16)) {
        memo = found->memo;
        next = found->next;
      }
      if (ledger.GetText(col::Memo, row).empty()) ledger.SetText(col::Memo, row, memo);
    } else {
      ++lineCount;
      DistributionsTable::DisLine line;
      line.transNo = t.transNo;
      line.lineNo = lineNo16;
      if (lines == nullptr) {
        DistributionRecords::ReadDisRecord(line);
      } else if (const DistributionsTable::DisLine* found = lines->Find(t.transNo, lineNo16)) {
        line = *found;
      }
      line.disNo = link;
      next = line.next;
      if (booked != nullptr) booked->push_back({.account = line.account, .cents = std::llround(line.amount)});
      if (investment && (lineCount == 2 || lineCount == 3)) {
        const int first = lineCount == 2 ? 33 : 36;
        ledger.SetText(first, row, named(read.names.accounts, line.account, AccountRecords::AccountNameOrNumber));
        ledger.SetText(first + 1, row, number(line.account));
        ledger.SetText(first + 2, row, number(line.amount / 100));
      }
      // The investment memo is the same for every line; it is read once.
      if (t.invMemoNo > 0 && !investment) {
        investment = true;
        writeInvestmentMemo(ledger, row, t.invMemoNo, read);
      }
    }
    link = next;
  }
  if (investment && booked != nullptr) booked->clear();
}

void writeLedgerRow(std::int32_t row, const TransactionsTable::TrnRecord& t, std::int32_t journalAccount,
                    const RowsRead& read) {
  kv::SpreadGrid& ledger = LedgerGrid();
  const std::int16_t year = LedgerConnection::CurrentYear();
  LedgerRowNames& names = read.names;
  SetLedgerRowTransNo(row, t.transNo);
  const bool deposit = t.checkNo < 0;
  ledger.SetText(col::Id, row, LedgerRowId(t.checkNo));
  ledger.SetText(deposit ? col::Deposit : col::Charge, row, number(t.amount / 100));
  ledger.SetText(col::LedgerDate, row, LedgerRowDate(t.date));
  ledger.SetText(col::Payee, row,
                 named(names.payees, t.payeeNo, [year](std::int32_t p) { return PayeeRecords::PayeeNameByNumber(p, year); }));
  if (t.payeeNo >= 0) ledger.SetText(col::PayNo, row, number(t.payeeNo));
  ledger.SetText(col::Status, row, t.statusLetter);
  ledger.SetText(col::AccountName, row,
                 t.account == journalAccount ? "*** Multiple Distribution"
                                             : named(names.accounts, t.account, AccountRecords::AccountNameOrNumber));
  ledger.SetText(col::AcctNo, row, number(t.account));
  // Only a split's lines are kept: a row of one account is its own line.
  std::vector<BookedLine> booked;
  const bool split = t.account == journalAccount && t.invMemoNo <= 0;
  writeDistributions(ledger, row, t, read, split ? &booked : nullptr);
  // Last: a row whose reads failed is taken away again, and shows no transaction under its number.
  NoteLedgerRowTransaction(
      row, {.identity = TransactionsTable::IdentityOf(t), .payeeNo = t.payeeNo, .lines = std::move(booked)});
}

// The names of the payees and accounts the journal's ledger rows name, as each row's own read of
// them gives them (PayeeRecords::PayeeNameByNumber, AccountRecords::AccountNameOrNumber).
LedgerRowNames readNames(std::int32_t journalAccount) {
  const std::int16_t year = LedgerConnection::CurrentYear();
  TransactionsTable::JournalNames read = TransactionsTable::TRNReadJournalNames(year, journalAccount, 1, 12);
  LedgerRowNames names;
  for (const auto& [number, payee] : read.payees)
    names.payees.emplace(number, PayeeRecords::PayeeNameOfTexts(number, payee.name, payee.forText, payee.memoName));
  for (const auto& [number, name] : read.accounts) names.accounts.emplace(number, kv::Trim(name));
  return names;
}

}  // namespace

std::string LedgerReadingText() {
  const kv::Frame* frame = BoundRegisterControls().fraHVTrn;
  const std::string caption = frame != nullptr ? frame->Caption() : kLedgerFrameCaption;
  return "Reading " + TextEdits::LabelCaptionPlain(std::string_view(caption));
}

void ReadLedgerRows(std::int32_t journalAccount) {
  const std::string text = LedgerReadingText();
  // A read that fails (the ledger lost) leaves neither the window nor a grid that does not draw.
  const Progress::Shown progress(text, text, "");
  kv::SpreadGrid& ledger = LedgerGrid();
  const HeldRedraw drawnAtTheEnd(ledger);
  ledger.MaxRows = 0;
  BusyPointer::PleaseWaitTick();
  FillLedgerRows(journalAccount);
  SortLedgerRows();
  GoToLastLedgerRow();
}

void SetLedgerRowTransNo(std::int32_t ledgerRow, std::int32_t transNo) {
  LedgerGrid().SetText(col::Source, ledgerRow, number(transNo));
}

void WriteLedgerRow(std::int32_t row, const TransactionsTable::TrnRecord& t, std::int32_t journalAccount,
                    LedgerRowNames& names) {
  writeLedgerRow(row, t, journalAccount, {.names = names});
}

void FillLedgerRows(std::int32_t journalAccount) {
  kv::SpreadGrid& ledger = LedgerGrid();
  forgetRowTransactions();
  QueryRunner::RecordsetVar rs;
  bool more = false;
  TransactionsTable::TRNReadMonthRange(1, 12, journalAccount, 0, rs, more);
  const double total = rs ? static_cast<double>(rs->RecordCount()) : 0;
  // The lines of the rows (their memo lines) and their investment memos in a read each, not a
  // read or two for every row.
  const DistributionsTable::LinesRead lines =
      more ? DistributionRecords::ReadJournalLines(journalAccount, 1, 12) : DistributionsTable::LinesRead{};
  std::unordered_map<std::int32_t, MemosTable::MemRecord> memos;
  try {
    if (more) memos = MemosTable::MEMReadJournalMemos(LedgerConnection::CurrentYear(), journalAccount, 1, 12);
  } catch (const kv::RuntimeError&) {
    // Each row's memo is read alone then, and tells what fails as it always did.
  }
  // The payees' and accounts' names too: a month of as many payees as transactions costs two
  // reads, not one for each.
  LedgerRowNames names;
  try {
    if (more) names = readNames(journalAccount);
  } catch (const kv::RuntimeError&) {
    // Each name is read alone then, and tells what fails as it always did.
  }
  const RowsRead rowsRead{.lines = &lines, .memos = &memos, .names = names};
  SeenTransactions seen;
  int read = 0, row = 0;
  while (more) {
    TransactionsTable::TrnRecord t;
    TransactionsTable::TRNSQLReadNext(rs, t, more);
    ++read;
    // A voided transaction is seen too: voided again or not, it is no other program's post.
    if (more) seen.emplace_back(t.transNo, TransactionsTable::IdentityOf(t));
    if (more && t.status >= 1) {
      ++row;
      ledger.MaxRows = row;
      writeLedgerRow(row, t, journalAccount, rowsRead);
    }
    if (total > 0) {
      std::int16_t percent = kv::CInt(kv::RoundHalfEven(read * 100.0 / total));
      bool cancelled = false;
      Progress::UpdateRowProgress("", percent, cancelled);
      if (cancelled) break;
    }
  }
  TransactionsTable::TRNCloseRecordset(rs);
  // What other programs post into the journal from now on is told from what was read.
  NoteLedgerRead(std::move(seen));
}

std::vector<BookedLine> BookedLinesOf(const TransactionsTable::TrnRecord& t, std::int32_t journalAccount,
                                      const std::vector<DistributionsTable::DisLine>& lines) {
  std::vector<BookedLine> booked;
  if (t.account != journalAccount || t.invMemoNo > 0) return booked;
  std::int32_t link = t.disNo;
  // A transaction holds at most 100 lines; a damaged chain that loops ends there.
  for (int steps = 0; link != 0 && steps <= DistributionsTable::MaxLines; ++steps) {
    const auto lineNo = static_cast<std::int16_t>(std::abs(link));
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const DistributionsTable::DisLine& line) {
      return line.transNo == t.transNo && line.lineNo == lineNo;
    });
    const DistributionsTable::DisLine none;
    const DistributionsTable::DisLine& line = found == lines.end() ? none : *found;
    if (link > 0) booked.push_back({.account = line.account, .cents = std::llround(line.amount)});
    link = line.next;
  }
  return booked;
}

void NoteLedgerRowTransaction(std::int32_t ledgerRow, LedgerRowTransaction as) {
  std::vector<LedgerRowTransaction>& kept = rowTransactions();
  kept.push_back(std::move(as));
  const long at = static_cast<long>(kept.size());
  LedgerGrid().RowData(ledgerRow) = at;
  newestUnderNumber()[transNoOf(ledgerRow)] = at;
}

bool LedgerRowNumberGivenOutAgain(std::int32_t ledgerRow) {
  const long at = LedgerGrid().RowData(ledgerRow);
  if (at < 1 || static_cast<std::size_t>(at) > rowTransactions().size()) return false;
  const auto newest = newestUnderNumber().find(transNoOf(ledgerRow));
  return newest != newestUnderNumber().end() && newest->second > at;
}

std::string LedgerRowTransactionText(std::int32_t ledgerRow) {
  const kv::SpreadGrid& ledger = LedgerGrid();
  const std::string deposit = ledger.GetText(col::Deposit, ledgerRow);
  const double units = deposit.empty() || deposit == "0" ? -ShownAmount(ledger, col::Charge, ledgerRow)
                                                         : ShownAmount(ledger, col::Deposit, ledgerRow);
  return DatedAmountText(ledger.GetText(col::LedgerDate, ledgerRow), units, ledger.GetText(col::Payee, ledgerRow));
}

void NoteLedgerRowFoundForRow(std::int32_t ledgerRow) {
  std::vector<LedgerRowTransaction>& kept = rowTransactions();
  const long at = LedgerGrid().RowData(ledgerRow);
  if (at >= 1 && static_cast<std::size_t>(at) <= kept.size()) kept[static_cast<std::size_t>(at - 1)].foundForRow = true;
}

std::optional<LedgerRowTransaction> LedgerRowTransactionOf(std::int32_t ledgerRow) {
  const std::vector<LedgerRowTransaction>& kept = rowTransactions();
  const long at = LedgerGrid().RowData(ledgerRow);
  if (at < 1 || static_cast<std::size_t>(at) > kept.size()) return std::nullopt;
  return kept[static_cast<std::size_t>(at - 1)];
}

std::string DatedAmountText(const std::string& dateText, double units, const std::string& payee) {
  return dateText + "  " + (units > 0 ? "deposit " : "charge ") + kv::Format(std::fabs(units), "#,##0.00") + "  " +
         payee;
}

std::string LedgerTransactionText(const TransactionsTable::TrnRecord& t, const std::string& payee) {
  // The ledger keeps an amount positive; a deposit is told by its check number.
  const double units = t.amount / 100;
  return DatedAmountText(LedgerRowDate(t.date), t.checkNo < 0 ? units : -units, payee);
}

std::string LedgerRowId(std::int32_t checkNo) {
  return checkNo == 0 ? "Chg" : checkNo < 0 ? "Dep" : number(checkNo);
}

std::string LedgerRowDate(std::int16_t packedDate) { return PackedDates::FormatPackedDate(packedDate, "mm/dd/yyyy"); }

std::int32_t AppendLedgerRow() {
  kv::SpreadGrid& ledger = LedgerGrid();
  const int last = ledger.MaxRows();
  const int at = last + 1;
  ledger.MaxRows = at;
  ledger.BlockMode = false;
  ledger.Row = at;
  if (last < 1) return at;
  const std::string fontName = ledger.cellFontName(col::Match, last);
  const double fontSize = ledger.cellFontSize(col::Match, last);
  const bool bold = ledger.cellBold(col::Match, last), italic = ledger.cellItalic(col::Match, last);
  const long fore = ledger.cellForeColor(col::Match, last), back = ledger.cellBackColor(col::Match, last);
  for (int c = col::Match; c <= kMaxCols; ++c) {
    ledger.Col = c;
    if (!fontName.empty()) ledger.FontName = fontName;
    if (fontSize > 0) ledger.FontSize = fontSize;
    ledger.FontBold = bold;
    ledger.FontItalic = italic;
    // -1: the grid's own colour, which the new row has already.
    if (fore != -1) ledger.ForeColor = fore;
    if (back != -1) ledger.BackColor = back;
  }
  return at;
}

void SortLedgerRows() {
  kv::SpreadGrid& ledger = LedgerGrid();
  const int keys[] = {col::LedgerDate, col::Id, col::Charge};
  for (int i = 0; i < 3; ++i) {
    ledger.SortKey(i + 1) = keys[i];
    ledger.SortKeyOrder(i + 1) = kv::spread::SortAscending;
  }
  SortGridRows(ledger);
}

void SortGridRows(kv::SpreadGrid& grid) {
  const bool redraw = grid.ReDraw();
  grid.ReDraw = false;
  grid.SortBy = 0;
  // The whole sheet: the grid sorts its data rows and leaves the empty rows below them.
  grid.Col = -1;
  grid.Row = -1;
  grid.BlockMode = true;
  grid.Action = kv::spread::ActionSort;
  grid.BlockMode = false;
  grid.ReDraw = redraw;
}

void resetLedgerRows() { forgetRowTransactions(); }

void GoToLastLedgerRow() {
  kv::SpreadGrid& ledger = LedgerGrid();
  const int last = ledger.DataRowCnt();
  if (last >= 1) SpreadGridOps::GridSetActiveCell(ledger, col::Match, last);
}

}  // namespace Register
