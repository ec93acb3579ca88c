// The "Software Update" window: shown modally by the update check, it waits 200 ms (its timer),
// tests the connection to the update server, asks it for the latest version, and shows the
// comparison and the server's information with Yes (start the updater) and No.
//
// Life: waiting (Print, Help, Cancel; the wait text) -> requesting (inside the timer event) ->
// answered (Yes and No; the comparison in Label3) -> closed by No, Cancel, Escape, a failed
// connection or a rejected reply after their message, or Yes, which ends the program.
#pragma once

#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Dates.h"

class UpdateWindow : public kv::Form {
 public:
  UpdateWindow();

  kv::Label Label1{*this, "Label1"};
  kv::Image Image1{*this, "Image1"};
  kv::Label lblTitle{*this, "lblTitle"};
  kv::Label Label2{*this, "Label2"};
  kv::Frame Frame1{*this, "Frame1"};
  kv::TextBox Text1{*this, "Text1"};
  kv::Label Label3{*this, "Label3"};
  kv::CheckBox chkUpdate{*this, "chkUpdate"};
  kv::ControlArray<kv::CommandButton> cmdUpdInfo{*this, "cmdUpdInfo"};
  kv::TimerControl Timer1{*this, "Timer1"};

  // Fills the window and shows it modally; returns when it has closed.
  void ShowUpdateInfo(kv::Form* oForm, const std::string& ProdCode, const std::string& ProdVersion,
                      const std::string& ProdMode, const std::string& OverrideProductName);
  // Splits the reply; returns the information text and sets the latest version and the valid flag.
  std::string ParseUpdateReply();
  void CompareVersions();
  void ShowUpdateReply();
  void RequestLatestVersion();
  // Shows the window for oForm when the reminder is on and more than 89 whole days lie between the
  // reminder date and now, and then gives now; otherwise gives the reminder date back.
  kv::DateValue UpdateReminder(kv::Form* oForm, kv::DateValue dtReminderDate);

  const std::string& LatestVersion() const { return latest_; }
  bool ReplyValid() const { return replyValid_; }
  void setReply(const std::string& reply) { reply_ = reply; }

  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_Resize() override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void buttonClicked(int index);
  std::string productName() const;
  std::string code_, version_, mode_, nameOverride_, reply_, latest_;
  bool replyValid_ = false;
};
