// The progress window: two heading lines, the phase text, the percentage with a bar, and Cancel.
// Cancel (or Esc, or closing the window) leaves the request "1" in cmdCancel's Tag and disables
// the button; the Progress module polls it. Loading puts "0" there again.
#pragma once

#include "platform/forms/CommonControls.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

class ProgressDialog : public kv::Form {
 public:
  ProgressDialog();

  kv::ControlArray<kv::Label> lblProgress{*this, "lblProgress"};
  kv::ProgressBar barProgress{*this, "barProgress"};
  kv::CommandButton cmdCancel{*this, "cmdCancel"};

  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;
};
