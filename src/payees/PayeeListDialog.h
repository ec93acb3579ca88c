// The payee pick list: a sortable four-column list of payees (name, number, type, set number) in
// which the user picks one, asks for a set-number range or for a refreshed list. Only what its
// driver (ShowPayeeList, PayeeLookup) uses is declared so far; the window itself, with its
// events, menus and settings, is built with the payee pick-list window.
//
// Life: loaded and filled by ShowPayeeList --Show modal--> shown --OK, Cancel, Use Set # or
// Refresh--> hidden, the answer in the Tag of cmdListBox(1) ("1", "True", "-1", "-3")
// --ShowPayeeList unloads it--> gone. The close box unloads it at once: no answer.
#pragma once

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grids/FlexGrid.h"

class PayeeListDialog : public kv::Form {
 public:
  // Weak until the window is built: ShowPayeeList then answers that nothing was picked.
  [[gnu::weak]] PayeeListDialog();

  // Row 0 the headings; columns 0 name, 1 number, 2 type word, 3 set number.
  kv::FlexGrid flexPayList{*this, "flexPayList"};
  // 1 OK (its Tag holds the answer), 2 Cancel, 3 Help, 4 Menu, 5 Use Set #.
  kv::ControlArray<kv::CommandButton> cmdListBox{*this, "cmdListBox"};
};

// Whether the window is linked into the program. C++ cannot take a constructor's address, so the
// weak constructor's symbol is named here.
extern "C" [[gnu::weak]] void PayeeListDialogConstructorSymbol() __asm__("_ZN15PayeeListDialogC1Ev");
inline bool PayeeListDialogLinked() { return &PayeeListDialogConstructorSymbol != nullptr; }
