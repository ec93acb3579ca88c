// The payee windows' test fakes (the pick list and the new-payee window), shared with the payee
// tests until those windows are built.
#include "payees/FakePayeeListDialog.cpp"     // NOLINT(bugprone-suspicious-include)
#include "payees/FakePayeeNameEdit.cpp"  // NOLINT(bugprone-suspicious-include)
