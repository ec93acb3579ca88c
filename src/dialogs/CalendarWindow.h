// The month calendar window: a grid of days (Picture2, drawn from the BlankPicture template) with
// OK, Cancel, Help, month and year steps and one button per month. All state and drawing live in
// Calendar; the window turns the user's clicks and keys into its operations.
#pragma once

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"

class CalendarWindow : public kv::Form {
 public:
  CalendarWindow();

  // 1 OK, 2 Cancel, 3 Next Month, 4 Prev Month, 5 Next Year, 6 Prev Year, 7 Help, 8..19 the months.
  kv::ControlArray<kv::CommandButton> cmdCalendar{*this, "cmdCalendar"};
  kv::PictureBox Picture2{*this, "Picture2"};
  kv::PictureBox BlankPicture{*this, "BlankPicture"};

  void Form_Load() override;
  void Form_Activate() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

  void cmdCalendar_Click(int index);

 private:
  void Picture2_KeyDown(int& keyCode, int shift);
  long downX_ = -1, downY_ = -1;
};
