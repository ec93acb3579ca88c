// The "Set Closed Period" dialog: the user keeps all periods open or closes periods through a
// month of a year. It only collects the choice; it reads and writes nothing in the database.
//
// Use: the caller loads it, fills cboYear (list, Text and the same text in its Tag), puts the
// month names (an "&" may mark the access letter) into the Tag of optMth(1..12) and the current
// choice into optOpenClosed and optMth, shows it modally, reads cmdClosedMonths(1).Tag ("False"
// after OK, "True" after Cancel) and the controls, and unloads it.
//
// A user without the Change right to function 209 sees OK, both choices, the months and the year
// disabled; the OK action itself checks the right, so no key or double-click gets past it.
#pragma once

#include <cstdint>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"

class ClosedPeriodDialog : public kv::Form {
 public:
  ClosedPeriodDialog();

  kv::ControlArray<kv::OptionButton> optOpenClosed{*this, "optOpenClosed"};
  kv::Frame fraMth{*this, "fraMth"};
  kv::Label lblYear{*this, "lblYear"};
  kv::ComboBox cboYear{*this, "cboYear"};
  kv::ScrollBar vsbYear{*this, "vsbYear", -1, true};
  kv::ControlArray<kv::OptionButton> optMth{*this, "optMth"};
  kv::ControlArray<kv::CommandButton> cmdClosedMonths{*this, "cmdClosedMonths"};

  void ValidateClosedPeriod();
  void CancelClosedPeriod();
  void ShowClosedPeriodHelp();
  static std::int16_t ClosedMonthCount() { return 12; }
  void SetMonthControlsEnabled(bool enabled);
  void ClearClosedMonthsButtonBold();
  void ApplyClosedPeriodPermission();
  void RememberYearScrollValue();

  bool canChangePeriod() const { return CanChangePeriod; }

  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_Activate() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_KeyPress(int& KeyAscii) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void monthClicked(int index);
  void yearScrolled();

  bool CanChangePeriod = false;
  int LastYearScrollValue = 0;
};
