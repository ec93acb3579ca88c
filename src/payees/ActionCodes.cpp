/*
 * Builds, on first use, one table holding each action code's name and formula letters, plus, per
 * account class, two parallel strings: the valid codes and their placement digits. GetActionInfo
 * and FillActionTable read the names and letters. ValidActionTable hands out the two strings.
 * PlacementDigit looks the code up in the first string and reads the digit at the same position in
 * the second. kDefined is the only source of defined codes; every other code in 0..127 is spare.
 */
#include "payees/ActionCodes.h"

#include <array>

#include "platform/forms/Backend.h"
#include "platform/runtime/Values.h"

namespace ActionCodes {

namespace {

// A defined code: its texts and its placement digit per class (0: not valid for the class).
struct Defined {
  // The action code; each kDefined entry has a distinct code, all within 0..HighestCode.
  int code;
  const char* name;
  // Formula letters; every defined entry has at least one, which is how the pick list tells
  // defined codes from spare ones.
  const char* letters;
  int digits[3];  // no account, balance-sheet, income or expense
};

// Entries are in ascending code order, so the per-class code strings built from them come out
// ascending too.
constexpr std::array<Defined, 73> kDefined{{
    {0, "End Entries", "Z", {6, 6, 6}},
    {1, "Skip Entry", "Z", {4, 0, 0}},
    {2, "Net Distribution Amount", "Z", {0, 1, 1}},
    {16, "Enter Amount", "Z", {0, 7, 7}},
    {17, "Amt from Next Account", "Z", {0, 7, 7}},
    {18, "Balance x (Rate/Cycle)", "BECL", {0, 6, 0}},
    {19, "(Rate x Qty) - Balance", "FCDE", {0, 6, 0}},
    {20, "Payment w/YTD Budget Limit", "EIHE", {0, 0, 6}},
    {21, "Enter Amt & Save Entries", "Z", {0, 3, 3}},
    {22, "Remainder x Discount %", "Z", {0, 4, 4}},
    {23, "FICA Rate w/Bal Limit", "Z", {0, 4, 4}},
    {24, "Tax Rate #1 w/Bal Limit", "Z", {0, 4, 4}},
    {25, "Tax Rate #2 w/Bal Limit", "Z", {0, 4, 4}},
    {26, "Tax Rate #3 w/Bal Limit", "Z", {0, 4, 4}},
    {27, "Tax Rate #4 w/Bal Limit", "Z", {0, 4, 4}},
    {28, "Tax Rate #1 w/Amt Limit", "Z", {0, 4, 4}},
    {29, "Tax Rate #2 w/Amt Limit", "Z", {0, 4, 4}},
    {30, "Tax Rate #3 w/Amt Limit", "Z", {0, 4, 4}},
    {31, "Tax Rate #4 w/Amt Limit", "Z", {0, 4, 4}},
    {32, "Remaining Amount", "Z", {0, 4, 4}},
    {33, "Account Balance", "N", {0, 6, 6}},
    {34, "Monthly Budget", "O", {0, 0, 6}},
    {35, "Payment Amount", "P", {0, 6, 6}},
    {36, "Tax Basis", "Q", {0, 6, 0}},
    {37, "Proceeds", "R", {0, 6, 0}},
    {38, "Rate", "S", {0, 6, 0}},
    {39, "Qty", "T", {0, 6, 0}},
    {40, "Rate x Qty", "ACDK", {0, 6, 0}},
    {41, "Payment x Qty", "AIDK", {0, 6, 0}},
    {42, "Acct Balance - Tax Basis", "CEAK", {0, 6, 0}},
    {43, "Proceeds - Tax Basis", "CBAK", {0, 6, 0}},
    {44, "Cost Basis", "W", {0, 6, 0}},
    {45, "Acct Balance - Cost Basis", "CEOK", {0, 6, 0}},
    {46, "Proceeds - Cost Basis", "CBOK", {0, 6, 0}},
    {47, "Payment x Qty/Cycle", "GIDL", {0, 6, 0}},
    {48, "Net Income - YTD Balance", "Z", {0, 6, 0}},
    {64, "Remaining Amount x Factor", "V", {0, 4, 4}},
    {65, "Account Balance x Factor", "AEJK", {0, 6, 6}},
    {66, "Monthly Budget x Factor", "AGJK", {0, 0, 6}},
    {67, "Payment Amount x Factor", "AIJK", {0, 6, 6}},
    {68, "Tax Basis x Factor", "AAJK", {0, 6, 0}},
    {69, "Proceeds x Factor", "ABJK", {0, 6, 0}},
    {70, "Rate x Factor", "ACJK", {0, 6, 0}},
    {71, "Qty x Factor", "ADJK", {0, 6, 0}},
    {72, "Rate x Qty x Factor", "ACDJ", {0, 6, 0}},
    {73, "Payment x Qty x Factor", "AIDJ", {0, 6, 0}},
    {74, "(Bal-Tax Basis) x Factor", "CEAJ", {0, 6, 0}},
    {75, "1st Amount x Factor", "V", {0, 4, 4}},
    {76, "2nd Amount x Factor", "V", {0, 4, 4}},
    {77, "3rd Amount x Factor", "V", {0, 4, 4}},
    {78, "Previous Amount x Factor", "V", {0, 4, 4}},
    {79, "Previous ID w/Amt x Factor", "V", {0, 4, 4}},
    {80, "Enter Amount x Factor", "V", {0, 7, 7}},
    {81, "(Proceeds-TaxBasis)xFactor", "CBAJ", {0, 6, 0}},
    {82, "Cost Basis x Factor", "AOJK", {0, 6, 0}},
    {83, "(Bal-Cost Basis) x Factor", "CEOJ", {0, 6, 0}},
    {84, "(Proceeds-CostBasis)xFactor", "CBOJ", {0, 6, 0}},
    {96, "Sales Tax", "U", {0, 4, 4}},
    {104, "Constant Amount", "M", {0, 7, 7}},
    {105, "Confirm Amount & Save", "M", {0, 3, 3}},
    {106, "Confirm Amount", "M", {0, 7, 7}},
    {113, "Enter Memo", "Z", {4, 0, 0}},
    {114, "Memo=Month", "Z", {4, 0, 0}},
    {115, "Memo=Month & Enter", "Z", {4, 0, 0}},
    {116, "Memo=For", "Z", {4, 0, 0}},
    {117, "Memo=For & Enter", "Z", {4, 0, 0}},
    {118, "Memo=Month & For", "Z", {4, 0, 0}},
    {119, "Memo=Month, For & Enter", "Z", {4, 0, 0}},
    {120, "Memo=For & Constant", "Z", {4, 0, 0}},
    {121, "Memo=Month,For & Constant", "Z", {4, 0, 0}},
    {122, "Memo=Month & Constant", "Z", {4, 0, 0}},
    {123, "Memo=Constant Memo", "Z", {4, 0, 0}},
    {124, "Memo=Next Month & Constant", "Z", {4, 0, 0}},
}};

// Every code starts as spare, then the defined entries overwrite their own slots. For example,
// code 18 with digits {0,6,0} appends the character 18 to codes[1] and '6' to digits[1], and is
// skipped for classes 0 and 2.
struct Table {
  std::vector<std::string> letters, names;
  std::string codes[3], digits[3];
  Table() {
    letters.assign(HighestCode + 1, "");
    names.assign(HighestCode + 1, "");
    FillSpareActions(0, HighestCode, letters, names);
    for (const Defined& d : kDefined) {
      names[static_cast<std::size_t>(d.code)] = d.name;
      letters[static_cast<std::size_t>(d.code)] = d.letters;
      for (int c = 0; c < 3; ++c) {
        if (d.digits[c] == 0) continue;
        // Codes fit in a char because the highest defined code is 124.
        codes[c] += static_cast<char>(d.code);
        digits[c] += static_cast<char>('0' + d.digits[c]);
      }
    }
  }
};

// The function-local static is built on the first call from any function here and is shared by all
// later calls.
const Table& table() {
  static const Table t;
  return t;
}

}  // namespace

ActionInfo GetActionInfo(int code) {
  // An out-of-range code gets an empty name, unlike a spare code, whose name is its number.
  if (code < 0 || code > HighestCode) return {};
  const auto i = static_cast<std::size_t>(code);
  return {table().names[i], table().letters[i]};
}

// Copies the whole table, so the caller's vectors are resized to 128 entries whatever they held
// before.
void FillActionTable(std::vector<std::string>& letters, std::vector<std::string>& names, int& highest) {
  highest = HighestCode;
  letters = table().letters;
  names = table().names;
}

// The vectors must already hold at least last+1 entries; no index is checked.
void FillSpareActions(int first, int last, std::vector<std::string>& letters, std::vector<std::string>& names) {
  for (int code = first; code <= last; ++code) {
    letters[static_cast<std::size_t>(code)].clear();
    names[static_cast<std::size_t>(code)] = std::to_string(code);
  }
}

std::string ValidActionTable(int selector, int accountClass) {
  // Class 1 or class 2 with selector 0 or 1 is the only accepted input; anything else shows the
  // message and yields an empty string.
  if ((selector != 0 && selector != 1) || accountClass < 0 || accountClass > 2) {
    ReportInvalidActionTable(selector, accountClass);
    return {};
  }
  const auto c = static_cast<std::size_t>(accountClass);
  return selector == 0 ? table().codes[c] : table().digits[c];
}

void ReportInvalidActionTable(int selector, int accountClass) {
  kv::MsgBox("Invalid Vacct$" + kv::StrForm(selector) + kv::StrForm(accountClass));
}

int PlacementBit(int line, bool multipleDistribution) {
  // Any line other than 1, including out-of-range ones, gets bit 4.
  if (line == 1) return multipleDistribution ? 1 : 2;
  return 4;
}

// A class outside 0..2 makes each of the two lookups show the invalid-table message; both strings
// come back empty and the result is 0.
int PlacementDigit(int code, int accountClass) {
  const std::string codes = ValidActionTable(0, accountClass);
  const std::string digits = ValidActionTable(1, accountClass);
  const std::size_t at = codes.find(static_cast<char>(code));
  if (code < 0 || code > HighestCode || at == std::string::npos) return 0;
  return digits[at] - '0';
}

}  // namespace ActionCodes
