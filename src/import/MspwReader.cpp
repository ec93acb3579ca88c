#include "import/MspwReader.h"

#include <optional>
#include <unordered_map>
#include <vector>

#include "import/StatementRows.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/RegisterGrid.h"
#include "register/TransactionCodes.h"

namespace MspwReader {

namespace {

template <class T>
struct Described {
  std::string_view description;
  T value;
};

// Transaction descriptions and the position of their code.
constexpr Described<std::int16_t> kTransactions[] = {
    {"COST INCREASED", 1},
    {"COST REDUCED", 1},
    {"DEBIT COST REDUCED", 1},
    {"ACCRETION", 2},
    {"AMORTIZATION DISCOUNT", 2},
    {"AMORTIZATION PREMIUM", 2},
    {"AMORTIZATION PRINCIPAL", 2},
    {"BOND PURCHASE INTEREST", 2},
    {"BOND SALE INTEREST", 2},
    {"NEGATIVE AMORTIZATION", 2},
    {"DEBIT REVERSE SPLIT", 3},
    {"DEBIT SPIN", 3},
    {"DEBIT SPLIT", 3},
    {"DEBIT STOCK DIVIDEND", 3},
    {"EXCHANGED", 3},
    {"EXCHANGED-IN", 3},
    {"INCOME REINVESTMENT", 3},
    {"LONG NAMECHG IN", 3},
    {"OPEN LONG FUTURE", 3},
    {"OPEN REVERSE REPURCHASE", 3},
    {"OPEN SHORT FUTURE", 3},
    {"PURCHASE", 3},
    {"REVERSE SPLIT", 3},
    {"SECURITY JOURNAL RECEIVED", 3},
    {"SECURITY JOURNAL SHORT RECEIVED", 3},
    {"SECURITY RECEIVED", 3},
    {"SHORT SECURITY RECEIVED", 3},
    {"SHT NAMECHG IN", 3},
    {"SPIN", 3},
    {"SPIN-OFF", 3},
    {"STOCK DIVIDEND", 3},
    {"STOCK SPLIT", 3},
    {"COVER SHORT", 4},
    {"COVER WRITE OPTION", 4},
    {"CASH RECEIVED", 5},
    {"DEPOSIT", 5},
    {"INITIAL MARGIN", 5},
    {"JOURNAL ENTRY IN", 5},
    {"REDEEM", 5},
    {"SETUP CASH", 5},
    {"SETUP HOLDING", 5},
    {"SETUP MARGIN", 5},
    {"SETUP SHORT HOLDING", 5},
    {"SPOT FOREIGN EXCHANGE", 5},
    {"TAX REFUND", 5},
    {"TRANSFER HOLDING", 5},
    {"TRANSFER MARGIN", 5},
    {"TRANSFER SHORT HOLDING", 5},
    {"VAR MARGIN INC", 5},
    {"DIVIDEND EXPENSE", 6},
    {"DIVIDEND INCOME", 6},
    {"BANK DEPOSIT INTEREST INCOME", 7},
    {"INTEREST EXPENSE", 7},
    {"INTEREST INCOME", 7},
    {"MISCELLANEOUS INCOME", 7},
    {"DEBIT RETURN OF CAPITAL", 8},
    {"RETURN OF CAPITAL", 8},
    {"CAPITAL GAIN", 9},
    {"CLOSE LONG FUTURE", 9},
    {"CLOSE OF FRACTION", 9},
    {"DEBIT CAPITAL GAIN", 9},
    {"DEBIT CLOSE FRACTION", 9},
    {"DEBIT EXCHANGED", 9},
    {"EXPIRED", 9},
    {"LIQUID CASH", 9},
    {"LIQUIDATED", 9},
    {"LONG NAMECHG OUT", 9},
    {"MARGIN CALL", 9},
    {"MATURE OBLIGATION", 9},
    {"MATURED", 9},
    {"SALE", 9},
    {"SECURITY WITHDRAWAL", 9},
    {"SHT NAMECHG OUT", 9},
    {"TENDERED", 9},
    {"ASSIGN CALL OPTION", 10},
    {"ASSIGN PUT OPTION", 10},
    {"ASSIGN WRITE OPTION", 10},
    {"CLOSE SHORT FUTURE", 10},
    {"EXERCISE LONG OPTION", 10},
    {"EXPIRE WRITE OPTION", 10},
    {"SHORT SALE", 10},
    {"WRITE OPTION", 10},
    {"BANK CHARGES", 11},
    {"CASH ADJUSTMENT IN", 11},
    {"CASH ADJUSTMENT OUT", 11},
    {"CASH IN LIEU", 11},
    {"CASH WITHDRAWAL", 11},
    {"CREDIT MANAGEMENT FEES", 11},
    {"DEBIT DISTRIBUTION", 11},
    {"DEBIT PAY", 11},
    {"DEBIT TENDERED", 11},
    {"DELIVERY OUT", 11},
    {"DISTRIBUTION", 11},
    {"FORWARD FOREIGN EXCHANGE", 11},
    {"INVESTMENT", 11},
    {"JOURNAL ENTRY OUT", 11},
    {"MANAGEMENT FEE", 11},
    {"MISCELLANEOUS EXPENSE", 11},
    {"PAYMENT", 11},
    {"SECURITY JOURNAL SHORT WITHDRAWAL", 11},
    {"SECURITY JOURNAL WITHDRAWAL", 11},
    {"SHORT SECURITY WITHDRAWAL", 11},
    {"TRANSFER CASH", 11},
    {"VAR MARGIN EXP", 11},
    {"WRAP FEE COMMISSION", 11},
};

// Security-class descriptions and their two-letter security type.
constexpr Described<std::string_view> kSecurityClasses[] = {
    {"BANK DEPOSITS*", "ca"},
    {"CASH AND EQUIVALENTS", "ca"},
    {"CASH EQUIVALENT", "ca"},
    {"CASH HELD AWAY", "ca"},
    {"CURRENCIES", "ca"},
    {"FIXED DEPOSITS", "ca"},
    {"MONEY MARKET FUNDS", "ca"},
    {"MUNI COMMERCIAL PAPER", "ca"},
    {"SYNTHETIC CASH", "ca"},
    {"CORPORATE BONDS", "cb"},
    {"CORPORATE NOTES", "cb"},
    {"HIGH YIELD BONDS", "cb"},
    {"MEDIUM TERM NOTES", "cb"},
    {"MISCELLANEOUS BONDS", "cb"},
    {"PRIVATE PLACEMENT BONDS", "cb"},
    {"CERTIFICATES OF DEPOSIT", "cd"},
    {"CALL OPTIONS", "cl"},
    {"CONVERTIBLE PREFERRED STOCKS", "cp"},
    {"COMMON STOCKS", "cs"},
    {"FOREIGN SECURITIES", "cs"},
    {"CONVERTIBLE BONDS FLOATING RATE", "cv"},
    {"CONVERTIBLE CORPORATE BONDS", "cv"},
    {"AUCTION RATE RECEIPTS", "gb"},
    {"GOVERNMENT BONDS", "gb"},
    {"PROMISSORY NOTES", "gb"},
    {"TREASURY BONDS", "gb"},
    {"TREASURY NOTES", "gb"},
    {"UNITED STATES GOVERNMENT AGENCIES", "gb"},
    {"US GOVERNMENT AGENCIES", "gb"},
    {"US TREASURY NOTES", "gb"},
    {"ADJUSTABLE RATE MORTGAGES (ARM'S", "gm"},
    {"COLLATERALIZED MORTGAGES (CMO'S)", "gm"},
    {"COMMERCIAL PAPER", "gm"},
    {"COMMERCIAL PAPER PROGRAMS", "gm"},
    {"FEDERAL NATIONAL MORTGAGE ASSOCIATION DEB", "gm"},
    {"FEDERAL NATIONAL MORTGAGE ASSOCIATION STN", "gm"},
    {"GOVERNMENT NATIONAL MORTGAGE ASSOCIATION", "gm"},
    {"MISCELLANEOUS GOVERNMENT SECURITIES", "gm"},
    {"MORTGAGE BACKED SECURITIES", "gm"},
    {"MUNICIPAL BONDS", "mb"},
    {"MUNICIPAL BONDS - TAXABLE", "mb"},
    {"MUNICIPAL NOTES", "mb"},
    {"CORPORATE BOND FUNDS", "mf"},
    {"EXCHANGE TRADED FUNDS", "mf"},
    {"FIXED INCOME ETFS", "mf"},
    {"FIXED INCOME FUNDS", "mf"},
    {"FIXED INCOME MUTUAL FUNDS", "mf"},
    {"GLOBAL BOND FUND", "mf"},
    {"MARKET OPPORTUNITY FUND", "mf"},
    {"MORGAN STANLEY COMMODITY FUND", "mf"},
    {"MORGAN STANLEY REAL ESTATE FUNDS", "mf"},
    {"MUNICIPAL BOND FUNDS", "mf"},
    {"MUTUAL FUNDS", "mf"},
    {"ALTERNATIVE INVESTMENTS", "oa"},
    {"ASSET BACKED SECURITIES (ABS)", "oa"},
    {"BANKS FOR COOPERATIVES", "oa"},
    {"CBO/CLO EQUITY", "oa"},
    {"FEDERAL FARM CREDIT BANK", "oa"},
    {"FEDERAL HOME LOAN BANK", "oa"},
    {"FEDERAL INTERMEDIATE CREDIT BANK", "oa"},
    {"FEDERAL LAND BANK", "oa"},
    {"FLEXIBLE AUCTIONS", "oa"},
    {"FOREIGN DEBT SECURITIES", "oa"},
    {"FORWARD FOREIGN EXCHANGES", "oa"},
    {"FUTURES", "oa"},
    {"ISSUER", "oa"},
    {"MAPS TAXABLE", "oa"},
    {"MARKET INDICES", "oa"},
    {"OTHER COMMON", "oa"},
    {"PERCS", "oa"},
    {"PERLS", "oa"},
    {"PREFERRED UNITS", "oa"},
    {"REAL ESTATE", "oa"},
    {"RECEIVABLES", "oa"},
    {"REPOSWEEP INVESTMENTS", "oa"},
    {"REPURCHASE AGREEMENTS", "oa"},
    {"REVERSE REPURCHASE AGREEMENTS", "oa"},
    {"RIGHTS", "oa"},
    {"SPOT COMMITMENTS", "oa"},
    {"STRUCTURED NOTES", "oa"},
    {"TRADE COMMITMENTS", "oa"},
    {"UNCLASSIFIED ASSETS", "oa"},
    {"WORLD EQUITY BENCHMARK SHARES", "oa"},
    {"WORLDWIDE EQUITY BENCHMARK SHARES", "oa"},
    {"WORLDWIDE EQUITY BENCHMARK SHARE", "oa"},
    {"ADJUSTABLE RATE PREFERRED STOCKS", "ps"},
    {"AUCTION RATE PREFERREDS", "ps"},
    {"MARKET AUCTION PREFERREDS - DRD", "ps"},
    {"MKT AUCT PREFERREDS - DRD", "ps"},
    {"MARKET AUCTION PREFERREDS - TAX EXEMPT", "ps"},
    {"MKT AUCT PREFERREDS - TAX EXEMPT", "ps"},
    {"MARKET AUCTION PREFERREDS - TAXABLE", "ps"},
    {"MKT AUCT PREFERREDS - TAXABLE", "ps"},
    {"MARKET AUCTION PREFERREDS/TAXABLE (IN UNITS)", "ps"},
    {"MKT AUCT PREFERREDS/TAXABLE (IN UNITS)", "ps"},
    {"MKT AUCT PREF/TAXABLE (IN UNITS)", "ps"},
    {"MUNICIPAL MARKET AUCTION PREFERREDS", "ps"},
    {"PREFERRED STOCKS", "ps"},
    {"PUT OPTIONS", "pt"},
    {"TREASURY BILLS", "tb"},
    {"WARRANTS", "wt"},
};

template <class T, std::size_t N>
const std::unordered_map<std::string_view, T>& indexOf(const Described<T> (&table)[N]) {
  static const std::unordered_map<std::string_view, T> index = [&] {
    std::unordered_map<std::string_view, T> map;
    for (const auto& d : table) map.emplace(d.description, d.value);
    return map;
  }();
  return index;
}

// The position of the description's code; 0 (reported) for one the table does not hold.
std::int16_t transactionPosition(std::string_view description) {
  const auto& index = indexOf(kTransactions);
  if (auto it = index.find(kv::UCase(description)); it != index.end()) return it->second;
  kv::MsgBox("Undefine MS Transaction:\r\n" + std::string(description), kv::mb::OKOnly);
  return 0;
}

// Fields of the trimmed line split at TABs, from 1; missing ones are empty.
class Fields {
 public:
  explicit Fields(std::string_view line) {
    const std::string_view work = trimmed(line);
    std::size_t from = 0;
    for (;;) {
      const std::size_t tab = work.find('\t', from);
      parts_.push_back(work.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
      if (tab == std::string_view::npos) break;
      from = tab + 1;
    }
  }
  std::string_view operator[](std::size_t n) const { return n >= 1 && n <= parts_.size() ? parts_[n - 1] : ""; }
  std::size_t size() const { return parts_.size(); }

 private:
  static std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
  }
  std::vector<std::string_view> parts_;
};

// A date field: "//" is no date; a date goes in as "mmddyyyy"; anything else as it stands.
void tabDate(int col, std::string_view field) {
  if (field == "//") StatementRows::SetGridCellText(col, "");
  else if (kv::IsDate(field)) StatementRows::SetGridCellText(col, kv::Format(kv::CDate(field), "mmddyyyy"));
  else StatementRows::SetGridCellText(col, std::string(field));
}

using namespace TransactionCodes::pos;

// The buys that only receive shares. The other descriptions filed with the buys (splits, spin-offs,
// debits, short positions and futures opened, name changes) may write their shares either way:
// their sign is kept.
constexpr std::string_view kReceivingBuys[] = {"PURCHASE", "INCOME REINVESTMENT", "SECURITY RECEIVED",
                                               "SECURITY JOURNAL RECEIVED"};

// What the reader writes in every row's bank, ID and commission cells, which no other reader
// writes in all three: a saved row holding it is one of its rows.
constexpr std::string_view kOwnBlank = " ";

// The descriptions that move securities without money: splits, spin-offs, stock dividends, name
// changes, exchanges, securities received, delivered, journaled or set up, options expired,
// exercised or assigned (the trade of the shares is a line of its own), and futures opened or
// closed (their money moves as margin, on lines of their own). Their amount may be left out, as
// their shares may (a split's shares are its own figure).
constexpr std::string_view kSecuritiesOnly[] = {
    "DEBIT REVERSE SPLIT", "DEBIT SPIN", "DEBIT SPLIT", "DEBIT STOCK DIVIDEND", "EXCHANGED", "EXCHANGED-IN",
    "LONG NAMECHG IN", "REVERSE SPLIT", "SECURITY JOURNAL RECEIVED", "SECURITY JOURNAL SHORT RECEIVED",
    "SECURITY RECEIVED", "SHORT SECURITY RECEIVED", "SHT NAMECHG IN", "SPIN", "SPIN-OFF", "STOCK DIVIDEND",
    "STOCK SPLIT", "SETUP HOLDING", "SETUP SHORT HOLDING", "TRANSFER HOLDING", "TRANSFER SHORT HOLDING",
    "DEBIT EXCHANGED", "EXPIRED", "LONG NAMECHG OUT", "SECURITY WITHDRAWAL", "SHT NAMECHG OUT",
    "EXPIRE WRITE OPTION", "DELIVERY OUT", "SECURITY JOURNAL SHORT WITHDRAWAL", "SECURITY JOURNAL WITHDRAWAL",
    "SHORT SECURITY WITHDRAWAL", "OPEN LONG FUTURE", "OPEN SHORT FUTURE", "CLOSE LONG FUTURE", "CLOSE SHORT FUTURE",
    "EXERCISE LONG OPTION", "ASSIGN CALL OPTION", "ASSIGN PUT OPTION", "ASSIGN WRITE OPTION"};

// The figures the line must write by its description (StatementRows::Requires): a move of
// securities without money and a description the table does not hold (position 0) nothing, any
// other as its code says (a trade its amount and shares, money its amount).
StatementRows::Requires requiredFigures(std::string_view description, std::int16_t position) {
  if (position == 0 || MovesSecuritiesWithoutMoney(description)) return StatementRows::Requires::Nothing;
  return StatementRows::RequiredByCode(position);
}

// What the description's code says of the line's shares.
TransactionCodes::SharesSign sharesSign(std::string_view description, std::int16_t position) {
  if (position != Buy) return TransactionCodes::SharesSignOf(position);
  const std::string upper = kv::UCase(description);
  for (std::string_view receiving : kReceivingBuys)
    if (receiving == upper) return TransactionCodes::SharesSign::NotNegative;
  return TransactionCodes::SharesSign::AsWritten;
}

// The amount field (value: its number, read whole): buys and withdrawals are written with the
// opposite sign; a negative deposit is a withdrawal of the opposite amount; any other amount stands
// as the institution wrote it.
void tabAmount(int col, std::string_view field, double value, std::int16_t& position) {
  if (position == Buy || position == Withdrawal) {
    StatementRows::SetGridCellText(col, kv::GeneralNumber(0.0 - value));
    return;
  }
  if (position == Deposit) {
    if (value < 0) {
      position = Withdrawal;
      StatementRows::SetGridCellText(col, kv::GeneralNumber(-value));
      return;
    }
  }
  // A figure left out (a move of securities writes none) is 0, as the register and the unposted
  // file take it.
  StatementRows::SetGridCellText(col, StatementRows::BlankFigure(field) ? std::string("0") : std::string(field));
}

void readLine(std::string_view line) {
  if (line.find_first_not_of(' ') == std::string_view::npos) return;
  // The heading: a file's first line, recognised by its first word.
  if (line.substr(0, 7) == "Account" && StatementRows::RowsAddedThisFile() == 0) return;
  const Fields fields(line);
  const std::string_view date = fields[4];
  if (StatementRows::RowDateMissing(date == "//" ? std::string_view() : date, line)) return;
  // The amount and the quantity are read whole or the line is refused: "12,5x" is no 12.
  const auto record = [line] { return std::string(line); };
  // A line that ends before its amount holds none: a writer that broke the line there put the
  // figure on the next one. It is never read as 0.
  if (fields.size() < 5) {
    StatementRows::ReportUnreadNumber("amount", record);
    return;
  }
  const std::string_view settled = fields[3];
  if (StatementRows::RowDateUnread(settled == "//" ? std::string_view() : settled, record)) return;
  const std::optional<double> amount = StatementRows::RowNumber("amount", fields[5], record);
  if (!amount || !StatementRows::RowNumber("quantity", fields[6], record)) return;
  const std::string_view description = fields[2];
  std::int16_t position = transactionPosition(description);
  // A figure the line's kind must write and leaves blank is never read as 0.
  if (!StatementRows::RequiredFiguresWritten(requiredFigures(description, position), fields[5], fields[6], record))
    return;
  const std::optional<std::string> shares =
      StatementRows::RowQuantity(sharesSign(description, position), std::string(fields[6]),
                                 StatementRows::TickerOrName(fields[7], fields[8]), record);
  if (!shares) return;
  StatementRows::AppendRegisterRow();
  namespace col = Register::col;
  using StatementRows::SetGridCellText;
  SetGridCellText(col::Account, MspwLineAccount(line));
  const std::string securityType = MsSecurityType(fields[9]);
  tabDate(col::Date2, StatementRows::OptionalDateLeftOut(settled) ? std::string_view() : settled);
  tabDate(col::Date, date);
  tabAmount(col::Amount, fields[5], *amount, position);
  SetGridCellText(col::Shares, *shares);
  SetGridCellText(col::CheckNo, std::string(fields[7]));
  SetGridCellText(col::Name, std::string(fields[8]));
  SetGridCellText(col::Code, position != 0 ? TransactionCodes::OFXTrnTypeCode(position) : std::string(description));
  SetGridCellText(col::SecId, securityType);
  SetGridCellText(col::Comment, std::string(description));
  SetGridCellText(col::FitId, std::string(kOwnBlank));
  SetGridCellText(col::Bank, std::string(kOwnBlank));
  SetGridCellText(col::Commission, std::string(kOwnBlank));
  SetGridCellText(col::Source, "");
}

}  // namespace

void ReadMspwLine(std::string_view line, bool& /*StopFlag*/) {
  std::string buffer;
  line = StatementRows::LineAsUtf8(line, buffer);
  if (StatementRows::RecordBrokenByLineFeed(line)) return;
  readLine(line);
}

std::string MspwLineAccount(std::string_view line) {
  const std::string_view first = Fields(line)[1];
  const std::size_t open = first.find('(');
  if (open == std::string_view::npos) return std::string(first);
  const std::size_t close = first.find(')', open + 1);
  return std::string(first.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
}

bool IsItsRow(std::string_view bank, std::string_view fitId, std::string_view commission) {
  return bank == kOwnBlank && fitId == kOwnBlank && commission == kOwnBlank;
}

bool MovesSecuritiesWithoutMoney(std::string_view description) {
  const std::string upper = kv::UCase(description);
  for (std::string_view securities : kSecuritiesOnly)
    if (securities == upper) return true;
  return false;
}

std::string MsTransactionCode(std::string_view description) {
  const std::int16_t position = transactionPosition(description);
  return position != 0 ? TransactionCodes::OFXTrnTypeCode(position) : std::string(description);
}

std::string MsSecurityType(std::string_view description) {
  // Cash lines carry no security class: nothing to report.
  if (description.find_first_not_of(' ') == std::string_view::npos) return {};
  const auto& index = indexOf(kSecurityClasses);
  if (auto it = index.find(kv::UCase(description)); it != index.end()) return std::string(it->second);
  kv::MsgBox("Undefined MS Security Type:\r\n" + std::string(description), kv::mb::OKOnly);
  return std::string(description);
}

bool IsSecurityClass(std::string_view description) {
  return indexOf(kSecurityClasses).contains(kv::UCase(description));
}

}  // namespace MspwReader
