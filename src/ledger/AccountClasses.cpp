/*
 * Classifies chart codes purely by numeric range: each predicate turns a range test into a 16-bit
 * -1/0 flag through flag, and the class index and band come from integer division by 10000, with
 * AccountClassName turning a class index into text.
 */
#include "ledger/AccountClasses.h"

#include "platform/runtime/Values.h"

namespace AccountClasses {
namespace {

std::int16_t flag(bool b) { return b ? std::int16_t{-1} : std::int16_t{0}; }

}  // namespace

std::int16_t IsBalanceSheetCode(std::int32_t x) { return flag(x >= 0 && x < 20000); }
std::int16_t IsAssetCode(std::int32_t x) { return flag(x >= 0 && x < 10000); }
std::int16_t IsLiabilityEquityCode(std::int32_t x) { return flag(x >= 10000 && x < 20000); }
std::int16_t IsCreditNormalCode(std::int32_t x) { return flag(x >= 10000 && x < 30000); }
std::int16_t IsIncomeCode(std::int32_t x) { return flag(x >= 20000 && x < 30000); }
std::int16_t IsIncomeExpenseCode(std::int32_t x) { return flag(x >= 20000); }
std::int16_t IsExpenseCode(std::int32_t x) { return flag(x >= 30000); }
// Only code 10000 and the block 13000 to 13999 count, so 12000 or 14000 answer 0.
std::int16_t IsNetWorthCode(std::int32_t x) { return flag(x == 10000 || (x >= 13000 && x <= 13999)); }

// Division truncates toward zero, as the codes' own arithmetic does; the narrowing keeps the
// 16-bit result the callers store.
std::int16_t AccountClassOfCode(std::int32_t x) {
  // Worked values: 12000 gives 1 + 0 = 1, 13500 gives 1 + 1 = 2, 25000 gives 2 + 1 = 3, and 45000
  // gives 4 + 1 = 5, which AccountClassName reports as invalid.
  return static_cast<std::int16_t>(x / 10000 + (x >= 13000 ? 1 : 0));
}

std::int16_t AccountCodeBand(std::int32_t x) { return static_cast<std::int16_t>(x / 10000); }

std::string AccountClassName(std::int16_t classIndex) {
  switch (classIndex) {
    case 0: return "Asset";
    case 1: return "Liability";
    case 2: return "Equity";
    case 3: return "Income";
    case 4: return "Expense";
  }
  // Any index outside 0 to 4 lands here, for example 5 from AccountClassOfCode on a code of 40000
  // or more.
  return "Invalid Class" + kv::StrForm(classIndex);
}

}  // namespace AccountClasses
