/*
 * Holds the program-wide account index array and wraps two index tasks: reading the stored count,
 * where each error goes to the file-error prompt and the read is tried again, and a warning about
 * an account missing from the index.
 */
#include "data/SubIACBas.h"

#include "data/SQLActIdxBas.h"
#include "data/Sub50130Bas.h"
#include "data/SQLTableBas.h"
#include "platform/forms/Backend.h"

namespace SubIACBas {

SQLIndexBas::IndexArray& AccountIndex() {
  static SQLIndexBas::IndexArray index;
  return index;
}

std::int32_t AccountIndexCount() {
  for (;;) {
    try {
      return SQLActIdxBas::ACTIDXReadCount();
    } catch (const kv::RuntimeError& e) {
      Sub50130Bas::FileErrorPrompt(static_cast<double>(e.number()), 1);
    }
  }
}

void ReportAccountNotInIndex(std::int32_t account, std::int16_t& shown) {
  // Returning here keeps the box from showing again for the same flag; a flag holding any other
  // value shows it once more.
  if (shown == -1) return;
  kv::MsgBox("Account (" + SQLTableBas::Str(account) + ") not in index." + SQLTableBas::CrLf + SQLTableBas::CrLf +
                 "Run Rebuild Account Index.",
             kv::mb::OKOnly + kv::mb::Exclamation);
  shown = -1;
}

void reset() { AccountIndex().clear(); }

}  // namespace SubIACBas
