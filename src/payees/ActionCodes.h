// The action codes of automatic-entry lines: for each code 0 to 127 its name and formula letters,
// and per account class the codes a line may take with the line positions each is allowed on.
// Constant data; reads and writes nothing. The letters are carried as data only: nothing in the
// program builds amounts from them.
//
// Account classes: 0 no account, 1 balance-sheet account (codes 0-19999), 2 income or expense.
// Placement bits: 1 line 1 of a multiple distribution, 2 line 1 otherwise, 4 lines 2 to 100.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ActionCodes {

inline constexpr int HighestCode = 127;

struct ActionInfo {
  std::string name;     // a spare code's name is its number
  std::string letters;  // "" for a spare code
};

// The name and letters of an action code 0..127 (callers pass the absolute value).
ActionInfo GetActionInfo(int code);
// highest = 127; both arrays 0..127 filled from the table.
void FillActionTable(std::vector<std::string>& letters, std::vector<std::string>& names, int& highest);
// Codes first..last: empty letters, the number as name.
void FillSpareActions(int first, int last, std::vector<std::string>& letters, std::vector<std::string>& names);

// selector 0: the class's valid codes, one character each whose character code is the action
// code, ascending; selector 1: one placement digit per code, in the same order. Another selector
// or class shows "Invalid Vacct$" with both and gives "".
std::string ValidActionTable(int selector, int accountClass);
void ReportInvalidActionTable(int selector, int accountClass);

// The placement bit of line 1..100.
int PlacementBit(int line, bool multipleDistribution);
// The placement digit of the code in the class, 0 when the class does not take it.
int PlacementDigit(int code, int accountClass);

// Code groups by absolute code.
inline bool IsRateAction(int code) { return code >= 22 && code <= 31; }
inline bool IsFactorAction(int code) { return code >= 64 && code <= 84; }
inline bool IsMemoAction(int code) { return code >= 113 && code <= 124; }
// The memo codes that keep a constant memo text with the line.
inline bool IsConstantMemoAction(int code) { return code >= 120 && code <= 124; }
inline bool NeedsAccount(int code) { return code >= 16 && code <= 112; }

}  // namespace ActionCodes
