// The toolbar customisation window: the buttons that can be added and the buttons the toolbar
// shows, in order. Add, Remove, Move Up/Down, Reset to the window's default, Add All and Remove
// All, captions ("Icons" or "Icons & Text") and small or large pictures. Every change is applied
// at once to the caller's toolbar; there is no cancel. CustomizeToolbar (ToolbarCustomization)
// drives it for one call and reads the result.
//
// Separators: the available list always offers "Separator" first; in the current list each
// separator is named "Separator" and its position from 0 whenever the list is shown, so each has
// a key of its own.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/CommonControls.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"

class ToolbarCustomizationWindow : public kv::Form {
 public:
  ToolbarCustomizationWindow();

  kv::Frame fraAvail{*this, "fraAvail"};
  kv::ListView ListView1{*this, "ListView1"};
  kv::Frame fraCurrent{*this, "fraCurrent"};
  kv::ListView ListView2{*this, "ListView2"};
  // 0 Close, 1 Reset, 2 Help, 3 Move Up, 4 Move Down, 5 Add, 6 Remove, 7 Add All, 8 Remove All.
  kv::ControlArray<kv::CommandButton> cmdTb{*this, "cmdTb"};
  kv::Label Label1{*this, "Label1"};
  kv::ComboBox cboDisplay{*this, "cboDisplay"};
  kv::CheckBox chkSize{*this, "chkSize"};
  kv::ImageList imlToolbarLarge{*this, "imlToolbarLarge"};
  kv::ImageList imlToolbarSmall{*this, "imlToolbarSmall"};

  void ShowAll();
  void RefreshTB();
  void ShowDefault();
  void ShowTB(const std::string& sTb);
  void Customize() {}
  void Init(kv::Toolbar& oTB, kv::ImageList& oIMLSMALL, kv::ImageList& oIMLLARGE);
  void SetimlToolbarLarge(const kv::ImageList& imlList);
  void SetimlToolbarSmall(const kv::ImageList& imlList);
  void SetAll(const std::string& sTb);
  std::string GetAll() const;
  void SetDefault(const std::string& sTb);
  std::string GetDefault() const;
  void SetCurrent(const std::string& sTb);
  std::string GetCurrent() const;
  void ShowText(bool bText);
  bool GetText() const { return captions_; }
  void SmallIcon(bool bIcon);
  std::string GetIcon() const { return small_ ? "True" : "False"; }
  bool CheckVisible(const std::string& sButton) const;

  void Form_Activate() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

  void cmdTb_Click(int index);

 private:
  void FillCurrentList();
  void FillAvailableList();
  void AddRemoveButton(bool add);
  void MoveButton(bool up);
  void UpdateButtons();
  void showHelp();
  void highlight(kv::ListView& list, int position);  // 1-based; out of range: nothing
  int highlighted(const kv::ListView& list) const;   // 1-based; 0 for none
  int pictureOf(const std::string& key) const;       // index in the window's large copy; 0 none
  static void copyImages(kv::ImageList& to, const kv::ImageList& from);

  std::vector<std::string> allKeys_, allTooltips_, default_, current_;
  kv::Toolbar* toolbar_ = nullptr;
  kv::ImageList* large_ = nullptr;
  kv::ImageList* small_list_ = nullptr;
  bool captions_ = false, small_ = false;
};
