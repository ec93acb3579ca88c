// The small account box, in which the user names one account by typing, stepping or picking it.
// Only what its driver (AccountBox, AccountLookup) uses is declared so far; the window itself, with
// its events, is built with the account box window.
//
// Life: loaded and filled by AccountBox --Show modal--> shown --OK or Close--> hidden with
// cmdActBox(0).Tag "OK" or "Cancel" --AccountBox unloads it--> gone.
#pragma once

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"

class AccountBoxDialog : public kv::Form {
 public:
  // Weak until the window is built: AccountBox is then not called (see DESIGN: windows not built yet).
  [[gnu::weak]] AccountBoxDialog();

  kv::ComboBox cboActBox{*this, "cboActBox"};  // the name; its Tag holds the look-up mode
  kv::Label lblAcctQual{*this, "lblAcctQual"};
  // 0 List (its Tag holds the result), 1 Prev, 2 Qualifier, 3 Next, 4 OK, 5 Close, 6 Help,
  // 7 Initial Caps.
  kv::ControlArray<kv::CommandButton> cmdActBox{*this, "cmdActBox"};
};
