// The institution tables: every download names its institution by a short id ("AE", "BofA",
// "OFX" for any other OFX bank, "QIF", a broker id). These tables turn ids into display names and
// back, list the bank names the file-selection window offers, give each bank its web site, and
// answer the two questions that choose a reader: is the id an OFX institution, is it a QIF
// source. All tables are fixed and compared exactly (letter case counts). Owns nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Institutions {

// Not in the table: "Invalid Bank id" (or "Invalid Bank Name") followed by the text, and "".
std::string BankIdToName(std::string_view id);
std::string BankNameToId(std::string_view name);
// The bank's web-site host; "" for ids without one; not in the table: message and "".
std::string BankWebSite(std::string_view id);

// The list re-created: element 0 empty, 1..25 the display names in the order offered.
void FillBankNameList(std::vector<std::string>& list);
// Grows the list by one element at its end and stores the text there.
void AppendToList(std::vector<std::string>& list, const std::string& text);

// Known ids answer at once. Any other id asks "Undefined Bank id:" ... "Is it OFX?" (title
// "is OFX?", No the default); Yes answers True. The answer is not remembered.
bool IsOfxBankId(std::string_view id);
// As IsOfxBankId, asking "Is it QIF?" (title "is QIF?") for an id it does not know.
bool IsQifBankId(std::string_view id);

// The flags of the institution's direct-connect row (DirectConnectInstitutions) by display name; a name without a
// row allows both and has no OFX server.
bool BrokerAllowsDateRange(std::string_view displayName);
bool BrokerAllowsPasswordChange(std::string_view displayName);
bool BrokerHasOfxServer(std::string_view displayName);

}  // namespace Institutions
