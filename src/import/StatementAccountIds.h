// Which accounts of a statement file belong to the download: the account ids stored for a bank
// account number (key Acctids of its section of the register options file), and the comparison
// of a statement's account id with them. Owns nothing; reads the options file only in
// GetAccountIds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace StatementAccountIds {

// Trimmed, upper-cased, without " ", ".", ",", "&", "-", "/" and "#".
std::string NormalizeAccountId(std::string_view text);
// Both normalised; an id made only of digits loses its leading zeros ("000123-45" and "12345"
// are one account). Ids are compared as texts, never as numbers, so no digit of a long card
// number is lost.
bool SameAccountId(std::string_view a, std::string_view b);
// True when the statement's id is the same account as one of the ids (the reader passes the ids
// it was started with) or as one of the ids stored for the bank account number.
bool IsStatementAccount(std::string_view acctId, const std::vector<std::string>& accountIds);
bool IsStatementAccount(std::string_view acctId, const std::string& bankAccountNumber);

// Entries from index 1 (element 0 unused). Ids are separated by CR LF when the text holds one,
// else by commas; double quotes may enclose an id holding the separator. A text without a
// separator is one id; an empty text none.
void SplitAccountIds(std::string_view text, std::vector<std::string>& list, std::int32_t& count);
// The ids stored for the bank account number; the number itself when none are stored.
void GetAccountIds(const std::string& bankAccountNumber, std::vector<std::string>& list, std::int32_t& count);
// The same ids as a plain list (entries 1..count of GetAccountIds), as the reader takes them.
std::vector<std::string> AccountIdsOf(const std::string& bankAccountNumber);

}  // namespace StatementAccountIds
