/*
 * Maps numeric account format codes to display names and sorts them into families such as bonds,
 * stocks, funds, sold positions, private equity and holdings, with set and range predicates built
 * on one another. Names live in a fixed table that LoadFormatNames or LoadFormatTables copies into
 * a caller's FormatNames table. That copy has to happen before FormatDisplayName,
 * FormatDisplayList or FormatFromDisplayName read the table. Each display string carries its
 * number in parentheses, so the name lookup can map it back. SoldFormatOf and UnsoldFormatOf move
 * a held format to its sold counterpart and back.
 */
#include "ledger/AccountFormats.h"

namespace AccountFormats {

namespace {

// Indexed by format number, so entry 8 is the name of format 8; entry 0 stays empty because
// FormatDisplayName shows format 0 as "(none)" instead.
constexpr const char* kNames[LastFormat + 1] = {
    "",
    "Miscellaneous",
    "Bank Accounts",
    "Cert of Deposit/T-Bills",
    "Life Insurance",
    "Company Savings Plan",
    "Other Current Assets",
    "Common/Preferred Stocks",
    "Bonds",
    "Traded Options/Warrants",
    "Futures",
    "Marketable Investments",
    "Long-Term Investments",
    "Sold Asset-Security",
    "Annuities",
    "Security Deposits",
    "Investment Receivables",
    "Interest-Free Loans",
    "Stock Purchase Plans",
    "Employee Stock Options",
    "Collectibles",
    "Precious Metals",
    "Mineral Royalty",
    "IRA/Keogh/Retire Plans",
    "IRA/Keogh-Securities",
    "Deferred Compensation",
    "Trust/Estates Assets",
    "Personal Property",
    "Depreciable Property",
    "Accounts Receivable",
    "Other Investments",
    "Business Inventory",
    "Land",
    "Long-Term Loans",
    "Investment w/Carryover",
    "Credit Cards",
    "Accounts Payable",
    "Bank Credit Line",
    "Margin Acct Liability",
    "Life Insurance Loan",
    "Taxes Payable",
    "Pre-Paid Orders",
    "Employment Taxes",
    "Sold Asset-Other Invst",
    "Broker Cash Accounts",
    "Sold Bonds",
    "Mutual Funds-Equity",
    "Mutual Funds-Fixed Inc",
    "Sold Stocks",
    "Sold Options/Warrants",
    "Sold Futures",
    "Sold Equity Funds",
    "Sold Fixed Income Funds",
    "Sold IRA Securities",
    "Private Equity-Commitment",
    "Private Equity-Unfunded",
    "Private Equity-Distribution",
    "Private Equity-FMV",
    "Private Equity-K1 Income",
    "Private Equity-Recallable Capital",
};

// Inclusive on both ends, so In(n, 54, 59) accepts 54 and 59.
constexpr bool In(std::int16_t n, int from, int to) { return n >= from && n <= to; }

}  // namespace

void LoadFormatNames(FormatNames& table) {
  // Reads kNames at every index of table, so table must not be longer than kNames.
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = kNames[i];
}

void LoadFormatTables(FormatNames& table) { LoadFormatNames(table); }

std::string FormatDisplayName(const FormatNames& table, std::int16_t n) {
  if (n == 0) return "(none)";
  // For example, 8 gives "Bonds (8)", while numbers past LastFormat or below 0 fall through to the
  // generic form, such as "Format # (-3)".
  if (In(n, 1, LastFormat)) return table[static_cast<std::size_t>(n)] + " (" + std::to_string(n) + ")";
  return "Format # (" + std::to_string(n) + ")";
}

std::string FormatDisplayList(const FormatNames& table, const std::string& separator) {
  std::string list = FormatDisplayName(table, 0);
  for (std::int16_t n = 1; n <= LastFormat; ++n) list += separator + FormatDisplayName(table, n);
  return list;
}

// Linear search over every display string, so "Bonds (8)" returns 8; the text must match exactly,
// number included.
std::int16_t FormatFromDisplayName(const std::string& text, const FormatNames& table) {
  for (std::int16_t n = 0; n <= LastFormat; ++n)
    if (FormatDisplayName(table, n) == text) return n;
  // Unmatched text returns 0, the same result as "(none)".
  return 0;
}

bool IsBondFormat(std::int16_t n) { return n == 8 || n == 45; }
bool IsStockFormat(std::int16_t n) { return n == 7 || n == 48; }
bool IsBrokerCashFormat(std::int16_t n) { return n == 44; }
bool IsLongTermInvestmentFormat(std::int16_t n) { return n == 12; }
bool IsPrivateEquityFormat(std::int16_t n) { return In(n, 54, 59); }
bool IsPrivateEquityFMVFormat(std::int16_t n) { return n == 57; }
bool IsIraSecurityFormat(std::int16_t n) { return n == 24 || n == 53; }
bool IsEquityFundFormat(std::int16_t n) { return n == 46 || n == 51; }
bool IsFixedIncomeFundFormat(std::int16_t n) { return n == 47 || n == 52; }
bool IsHeldMutualFundFormat(std::int16_t n) { return n == 46 || n == 47; }
bool IsMutualFundFormat(std::int16_t n) { return IsFixedIncomeFundFormat(n) || IsEquityFundFormat(n); }
bool IsQuotedSecurityFormat(std::int16_t n) { return IsHeldMutualFundFormat(n) || In(n, 7, 11); }
bool IsTradedSecurityFormat(std::int16_t n) { return IsQuotedSecurityFormat(n) || n == 24; }
bool IsSoldQuotedSecurityFormat(std::int16_t n) { return n == 13 || n == 45 || In(n, 48, 52); }
bool IsSoldSecurityFormat(std::int16_t n) { return IsSoldQuotedSecurityFormat(n) || n == 53; }
bool IsSoldFormat(std::int16_t n) { return IsSoldSecurityFormat(n) || n == 43; }
// Covers sold securities, traded securities and broker cash 44, so both held and sold stock
// formats, 7 and 48, count.
bool IsBrokerageFormat(std::int16_t n) { return IsSoldSecurityFormat(n) || IsTradedSecurityFormat(n) || n == 44; }

bool IsHeldOtherInvestmentFormat(std::int16_t n) {
  switch (n) {
    case 12: case 18: case 20: case 21: case 22: case 26: case 30: case 32: case 34:
      return true;
    default:
      return IsPrivateEquityFormat(n);
  }
}

bool IsOtherInvestmentFormat(std::int16_t n) { return IsHeldOtherInvestmentFormat(n) || n == 43; }
bool IsInvestmentFormat(std::int16_t n) { return IsOtherInvestmentFormat(n) || IsBrokerageFormat(n); }

// Formats 24 and 53 stay out here, and IsHoldingFormat adds them back.
bool IsNonIraHoldingFormat(std::int16_t n) {
  switch (n) {
    case 18: case 20: case 21: case 22: case 26: case 27: case 28: case 30: case 32: case 34: case 43:
      return true;
    default:
      return In(n, 6, 13) || IsSoldQuotedSecurityFormat(n) || IsMutualFundFormat(n);
  }
}

bool IsHoldingFormat(std::int16_t n) { return IsNonIraHoldingFormat(n) || IsIraSecurityFormat(n); }

std::int16_t SoldFormatOf(std::int16_t n) {
  if (IsBondFormat(n)) return 45;
  switch (n) {
    case 7: return 48;
    case 9: return 49;
    case 10: return 50;
    case 46: return 51;
    case 47: return 52;
    case 24: return 53;
    default: break;
  }
  // Quoted formats left over from the switch, 11 and 13, map to 13.
  if (IsTradedSecurityFormat(n) || n == 13) return 13;
  if (n == 34) return 34;
  // Anything else, such as 12 or 30, maps to the generic sold format 43.
  return 43;
}

// Reverses SoldFormatOf for its sold results, so 30 goes to 43 and back to 30, and 11 goes to 13
// and back to 11; other formats come back unchanged.
std::int16_t UnsoldFormatOf(std::int16_t n) {
  switch (n) {
    case 13: return 11;
    case 43: return 30;
    case 45: return 8;
    case 48: return 7;
    case 49: return 9;
    case 50: return 10;
    case 51: return 46;
    case 52: return 47;
    case 53: return 24;
    default: return n;
  }
}

// Bond formats 8 and 45 divide by ten, so 985 becomes 98.5; every other format returns the price
// as given.
double ScaledPrice(double price, std::int16_t n) { return IsBondFormat(n) ? price / 10 : price; }

}  // namespace AccountFormats
