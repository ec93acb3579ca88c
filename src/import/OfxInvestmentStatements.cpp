#include "import/OfxInvestmentStatements.h"

#include <array>
#include <optional>
#include <tuple>

#include "base/MessageBoxes.h"
#include "import/OfxBankStatements.h"
#include "import/StatementAccountIds.h"
#include "import/StatementDates.h"
#include "import/StatementRows.h"
#include "platform/forms/Backend.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/RegisterGrid.h"
#include "register/TransactionCodes.h"

namespace OfxInvestmentStatements {

namespace {

using OfxTagReader::AssignAmount;
using OfxTagReader::AssignText;
using OfxTagReader::AssignValue;
using OfxTagReader::DecodedValue;
using namespace TransactionCodes::pos;

bool suppressInvalidTag = false;
bool suppressOptBuyType = false;
bool suppressOptSellType = false;
bool suppressIncomeCode = false;
bool suppressIncomeSecurityType = false;

// The 21 transaction aggregates, in this order.
enum Aggregate : int {
  BuyDebt, BuyMf, BuyOpt, BuyOther, BuyStock, Income, Reinvest, SellDebt, SellMf, SellOpt, SellOther, SellStock,
  Transfer, InvBankTran, ClosureOpt, InvExpense, JrnlFund, JrnlSec, MarginInterest, RetOfCap, Split,
  AggregateCount
};
constexpr std::array<std::string_view, AggregateCount> kAggregates{
    "BUYDEBT",  "BUYMF",     "BUYOPT",     "BUYOTHER", "BUYSTOCK",   "INCOME",   "REINVEST",
    "SELLDEBT", "SELLMF",    "SELLOPT",    "SELLOTHER", "SELLSTOCK", "TRANSFER", "INVBANKTRAN",
    "CLOSUREOPT", "INVEXPENSE", "JRNLFUND", "JRNLSEC", "MARGININTEREST", "RETOFCAP", "SPLIT"};

// The security-list entries and the security type each gives.
constexpr std::array<std::string_view, 5> kInfos{"DEBTINFO", "STOCKINFO", "MFINFO", "OPTINFO", "OTHERINFO"};
constexpr std::array<std::string_view, 5> kInfoTypes{"debt", "stock", "mf", "opt", "other"};

enum Tag : int {
  Other, Ofx, BrokerId, AcctId, DtAsOf, InvTranList, InvTranListEnd, SecList, SecListEnd, InvBal, DtStart,
  DtStartEnd, DtEnd, DtEndEnd, IncomeType, BuyType, SellType, OptBuyType, OptSellType, Commission, DtTrade,
  Total, TrnAmt, Units, TferAction, TrnType, CheckNum, DtSettle, DtPosted, Memo, Name, SecId, SecIdEnd, UniqueId,
  Ticker, SecName, UnitPrice, AvailCash, OfxEnd, InvBalEnd,
  InfoOpen = 50,   // + the entry's index in kInfos
  InfoClose = 60,
  AggOpen = 100,   // + Aggregate
  AggClose = 200,
};

constexpr int kAggregateCount = AggregateCount;
bool isAggOpen(int t) { return t >= AggOpen && t < AggOpen + kAggregateCount; }
bool isAggClose(int t) { return t >= AggClose && t < AggClose + kAggregateCount; }

// Tags by their upper-cased text; every tag of a large statement is looked up here.
class TagIndex {
 public:
  TagIndex() {
    const std::pair<const char*, int> fixed[] = {
        {"OFX", Ofx}, {"/OFX", OfxEnd}, {"BROKERID", BrokerId}, {"ACCTID", AcctId}, {"DTASOF", DtAsOf},
        {"INVTRANLIST", InvTranList}, {"/INVTRANLIST", InvTranListEnd}, {"SECLIST", SecList},
        {"/SECLIST", SecListEnd}, {"INVBAL", InvBal}, {"DTSTART", DtStart}, {"/DTSTART", DtStartEnd},
        {"DTEND", DtEnd}, {"/DTEND", DtEndEnd}, {"INCOMETYPE", IncomeType}, {"BUYTYPE", BuyType},
        {"SELLTYPE", SellType}, {"OPTBUYTYPE", OptBuyType}, {"OPTSELLTYPE", OptSellType},
        {"COMMISSION", Commission}, {"DTTRADE", DtTrade}, {"TOTAL", Total}, {"TRNAMT", TrnAmt}, {"UNITS", Units},
        {"TFERACTION", TferAction}, {"TRNTYPE", TrnType}, {"CHECKNUM", CheckNum}, {"DTSETTLE", DtSettle},
        {"DTPOSTED", DtPosted}, {"MEMO", Memo}, {"NAME", Name}, {"SECID", SecId}, {"/SECID", SecIdEnd},
        {"UNIQUEID", UniqueId}, {"TICKER", Ticker}, {"SECNAME", SecName}, {"UNITPRICE", UnitPrice},
        {"AVAILCASH", AvailCash}, {"/INVBAL", InvBalEnd}};
    for (const auto& [name, id] : fixed) add(tag("<", name), id);
    for (std::size_t i = 0; i < kInfos.size(); ++i) {
      add(tag("<", kInfos[i]), InfoOpen + static_cast<int>(i));
      add(tag("</", kInfos[i]), InfoClose + static_cast<int>(i));
    }
    for (std::size_t i = 0; i < kAggregates.size(); ++i) {
      add(tag("<", kAggregates[i]), AggOpen + static_cast<int>(i));
      add(tag("</", kAggregates[i]), AggClose + static_cast<int>(i));
    }
  }
  int of(std::string_view upperTag) const {
    const auto it = ids_.find(upperTag);
    return it != ids_.end() ? it->second : Other;
  }

 private:
  static std::string tag(std::string_view open, std::string_view name) {
    std::string text(open);
    text.append(name);
    text += '>';
    return text;
  }
  void add(std::string text, int id) {
    names_.push_back(std::make_unique<std::string>(std::move(text)));
    ids_.emplace(*names_.back(), id);
  }
  std::vector<std::unique_ptr<std::string>> names_;
  std::unordered_map<std::string_view, int> ids_;
};

int tagOf(std::string_view upperTag) {
  static const TagIndex index;
  return index.of(upperTag);
}

bool equalsUpper(std::string_view text, std::string_view upperWord) { return kv::UCase(text) == upperWord; }

// The value of a number read whole: its sign chooses a code and whether the text is negated, so
// "25.10-" or "-1,234.56" must count as what the cell will show. A text that is no number as a
// whole ("1e309" too) is refused with its row later: its sign chooses nothing.
double valueOf(std::string_view text) { return StatementRows::WholeNumber(text).value_or(0); }

// The text of the negated value of a number read whole. A text that is no number as a whole stays
// as written, for the row's check to refuse: "-12abc" must not become a total of 12.
std::string negated(std::string_view text) {
  const std::optional<double> number = StatementRows::WholeNumber(text);
  return number ? kv::GeneralNumber(0.0 - *number) : std::string(text);
}

std::string code(std::int16_t position) { return TransactionCodes::OFXTrnTypeCode(position); }

std::int16_t incomePosition(std::string_view incomeType) {
  const std::string type = kv::UCase(incomeType);
  if (type == "CGSHORT" || type == "CGLONG" || type == "DIV") return Dividend;
  if (type == "INTEREST" || type == "MISC") return Interest;
  MessageBoxes::AlertContinueMessages("Undefined OFX income type: " + std::string(incomeType) + "\r\n" + "Assume Interest",
                                     suppressIncomeCode);
  return Interest;
}

std::string securityType(int aggregate, std::string_view incomeType) {
  switch (aggregate) {
    case BuyDebt: case SellDebt: return "debt";
    case BuyMf: case SellMf: return "mf";
    case BuyOpt: case SellOpt: case ClosureOpt: return "opt";
    case BuyOther: case SellOther: return "other";
    case BuyStock: case SellStock: case RetOfCap: case Split: return "stock";
    case Income: case Reinvest: return IncomeSecurityType(incomeType);
    default: return "other";  // bank transactions, expenses, journal entries, margin interest, transfers
  }
}

// The position of a closing transaction's code; expenses and bank transactions taking money out
// have their total turned positive.
std::int16_t transactionPosition(int aggregate, const OfxInvRecord& r, std::string& total) {
  switch (aggregate) {
    case BuyStock: case BuyDebt: case BuyMf: case BuyOther:
      return equalsUpper(r.BuyType, "BUYTOCOVER") ? CoverShort : Buy;
    case BuyOpt: {
      const std::string type = kv::UCase(r.OptBuyType);
      if (type == "BUYTOOPEN") return Buy;
      if (type == "BUYTOCLOSE") return CoverShort;
      MessageBoxes::AlertContinueMessages("Invalid OptBuyType\r\n" + r.OptBuyType + "\r\nAssume Buy", suppressOptBuyType);
      return Buy;
    }
    case ClosureOpt:
      return CoverShort;
    case SellStock: case SellDebt: case SellMf: case SellOther:
      return equalsUpper(r.SellType, "SELLSHORT") ? ShortSell : Sell;
    case SellOpt: {
      const std::string type = kv::UCase(r.OptSellType);
      if (type == "SELLTOOPEN") return ShortSell;
      if (type == "SELLTOCLOSE") return Sell;
      MessageBoxes::AlertContinueMessages("Invalid OptSellType\r\n" + r.OptSellType + "\r\nAssume Sell",
                                         suppressOptSellType);
      return Sell;
    }
    case Income: case Reinvest:
      return incomePosition(r.IncomeType);
    case InvExpense: {
      const bool harris = IsHarrisBroker(r.BrokerId);
      if (valueOf(total) > 0) return harris ? Deposit : Withdrawal;
      total = negated(total);
      return harris ? Withdrawal : Deposit;
    }
    case InvBankTran:
      if (valueOf(total) > 0) return Deposit;
      total = negated(total);
      return Withdrawal;
    case JrnlFund: case JrnlSec:
      return Deposit;
    case MarginInterest:
      return Interest;
    case RetOfCap:
      return ReturnOfCapital;
    case Split:
      return Buy;
    case Transfer: {
      // Securities moved in are filed with the buys and those moved out with the sells, so
      // posting books them into and out of the holding.
      const std::string action = kv::UCase(r.TferAction);
      if (action == "OUT") return Sell;
      if (action != "IN") kv::MsgBox("Invalid TFERACTION" + r.TferAction, kv::mb::OKOnly);
      return Buy;
    }
    default:
      return 0;
  }
}

// The figures a transaction's kind must write, as OFX writes them: a trade its total and units; a
// transfer, an option's closure and a journal of securities move units alone and a split writes
// its own (old and new units), so they need neither; every other kind its total.
StatementRows::Requires requiredFigures(int aggregate) {
  switch (aggregate) {
    case BuyDebt: case BuyMf: case BuyOpt: case BuyOther: case BuyStock: case Reinvest:
    case SellDebt: case SellMf: case SellOpt: case SellOther: case SellStock:
      return StatementRows::Requires::AmountAndShares;
    case Transfer: case ClosureOpt: case JrnlSec: case Split:
      return StatementRows::Requires::Nothing;
    default:
      return StatementRows::Requires::Amount;
  }
}

bool isPurchase(int aggregate) {
  return aggregate == BuyDebt || aggregate == BuyMf || aggregate == BuyOpt || aggregate == BuyOther ||
         aggregate == BuyStock || aggregate == Reinvest;
}

// The transaction as the file writes it: its figures as written, before any sign is turned.
std::string recordText(const OfxInvRow& row) {
  return StatementRows::RecordText({{"Account ", row.acctId},
                                   {"Type ", row.trnType},
                                   {"Total ", row.written.total},
                                   {"Units ", row.written.units},
                                   {"Commission ", row.written.commission},
                                   {"Security ", row.uniqueId},
                                   {"Name ", row.name},
                                   {"Memo ", row.memo}});
}

// What the transaction's code says of its units: a reinvestment buys them (its income row shows
// the units it bought), a split keeps their sign.
TransactionCodes::SharesSign sharesSign(int aggregate, std::int16_t position) {
  if (aggregate == Split) return TransactionCodes::SharesSign::AsWritten;
  if (aggregate == Reinvest) return TransactionCodes::SharesSign::NotNegative;
  return TransactionCodes::SharesSignOf(position);
}

}  // namespace

// ---- the reader ----

OfxInvestmentReader::OfxInvestmentReader(std::vector<std::string> accountIds, DecimalMarks::Mark fileMark)
    : accountIds_(std::move(accountIds)), stream_(*this, true), mark_(fileMark) {}

void OfxInvestmentReader::Feed(std::string_view bytes) { stream_.Feed(bytes); }

void OfxInvestmentReader::ReadLine(std::string_view line) {
  line_ = line;
  stream_.ReadLine(line);
  line_ = {};
}

void OfxInvestmentReader::Finish() {
  stream_.EndLine();
  for (const RefusedQuantity& refused : refusedQuantities_) {
    const auto named = securityNames_.find(refused.uniqueId);
    StatementRows::ReportQuantityAgainstCode(named != securityNames_.end() ? named->second : refused.uniqueId,
                                             [&refused] { return refused.record; });
  }
  refusedQuantities_.clear();
}

void OfxInvestmentReader::OnTag(std::string_view tag, std::string_view value) {
  if (lineAbandoned_) return;
  const int id = tagOf(tag);
  for (;;) {
    try {
      handle(id, tag, value);
      return;
    } catch (const kv::RuntimeError& e) {
      const int answer = MessageBoxes::AlertError("Error:" + e.description() + kv::StrForm(e.number()) +
                                                 " parsing OFX Investment transaction\r\ntag:" + std::string(tag) +
                                                 "\r\nfor data:\r\n" + std::string(line_.empty() ? value : line_));
      const kv::StepChoice choice = kv::StepChoiceFromButton(answer);
      if (choice == kv::StepChoice::Retry) continue;
      // A transaction whose closing failed is given up, not left open for the next one.
      if (isAggClose(id) && rec_.InTrn) {
        rec_.InTrn = false;
        rec_.LastTrnTag.assign(tag.data(), tag.size());
      }
      if (choice == kv::StepChoice::Abort) lineAbandoned_ = true;
      return;
    }
  }
}

void OfxInvestmentReader::OnValueCut(std::string_view tag) {
  if (!rec_.AcctMatched) return;
  const int id = tagOf(tag);
  // A transaction's own tag cut still opens or closes it, refused whole.
  if (rec_.InTranList && isAggOpen(id)) {
    openTransaction(tag, true);
    rec_.Cut = true;
    return;
  }
  if (rec_.InTranList && isAggClose(id) && rec_.InTrn) {
    refuseCutTransaction();
    return;
  }
  if (rec_.InTrn && rec_.InTranList && id != Name && id != Memo) rec_.Cut = true;
  // A balance cut after its tag's line was taken: it is none.
  if (id == AvailCash && !rec_.InTranList && !rec_.InSecList)
    OfxBankStatements::ShowStatementBalanceMissing("<AVAILCASH>", OfxBankStatements::BalanceFigure::CutByLineEnd);
}

void OfxInvestmentReader::handle(int id, std::string_view tag, std::string_view value) {
  switch (id) {
    case Ofx:
      ofxClosed_ = false;
      rec_.InOfx = true;
      rec_.BrokerId.clear();
      rec_.AcctId.clear();
      rec_.AsOfDate.clear();
      OfxBankStatements::SetStatementStartDate("");
      OfxBankStatements::SetStatementEndDate("");
      rec_.AcctMatched = false;
      rec_.InInvBal = false;
      inAnyTransaction_ = false;
      return;
    case BrokerId:
      // The other account of a transfer or bank transaction is not the statement's.
      if (!inAnyTransaction_) AssignValue(rec_.BrokerId, value);
      return;
    case AcctId:
      if (inAnyTransaction_) return;
      AssignValue(rec_.AcctId, value);
      rec_.AcctMatched = StatementAccountIds::IsStatementAccount(rec_.AcctId, accountIds_);
      if (rec_.AcctMatched) accountFound_ = true;
      return;
    case DtAsOf:
      if (rec_.InOfx) AssignValue(rec_.AsOfDate, value);
      return;
    case OfxEnd:
      ofxClosed_ = true;
      break;
    default:
      break;
  }
  if (isAggOpen(id)) inAnyTransaction_ = true;
  else if (isAggClose(id)) inAnyTransaction_ = false;
  // The security list follows the statements and serves them all.
  if (id == SecList || id == SecListEnd) {
    rec_.InSecList = id == SecList;
    if (id == SecList) rec_.InTranList = false;  // a transaction list never closed ends here
    return;
  }
  if (rec_.InSecList && !rec_.InTranList) {
    onSecurityListTag(id, value);
    return;
  }
  if (!rec_.AcctMatched) return;
  switch (id) {
    case InvTranList:
      rec_.InTranList = true;
      return;
    case InvTranListEnd:
      if (rec_.InTrn && rec_.Cut) refuseCutTransaction();
      rec_.InTranList = false;
      return;
    case InvBal:
      // The balance follows the transaction list: a list never closed ends here.
      rec_.InTranList = false;
      rec_.InInvBal = true;
      rec_.AvailCashSeen = false;
      rec_.Total.clear();
      rec_.SettleDate.clear();
      return;
    default:
      break;
  }
  if (rec_.InTranList) {
    onTransactionListTag(id, tag, value);
  } else if (rec_.InInvBal && id == AvailCash) {
    rec_.AvailCashSeen = true;
    // A balance written on the line after its tag comes with the tag handed on again.
    if (StatementRows::BlankFigure(value)) return;
    AssignValue(rec_.Total, value);
    OfxBankStatements::ShowStatementBalance(rec_.AsOfDate, rec_.Total, mark_);
    rec_.InInvBal = false;
  } else if (rec_.InInvBal && id == InvBalEnd) {
    // The balance closed without its figure (none, or none on the line after its tag either).
    OfxBankStatements::ShowStatementBalanceMissing(
        "<AVAILCASH>", rec_.AvailCashSeen ? OfxBankStatements::BalanceFigure::NoneOnItsLineOrTheNext
                                          : OfxBankStatements::BalanceFigure::NoTag);
    rec_.InInvBal = false;
  }
}

void OfxInvestmentReader::onTransactionListTag(int id, std::string_view tag, std::string_view value) {
  OfxInvRecord& r = rec_;
  switch (id) {
    case DtStart: OfxBankStatements::TakeStatementStartDate(DecodedValue(value)); return;
    case DtEnd: OfxBankStatements::TakeStatementEndDate(DecodedValue(value)); return;
    case DtStartEnd: case DtEndEnd: return;
    case IncomeType: AssignValue(r.IncomeType, value); return;
    case BuyType: AssignValue(r.BuyType, value); return;
    case SellType: AssignValue(r.SellType, value); return;
    case OptBuyType: AssignValue(r.OptBuyType, value); return;
    case OptSellType: AssignValue(r.OptSellType, value); return;
    case Commission: AssignValue(r.Commission, value); return;
    case DtTrade: AssignValue(r.TradeDate, value); return;
    case Total: case TrnAmt: AssignValue(r.Total, value); return;
    case Units: AssignValue(r.Units, value); return;
    case TferAction: AssignValue(r.TferAction, value); return;
    case TrnType: AssignValue(r.TrnType, value); return;
    case CheckNum: AssignValue(r.CheckNum, value); return;
    case DtSettle: case DtPosted: AssignValue(r.SettleDate, value); return;
    case Memo: AssignText(r.Memo, value); return;
    case Name: AssignText(r.Name, value); return;
    case SecId: r.InSecId = true; return;
    case SecIdEnd: r.InSecId = false; return;
    case UniqueId:
      if (r.InSecId) AssignValue(r.UniqueId, value);
      return;
    default:
      break;
  }
  if (isAggOpen(id)) {
    openTransaction(tag, true);
    return;
  }
  if (isAggClose(id)) {
    closeTransaction(id - AggClose, tag);
    return;
  }
  // Any other tag: part of a transaction, or between transactions the start of data gathered as
  // one up to the next closing aggregate.
  if (r.InTrn) return;
  MessageBoxes::AlertContinueMessages(
      "Invalid transaction tag: " + std::string(tag) + "\r\n" + "Skip investment transaction data", suppressInvalidTag);
  // What follows is a transaction of its own: nothing of the one before goes into its row.
  openTransaction(tag, false);
}

void OfxInvestmentReader::openTransaction(std::string_view tag, bool aggregate) {
  OfxInvRecord& r = rec_;
  // A transaction whose closing tag a line end cut is refused whole as the next one opens.
  if (r.InTrn && r.Cut) {
    refuseCutTransaction();
  } else if (aggregate && r.InTrn && tag != stream_.CarriedTag()) {
    // The same tag carried over from the end of the line before opens nothing new.
    kv::MsgBox("Starting a new OFX transaction: " + std::string(tag) + "\r\n" +
                   " before finishing another transaction:" + "\r\n" + r.LastTrnTag + "\r\n" + "Comment:" + r.Memo,
               kv::mb::OKOnly);
  }
  for (std::string* field : {&r.SettleDate, &r.TradeDate, &r.Commission, &r.Total, &r.Units, &r.Memo, &r.UniqueId,
                             &r.Name, &r.IncomeType, &r.TrnType, &r.TferAction, &r.CheckNum, &r.BuyType, &r.SellType,
                             &r.OptBuyType, &r.OptSellType})
    field->clear();
  r.InTrn = true;
  r.Cut = false;
  r.LastTrnTag.assign(tag.data(), tag.size());
}

namespace {
// Whether an OFX settlement or posted date is left out: empty, or a writer's stand-in for none
// ("00000000", "00000000000000.000[-5:EST]": zeros before the time zone).
bool settlementLeftOut(std::string_view date) {
  return StatementRows::OptionalDateLeftOut(date.substr(0, date.find('[')));
}
}  // namespace

void OfxInvestmentReader::closeTransaction(int aggregate, std::string_view tag) {
  OfxInvRecord& r = rec_;
  row_.acctId = r.AcctId;
  // Zeros in the settlement date stand for none, as in every reader's optional date: the row is
  // dated by its trade.
  row_.settleDate = settlementLeftOut(r.SettleDate) ? r.TradeDate : r.SettleDate;
  row_.tradeDate = r.TradeDate;
  row_.uniqueId = r.UniqueId;
  row_.name = r.Name;
  row_.memo = r.Memo;
  row_.brokerId = r.BrokerId;
  row_.trnType = r.TrnType.empty() ? r.LastTrnTag : r.TrnType;
  row_.checkNum = r.CheckNum;
  row_.written = {r.Total, r.Units, r.Commission};
  const auto text = [this] { return recordText(row_); };
  // A figure its kind must write that the file leaves out (no tag, or nothing on its line nor on
  // the next) refuses the transaction when its row is added: 0 was never written.
  row_.needs = requiredFigures(aggregate);
  // One whose figure, date or id a line end cut is refused whole, never read as the cut's first part.
  if (r.Cut) {
    refuseCutTransaction();
    r.LastTrnTag.assign(tag.data(), tag.size());
    return;
  }
  // The figures read by the file's decimal mark: one written against it refuses the transaction,
  // which is never read as another number.
  for (const auto& [what, written, read] : {std::tuple{"amount", &r.Total, &row_.total},
                                           std::tuple{"quantity", &r.Units, &row_.units},
                                           std::tuple{"commission", &r.Commission, &row_.commission}}) {
    if (DecimalMarks::AgainstFileMark(*written, mark_, StatementRows::FigureOf(what),
                                      DecimalMarks::Unmarked::BothDecimal)) {
      StatementRows::ReportUnreadNumber(what, text);
      r.InTrn = false;
      r.LastTrnTag.assign(tag.data(), tag.size());
      return;
    }
    *read = *written;
    DecimalMarks::ReadNumber(*read, mark_, DecimalMarks::Unmarked::BothDecimal);
  }
  row_.secType = securityType(aggregate, r.IncomeType);
  const std::int16_t position = transactionPosition(aggregate, r, row_.total);
  if (isPurchase(aggregate) && valueOf(row_.total) < 0) row_.total = negated(row_.total);
  row_.code = code(position);
  // Units of a sale, a short sale or a transfer out are their magnitude; a buy's negative units
  // refuse the transaction, whose rows are none of them added. Its report names the security by
  // its ticker or name, which the security list after the statements gives: it waits for the end
  // of the file.
  const TransactionCodes::SharesSign sign = sharesSign(aggregate, position);
  if (StatementRows::QuantityAgainstCode(sign, row_.units)) {
    refusedQuantities_.push_back({recordText(row_), row_.uniqueId});
    r.InTrn = false;
    r.LastTrnTag.assign(tag.data(), tag.size());
    return;
  }
  row_.units = *StatementRows::RowQuantity(sign, row_.units, {}, text);
  // A reinvestment is the income and the purchase it paid for: both rows, or neither.
  if (addRow(row_) && aggregate == Reinvest) {
    row_.code = code(Buy);
    addRow(row_);
  }
  r.InTrn = false;
  r.LastTrnTag.assign(tag.data(), tag.size());
}

void OfxInvestmentReader::refuseCutTransaction() {
  OfxInvRecord& r = rec_;
  row_.acctId = r.AcctId;
  row_.uniqueId = r.UniqueId;
  row_.name = r.Name;
  row_.memo = r.Memo;
  row_.trnType = r.TrnType.empty() ? r.LastTrnTag : r.TrnType;
  row_.written = {r.Total, r.Units, r.Commission};
  StatementRows::ReportRecordBrokenByLineFeed(recordText(row_));
  r.InTrn = false;
  r.Cut = false;
}

bool OfxInvestmentReader::addRow(const OfxInvRow& row) {
  const std::int32_t added = AddOfxInvestmentRow(row);
  if (added > 0 && securityIndexBuilt_ && !row.uniqueId.empty()) rowsBySecurity_[row.uniqueId].push_back(added);
  return added > 0;
}

void OfxInvestmentReader::onSecurityListTag(int id, std::string_view value) {
  OfxInvRecord& r = rec_;
  if (id >= InfoOpen && id < InfoOpen + static_cast<int>(kInfos.size())) {
    r.Ticker.clear();
    r.UniqueId.clear();
    r.SecName.clear();
    r.UnitPrice.clear();
    return;
  }
  if (id >= InfoClose && id < InfoClose + static_cast<int>(kInfos.size())) {
    updateRowsFromSecurity(std::string(kInfoTypes[static_cast<std::size_t>(id - InfoClose)]));
    return;
  }
  switch (id) {
    case SecId: r.InSecId = true; return;
    case SecIdEnd: r.InSecId = false; return;
    case UniqueId:
      // An entry is named by its own SECID: an option's second SECID (its underlying) is not it.
      if (r.InSecId && r.UniqueId.empty()) AssignValue(r.UniqueId, value);
      return;
    case Ticker: r.Ticker = kv::Trim(DecodedValue(value)); return;
    case SecName: AssignText(r.SecName, value); return;
    case UnitPrice: AssignAmount(r.UnitPrice, value, mark_); return;
    default: return;
  }
}

void OfxInvestmentReader::updateRowsFromSecurity(const std::string& type) {
  const OfxInvRecord& r = rec_;
  if (!refusedQuantities_.empty() && !r.UniqueId.empty()) {
    const std::string_view named = StatementRows::TickerOrName(r.Ticker, r.SecName);
    if (!named.empty()) securityNames_.insert_or_assign(r.UniqueId, std::string(named));
  }
  if (r.UniqueId.empty() || (r.Ticker.empty() && type.empty())) return;
  kv::SpreadGrid& grid = Register::RegisterGrid();
  // Rows of earlier loads count too: the index starts from every row of the grid, once.
  if (!securityIndexBuilt_) {
    const int last = grid.DataRowCnt();
    for (int row = 1; row <= last; ++row) {
      std::string id = Register::GridGetText(Register::col::RefNo, row);
      if (!id.empty()) rowsBySecurity_[std::move(id)].push_back(row);
    }
    securityIndexBuilt_ = true;
  }
  const auto it = rowsBySecurity_.find(r.UniqueId);
  if (it == rowsBySecurity_.end()) return;
  for (const std::int32_t row : it->second) {
    grid.Row = row;
    StatementRows::SetGridCellText(Register::col::CheckNo, r.Ticker);
    StatementRows::SetGridCellText(Register::col::Name, r.SecName);
    if (!type.empty()) StatementRows::SetGridCellText(Register::col::SecId, type);
  }
}

// ---- the program's reader ----

namespace {

OfxTagReader::CurrentFile<OfxInvestmentReader> file;

}  // namespace

void BeginOfxInvestmentFile(std::vector<std::string> accountIds, DecimalMarks::Mark fileMark) {
  StatementRows::BeginStatementFile();
  file.Begin(std::move(accountIds), fileMark);
}

void ReadOfxInvestmentLine(std::string_view line, bool& /*StopFlag*/, bool& AccountFoundFlag) {
  file.ReadLine(line, AccountFoundFlag);
}

void ReadOfxInvestmentPiece(std::string_view bytes, bool& AccountFoundFlag) {
  file.Feed(bytes, AccountFoundFlag);
}

bool EndOfxInvestmentFile(bool& AccountFoundFlag) { return file.Finish(AccountFoundFlag)->EndedWhole(); }

std::int32_t AddOfxInvestmentRow(const OfxInvRow& row) {
  const std::string settleDate = StatementDates::OfxDateToMmddyyyy(row.settleDate);
  const std::string tradeDate =
      StatementRows::OptionalDateLeftOut(row.tradeDate) ? std::string() : StatementDates::OfxDateToMmddyyyy(row.tradeDate);
  const auto text = [&] { return recordText(row); };
  if (StatementRows::RowDateMissing(settleDate, text) || StatementRows::RowDateUnread(tradeDate, text) ||
      !StatementRows::RequiredFiguresWritten(row.needs, row.written.total, row.written.units, text))
    return 0;
  if (!StatementRows::RowNumbersRead(
          {{"amount", row.total}, {"quantity", row.units}, {"commission", row.commission}}, text))
    return 0;
  const std::int32_t added = StatementRows::AppendRegisterRow();
  using namespace Register;
  StatementRows::SetGridCellText(col::Account, row.acctId);
  StatementRows::SetGridCellText(col::Code, row.code);
  StatementRows::SetGridCellText(col::Date, settleDate);
  StatementRows::SetGridCellText(col::Date2, tradeDate);
  StatementRows::SetGridCellAmount(col::Amount, row.total);
  StatementRows::SetGridCellTextOrZero(col::Shares, row.units);
  StatementRows::SetGridCellText(col::RefNo, row.uniqueId);
  StatementRows::SetGridCellText(col::Name, row.name);
  StatementRows::SetGridCellText(col::SecId, row.secType);
  StatementRows::SetGridCellText(col::Comment, row.memo);
  StatementRows::SetGridCellText(col::FitId, row.trnType);
  StatementRows::SetGridCellText(col::Bank, row.brokerId);
  StatementRows::SetGridCellTextOrZero(col::Commission, row.commission);
  StatementRows::SetGridCellText(col::Source, row.checkNum);
  return added;
}

int TransactionAggregateTag(std::string_view upperTag) {
  const int id = tagOf(upperTag);
  return isAggOpen(id) ? 1 : isAggClose(id) ? -1 : 0;
}

std::string IncomeTrnCode(std::string_view incomeType) { return code(incomePosition(incomeType)); }

std::string IncomeSecurityType(std::string_view incomeType) {
  const std::string type = kv::UCase(incomeType);
  if (type == "CGSHORT" || type == "CGLONG") return "mf";
  if (type == "DIV") return "stock";
  if (type == "INTEREST") return "debt";
  if (type == "MISC") return "other";
  MessageBoxes::AlertContinueMessages("Undefined OFX income type: " + std::string(incomeType) + "\r\n" + "Assume other",
                                     suppressIncomeSecurityType);
  return "other";
}

bool IsHarrisBroker(std::string_view brokerId) { return kv::LCase(brokerId) == "harris"; }

void reset() {
  file.End();
  suppressInvalidTag = false;
  suppressOptBuyType = false;
  suppressOptSellType = false;
  suppressIncomeCode = false;
  suppressIncomeSecurityType = false;
}

}  // namespace OfxInvestmentStatements
