#include "posting/InvestmentPosting.h"

#include <cmath>
#include <set>
#include <vector>

#include "accounts/JournalAccounts.h"
#include "base/Edition.h"
#include "base/HoldingPeriod.h"
#include "base/MessageBoxes.h"
#include "base/PackedDates.h"
#include "base/Session.h"
#include "desktop/SymbolFile.h"
#include "ledger/AccountClasses.h"
#include "ledger/AccountFormats.h"
#include "ledger/LedgerConnection.h"
#include "ledger/LiveRecords.h"
#include "ledger/Money.h"
#include "ledger/OrderedIndex.h"
#include "ledger/TableSupport.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "ledger/tables/DistributionsTable.h"
#include "ledger/tables/MemosTable.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/db/Connection.h"
#include "platform/forms/Backend.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "posting/Holdings.h"
#include "posting/InvestmentLines.h"
#include "posting/NewAccountEntry.h"
#include "posting/SoldPositions.h"
#include "register/ArrivedTransactions.h"
#include "register/DownloadContext.h"
#include "register/LineShares.h"
#include "register/PayeeMemory.h"
#include "register/RegisterGrid.h"
#include "register/RowCells.h"
#include "register/TransactionCodes.h"
#include "users/UserProfiles.h"

namespace InvestmentPosting {

namespace {

using InvestmentLines::Line;
using InvestmentLines::Lines;
using PostRow::Outcome;

constexpr const char* CrLf = "\r\n";
constexpr std::int16_t kShortTermGainSetting = 63, kLongTermGainSetting = 64;
constexpr int kDifferenceAccountColumn = 37;  // the register's account of the basis difference
constexpr int kGainLine = 5;                   // a sale's gain or loss

void require(bool written) {
  if (!written) throw kv::RuntimeError(PostRow::RowNotWritten, PostRow::RowNotWrittenText);
}

// Month# is the pass month while a row is written, and the register's month again afterwards.
class PassMonth {
 public:
  explicit PassMonth(std::int16_t month) : saved_(Session::CurrentMonth()) { Session::CurrentMonth() = month; }
  ~PassMonth() { Session::CurrentMonth() = saved_; }
  PassMonth(const PassMonth&) = delete;
  PassMonth& operator=(const PassMonth&) = delete;

 private:
  std::int16_t saved_;
};

// Puts AccountIndex and the account-code cache back unless the row was committed.
class IndexGuard {
 public:
  ~IndexGuard() {
    if (!committed) before_.restore();
  }
  bool committed = false;

 private:
  NewAccountEntry::AccountStateSnapshot before_;
};

void EntryTooLarge() {
  Money::BeepTwiceIfSoundOn();
  MessageBoxes::AlertInfo(" Entry Too Large ");
}

std::string StrOf(double value) { return kv::StrForm(value); }

kv::DateValue DateOfPacked(std::int16_t packed) {
  if (packed == 0) return {};
  return kv::CDate(PackedDates::FormatPackedDate(packed, "mm/dd/yyyy"));
}

// What the line building leaves for the writing and the holdings update.
struct Plan {
  Lines lines = Lines(7);
  int last = 4;
  Holdings::HoldingChange holding;
  std::string holdingName;  // a partial sale's holding, which names its sold-position account
  std::int16_t gainTerm = 0;  // a sale's: HoldingPeriod::ShortTerm or LongTerm, 0 for none
};

// The gain account of a sale: short- or long-term by the holding period, which goes to `term`.
std::int32_t GainAccount(std::int32_t account, std::int16_t acquired, std::int16_t sold, std::int16_t& term) {
  std::int16_t taxCode = 0;
  term = 0;
  ChartIndexTable::GRPIDXReadActTax(account, taxCode);
  std::int32_t acquiredDay = 0, soldDay = 0;
  std::string acquiredText, soldText;
  HoldingPeriod::CapitalGainTerm(acquired, sold, term, acquiredDay, soldDay, acquiredText, soldText, taxCode);
  if (term == HoldingPeriod::ShortTerm) return Session::EntitySettings()[kShortTermGainSetting];
  if (term == HoldingPeriod::LongTerm) return Session::EntitySettings()[kLongTermGainSetting];
  return 0;
}

// The row's quantity as its code counts it: a sale, a cover, a transfer out and a short sale move
// the shares their code says, so their quantity is its magnitude whichever sign the row holds.
double CountedQuantity(const InvestmentRow& r) {
  const bool magnitude = TransactionCodes::SharesSignOf(r.road.position) == TransactionCodes::SharesSign::Magnitude;
  return magnitude ? std::fabs(r.quantity) : r.quantity;
}

// Whether the row sells part of the holding read into acct: the part sold becomes an account.
bool SellsPart(const InvestmentRow& r, double sold, const AccountRecords::AccountRecord& acct) {
  using namespace TransactionCodes::pos;
  const double owned = std::fabs(acct.BudgetOrAL[3]);
  return r.road.mode == Holdings::SaleMode && r.road.position != ReturnOfCapital && owned != 0 &&
         !Money::IsZeroCents(sold - owned) && sold < owned;
}

// Builds the lines of the row's class. False when the row is refused (its message shown).
bool BuildLines(const InvestmentRow& r, std::int32_t journal, std::int16_t format, Plan& plan) {
  const PostRow::RowToPost& row = r.row;
  const double a = std::fabs(row.cents);
  const std::int32_t check = row.isDeposit() ? -2 : row.checkNo;
  const std::string symbol = kv::Trim(r.symbol).empty() ? std::string(",") : kv::Trim(r.symbol);
  const double quantity = CountedQuantity(r);
  Holdings::HoldingChange& h = plan.holding;
  h = {.mode = r.road.mode,
       .account = row.accountNo,
       .quantity = quantity,
       .symbol = symbol,
       .formatType = format < 2 ? std::int16_t{11} : format,
       .checkNo = check};
  Lines& lines = plan.lines;
  lines[1] = InvestmentLines::AmountLine(check, journal, a);
  lines[4] = InvestmentLines::AmountLine(check, row.accountNo, a);
  using namespace TransactionCodes::pos;
  // The price a split line's row posts is its line's, where the row's own amount gives the price.
  if (r.lineQuantity != 0 && r.road.position != CoverShort && r.road.position != ReturnOfCapital)
    h.unitPrice = std::fabs(r.lineCents) / (std::fabs(r.lineQuantity) * 100);
  if (r.road.mode == Holdings::BuyMode) {
    h.amount1 = a;
    h.dateA = r.tradeDate;
    lines[2] = InvestmentLines::QuantityMemo(quantity, r.tradeDate);
    lines[3] = InvestmentLines::TextMemo(symbol);
    plan.last = 4;
    return true;
  }
  // Sales and the basis change read the holding with its balances.
  AccountRecords::ReadAccountWithBalances(row.accountNo);
  const AccountRecords::AccountRecord& acct = AccountRecords::CurrentAccount();
  h.dateA = acct.ALDates[2];
  h.dateB = r.tradeDate;
  if (r.road.position == ReturnOfCapital) {
    h.amount1 = h.amount2 = a;
    lines[2] = InvestmentLines::QuantityMemo(0, r.tradeDate);
    lines[3] = InvestmentLines::TextMemo("Tax Basis " + Money::FormatCents(a));
    plan.last = 4;
    return true;
  }
  h.formatType = AccountFormats::SoldFormatOf(h.formatType);
  const double owned = std::fabs(acct.BudgetOrAL[3]);
  double sold = quantity;
  if (!Money::IsZeroCents(sold - owned)) {
    if (sold >= owned) {
      kv::MsgBox("More sold than owned." + std::string(CrLf) + "Sold: " + StrOf(sold) + CrLf + "Owned: " +
                 StrOf(owned) + CrLf + "Assume complete sale with new quantity sold.");
      // The sale is complete: the shares sold are the shares owned, as the box says. A holding
      // that records no shares keeps the row's.
      if (owned != 0) h.quantity = sold = owned;
    } else if (SellsPart(r, sold, acct)) {
      // The part sold becomes an account of its own: only a user who may add accounts sells part
      // of a holding.
      if (!UserProfiles::UserCanAddAccounts()) {
        NewAccountEntry::AddAccountPermissionMessage();
        return false;
      }
      h.partial = true;
      h.ratio = std::fabs(sold / owned);
      plan.holdingName = acct.Name;
      h.formatType = acct.FormatType;
    }
  }
  double book = Money::RoundCents(h.ratio * acct.Balances[static_cast<std::size_t>(Session::CurrentMonth())]);
  double basis = Money::RoundCents(h.ratio * acct.BudgetOrAL[0]);
  if (r.road.position == CoverShort) book = -book, basis = -basis;
  if (AccountClasses::IsLiabilityEquityCode(acct.Code)) book = -book, basis = -basis;
  if (r.road.position == CoverShort) {
    h.amount1 = a;
    h.amount2 = basis;
  } else {
    h.amount1 = basis;
    h.amount2 = a;
  }
  lines[2] = InvestmentLines::QuantityMemo(sold, r.tradeDate);
  lines[3] = InvestmentLines::TextMemo("Tax Basis " + Money::FormatCents(h.amount1));
  lines[4].amount = book;
  lines[kGainLine] = InvestmentLines::AmountLine(-2, GainAccount(row.accountNo, h.dateA, h.dateB, plan.gainTerm),
                                                 h.amount2 - h.amount1);
  lines[6] = InvestmentLines::AmountLine(0, r.differenceAccount, book - basis);
  plan.last = 6;
  return true;
}

// Whether the account, as the row's transaction reads it, takes the row: a sale's record
// takes none, a holding takes no trade of no shares (a commission or credit split out of a trade,
// which would post a purchase or sale of nothing, a basis or a sold position without shares), and
// the shares and income of one security never go into the holding of another
// (Register::HoldingRefusalOf). `format` is the format the road took the account as
// (Register::FormatAsPosted), 0 on the cash road: an empty retirement plan account is tested as
// the holding it becomes, which only an asset account may be. A refusal's box says why and names
// the next step; accountRefused is
// set, and the row's caller leaves the row without its account.
bool AccountTakesRow(const InvestmentRow& r, std::int32_t account, std::int16_t format, bool* accountRefused) {
  const AccountsTable::AccountSummary a = AccountsTable::ACTReadSummary(account);
  // The format as the transaction reads it, unless the road took it as the holding it becomes.
  const bool becomesHolding =
      format != 0 && a.formatType != format && Register::FormatAsPosted(a.formatType, 0) == format;
  const Register::HoldingFacts facts{.name = a.name,
                                     .description = a.description,
                                     .code = a.code,
                                     .formatType = becomesHolding ? format : a.formatType,
                                     .dateSold = a.dateSold,
                                     .becomesHolding = becomesHolding};
  const Register::RowTrade trade{.position = r.road.position,
                                 .symbol = r.symbol,
                                 .moneyIn = r.row.isDeposit(),
                                 .movesMoney = !Money::IsZeroCents(r.row.cents),
                                 .quantity = r.quantity};
  const Register::HoldingRefusal refusal = Register::HoldingRefusalOf(trade, facts);
  if (refusal == Register::HoldingRefusal::None) return true;
  MessageBoxes::AlertExclamation(Register::HoldingRefusalText(refusal, facts, trade) + CrLf + CrLf +
                                 "The row is not posted; its Account cell is left empty. Give it " +
                                 Register::NewHoldingStep(refusal, facts, trade, " there"));
  if (accountRefused != nullptr) *accountRefused = true;
  return false;
}

// What the user does about a sale's gain account of the term (HoldingPeriod) that is gone: choose
// another with the options window's button of the term, where its list offers one; else give an
// income account the term's capital gains tax code in the chart first, as the list offers only
// such accounts.
std::string ChooseGainAccountStep(std::int16_t term, std::int32_t gone) {
  const bool longTerm = term == HoldingPeriod::LongTerm;
  const std::string choose = std::string(" with the ") + (longTerm ? "Long-term" : "Short-term") +
                             " Capital Gains button in Tools > " + Edition::ProductName + " Transaction Options";
  if (JournalAccounts::OffersAnotherAccount(
          longTerm ? JournalAccounts::LongTermGainKind : JournalAccounts::ShortTermGainKind, gone))
    return "Choose another" + choose + ", then post the row again.";
  return std::string("No other account is offered there: give an income account the Tax Code \"Capital Gains-") +
         (longTerm ? "Long" : "Short") + "-term\" in Tools > Chart of Accounts, choose it" + choose +
         ", then post the row again.";
}

// Whether every account a line books an amount into, besides the row's own and the journal, is
// still the ledger's: the gain account of a sale is the one read with the options at the load, and
// another user may have deleted it since. Read inside the row's transaction, before its balances;
// a deleted account's box names it and what to do, and the row writes nothing.
bool LineAccountsLive(const Plan& plan, const InvestmentRow& r, std::int32_t journal) {
  for (int i = 2; i <= plan.last; ++i) {
    const Line& line = plan.lines[static_cast<std::size_t>(i)];
    if (line.isMemo() || line.account <= 0 || line.account == r.row.accountNo || line.account == journal ||
        Money::IsZeroCents(line.amount))
      continue;
    const std::optional<LiveRecords::Standings> standings = LiveRecords::AccountAndPayee(line.account, 0);
    require(standings.has_value());
    if (standings->account == LiveRecords::Standing::Live) continue;
    // Its name as the ledger holds it now, a deleted account's mark included; where its row is gone,
    // as this program read it when it took the account.
    std::string name;
    AccountsTable::ACTReadName(line.account, name);
    name = kv::Trim(name);
    if (name.empty()) name = AccountRecords::NotedAccountName(line.account);
    PostRow::TellRecordGone(
        "Account " + std::to_string(line.account) + ":" + (name.empty() ? "" : CrLf + ("     " + name)) + CrLf +
        (standings->account == LiveRecords::Standing::Missing ? "is no longer in the ledger." : "has been deleted.") +
        CrLf + CrLf +
        (i == kGainLine ? "The row's gain or loss goes to it, so the row is not posted. " +
                              ChooseGainAccountStep(plan.gainTerm, line.account)
                        : std::string("A line of the row goes to it, so the row is not posted.")));
    return false;
  }
  return true;
}

// The balance changes of the lines and the journal's counter-entry, read and tested before
// anything is written. False when a line's account or a class total would leave MaxBalance. The
// same statement reads what the reservation of the row's number reads first, as a bank row's does.
bool LineBalancesWithinLimits(const Plan& plan, const InvestmentRow& r, std::int32_t journal,
                              PostRow::BalanceChanges& changes) {
  std::set<std::int32_t> lineAccounts;
  for (int i = 2; i <= plan.last; ++i) {
    const Line& line = plan.lines[static_cast<std::size_t>(i)];
    if (line.isMemo() || line.account <= 0) continue;
    changes.add(line.account, line.booked());
    lineAccounts.insert(line.account);
  }
  changes.add(journal, -r.row.cents);
  require(changes.read(LedgerConnection::CurrentYear(), true));
  const auto over = changes.FirstOverLimit(
      r.row.month, [&](std::int32_t account) { return account <= 0 || lineAccounts.count(account) != 0; });
  if (!over) return true;
  if (over->account > 0) EntryTooLarge();
  PostRow::VerifyBalancesMessage(over->account, over->month);
  return false;
}

// Where the accounts' texts the holding's update writes do not fit their columns: a buy's symbol,
// which the holding keeps as its description, and a partial sale's sold-position account name (its
// description is the holding's own, which the column holds already). Told, and true, before the
// row's first write, as LineTextsNotHeld is.
bool HoldingTextsNotHeld(const Holdings::HoldingChange& holding) {
  if (holding.mode == Holdings::BuyMode && holding.account != 0 && (holding.dateA != 0 || holding.dateB != 0) &&
      TableSupport::RefuseTextsNotHeld("Accounts", {{AccountsTable::ACTFieldName(15), holding.symbol}}, "Symbol:",
                                       holding.symbol, "security symbols"))
    return true;
  return holding.partial && AccountRecords::RefuseNameNotHeld(holding.sold.name);
}

void ReserveMemoNumber(LineRows& rows, std::int16_t year) {
  if (!rows.hasMemo) return;
  rows.memo.memoNo = MemosTable::NextMEMNo(year);
  require(rows.memo.memoNo > 0);
}

// The holding's row in one transaction (WriteInvestmentRow). again is set when it raises after
// the engine ended the transaction as a deadlock's victim: nothing of the row stayed.
Outcome writeHoldingRow(const InvestmentRow& r, std::int32_t journal, std::int16_t format, kv::Connection& connection,
                        PostRow::Written& written, bool* accountRefused, bool& again) {
  const std::int16_t year = LedgerConnection::CurrentYear();
  IndexGuard index;
  kv::TransactionLevel level(connection);
  TableSupport::BeginLevel(level, connection);
  PostRow::Written w{.transNo = 0, .payeeNo = r.row.payeeNo, .accountNo = r.row.accountNo, .identity = {}};
  std::string symbolToAdd;
  try {
    // Locks are taken in one order by every posting, every maker of accounts and every chart writer:
    // the account index, then the chart index, then the rows read to build the row (accounts,
    // names), then its balances with the highest transaction number in one statement, then the
    // numbers and rows it writes. A sale that sells part of its holding makes an account, so it holds
    // both indexes before anything else, and finds the new account's name and number before it reads
    // its balances. Whether it sells part is known only from the holding read inside the transaction
    // (another user may have changed it since the register read it): every sale holds them.
    if (r.road.mode == Holdings::SaleMode && r.road.position != TransactionCodes::pos::ReturnOfCapital)
      require(NewAccountEntry::HoldIndexes());
    if (!PostRow::RecordsStillLive(r.row, r.row.payeeNo, r.row.accountNo)) return Outcome::Refused;
    if (!AccountTakesRow(r, r.row.accountNo, format, accountRefused)) return Outcome::Refused;
    Plan plan;
    if (!BuildLines(r, journal, format, plan)) return Outcome::Refused;
    if (!LineAccountsLive(plan, r, journal)) return Outcome::Refused;
    if (plan.holding.partial && !SoldPositions::FindSoldAccountPlace(plan.holdingName, plan.holding.sold))
      return Outcome::Refused;
    PostRow::BalanceChanges changes;
    if (!LineBalancesWithinLimits(plan, r, journal, changes)) return Outcome::Refused;
    if (PostRow::PostedMeanwhile(r.row, changes.highestTrans())) return Outcome::InLedger;

    const int last = InvestmentLines::LastKeptLine(plan.lines, 1, plan.last, 1);
    LineRows rows = BuildLineRows(plan.lines, last);
    if (LineTextsNotHeld(rows) || HoldingTextsNotHeld(plan.holding)) return Outcome::Refused;
    if (w.payeeNo <= 0) require((w.payeeNo = PostRow::MakeMemoPayee(r.row.payeeName, year)) < 0);
    ReserveMemoNumber(rows, year);
    TransactionsTable::TrnRecord rec;
    rec.journal = journal;
    rec.date = r.row.date;
    rec.checkNo = plan.lines[1].id;
    rec.payeeNo = w.payeeNo;
    rec.month = r.row.month;
    rec.status = r.row.status;
    rec.disNo = rows.disFlag;
    rec.account = journal;
    rec.amount = std::fabs(r.row.cents);
    rec.invMemoNo = rows.memo.memoNo;
    w.transNo = TransactionsTable::GetNextTransNo(&rec, changes.highestTrans());
    require(w.transNo > 0);
    w.identity = TransactionsTable::IdentityOf(rec);
    if (rows.memo.memoNo != 0) require(MemosTable::MEMInvTransSQLWrite(rows.memo));
    for (DistributionsTable::DisLine& line : rows.lines) line.transNo = w.transNo;
    require(DistributionsTable::DISSQLWriteLines(year, rows.lines));
    require(changes.write(year, r.row.month));
    plan.holding.countBefore = OrderedIndex::EntryCount(AccountIndexCache::AccountIndex());
    require(Holdings::BC28190(plan.holding, plan.lines, symbolToAdd));
    level.commit();
  } catch (...) {
    // Nothing of the row was kept, nor shown as done; the index guard puts memory back.
    again = connection.transactionLostToLock();
    level.rollback();
    throw;
  }
  index.committed = true;

  written = w;
  if (!symbolToAdd.empty()) SymbolFile::AddSymbolToSymbolFile(symbolToAdd);
  return Outcome::Posted;
}

}  // namespace

LineRows BuildLineRows(const Lines& lines, int last) {
  constexpr int first = 1;
  LineRows rows;
  const std::vector<std::int32_t> links = InvestmentLines::BuildLineLinks(lines, first, last);
  const auto link = [&](int i) { return links[static_cast<std::size_t>(i)]; };
  for (int i = first + 1; i <= last; ++i) {
    if (lines[static_cast<std::size_t>(i)].isQuantityMemo()) {
      rows.hasMemo = true;
      break;
    }
  }
  std::int16_t lineNo = 0;
  for (int i = first + 1; i <= last; ++i) {
    const Line& line = lines[static_cast<std::size_t>(i)];
    if (line.isQuantityMemo()) {
      const bool sold = lines[first].id < 0;
      MemosTable::MemRecord& m = rows.memo;
      m.invDate = DateOfPacked(line.date);
      m.link = link(i);
      m.memoType = sold ? MemosTable::MemoTypeSold : MemosTable::MemoTypeBought;
      m.memo = sold ? "Sold Qty" : "Bought Qty";
      m.qty = -line.amount;
      const std::string next = i + 1 < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(i + 1)].text : "";
      if (sold)
        m.taxBasis = MemosTable::ParseTaxBasisMemo(kv::Trim(next));
      else
        m.symbol = kv::Trim(next);
    } else if (line.isTextMemo()) {
      // The text memo after the quantity lives in the Memos row.
      if (i == first + 2 && rows.hasMemo) continue;
      rows.lines.push_back({.disNo = std::abs(link(i - 1)), .account = 0, .memo = kv::FirstChars(kv::Trim(line.text), 255),
                            .amount = 0, .next = link(i), .lineNo = ++lineNo});
    } else {
      rows.lines.push_back({.disNo = link(i - 1), .account = line.account, .memo = "", .amount = line.booked(),
                            .next = link(i), .lineNo = ++lineNo});
    }
  }
  rows.disFlag = rows.hasMemo ? link(first + 2) : link(first);
  return rows;
}

bool LineTextsNotHeld(const LineRows& rows) {
  if (rows.hasMemo && TableSupport::RefuseTextsNotHeld("Memos", {{MemosTable::MEMFieldName(11), rows.memo.symbol}},
                                                       "Symbol:", rows.memo.symbol, "security symbols"))
    return true;
  for (const DistributionsTable::DisLine& line : rows.lines)
    if (!line.memo.empty() &&
        TableSupport::RefuseTextsNotHeld("Distributions", {{DistributionsTable::DISFieldName(7), line.memo}}, "Memo:",
                                         line.memo, "memos"))
      return true;
  return false;
}


std::optional<Road> RoadOfCode(const std::string& code) {
  static constexpr Road kRoads[] = {{1, 3}, {1, 10}, {1, 16}, {7, 9}, {7, 4}, {7, 8}, {7, 17}, {0, 7},
                                    {0, 6}, {0, 5},  {0, 11}, {0, 2}, {0, 14}, {0, 15}};
  for (const Road& road : kRoads)
    if (TransactionCodes::OFXTrnTypeCode(road.position) == code) return road;
  return std::nullopt;
}

void UndefinedCodeMessage(const std::string& code) {
  kv::MsgBox("Undefine Transaction code: " + code + CrLf + "Transaction will not be process.");
}

Outcome WriteInvestmentRow(const InvestmentRow& r, std::int32_t journal, PostRow::Written& written,
                           bool* accountRefused) {
  const PassMonth passMonth(r.row.month);
  AccountRecords::ReadAccountWithBalances(r.row.accountNo);
  const AccountRecords::AccountRecord& account = AccountRecords::CurrentAccount();
  const std::int16_t format =
      Register::FormatAsPosted(account.FormatType, account.Balances[static_cast<std::size_t>(r.row.month)]);
  if (r.road.mode == 0 || !Register::IsInvestmentAccount(account.Code, format)) {
    // The cash road's rows (income of a security too) are tested alike, inside their transaction.
    PostRow::RowToPost cash = r.row;
    cash.accountTakesRow = [&](std::int32_t number) { return AccountTakesRow(r, number, 0, accountRefused); };
    return PostRow::WriteRowToLedger(cash, journal, written);
  }

  if (!PostRow::AmountWithinLimit(r.row.cents) || PostRow::MemoPayeeNameNotHeld(r.row)) return Outcome::Refused;
  const std::shared_ptr<kv::Connection> connection = TableSupport::OwnConnection();
  if (!connection) throw kv::RuntimeError(PostRow::RowNotWritten, PostRow::RowNotWrittenText);
  return PostRow::RetriedOnceAfterDeadlock(
      [&](bool& again) { return writeHoldingRow(r, journal, format, *connection, written, accountRefused, again); });
}

bool WriteTransactionToLedger(const RowValidation::ValidatedRow& row, const Road& road, std::int16_t month,
                              std::int16_t& monthCount, double& monthTotal) {
  using namespace Register;
  InvestmentRow r;
  r.row = PostRow::RowToPostFrom(row, month);
  r.road = road;
  r.tradeDate = GetRowPackedDate(col::SecDate, row.row);
  // The quantity as a whole number, as the grid reads its number cells: the statement's "1,234.5"
  // and the split's "1,234.5000" are 1,234.5 units, never the 1 a leading-number read makes of them.
  r.quantity = RegisterGrid().GetNumber(col::SecQty, row.row).value_or(0);
  r.symbol = GridGetText(col::SecText, row.row);
  if (const std::optional<LineFigures> line = LineFiguresOf(row.row)) {
    r.lineCents = -static_cast<double>(line->cents);
    r.lineQuantity = static_cast<double>(line->quantityUnits) / 1e4;
  }
  const double difference = std::nearbyint(kv::Val(GridGetText(kDifferenceAccountColumn, row.row)));
  r.differenceAccount = std::fabs(difference) < 2147483648.0 ? static_cast<std::int32_t>(difference) : 0;
  PostRow::Written written;
  bool accountRefused = false;
  if (WriteInvestmentRow(r, GetJournalAccountNo(), written, &accountRefused) != Outcome::Posted) {
    // The row cannot go into that account however often it is posted: it waits for another.
    if (accountRefused) LeaveRowWithoutAccount(row.row);
    return false;
  }
  monthTotal += r.row.cents;
  ++monthCount;
  PostRow::CopyRowToLedgerGrid(row.row, written);
  return true;
}

}  // namespace InvestmentPosting
