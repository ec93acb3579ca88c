// The global address list (frmListAdr, "List of Global Addresses"): every row of the shared
// Address table in a grid, sorted, searched, printed, columns hidden, and one address chosen to
// assign to or copy into the current payee; an unused address can be deleted and the payees
// using one listed. ShowAddressList opens it and hands back the user's word and row.
//
// Life: loaded on first use (result "CLOSE", position, sort and column settings restored, rows
// read) --Show modal--> shown (activation selects the caller's address row and applies the
// rights) --Assign, Copy or Close--> hidden, still loaded, so the caller reads the chosen row's
// cells; shown again by a later ShowAddressList without reading the rows again (they are read
// again when this user stores an address meanwhile: ReadAgainIfLoaded) --close box--> unloaded
// (position and column settings saved), result "CLOSE".
//
// The ORDER BY column is always one of the Address table's fixed column names; the rows are read
// on the program's one connection. A failed read is reported and leaves the list empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ledger/LedgerTableSource.h"
#include "ledger/records/AddressRecords.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/grids/FlexGrid.h"

class AddressListWindow : public kv::Form {
 public:
  static constexpr const char* kCaption = "List of Global Addresses";
  AddressListWindow();

  kv::FlexGrid flexListAdr{*this, "flexListAdr"};
  // 0 Assign, 1 Copy, 2 Close (default), 3 Help, 4 Refresh.
  kv::ControlArray<kv::CommandButton> cmdListAdr{*this, "cmdListAdr"};
  kv::Menu mnuPopup{*this, "mnuPopup"};
  kv::Menu mnuAssign{*this, "mnuAssign", -1, &mnuPopup};
  kv::Menu mnuCopy{*this, "mnuCopy", -1, &mnuPopup};
  kv::Menu mnuClose{*this, "mnuClose", -1, &mnuPopup};
  kv::Menu mnuHelp{*this, "mnuHelp", -1, &mnuPopup};
  kv::Menu mnuSep1{*this, "mnuSep1", -1, &mnuPopup};
  kv::Menu mnuUsedbyPayee{*this, "mnuUsedbyPayee", -1, &mnuPopup};
  kv::Menu mnuSep2{*this, "mnuSep2", -1, &mnuPopup};
  kv::Menu mnuDelete{*this, "mnuDelete", -1, &mnuPopup};
  kv::Menu mnuSep3{*this, "mnuSep3", -1, &mnuPopup};
  kv::Menu mnuSort{*this, "mnuSort", -1, &mnuPopup};
  kv::ControlArray<kv::Menu> mnuSortCol{*this, "mnuSortCol"};
  kv::Menu mnuSep4{*this, "mnuSep4", -1, &mnuPopup};
  kv::Menu mnuFind{*this, "mnuFind", -1, &mnuPopup};
  kv::Menu mnuFindNext{*this, "mnuFindNext", -1, &mnuPopup};
  kv::Menu mnuSep5{*this, "mnuSep5", -1, &mnuPopup};
  kv::Menu mnuColumnHide{*this, "mnuColumnHide", -1, &mnuPopup};
  kv::Menu mnuColumnUnhide{*this, "mnuColumnUnhide", -1, &mnuPopup};
  kv::Menu mnuSep6{*this, "mnuSep6", -1, &mnuPopup};
  kv::Menu mnuPrintList{*this, "mnuPrintList", -1, &mnuPopup};
  kv::Menu mnuPrintScreen{*this, "mnuPrintScreen", -1, &mnuPopup};
  kv::Menu mnuSep7{*this, "mnuSep7", -1, &mnuPopup};
  kv::Menu mnuRefresh{*this, "mnuRefresh", -1, &mnuPopup};

  // Loads the rows ordered by the grid column, the saved order or a new request (see the .cpp).
  void LoadAddressList(int column, bool useSavedOrder);
  void SelectCurrentAddressRow();
  // The first data row whose column 0 holds the number; 0 when none.
  int FindAddressRow(std::int32_t address) const;
  void SaveAddressListColumns();
  void FindInAddressList(bool findNext);
  void ApplyAddressListPermissions();
  // The pop-up's Delete and Used by Payee on the grid's current row, each only while the ledger
  // holds the address as the row shows it.
  void DeleteAddress();
  void UsedByPayee();
  // The address of a data row as the list read it: its number (column 0) and every column's text.
  AddressRecords::ShownAddress ShownAddressAt(int row) const;
  void ShowAddressListMenu();

  int sortColumn() const { return sortColumn_; }
  int sortOrder() const { return sortOrder_; }

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload(int& Cancel) override;
  void Form_Resize() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;

 private:
  void closeWith(const char* word);
  void buttonKeyPress(int& keyAscii);
  int getSavedSortColumn();
  void buildSortColumnMenu();
  void loadAddressListColumns();
  void gridMouseMove(int button);
  bool mayChange() const;

  std::unique_ptr<LedgerTableSource> source_;
  int sortColumn_ = 0, sortOrder_ = 0, lastColumn_ = 21;
  std::string findText_;
  std::vector<std::string> findHistory_;
  bool wholeWord_ = false, matchCase_ = false;
  long findFirstCol_ = 0, findLastCol_ = 0, foundCol_ = 0, findFirstRow_ = 0, findLastRow_ = 0, foundRow_ = 0;
};

namespace AddressList {

// Opens the list selecting the address's row. result: "ASSIGN", "COPY", "CLOSE" or "CANCEL";
// chosenRow: the grid's current row after Assign or Copy, else 0. Without an Address table:
// "Address table does not exist.", "CANCEL", 0 and address 0.
void ShowAddressList(std::string& result, std::int32_t& chosenRow, std::int32_t& address);
void SetListAdrButton(const std::string& word);
void SetListAdrNumber(std::int32_t address);
std::int32_t GetListAdrNumber();
// The loaded list window (created on first use), for the address window that reads its row.
AddressListWindow& Window();
bool WindowExists();
// The window destroyed and the module's values back to their start (test fixtures).
void reset();
// The loaded list read again in its order, as Refresh reads it: an address this user has just
// stored is shown as the ledger now holds it, so the row's commands do not take the user's own
// change for another user's. Nothing when the list was never loaded.
void ReadAgainIfLoaded();

// Shows the payees of every entity that use the address, or that none does.
void ShowPayeesUsingAddress(std::int32_t address, const std::string& name);
// Tells that an address of the list (its name as shown, its number) was deleted, or changed (or its
// number given to another address) since the list was read (standing Deleted or Changed).
void TellAddressNotAsShown(AddressRecords::Standing standing, const std::string& name, std::int32_t address);

}  // namespace AddressList
