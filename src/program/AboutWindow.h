// The About window: the product and its version, the current statement's masked bank account
// number, the program file and the help folder with their dates, and buttons for system
// information, printing, help, the maker's web help desk, a support e-mail and the software
// update. Clicking the picture (or T) switches test mode on for the rest of the run.
//
// Life: ShowAboutBox loads a fresh window and shows it modally; OK, Escape or Software Update
// unload it (Software Update then closes the file-selection window and runs the update check).
#pragma once

#include <string>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

class AboutWindow : public kv::Form {
 public:
  AboutWindow();

  // The register window's Help > About and the file-selection window's.
  static void ShowAboutBox();

  kv::ControlArray<kv::CommandButton> cmdAbout{*this, "cmdAbout"};
  kv::Frame fraAbout{*this, "fraAbout"};
  kv::Label lblAbout{*this, "lblAbout"};
  kv::Image imaAbout{*this, "imaAbout"};

  void ShowAbout();
  void FillAboutText();
  void SetTestMode();
  void RefreshAboutButtons();
  void ButtonCommand(int index);

  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void keyPressed(int& keyAscii);
  std::string msInfoPath_;
};
