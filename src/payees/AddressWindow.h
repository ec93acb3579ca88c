// The address information window of a payee (frmAdrInfo, "Info for Name & Address"): the 14
// address texts of the payee for editing, and the hub to the previous or next payee, its name,
// periodic transactions and automatic entries, and to the global address list. It writes nothing
// itself except when the user assigns a listed address to the payee (the link is stored at once).
// AddressInfo::ShowAddressInfoWindow fills it and reads its answer.
//
// Life: loaded (changed flag cleared, position restored, answer "0", rights applied) --filled,
// Show modal--> shown (each activation: answer "0", changed cleared) --OK or a closing button
// (4, 5, 7, 8, 9)--> hidden with that number; Cancel (after the save question when edited)
// --> hidden with "0"; close box --> unloaded (position saved), the caller reads 0.
#pragma once

#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

class AddressWindow : public kv::Form {
 public:
  static constexpr const char* kCaption = "Info for Name & Address";
  static constexpr int kBoxes = 14;
  AddressWindow();

  kv::ControlArray<kv::Label> lblPayNam{*this, "lblPayNam"};  // 1, 2
  kv::Label lblAddressNo{*this, "lblAddressNo"};
  kv::Label lblAdrNo{*this, "lblAdrNo"};                       // hidden: the address number
  kv::ControlArray<kv::Label> lblAdrInfo{*this, "lblAdrInfo"};
  kv::ControlArray<kv::TextBox> txtAdrInfo{*this, "txtAdrInfo"};
  // 1 OK (its Tag holds the answer), 2 Cancel, 3 Help, 4 Prev, 5 Next, 6 List, 7 Change Name,
  // 8 Periodic Transactions, 9 Automatic Entries, 10 Erase All.
  kv::ControlArray<kv::CommandButton> cmdAdrInfo{*this, "cmdAdrInfo"};

  void AcceptAddressInfo();
  void CancelAddressInfo();
  bool ConfirmAddressInfoExit();
  void ClearAddressFields();
  void OpenFieldTool(int box);
  void OpenGlobalAddressList();
  void CopyListedAddress(int row);
  // The payee linked to the address of the list's row, while it is the one the list shows.
  void AssignListedAddress(int row);
  void ApplyAddressInfoPermissions();
  void cmdAdrInfo_Click(int index);
  bool changed() const { return changed_; }

  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Unload(int& Cancel) override;
  void Form_Resize() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_KeyUp(int& KeyCode, int Shift) override;

 private:
  void boxKeyDown(int box, int& keyCode, int shift);
  void buttonKeyPress(int& keyAscii);
  void focusBox(int box);

  bool changed_ = false;
  std::string textOnEntry_;
};
