/*
 * Checks PayeeDisplayName against a table of name and for-text pairs.
 */
#include "payees/PayeeBas.h"

#include <gtest/gtest.h>

namespace {

TEST(PayeeDisplayName, ForTextFollowsASlashWhenNotBlank) {
  struct Case {
    const char* name;
    const char* forText;
    const char* shown;
  };
  // Trailing blanks are trimmed and leading blanks kept. A blank for-text adds no slash, while ""
  // with "x" still gives "/x".
  const Case cases[] = {{"Acme   ", "   ", "Acme"},
                        {"Acme   ", " Shop  ", "Acme/ Shop"},
                        {" Acme", "", " Acme"},
                        {"", "x", "/x"},
                        {"", "", ""}};
  for (const auto& c : cases) EXPECT_EQ(PayeeBas::PayeeDisplayName(c.name, c.forText), c.shown) << c.name;
}

}  // namespace
