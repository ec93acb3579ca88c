// Account format types: the small number every account and chart folder carries (Format_Type of
// Accounts and COA) to say what kind of holding or debt it records, such as a bank account, a
// bond, a mutual fund or a credit card. Owns the built-in format names, their display forms, the
// family tests, the pairing of held and sold formats and the scaling of bond prices.
//
// Everything here is a pure function of its arguments. The names table is not program-wide: each
// window that shows format names keeps its own copy and passes it in. Format numbers are 16-bit;
// 0 is "no format", 1 to 59 are defined, and any other value gets a defined answer (false from
// every family test, "Format # (n)" as its display name).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace AccountFormats {

inline constexpr std::int16_t LastFormat = 59;

// Elements 0 to 59; element 0 is empty.
using FormatNames = std::array<std::string, LastFormat + 1>;

void LoadFormatNames(FormatNames& table);
// The account list's copy of the names table, refilled each time the list is shown.
void LoadFormatTables(FormatNames& table);

// "(none)" for 0, "Bonds (8)" for 8, "Format # (60)" outside 1..59.
std::string FormatDisplayName(const FormatNames& table, std::int16_t n);
// The display names of 0 to 59 in number order, joined by the separator (60 entries).
std::string FormatDisplayList(const FormatNames& table, const std::string& separator);
// The first format (0 to 59) whose display name equals the text exactly; 0 when none does.
std::int16_t FormatFromDisplayName(const std::string& text, const FormatNames& table);

// Family tests.
bool IsBondFormat(std::int16_t n);                // 8, 45
bool IsStockFormat(std::int16_t n);               // 7, 48
bool IsBrokerCashFormat(std::int16_t n);          // 44
bool IsLongTermInvestmentFormat(std::int16_t n);  // 12
bool IsPrivateEquityFormat(std::int16_t n);       // 54-59
bool IsPrivateEquityFMVFormat(std::int16_t n);    // 57
bool IsIraSecurityFormat(std::int16_t n);         // 24, 53
bool IsEquityFundFormat(std::int16_t n);          // 46, 51
bool IsFixedIncomeFundFormat(std::int16_t n);     // 47, 52
bool IsHeldMutualFundFormat(std::int16_t n);      // 46, 47
bool IsMutualFundFormat(std::int16_t n);          // 46, 47, 51, 52
bool IsQuotedSecurityFormat(std::int16_t n);      // 7-11, 46, 47
bool IsTradedSecurityFormat(std::int16_t n);      // 7-11, 24, 46, 47
bool IsSoldQuotedSecurityFormat(std::int16_t n);  // 13, 45, 48-52
bool IsSoldSecurityFormat(std::int16_t n);        // 13, 45, 48-53
bool IsSoldFormat(std::int16_t n);                // 13, 43, 45, 48-53
bool IsBrokerageFormat(std::int16_t n);           // 7-11, 13, 24, 44-53
bool IsHeldOtherInvestmentFormat(std::int16_t n); // 12, 18, 20-22, 26, 30, 32, 34, 54-59
bool IsOtherInvestmentFormat(std::int16_t n);     // the held ones and 43
bool IsInvestmentFormat(std::int16_t n);          // other investments and brokerage formats
bool IsNonIraHoldingFormat(std::int16_t n);       // 6-13, 18, 20-22, 26-28, 30, 32, 34, 43, 45-52
bool IsHoldingFormat(std::int16_t n);             // the non-IRA holdings and 24, 53

// The format an account of format n takes when its holding is sold: 8 and 45 give 45; 7 gives
// 48, 9 49, 10 50, 46 51, 47 52, 24 53; 11 and 13 give 13; 34 stays 34; anything else 43.
std::int16_t SoldFormatOf(std::int16_t n);
// The holding format of a sold format: 13 gives 11, 43 30, 45 8, 48 7, 49 9, 50 10, 51 46,
// 52 47, 53 24; any other value comes back unchanged.
std::int16_t UnsoldFormatOf(std::int16_t n);
// Bond prices are kept at ten times the quoted price: a bond format's price is divided by 10.
double ScaledPrice(double price, std::int16_t n);

}  // namespace AccountFormats
