// The sold-format filter and the inactive-in-year test of account rows.
#include "accounts/AccountListFilters.h"

#include <gtest/gtest.h>

#include "ledger/LedgerConnection.h"

namespace {

TEST(AccountListFilters, InactiveInYear) {
  // Each case below is judged against this year, 2004.
  LedgerConnection::SetCurrentYear(2004);
  struct Case {
    const char *from, *to;
    bool inactive;
  };
  // A blank or empty bound leaves that side open. From 2005 starts after 2004 and to 2003 ends
  // before it, so both are inactive, while 2003 to 2005 spans 2004.
  const Case cases[] = {
      {" ", " ", false}, {"2004", "2004", false}, {"2005", " ", true}, {" ", "2003", true},
      {"2003", "2005", false}, {"", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AccountListFilters::IsInactiveInYear(c.from, c.to), c.inactive) << c.from << "|" << c.to;
  // Resets the connection state set above so it does not carry into later tests.
  LedgerConnection::reset();
}

TEST(AccountListFilters, SoldFormatsOnlyWithIncludeSold) {
  EXPECT_TRUE(AccountListFilters::IncludeRowByFormat(45, true));
  EXPECT_FALSE(AccountListFilters::IncludeRowByFormat(45, false));  // sold bonds
  EXPECT_TRUE(AccountListFilters::IncludeRowByFormat(8, false));    // bonds held
}

}  // namespace
