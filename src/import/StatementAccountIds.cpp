/*
 * Decides whether a statement's account id belongs to a bank account by comparing normalised ids
 * as text. Stored ids come from the Acctids key of the number's section in the transaction options
 * file and are split into a list used from index 1. When nothing is stored, the number itself
 * stands as the only id. AccountIdsOf turns that 1-based list into a plain one for
 * IsStatementAccount.
 */
#include "import/StatementAccountIds.h"

#include <algorithm>

#include "base/Session.h"
#include "base/TextFields.h"
#include "desktop/ProgramSettings.h"
#include "platform/runtime/Text.h"

namespace StatementAccountIds {

std::string NormalizeAccountId(std::string_view text) {
  static constexpr std::string_view kDropped = " .,&-/#";
  std::string out;
  for (char c : kv::UCase(kv::Trim(text)))
    if (kDropped.find(c) == std::string_view::npos) out += c;
  return out;
}

namespace {
std::string comparable(std::string_view id) {
  std::string s = NormalizeAccountId(id);
  // An empty id counts as not all digits, so it stays empty rather than becoming "0".
  const bool digits = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) return s;
  const std::size_t first = s.find_first_not_of('0');
  // Leading zeros are dropped only from all-digit ids: "0012-3" normalises to "00123" and compares
  // as "123", while "000" becomes "0".
  return first == std::string::npos ? std::string("0") : s.substr(first);
}
}  // namespace

bool SameAccountId(std::string_view a, std::string_view b) { return comparable(a) == comparable(b); }

bool IsStatementAccount(std::string_view acctId, const std::vector<std::string>& accountIds) {
  return std::any_of(accountIds.begin(), accountIds.end(),
                     [&](const std::string& id) { return SameAccountId(acctId, id); });
}

bool IsStatementAccount(std::string_view acctId, const std::string& bankAccountNumber) {
  return IsStatementAccount(acctId, AccountIdsOf(bankAccountNumber));
}

void SplitAccountIds(std::string_view text, std::vector<std::string>& list, std::int32_t& count) {
  std::string separator;
  if (text.find("\r\n") != std::string_view::npos) {
    separator = "\r\n";
  } else if (text.find(',') != std::string_view::npos) {
    separator = ",";
  }
  if (!separator.empty()) {
    TextFields::ParseFieldsDelimited(text, count, list, separator);
    return;
  }
  // With no separator, the whole text is the one id at index 1 and slot 0 stays unused. An empty
  // text gives count 0, which GetAccountIds answers with the bank account number.
  if (list.size() < 2) list.resize(2);
  list[1] = std::string(text);
  count = text.empty() ? 0 : 1;
}

void GetAccountIds(const std::string& bankAccountNumber, std::vector<std::string>& list, std::int32_t& count) {
  const std::string stored =
      ProgramSettings::GetIniString(Session::TransactionOptionsFilePath(), bankAccountNumber, "Acctids");
  SplitAccountIds(stored, list, count);
  if (count == 0) {
    if (list.size() < 2) list.resize(2);
    list[1] = bankAccountNumber;
    count = 1;
  }
}

std::vector<std::string> AccountIdsOf(const std::string& bankAccountNumber) {
  std::vector<std::string> list;
  std::int32_t count = 0;
  GetAccountIds(bankAccountNumber, list, count);
  // Keeps slots 0..count, then drops slot 0: with count 2, the ids at indexes 1 and 2 remain.
  list.resize(static_cast<std::size_t>(count) + 1);
  list.erase(list.begin());
  return list;
}

}  // namespace StatementAccountIds
