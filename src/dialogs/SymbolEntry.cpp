/*
 * Runs the Enter Symbol dialog for one symbol and fills a combo box from the symbol file.
 */
#include "dialogs/SymbolEntry.h"

#include <vector>

#include "desktop/BusyPointer.h"
#include "desktop/SymbolFile.h"
#include "dialogs/EnterSymbolDialog.h"
#include "platform/forms/ListControls.h"

namespace SymbolEntry {

bool EnterSymbol(std::string& symbol) {
  EnterSymbolDialog dialog;
  dialog.Load();
  dialog.cboSym.Text = symbol;
  dialog.Show(kv::vbModal);
  // A dialog unloaded while shown counts as not confirmed, whatever its Tag held.
  const bool confirmed = dialog.Loaded() && dialog.cmdSym(1).Tag() == "OK";
  if (confirmed) symbol = dialog.cboSym.Text();
  if (dialog.Loaded()) dialog.Unload();
  return confirmed;
}

void LoadSymbolCombo(kv::ComboBox& combo) {
  std::vector<std::string> symbols(101);
  std::int32_t next = 1;
  SymbolFile::LoadSymbolFile(symbols, next);
  combo.Clear();
  BusyPointer::PleaseWaitOn();
  // Only entries 1 to next-1 are added; slot 0 never is.
  for (std::int32_t i = 1; i < next; ++i) combo.AddItem(symbols[static_cast<std::size_t>(i)]);
  BusyPointer::PleaseWaitOff();
}

}  // namespace SymbolEntry
