/*
 * Checks that template 102 builds a 79-character heading line, a "Dep" title tail and Chg/Dep
 * labels, and that template 106 empties both texts. reset runs last because these calls leave
 * state that RegisterTitleTail reads.
 */
#include "base/RegisterHeadings.h"

#include <gtest/gtest.h>

namespace {

TEST(RegisterHeadings, TheCheckingTemplateAndItsDepositWord) {
  std::string titles;
  RegisterHeadings::BuildRegisterColumnTitles(102, titles);
  EXPECT_EQ(titles, " CHECK    CHARGE   DEPOSIT  MEMO     Chg DepCDM Chk #   Charge Deposit  chg dep");
  EXPECT_EQ(titles.size(), 79u);
  EXPECT_EQ(RegisterHeadings::RegisterTitleTail(), "Dep");
  std::string charge, deposit;
  RegisterHeadings::GetDebitCreditLabels(charge, deposit);
  EXPECT_EQ(charge + "/" + deposit, "Chg/Dep");
  RegisterHeadings::BuildRegisterColumnTitles(106, titles);
  EXPECT_EQ(titles, "");
  EXPECT_EQ(RegisterHeadings::RegisterTitleTail(), "");
  RegisterHeadings::reset();
}

}  // namespace
