// The register's heading template and the short texts that name the two sides of an amount: the
// template's deposit word tells the register which rows are deposits by their ID, and the
// automatic-entry lines name their sides with the labels. Owns the template, built once when the
// register window loads; knows nothing of windows.
#pragma once

#include <cstdint>
#include <string>

namespace RegisterHeadings {

// The 79-character template of a checking-account class (102 to 105, 2504):
// " CHECK    CHARGE   DEPOSIT  MEMO     Chg DepCDM Change  Charge Deposit  chg dep" with the seven
// characters from position 48 replaced by " Chk # ". Another class leaves the template empty.
// The template is also kept as the program's (RegisterTitleTail reads it).
void BuildRegisterColumnTitles(std::int32_t accountClass, std::string& titles);
// The four characters from position 41 of the kept template without leading blanks: "Dep".
std::string RegisterTitleTail();
// "Chg" and "Dep".
void GetDebitCreditLabels(std::string& chargeLabel, std::string& depositLabel);

// The kept template back to empty (test fixtures).
void reset();

}  // namespace RegisterHeadings
