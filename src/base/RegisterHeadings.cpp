/*
 * Builds the register's 79-character heading template for the checking-account classes and keeps a
 * copy in a function-local static. RegisterTitleTail reads that copy, so it reflects the last
 * BuildRegisterColumnTitles call, and reset empties it.
 */
#include "base/RegisterHeadings.h"

namespace RegisterHeadings {

namespace {

std::string& kept() {
  static std::string titles;
  return titles;
}

bool isCheckNumberClass(std::int32_t accountClass) {
  return (accountClass >= 102 && accountClass <= 105) || accountClass == 2504;
}

}  // namespace

void BuildRegisterColumnTitles(std::int32_t accountClass, std::string& titles) {
  titles.clear();
  if (isCheckNumberClass(accountClass)) {
    titles = " CHECK    CHARGE   DEPOSIT  MEMO     Chg DepCDM Change  Charge Deposit  chg dep";
    // Index 47 starts the seven characters " Change", which become " Chk # ", so the length stays
    // 79.
    titles.replace(47, 7, " Chk # ");
  }
  kept() = titles;
}

std::string RegisterTitleTail() {
  // In the checking template, characters 40 to 43 are " Dep", so the result is "Dep". An empty
  // template fails the size test and gives "".
  const std::string tail = kept().size() >= 44 ? kept().substr(40, 4) : std::string();
  const auto first = tail.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : tail.substr(first);
}

void GetDebitCreditLabels(std::string& chargeLabel, std::string& depositLabel) {
  chargeLabel = "Chg";
  depositLabel = "Dep";
}

void reset() { kept().clear(); }

}  // namespace RegisterHeadings
