// The account look-up's test fakes (the pick list and the account box window), shared with the
// account tests until those windows are built.
#include "accounts/FakeAccountList.cpp"  // NOLINT(bugprone-suspicious-include)
