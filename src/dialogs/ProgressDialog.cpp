/*
 * Builds the progress window of a run and keeps its cancel request in cmdCancel's Tag. Loading
 * writes "0". A Cancel click, Esc through the button's Cancel flag, or unloading writes "1" and
 * disables the button, so closing the window also counts as a request.
 */
#include "dialogs/ProgressDialog.h"

#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/WindowPlacement.h"

ProgressDialog::ProgressDialog() : Form("frmProgress") {
  BorderStyle = 3;
  ControlBox = false;
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  // The design is the inner area: Cancel reaches its bottom.
  DesignSize::SetInnerSize(*this, 4575, 2760);
  Caption = "Creating Report";
  struct Design {
    int index, top, height;
  };
  for (Design d : {Design{0, 120, 380}, Design{1, 600, 400}, Design{2, 1080, 400}, Design{3, 1560, 240}}) {
    kv::Label& l = lblProgress.add(d.index);
    l.Move(0, d.top, 4515, d.height);
    l.Alignment = kv::align::Center;
    l.FontBold = true;
    l.FontSize = 8.25;
  }
  // Labels 0 to 2 start empty; label 3 holds only the percent sign until a percentage is written
  // into it.
  lblProgress(3).Caption = "%";
  barProgress.Move(120, 1800, 4380, 330);
  barProgress.ToolTipText = "Progress";
  cmdCancel.Move(1800, 2280, 975, 375);
  cmdCancel.Caption = "&Cancel";
  cmdCancel.Cancel = true;
  cmdCancel.Click = [this] {
    cmdCancel.Tag = "1";
    cmdCancel.Enabled = false;  // one request only
  };
  cmdCancel.MouseMove = [this](int, int, float, float) { FocusStyle::ButtonBoldOn(cmdCancel); };
}

void ProgressDialog::Form_Load() {
  WindowPlacement::RestoreFormPosition("", *this, false, true);
  cmdCancel.Tag = "0";
}

void ProgressDialog::Form_Unload(int&) {
  cmdCancel.Tag = "1";
  cmdCancel.Enabled = false;
}

// Moving over the form itself takes off the bold that Cancel's own MouseMove put on.
void ProgressDialog::Form_MouseMove(int, int, float, float) { FocusStyle::ButtonLostFocus(cmdCancel); }
