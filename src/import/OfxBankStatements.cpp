#include "import/OfxBankStatements.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/CheckNumbers.h"
#include "base/MessageBoxes.h"
#include "import/StatementAccountIds.h"
#include "import/StatementDates.h"
#include "import/StatementRows.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"

namespace OfxBankStatements {

namespace {

enum Tag : int {
  Other,
  Ofx,
  OfxEnd,
  Org,
  AcctId,
  BankAcctTo,
  BankAcctToEnd,
  CcAcctTo,
  CcAcctToEnd,
  BankTranList,
  BankTranListEnd,
  LedgerBal,
  LedgerBalEnd,
  DtStart,
  DtStartEnd,
  DtEnd,
  DtEndEnd,
  StmtTrn,
  StmtTrnEnd,
  CheckNum,
  DtPosted,
  RefNum,
  TrnAmt,
  TrnType,
  FitId,
  Memo,
  Memo2,
  Name,
  BalAmt,
  DtAsOf,
};

struct TagName {
  std::string_view text;
  Tag tag;
};
constexpr TagName kTags[] = {
    {"<OFX>", Ofx},
    {"</OFX>", OfxEnd},
    {"<ORG>", Org},
    {"<ACCTID>", AcctId},
    {"<BANKACCTTO>", BankAcctTo},
    {"</BANKACCTTO>", BankAcctToEnd},
    {"<CCACCTTO>", CcAcctTo},
    {"</CCACCTTO>", CcAcctToEnd},
    {"<BANKTRANLIST>", BankTranList},
    {"</BANKTRANLIST>", BankTranListEnd},
    {"<LEDGERBAL>", LedgerBal},
    {"</LEDGERBAL>", LedgerBalEnd},
    {"<DTSTART>", DtStart},
    {"</DTSTART>", DtStartEnd},
    {"<DTEND>", DtEnd},
    {"</DTEND>", DtEndEnd},
    {"<STMTTRN>", StmtTrn},
    {"</STMTTRN>", StmtTrnEnd},
    {"<CHECKNUM>", CheckNum},
    {"<DTPOSTED>", DtPosted},
    {"<REFNUM>", RefNum},
    {"<TRNAMT>", TrnAmt},
    {"<TRNTYPE>", TrnType},
    {"<FITID>", FitId},
    {"<MEMO>", Memo},
    {"<MEMO2>", Memo2},
    {"<NAME>", Name},
    {"<BALAMT>", BalAmt},
    {"<DTASOF>", DtAsOf},
};

// Every tag of a large statement passes here: a known name is found in one place of a table, by
// its length and two of its characters, and compared there once.
constexpr std::size_t slotOf(std::string_view name) {
  return (name.size() * 4 + static_cast<unsigned char>(name[1]) + static_cast<unsigned char>(name[name.size() - 2]) * 51) &
         63;
}
constexpr auto kTagSlots = [] {
  std::array<const TagName*, 64> table{};
  for (const TagName& t : kTags) table[slotOf(t.text)] = &t;
  return table;
}();
static_assert([] {
  int filled = 0;
  for (const TagName* t : kTagSlots) filled += t != nullptr;
  return filled == static_cast<int>(std::size(kTags));
}(), "two tag names share a slot: change slotOf");

// Whether two texts of one length at least 3 are the same, without a library call: a known tag
// is 5 to 15 bytes, compared as its first and last 8 (or 4) bytes and what lies between.
bool sameBytes(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  const auto word = [](const char* p, auto w) {
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  if (n < 8) {
    if (n < 4) return a == b;
    return word(a.data(), std::uint32_t{}) == word(b.data(), std::uint32_t{}) &&
           word(a.data() + n - 4, std::uint32_t{}) == word(b.data() + n - 4, std::uint32_t{});
  }
  for (std::size_t at = 0; at + 8 < n; at += 8)
    if (word(a.data() + at, std::uint64_t{}) != word(b.data() + at, std::uint64_t{})) return false;
  return word(a.data() + n - 8, std::uint64_t{}) == word(b.data() + n - 8, std::uint64_t{});
}

Tag tagOf(std::string_view upperTag) {
  if (upperTag.size() < 3) return Other;
  const TagName* t = kTagSlots[slotOf(upperTag)];
  return t && t->text.size() == upperTag.size() && sameBytes(t->text, upperTag) ? t->tag : Other;
}

// Upper case of an ASCII word against the runtime's UCase of a text: no character beyond ASCII
// upper-cases into one, so a byte compare of the ASCII letters decides.
bool equalsUpper(std::string_view text, std::string_view upperWord) {
  if (text.size() != upperWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upperWord[i]) return false;
  }
  return true;
}

using OfxTagReader::AssignText;
using OfxTagReader::AssignValue;
using OfxTagReader::DecodedValue;

std::string statementStart, statementEnd;
bool suppressTagMessages = false;

}  // namespace

// ---- the reader ----

OfxBankReader::OfxBankReader(std::vector<std::string> accountIds, OfxBankSink& sink, DecimalMarks::Mark fileMark)
    : accountIds_(std::move(accountIds)), sink_(sink), stream_(*this), mark_(fileMark) {
  rec_.Row.mark = fileMark;
}

void OfxBankReader::Feed(std::string_view bytes) { stream_.Feed(bytes); }

void OfxBankReader::ReadLine(std::string_view line) {
  stream_.ReadLine(line);
}

void OfxBankReader::Finish() { stream_.EndLine(); }

void OfxBankReader::OnTag(std::string_view tag, std::string_view value) {
  const Tag t = tagOf(tag);
  switch (t) {
    case Ofx:
      ofxClosed_ = false;
      rec_.AcctMatched = false;
      rec_.InAcctTo = false;
      rec_.Row.org.clear();
      rec_.Row.acctId.clear();
      sink_.StatementStartDate("");
      sink_.StatementEndDate("");
      return;
    case Org:
      AssignValue(rec_.Row.org, value);
      return;
    case AcctId:
      // The other account of a transfer is not the statement's: it neither becomes the rows'
      // account nor switches the filter (a transfer to the download's account must not pull in
      // another account's statement, nor a transfer away drop the rest of this one).
      if (rec_.InAcctTo) return;
      AssignValue(rec_.Row.acctId, value);
      if (StatementAccountIds::IsStatementAccount(rec_.Row.acctId, accountIds_)) {
        rec_.AcctMatched = true;
        accountFound_ = true;
      } else {
        rec_.AcctMatched = false;
        rec_.InLedgerBal = false;
      }
      return;
    case BankAcctTo:
    case CcAcctTo:
      rec_.InAcctTo = true;
      break;
    case BankAcctToEnd:
    case CcAcctToEnd:
      rec_.InAcctTo = false;
      break;
    case StmtTrn:
    case StmtTrnEnd:
      rec_.InAcctTo = false;  // a transfer aggregate never outlives its transaction
      break;
    case OfxEnd:
      ofxClosed_ = true;
      break;
    default:
      break;
  }
  if (!rec_.AcctMatched) return;
  onStatementTag(t, tag, value);
}

void OfxBankReader::OnValueCut(std::string_view tag) {
  if (!rec_.AcctMatched) return;
  const Tag t = tagOf(tag);
  // A transaction's own tag cut still opens or closes it, refused whole.
  if (rec_.InTranList && t == StmtTrn) {
    onStatementTag(StmtTrn, tag, {});
    rec_.Cut = true;
    return;
  }
  if (rec_.InTranList && t == StmtTrnEnd && rec_.InStmtTrn) {
    rec_.Cut = true;
    endTransaction();
    return;
  }
  if (rec_.InStmtTrn && rec_.InTranList && t != Name && t != Memo && t != Memo2) rec_.Cut = true;
  if (rec_.InLedgerBal && (t == BalAmt || t == DtAsOf)) rec_.BalanceCut = true;
}

void OfxBankReader::onStatementTag(int t, std::string_view tag, std::string_view value) {
  switch (t) {
    case BankTranList:
      rec_.InTranList = true;
      return;
    case BankTranListEnd:
      // A transaction whose closing tag a line end cut ends with the list: refused whole.
      if (rec_.InStmtTrn && rec_.Cut) {
        sink_.RowCut(rec_.Row);
        clearTransaction();
        rec_.InStmtTrn = false;
      }
      rec_.InTranList = false;
      return;
    case LedgerBal:
      // The balance follows the transaction list: a list never closed ends here.
      rec_.InTranList = false;
      rec_.InLedgerBal = true;
      rec_.Row.amount.clear();
      rec_.Row.date.clear();
      rec_.BalAmtSeen = false;
      rec_.BalanceCut = false;
      return;
    case LedgerBalEnd:
      // A balance without its figure is none the summary could reconcile with: the user is told.
      if (rec_.BalanceCut) sink_.StatementBalanceCut();
      else if (StatementRows::BlankFigure(rec_.Row.amount)) sink_.StatementBalanceMissing(rec_.BalAmtSeen);
      else sink_.StatementBalance(rec_.Row.date, rec_.Row.amount, mark_);
      rec_.InLedgerBal = false;
      return;
    default:
      break;
  }
  if (!rec_.InTranList) {
    if (!rec_.InLedgerBal) return;
    if (t == BalAmt) {
      AssignValue(rec_.Row.amount, value);
      rec_.BalAmtSeen = true;
    } else if (t == DtAsOf) {
      AssignValue(rec_.Row.date, value);
    }
    return;
  }
  switch (t) {
    case DtStart:
      sink_.StatementStartDate(DecodedValue(value));
      return;
    case DtEnd:
      sink_.StatementEndDate(DecodedValue(value));
      return;
    case DtStartEnd:
    case DtEndEnd:
      return;
    case StmtTrn:
      // A transaction whose closing tag a line end cut is refused whole as the next one opens.
      if (rec_.InStmtTrn && rec_.Cut) sink_.RowCut(rec_.Row);
      else if (rec_.InStmtTrn) {
        kv::MsgBox("Starting a new OFX transaction: " + std::string(tag) + "\r\n" +
                       " before finishing another transaction:" + "\r\n" + std::string(rec_.LastTrnTag) + "\r\n" + "Comment:" +
                       rec_.Row.memo,
                   kv::mb::OKOnly);
      }
      clearTransaction();
      rec_.InStmtTrn = true;
      rec_.LastTrnTag = "<STMTTRN>";
      return;
    case StmtTrnEnd:
      endTransaction();
      return;
    case CheckNum:
      AssignValue(rec_.Row.checkNum, value);
      return;
    case DtPosted:
      AssignValue(rec_.Row.date, value);
      return;
    case RefNum:
      AssignValue(rec_.Row.refNum, value);
      return;
    case TrnAmt:
      AssignValue(rec_.Row.amount, value);
      return;
    case TrnType:
      AssignValue(rec_.Row.trnType, value);
      return;
    case FitId:
      AssignValue(rec_.Row.fitId, value);
      return;
    case Memo:
    case Memo2:
      AssignText(rec_.Row.memo, value);
      return;
    case Name:
      AssignText(rec_.Row.name, value);
      return;
    default:
      break;
  }
  // Any other tag: part of a transaction, or between transactions the start of data gathered as
  // one up to the next </STMTTRN>.
  if (rec_.InStmtTrn) return;
  MessageBoxes::AlertContinueMessages(
      "Invalid transaction tag: " + std::string(tag) + "\r\n" + "Skip bank transaction data", suppressTagMessages);
  // What follows is gathered as a transaction of its own: the fields of the one before are
  // cleared, so its date, name and id never make a second row with another amount.
  clearTransaction();
  rec_.InStmtTrn = true;
}

void OfxBankReader::clearTransaction() {
  rec_.Row.date.clear();
  rec_.Row.amount.clear();
  rec_.Row.memo.clear();
  rec_.Row.name.clear();
  rec_.Row.trnType.clear();
  rec_.Row.checkNum.clear();
  rec_.Row.refNum.clear();
  rec_.Row.fitId.clear();
  rec_.Cut = false;
}

void OfxBankReader::endTransaction() {
  // A check the institution sends as a debit named CHECK with the check number (digits alone, not
  // "1e3") as reference.
  if (equalsUpper(rec_.Row.name, "CHECK") && equalsUpper(rec_.Row.trnType, "DEBIT") && rec_.Row.checkNum.empty() &&
      CheckNumbers::HoldsCheckNumber(rec_.Row.refNum) && rec_.Row.refNum.size() <= 9) {
    rec_.Row.checkNum = rec_.Row.refNum;
    rec_.Row.trnType = "CHECK";
  }
  if (rec_.Cut) sink_.RowCut(rec_.Row);
  else sink_.AddRow(rec_.Row);
  rec_.Cut = false;
  rec_.InStmtTrn = false;
  rec_.LastTrnTag = "</STMTTRN>";
}

// ---- the program's reader ----

namespace {

class RegisterSink final : public OfxBankSink {
 public:
  void AddRow(const OfxBankRow& row) override { AddOfxBankRow(row); }
  void StatementBalance(const std::string& date, const std::string& amount, DecimalMarks::Mark mark) override {
    ShowStatementBalance(date, amount, mark);
  }
  void StatementBalanceMissing(bool tagWritten) override {
    ShowStatementBalanceMissing("<BALAMT>", tagWritten ? BalanceFigure::NoneOnItsLine : BalanceFigure::NoTag);
  }
  void RowCut(const OfxBankRow& row) override;
  void StatementBalanceCut() override { ShowStatementBalanceMissing("<BALAMT>", BalanceFigure::CutByLineEnd); }
  void StatementStartDate(const std::string& date) override { TakeStatementStartDate(date); }
  void StatementEndDate(const std::string& date) override { TakeStatementEndDate(date); }
};

RegisterSink registerSink;
OfxTagReader::CurrentFile<OfxBankReader> file;

// How a skipped line is named in the missing-date report.
std::string recordText(const OfxBankRow& row) {
  return StatementRows::RecordText({{"Account ", row.acctId},
                                   {"Type ", row.trnType},
                                   {"Amount ", row.amount},
                                   {"Name ", row.name},
                                   {"Memo ", row.memo},
                                   {"FITID ", row.fitId}});
}

void RegisterSink::RowCut(const OfxBankRow& row) { StatementRows::ReportRecordBrokenByLineFeed(recordText(row)); }

}  // namespace

void BeginOfxBankFile(std::vector<std::string> accountIds, DecimalMarks::Mark fileMark) {
  StatementRows::BeginStatementFile();
  file.Begin(std::move(accountIds), registerSink, fileMark);
}

void ReadOfxBankLine(std::string_view line, bool& /*StopFlag*/, bool& AccountFoundFlag) {
  file.ReadLine(line, AccountFoundFlag);
}

void ReadOfxBankSplitLine(std::string_view line, bool& AccountFoundFlag) {
  file.ReadSplitLine(line, AccountFoundFlag);
}

void ReadOfxBankPiece(std::string_view bytes, bool& AccountFoundFlag) {
  file.Feed(bytes, AccountFoundFlag);
}

bool EndOfxBankFile(bool& AccountFoundFlag) { return file.Finish(AccountFoundFlag)->EndedWhole(); }

void AddOfxBankRow(const OfxBankRow& row) {
  const std::string date = StatementDates::OfxDateToMmddyyyy(row.date);
  const auto text = [&] { return recordText(row); };
  if (StatementRows::RowDateMissing(date, text)) return;
  // A transaction without its <TRNAMT> figure (none, or one a bank wrote on the next line) is never
  // read as 0: the figure is not in the file.
  if (!StatementRows::RequiredFiguresWritten(StatementRows::Requires::Amount, row.amount, {}, text)) return;
  const std::optional<std::string> amount =
      StatementRows::RowNumberByMark("amount", row.amount, row.mark, DecimalMarks::Unmarked::BothDecimal, text);
  if (!amount) return;
  StatementRows::AppendRegisterRow();
  using namespace Register;
  StatementRows::FillAppendedRow({{col::Account, row.acctId},
                                 {col::Code, row.trnType},
                                 {col::Date, date},
                                 {col::Amount, *amount},
                                 {col::Name, row.name},
                                 {col::Comment, row.memo},
                                 {col::FitId, row.fitId},
                                 {col::Bank, row.org},
                                 {col::CheckNo, row.checkNum},
                                 {col::RefNo, row.refNum}});
}

namespace {

// No balance kept, and the user told why (`what` says what of it cannot be read).
void refuseStatementBalance(const std::string& what) {
  Register::SetStatementBalance("", "");
  kv::MsgBox(what +
                 "\r\n\r\nThe Transaction Summary shows no statement balance for this file. Compare its New "
                 "Balance with the balance your bank or broker reports.",
             kv::mb::OKOnly | kv::mb::Exclamation);
}

// Set when a date of the statement period was no day: the period stays empty until it is set again.
bool periodRefused = false;

void takePeriodDate(std::string& kept, const std::string& text) {
  if (periodRefused && !text.empty()) return;
  if (StatementDates::StatementDateReads(text)) {
    kept = text;
    periodRefused = false;
    return;
  }
  statementStart.clear();
  statementEnd.clear();
  periodRefused = true;
  kv::MsgBox("The statement period in the file cannot be read: " + text +
                 "\r\n\r\nThe Transaction Summary shows no statement period for this file.",
             kv::mb::OKOnly | kv::mb::Exclamation);
}

}  // namespace

void ShowStatementBalance(const std::string& date, const std::string& written, DecimalMarks::Mark fileMark) {
  // The summary shows the balance as of its date: a date that is no day would stop it.
  if (!StatementDates::StatementDateReads(date)) {
    refuseStatementBalance("The date of the statement balance in the file cannot be read: " + date);
    return;
  }
  const std::optional<std::string> amount =
      StatementRows::NumberByMark("amount", written, fileMark, DecimalMarks::Unmarked::BothDecimal);
  if (amount) {
    Register::SetStatementBalance(date, *amount);
    return;
  }
  refuseStatementBalance("The statement balance in the file cannot be read: " + written);
}

void ShowStatementBalanceMissing(std::string_view tag, BalanceFigure found) {
  const std::string what = found == BalanceFigure::NoTag          ? "it has no " + std::string(tag) + "."
                           : found == BalanceFigure::NoneOnItsLine ? "its " + std::string(tag) + " has no figure on its line."
                           : found == BalanceFigure::CutByLineEnd  ? "its " + std::string(tag) + " is cut by a line end."
                                                                   : "its " + std::string(tag) + " holds no figure.";
  refuseStatementBalance("The statement balance in the file cannot be read: " + what);
}

void SetStatementStartDate(const std::string& text) {
  statementStart = text;
  periodRefused = false;
}
void SetStatementEndDate(const std::string& text) {
  statementEnd = text;
  periodRefused = false;
}
void TakeStatementStartDate(const std::string& text) { takePeriodDate(statementStart, text); }
void TakeStatementEndDate(const std::string& text) { takePeriodDate(statementEnd, text); }
std::string GetStatementStartDate() { return statementStart; }
std::string GetStatementEndDate() { return statementEnd; }

bool& SuppressTagMessages() { return suppressTagMessages; }

void reset() {
  file.End();
  statementStart.clear();
  statementEnd.clear();
  periodRefused = false;
  suppressTagMessages = false;
}

}  // namespace OfxBankStatements
