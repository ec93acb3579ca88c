// The words of the boxes a Post shows after its run, for tests of the posting run and of the
// register window that must answer them exactly.
#pragma once

#include <string>

namespace kvtest {

// One matched row whose ledger transaction another user deleted after the load, given back marked
// with that transaction's payee and account: `named` is the row with the transaction as read.
inline std::string DeletedRowBoxText(const std::string& named) {
  return "1 matched row no longer matches: another user deleted its ledger transaction after this statement was "
         "loaded.\r\n\r\n" +
         named +
         "\r\n\r\nThe row is shown unmatched and marked, with the payee and account of that transaction: post again "
         "to put its line into the ledger.";
}

}  // namespace kvtest
