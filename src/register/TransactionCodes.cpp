/*
 * Holds the register's code tables as constant arrays and fills three lists from them: TrnTypeList
 * from the bank or broker codes by edition, SourceCodes from the source codes, and the
 * security-type list by the current institution's kind. Each list keeps an empty element 0, so a
 * filled list's codes sit at positions 1..n and a position of 0 means "not found". Look-ups walk a
 * table in order and return the first exact match, and the descriptions fall back to the code
 * itself. The three Show functions build one line per listed code and show the text in an OK box.
 */
#include "register/TransactionCodes.h"

#include <array>
#include <utility>

#include "base/Edition.h"
#include "base/TextEdits.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "register/DownloadContext.h"
#include "register/Institutions.h"

namespace TransactionCodes {

namespace {

using Entry = std::pair<std::string_view, std::string_view>;

// In the bank edition, element i here becomes position i + 1 of TrnTypeList, so CREDIT is 1, DEBIT
// 2, CHECK 11 and OTHER 17; the pos::Credit, Debit and Check constants match this order.
constexpr std::array<Entry, 17> kTrnTypes{{
    {"CREDIT", "Generic credit"},
    {"DEBIT", "Generic debit"},
    {"INT", "Interest earned or paid"},
    {"DIV", "Dividend"},
    {"FEE", "Financial institution fee"},
    {"SRVCHG", "Service charge"},
    {"DEP", "Deposit"},
    {"ATM", "ATM debit or credit"},
    {"POS", "Point of sale debit or credit"},
    {"XFER", "Transfer"},
    {"CHECK", "Check"},
    {"PAYMENT", "Electronic payment"},
    {"CASH", "Cash withdrawal"},
    {"DIRECTDEP", "Direct deposit"},
    {"DIRECTDEBIT", "Merchant initiated debt"},
    {"REPEATPMT", "Repeating payment"},
    {"OTHER", "Other"},
}};

// Only descriptions are read from this table, so its alphabetical order need not follow
// kBrokerCodes: li and lo stand 8th and 9th here, while their broker positions are 16 and 17.
constexpr std::array<Entry, 17> kInvestmentCodes{{
    {"ac", "Adjust Cost"},
    {"ai", "Accrued Interest"},
    {"by", "Buy"},
    {"cs", "Cover Short"},
    {"dp", "Deposit"},
    {"dv", "Dividend Income"},
    {"in", "Interest Income"},
    {"li", "Transfer In"},
    {"lo", "Transfer Out"},
    {"pa", "Purchase Accrued Interest"},
    {"rc", "Return of Capital"},
    {"sa", "Sale Accrued Interest"},
    {"sl", "Sell"},
    {"ss", "Sell Short"},
    {"wd", "Withdrawal"},
    {"xc", "Comment on Uncoded"},
    {"xx", "Uncoded"},
}};

// The broker edition's code list: each position holds the investment code of the transactions the
// readers file under it (3 buys, transfers in and reinvestments, 4 covers of shorts, 5 deposits,
// 6 dividends, 7 interest, 8 return of capital, 9 sells and transfers out, 10 short sells,
// 11 withdrawals, 13 uncoded), and posting's position classes read right on it (16 li with the
// buys and 17 lo with the sells, for rows that carry those codes, 14 and 15 the accrued interest
// of a purchase or sale as cash).
constexpr std::array<std::string_view, 17> kBrokerCodes{"ac", "ai", "by", "cs", "dp", "dv", "in", "rc", "sl",
                                                        "ss", "wd", "xc", "xx", "pa", "sa", "li", "lo"};

// SecurityTypeDescription looks these up after lower-casing the type, so a type sent as "STOCK"
// still finds "Stock".
constexpr std::array<Entry, 5> kOfxSecurityTypes{{
    {"debt", "Debt"},
    {"mf", "Mutual Fund"},
    {"opt", "Option"},
    {"other", "Other"},
    {"stock", "Stock"},
}};

// The texts stand as the institutions' code lists have them, spelling included.
constexpr std::array<Entry, 45> kSecurityTypes{{
    {"ad", "ADR"},
    {"an", "Annuities"},
    {"ba", "Bankers Acceptance"},
    {"bf", "Common Trust Fund"},
    {"ca", "Cash and Equivalents"},
    {"cb", "Corporate Bond"},
    {"cd", "Certificate of Deposit"},
    {"cl", "Call Option"},
    {"cm", "CMO securities & Mortgage Backs"},
    {"cp", "Convertible Preferred Stock"},
    {"cr", "Commerical Paper"},
    {"cs", "Common Stock"},
    {"cv", "Convertible Bond"},
    {"dl", "Reorganization"},
    {"ef", "Equity Futures"},
    {"ep", "Expense (see symbol)"},
    {"ex", "Expense (see symbol)"},
    {"fc", "Corporate Bonds-Non convertible"},
    {"ga", "Government Agencies"},
    {"gb", "Government Bond"},
    {"gm", "GNMA, FNMA, FHLMC, Mortage-pools, CMOS's etc"},
    {"ic", "Insurance Contracts"},
    {"ip", "Index Participation Contracts"},
    {"lp", "Partnerships"},
    {"mb", "Municipal Bond"},
    {"mf", "Mutual Fund - Taxable"},
    {"mg", "Real Estate Mortgages"},
    {"mi", "Oil/Gas/Mineral Interest"},
    {"mn", "Mutual Fund - Non-Taxable"},
    {"mv", "Variable Rate Muni Bond"},
    {"oa", "Other Assets"},
    {"op", "Preferred Stock-nonconvertible"},
    {"pa", "Partnerships"},
    {"ps", "Preferred Stock"},
    {"pt", "Put Option"},
    {"re", "Real Estate"},
    {"rp", "Repurchase Agreements"},
    {"tb", "Treasury Bill"},
    {"tn", "Treasury Note"},
    {"un", "UIT - Non-Taxable"},
    {"ut", "UIT - Taxable"},
    {"wa", "Warrants, Rights & Scrip"},
    {"wt", "Warrants"},
    {"zg", "U S Saving Bond"},
    {"zt", "Zero Coupon Bonds - Taxable"},
}};

// A source code with its account and income texts; an empty income text makes
// DistIncomeDescription hand back the code instead.
struct SourceCode {
  std::string_view code, account, income;  // income "" : the code itself
};
constexpr std::array<SourceCode, 8> kSourceCodes{{
    {"calong", "Mutual fund long-term capital gain distributions paid in cash",
     "Long-term capital gain distributions paid in cash"},
    {"cash", "Cash account", "Dividends paid in cash"},
    {"cashrt", "Mutual fund short-term capital gain distributions paid in cash",
     "Short-term capital gain distributions paid in cash"},
    {"client", "Funds coming from or going to the customer", ""},
    {"dvlong", "Mutual fund long-term capital gain reinvestment", "Long-term capital gain reinvestment"},
    {"dvshrt", "Mutual fund short-term capital gain reinvestment", "Short-term capital gain reinvestment"},
    {"dvwash", "Mutual fund dividend reinvestment", "Dividend reinvestment"},
    {"margin", "Margin account", ""},
}};

// Returns a pointer to the description inside the table, whose entries live for the whole program,
// or null when no entry matches; the search is linear and stops at the first exact match.
template <std::size_t N>
const std::string_view* find(const std::array<Entry, N>& table, std::string_view code) {
  for (const auto& e : table)
    if (e.first == code) return &e.second;
  return nullptr;
}

// The same linear search over the source codes, matching the whole code exactly; the callers trim
// the code first.
const SourceCode* findSource(std::string_view code) {
  for (const auto& s : kSourceCodes)
    if (s.code == code) return &s;
  return nullptr;
}

// Starts with one empty element, so OFXTrnTypeCode(0) and TrnTypeList()[0] are valid before
// OFXTrnTypeList runs; with trnTypeCount at 0, no position look-up finds anything until then.
std::vector<std::string> trnTypeList(1);
std::int16_t trnTypeCount = 0;
// The other lists also start with their empty element 0; each fill reassigns the whole vector, so
// filling again never appends duplicates.
std::vector<std::string> sourceCodes(1);
std::vector<std::string> securityTypeList(1);

// The View menu captions the description boxes are titled with.
constexpr const char* kTrnCodeCaption = "Transa&ction Descriptions...";
// These two are the same texts frmKVTrn gives its View menu items.
constexpr const char* kSourceCaption = "S&ource/Destination Descriptions...";
constexpr const char* kSecurityCaption = "Secur&ity Descriptions...";

// The title is the caption after MenuCaptionPlain; the text is shown as built, with CR LF line
// ends.
void showBox(const std::string& text, const char* caption) {
  kv::MsgBox(text, kv::mb::OKOnly, TextEdits::MenuCaptionPlain(std::string_view(caption)));
}

// Whether the current institution is an OFX one; no institution yet counts as not OFX.
bool currentInstitutionIsOfx() {
  // An empty id is answered here without asking Institutions.
  const std::string id = Register::GetBankId();
  return !id.empty() && Institutions::IsOfxBankId(id);
}

}  // namespace

const std::vector<std::string>& TrnTypeList() { return trnTypeList; }
std::int16_t TrnTypeCount() { return trnTypeCount; }

void OFXTrnTypeList() {
  // Sized table size plus one, so position i + 1 holds table entry i; kBrokerCodes has the same 17
  // entries, so index i is valid in either edition.
  trnTypeList.assign(kTrnTypes.size() + 1, std::string());
  for (std::size_t i = 0; i < kTrnTypes.size(); ++i) {
    // The edition is asked on each pass of the loop.
    trnTypeList[i + 1] =
        std::string(Edition::IsBrokerEdition() ? kBrokerCodes[i] : kTrnTypes[i].first);
  }
  // Always 17, the table size, whichever edition filled the list.
  trnTypeCount = static_cast<std::int16_t>(kTrnTypes.size());
}

SharesSign SharesSignOf(std::int16_t position) {
  using namespace pos;
  // For example, position 9 (sl in the broker edition) gives Magnitude, and position 3 (by) gives
  // NotNegative.
  switch (position) {
    case Sell: case ShortSell: case TransferOut: case CoverShort: return SharesSign::Magnitude;
    case Buy: case TransferIn: return SharesSign::NotNegative;
    default: return SharesSign::AsWritten;
  }
}

bool MovesHolding(std::int16_t position) {
  using namespace pos;
  switch (position) {
    // Seven positions move a holding; each one named here returns true.
    case Buy: case ShortSell: case TransferIn: case Sell: case CoverShort: case TransferOut: case ReturnOfCapital:
      return true;
    default:
      return false;
  }
}

bool NamesSecurity(std::int16_t position) {
  using namespace pos;
  switch (position) {
    // Five income positions are added to the seven of MovesHolding, twelve in all.
    case Dividend: case Interest: case AccruedInterest: case PurchaseAccruedInterest: case SaleAccruedInterest:
      return true;
    default:
      return MovesHolding(position);
  }
}

std::int16_t TrnTypePosition(std::string_view code) {
  // Only the filled part, 1..trnTypeCount, is searched, so an empty code never matches element 0;
  // in the broker edition "DEP" gives 0 and "dp" gives 5.
  for (std::int16_t i = 1; i <= trnTypeCount; ++i)
    if (trnTypeList[static_cast<std::size_t>(i)] == code) return i;
  return 0;
}

std::int16_t BankTypePosition(std::string_view code) {
  // Reads the table, not the list, so the result does not depend on the edition or on whether the
  // list is filled: "CHECK" gives 11, and a broker code such as "sl" gives 0.
  for (std::size_t i = 0; i < kTrnTypes.size(); ++i)
    if (kTrnTypes[i].first == code) return static_cast<std::int16_t>(i + 1);
  return 0;
}

std::int16_t InvestmentCodePosition(std::string_view code) {
  // Fixed in the same way: "sl" gives 9 and "lo" gives 17 whichever edition runs.
  for (std::size_t i = 0; i < kBrokerCodes.size(); ++i)
    if (kBrokerCodes[i] == code) return static_cast<std::int16_t>(i + 1);
  return 0;
}

std::int16_t TrnTypeIndex(std::string_view code) {
  // The message box appears only for a code the filled list lacks; the caller then gets the same 0
  // that TrnTypePosition returns.
  if (const std::int16_t i = TrnTypePosition(code)) return i;
  kv::MsgBox("Undefine Transaction code: " + std::string(code) + "\r\n" + "Transaction will not be process.",
             kv::mb::OKOnly);
  return 0;
}

std::string OFXTrnTypeCode(std::int16_t index) {
  // The bound is the table size, 17, not the list's size: -1 or 18 throws, while 5 before the list
  // is filled passes and reaches the size test below, giving "".
  if (index < 0 || index > static_cast<std::int16_t>(kTrnTypes.size())) {
    throw kv::RuntimeError(kv::err::SubscriptOutOfRange);
  }
  const auto i = static_cast<std::size_t>(index);
  return i < trnTypeList.size() ? trnTypeList[i] : std::string();
}

std::string TrnCodeDescription(std::string_view code) {
  // Investment codes are tried first; the comparison is exact, so "Dep" matches neither table and
  // comes back as "Dep".
  if (const auto* d = find(kInvestmentCodes, code)) return std::string(*d);
  if (const auto* d = find(kTrnTypes, code)) return std::string(*d);
  return std::string(code);
}

std::string SecurityTypeDescription(std::string_view type) {
  // The institution's kind is asked on each call; for an OFX institution only the OFX table is
  // consulted, so a two-letter code such as "cs" comes back unchanged rather than as "Common
  // Stock".
  if (Institutions::IsOfxBankId(Register::GetBankId())) {
    if (const auto* d = find(kOfxSecurityTypes, kv::LCase(type))) return std::string(*d);
  } else if (const auto* d = find(kSecurityTypes, type)) {
    return std::string(*d);
  }
  return std::string(type);
}

const std::vector<std::string>& SourceCodes() { return sourceCodes; }

void DistAccountList() {
  // Eight codes land at positions 1..8, in table order from calong to margin.
  sourceCodes.assign(kSourceCodes.size() + 1, std::string());
  for (std::size_t i = 0; i < kSourceCodes.size(); ++i) sourceCodes[i + 1] = std::string(kSourceCodes[i].code);
}

std::string DistAccountDescription(std::string_view code) {
  // Trimming affects only the look-up: " cash " finds "Cash account", while an unknown " xyz "
  // comes back with its blanks.
  if (const SourceCode* s = findSource(kv::Trim(code))) return std::string(s->account);
  return std::string(code);
}

std::string DistIncomeDescription(std::string_view code) {
  const SourceCode* s = findSource(kv::Trim(code));
  // "client" is found but has no income text, so it returns "client" itself, just as an unknown
  // code is returned.
  if (s != nullptr && !s->income.empty()) return std::string(s->income);
  return std::string(code);
}

const std::vector<std::string>& SecurityTypeList() { return securityTypeList; }

namespace {
void fillSecurityTypes(bool ofx) {
  // Reset to the single empty element before appending, so the 5 OFX types give a size of 6 and
  // the 45 two-letter codes a size of 46.
  securityTypeList.assign(1, std::string());
  if (ofx) {
    for (const auto& e : kOfxSecurityTypes) securityTypeList.emplace_back(e.first);
  } else {
    for (const auto& e : kSecurityTypes) securityTypeList.emplace_back(e.first);
  }
}
}  // namespace

// Asks for the institution on every call, so a changed institution refills the list with the other
// kind of codes.
void FillSecurityTypeList() { fillSecurityTypes(currentInstitutionIsOfx()); }

void ShowTrnCodeDescriptions() {
  std::string text;
  // Walks the filled positions only, so before OFXTrnTypeList the box shows no lines; bank codes
  // take their descriptions from kTrnTypes and broker codes from kInvestmentCodes.
  for (std::int16_t i = 1; i <= trnTypeCount; ++i) {
    const std::string& code = trnTypeList[static_cast<std::size_t>(i)];
    text += code + " = " + TrnCodeDescription(code) + "\r\n";
  }
  showBox(text, kTrnCodeCaption);
}

void ShowSourceCodeDescriptions() {
  std::string text;
  // From element 1 on: one "code<tab>account description" line per source code, empty before
  // DistAccountList has run.
  for (std::size_t i = 1; i < sourceCodes.size(); ++i) {
    text += sourceCodes[i] + "\t" + DistAccountDescription(sourceCodes[i]) + "\r\n";
  }
  showBox(text, kSourceCaption);
}

// The list is filled for the institution in force when the box opens; the kind is decided once,
// so an institution the tables do not know is asked about once, not once per line.
void ShowSecurityTypeDescriptions() {
  // One flag picks the table for both the list and the descriptions, so each listed code is
  // described from the table it came from.
  const bool ofx = currentInstitutionIsOfx();
  fillSecurityTypes(ofx);
  std::string text;
  for (std::size_t i = 1; i < securityTypeList.size(); ++i) {
    const std::string& code = securityTypeList[i];
    const std::string_view* d = ofx ? find(kOfxSecurityTypes, code) : find(kSecurityTypes, code);
    text += code + "\t" + (d != nullptr ? std::string(*d) : code) + "\r\n";
  }
  showBox(text, kSecurityCaption);
}

// Back to the state before any fill: each list holds only its empty element and the count is 0.
void reset() {
  trnTypeList.assign(1, std::string());
  trnTypeCount = 0;
  sourceCodes.assign(1, std::string());
  securityTypeList.assign(1, std::string());
}

}  // namespace TransactionCodes
