// Stands in for the payee pick-list window until it is built. Rules of the fake: the window has
// its grid (four columns, one heading row) and its five buttons, and no events; tests answer its
// modal show through the test backend. Remove this file when src/payees/PayeeListDialog.cpp lands.
#include "payees/PayeeListDialog.h"

PayeeListDialog::PayeeListDialog() : kv::Form("frmPayList") {
  flexPayList.Cols = 4;
  flexPayList.FixedRows = 1;
  for (int i = 1; i <= 5; ++i) cmdListBox.add(i);
}
