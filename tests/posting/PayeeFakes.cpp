// The payee tests' script of the change-or-delete-name window, shared with the posting tests.
#include "payees/NameWindowScript.cpp"  // NOLINT(bugprone-suspicious-include)
