// Account classes: the one set of rules that turns an account's chart code into its class.
// Every part of the program that must know whether an account is a balance-sheet, income or
// expense, or credit-normal account asks these functions; nothing else repeats the code ranges.
//   0-9999 asset, 10000-12999 liability, 13000-19999 equity, 20000-29999 income,
//   30000 and up expense (40000 and up have no class of their own; negative codes none at all).
// Predicates answer -1 for true and 0 for false. Owns nothing.
#pragma once

#include <cstdint>
#include <string>

namespace AccountClasses {

std::int16_t IsBalanceSheetCode(std::int32_t code);     // 0 <= x < 20000
std::int16_t IsAssetCode(std::int32_t code);            // 0 <= x < 10000
std::int16_t IsLiabilityEquityCode(std::int32_t code);  // 10000 <= x < 20000
std::int16_t IsCreditNormalCode(std::int32_t code);     // 10000 <= x < 30000
std::int16_t IsIncomeCode(std::int32_t code);           // 20000 <= x < 30000
std::int16_t IsIncomeExpenseCode(std::int32_t code);    // x >= 20000
std::int16_t IsExpenseCode(std::int32_t code);          // x >= 30000
std::int16_t IsNetWorthCode(std::int32_t code);         // x = 10000 or 13000 <= x <= 13999

// Class index 0 asset .. 4 expense: the ten-thousands of the code, one more from 13000 on.
std::int16_t AccountClassOfCode(std::int32_t code);
// The ten-thousands of the code alone: 0 asset, 1 liability and equity, 2 income, 3 expense.
std::int16_t AccountCodeBand(std::int32_t code);
// "Asset" .. "Expense" for 0..4; anything else "Invalid Class" and the value in Str form.
std::string AccountClassName(std::int16_t classIndex);

}  // namespace AccountClasses
