/*
 * Converts between the register's bank ids and their display names and web sites by scanning a
 * fixed table. It fills the bank-name list in its own display order. It decides whether an id is
 * OFX or QIF from a list of known yes ids, then a list of known no ids, and only then asks the
 * user. An id or name the table lacks shows a message box and gives "". The broker questions take
 * a display name and are answered from DirectConnectInstitutions, whose defaults apply to a name
 * it lacks.
 */
#include "register/Institutions.h"

#include <algorithm>
#include <array>

#include "platform/forms/Backend.h"
#include "register/DirectConnectInstitutions.h"

namespace Institutions {

namespace {

struct Bank {
  std::string_view id, name, webSite;
};

// Table order decides which row answers first.
constexpr std::array<Bank, 25> kBanks{{
    {"AE", "American Express", "www.americanexpress.com"},
    {"BofA", "Bank of America", "www.bankofamerica.com"},
    {"BankofNY", "Bank of New York", "www.bankofny.com"},
    {"BankMidwest", "Bank Midwest", "www.bankmidwest.com"},
    {"Bankone", "BankOne/First USA", "www.bankone.com"},
    {"CapitalOne", "Capital One", "www.capitalone.com"},
    {"Chase", "Chase", "www.chase.com"},
    {"CitiBank", "CitiBank", "www.citibank.com"},
    {"Comerica", "Comerica", "www.comerica.com"},
    {"Discovercard", "Discover Financial Services", ""},
    {"HarrisBank", "Harris Bank", "www.harrisbank.com"},
    {"ING", "ING Direct", "www.ingdirect.com"},
    {"MC", "MasterCard", ""},
    {"MIBank", "M&I Bank", "www.mibank.com"},
    {"OFX", "(any other OFX/QFX Bank/Credit Card)", ""},
    {"QIF", "QIF", ""},
    {"PAYTRUST", "Paytrust", "www.paytrust.com"},
    {"SovereignBank", "Sovereign Bank", "www.sovereignbank.com"},
    {"SummitBank", "Summit Bank", "www.summitbank.com"},
    {"SunTrust", "Sun Trust", "www.suntrust.com"},
    {"UnionBankofCalifornia", "Union Bank of California", "www.uboc.com"},
    {"VISA", "Visa", ""},
    {"Wachovia", "Wachovia", "www.wachovia.com"},
    {"WaMu", "Washington Mutual", "www.wamu.com"},
    {"WellsFargo", "Wells Fargo", "www.wellsfargo.com"},
}};

// The list order of the bank-name combo. Each entry must equal a kBanks name exactly for
// BankNameToId to turn a picked name back into an id.
constexpr std::array<std::string_view, 25> kDisplayOrder{
    "(any other OFX/QFX Bank/Credit Card)", "American Express", "MasterCard", "Visa", "Bank of America",
    "CitiBank", "Washington Mutual", "QIF", "Paytrust", "Discover Financial Services", "BankOne/First USA",
    "ING Direct", "Capital One", "Chase", "Comerica", "Union Bank of California", "Wachovia", "Wells Fargo",
    "Bank of New York", "Bank Midwest", "Harris Bank", "M&I Bank", "Summit Bank", "Sun Trust", "Sovereign Bank"};

// This list also holds broker ids that kBanks lacks, so IsOfxBankId answers for ids that
// BankIdToName and BankWebSite reject with a message.
constexpr std::array<std::string_view, 49> kOfxIds{
    // banks and cards
    "AE", "Bankone", "ING", "MC", "VISA", "BofA", "CitiBank", "WaMu", "OFX", "Discovercard", "Chase", "CapitalOne",
    "Comerica", "UnionBankofCalifornia", "Wachovia", "WellsFargo", "BankofNY", "BankMidwest", "HarrisBank",
    "MIBank", "SummitBank", "SunTrust", "SovereignBank",
    // brokers
    "BofAOnlineInvest", "BofAPrivateBank", "Lehman", "ML", "NETX", "CapitalGuardian", "CSPB", "PRU", "VG",
    "Accutrade", "AGEdwards", "Ameritrade", "CharlesSchwab", "DeutscheBank", "Harrisdirect", "ETRADE", "Fidelity",
    "GoldmanSachs", "JPMorgan", "JPMorganClearing", "MSDW", "NorthernTrust", "PW", "SmithBarney",
    "TDWaterhouseCanada", "TRowePrice"};

// QIF and PAYTRUST are listed here, so IsOfxBankId answers no for them without asking.
constexpr std::array<std::string_view, 12> kNotOfxIds{"BofNYMellon", "BS",  "CS",  "CSFB", "MSPB",     "MSPW",
                                                      "SB",          "TA",  "USB", "BAA",  "QIF", "PAYTRUST"};

constexpr std::array<std::string_view, 2> kQifIds{"QIF", "PAYTRUST"};

constexpr std::array<std::string_view, 41> kNotQifIds{
    "AE", "MC", "VISA", "BofA", "CitiBank", "WaMu", "OFX", "Chase", "CapitalOne", "Comerica",
    "UnionBankofCalifornia", "Wachovia", "WellsFargo", "BankofNY", "BankMidwest", "HarrisBank", "MIBank",
    "SummitBank", "SunTrust", "SovereignBank", "Discovercard", "Bankone", "BofAOnlineInvest", "BofAPrivateBank",
    "BofNYMellon", "ML", "NETX", "CapitalGuardian", "CSPB", "PRU", "VG", "BS", "CS", "CSFB", "Lehman", "MSPB",
    "MSPW", "SB", "TA", "USB", "BAA"};

template <std::size_t N>
bool holds(const std::array<std::string_view, N>& list, std::string_view id) {
  // An exact, case-sensitive linear search; "ofx" is not "OFX".
  return std::find(list.begin(), list.end(), id) != list.end();
}

const Bank* bankById(std::string_view id) {
  // The first row with the id answers; an unknown id shows a message box and gives nullptr, which
  // the callers turn into "".
  for (const Bank& b : kBanks)
    if (b.id == id) return &b;
  kv::MsgBox("Invalid Bank id" + std::string(id), kv::mb::OKOnly);
  return nullptr;
}

// The question for an id the lists do not hold; the caller's lists never overlap, so only an
// unknown id gets here. No is the default button.
bool askKind(std::string_view id, const char* kind) {
  const int answer = kv::MsgBox("Undefined Bank id:\r\n" + std::string(id) + "\r\nIs it " + kind + "?",
                                kv::mb::YesNoCancel | kv::mb::DefaultButton2, std::string("is ") + kind + "?");
  // Only Yes gives true; No and Cancel both give false, and nothing is remembered, so the same
  // unknown id is asked about again on every call.
  return answer == kv::mb::Yes;
}

}  // namespace

std::string BankIdToName(std::string_view id) {
  const Bank* b = bankById(id);
  return b != nullptr ? std::string(b->name) : std::string();
}

std::string BankNameToId(std::string_view name) {
  for (const Bank& b : kBanks)
    if (b.name == name) return std::string(b.id);
  kv::MsgBox("Invalid Bank Name" + std::string(name), kv::mb::OKOnly);
  return {};
}

std::string BankWebSite(std::string_view id) {
  const Bank* b = bankById(id);
  return b != nullptr ? std::string(b->webSite) : std::string();
}

void FillBankNameList(std::vector<std::string>& list) {
  // Discards the previous contents and starts with one empty entry, so the list ends with 26
  // entries: the blank one, then the 25 display names.
  list.assign(1, std::string());
  for (std::string_view name : kDisplayOrder) AppendToList(list, std::string(name));
}

void AppendToList(std::vector<std::string>& list, const std::string& text) { list.push_back(text); }

bool IsOfxBankId(std::string_view id) {
  // The yes list is checked first, so an id in both lists would count as OFX.
  if (holds(kOfxIds, id)) return true;
  if (holds(kNotOfxIds, id)) return false;
  return askKind(id, "OFX");
}

bool IsQifBankId(std::string_view id) {
  if (holds(kQifIds, id)) return true;
  if (holds(kNotQifIds, id)) return false;
  return askKind(id, "QIF");
}

bool BrokerAllowsDateRange(std::string_view displayName) {
  // A display name with no row gets the defaults, so both this and BrokerAllowsPasswordChange give
  // true for it.
  return DirectConnectInstitutions::GetInstitutionInfo(displayName).dateRangeAllowed;
}

bool BrokerAllowsPasswordChange(std::string_view displayName) {
  return DirectConnectInstitutions::GetInstitutionInfo(displayName).passwordChangeAllowed;
}

bool BrokerHasOfxServer(std::string_view displayName) {
  // The bank and card rows, and any unknown name, have an empty host, so they give false here.
  return !DirectConnectInstitutions::GetInstitutionInfo(displayName).ofxHost.empty();
}

}  // namespace Institutions
