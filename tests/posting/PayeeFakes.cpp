// The payee tests' script of the change-or-delete-name window and the fake navigation into a new
// payee's windows, shared with the posting tests.
#include "payees/NameWindowScript.cpp"  // NOLINT(bugprone-suspicious-include)
