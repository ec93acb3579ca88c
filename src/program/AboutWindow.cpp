/*
 * Builds and runs the modal About window. The constructor lays out seven command buttons in one
 * control array, plus a frame holding the text label and a picture. ShowAboutBox makes a fresh
 * window, gives it a picture, and shows it. Form_Load restores the saved position and enables or
 * disables buttons; Form_Unload saves the position. Button clicks and letter keys all lead to
 * ButtonCommand, and the keys act only on enabled buttons.
 */
#include "program/AboutWindow.h"

#include "base/Edition.h"
#include "base/MessageBoxes.h"
#include "base/Session.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/Launchers.h"
#include "desktop/ProgramFiles.h"
#include "desktop/ProgramSettings.h"
#include "desktop/SupportLinks.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/SoftwareUpdate.h"
#include "dialogs/WindowCaptions.h"
#include "platform/forms/Backend.h"
#include "register/DownloadContext.h"
#include "users/UserProfiles.h"

namespace {

constexpr const char* CrLf = "\r\n";
constexpr const char* kAboutSection = "About Korvane Prices";
enum Button { OK = 1, SystemInfo = 2, Print = 3, Help = 4, Web = 5, Email = 6, Update = 7 };

}  // namespace

AboutWindow::AboutWindow() : Form("frmAbout") {
  Caption = "About";
  BorderStyle = 3;
  ControlBox = false;
  MinButton = false;
  MaxButton = false;
  ShowInTaskbar = false;
  // The design is the inner area: the buttons and the frame reach its edges.
  DesignSize::SetInnerSize(*this, 8475, 5520);
  FontName = "MS Sans Serif";
  struct Entry {
    int index;
    const char* caption;
    int top;
  };
  // The tops step by 600 from 120 to 3720 and each button is 375 high, leaving 225 between
  // buttons. The on-screen order is OK, Help, Print, System Info, Web, Update, Email, which is not
  // the order of the indexes.
  const Entry buttons[] = {{OK, "O&K", 120},       {Help, "&Help", 720},           {Print, "&Print", 1320},
                           {SystemInfo, "&System Info...", 1920}, {Web, "HVI on the &Web...", 2520},
                           {Update, "Software &Update...", 3120}, {Email, "&Email to HVI...", 3720}};
  for (const Entry& e : buttons) {
    kv::CommandButton& b = cmdAbout.add(e.index);
    b.Caption = e.caption;
    b.Move(6600, e.top, 1815, 375);
  }
  // OK is both Default and Cancel, so Enter and Escape both click it, and the click unloads the
  // window.
  cmdAbout(OK).Default = true;
  cmdAbout(OK).Cancel = true;
  cmdAbout.wire([this](kv::CommandButton& b, int index) {
    b.Click = [this, index] { ButtonCommand(index); };
    b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    // Keys typed while a button has focus reach the form's own handlers, so shortcuts and F1 work
    // from any button.
    b.KeyPress = [this](int& key) { keyPressed(key); };
    b.KeyDown = [this](int& key, int shift) { Form_KeyDown(key, shift); };
    // Only the button under the mouse is bold; moving over the frame or the form clears every
    // button's bold.
    b.MouseMove = [this, &b](int, int, float, float) {
      FocusStyle::ResetButtonsBold(*this);
      FocusStyle::ButtonBoldOn(b);
    };
  });
  fraAbout.Move(720, 0, 5775, 5295);
  fraAbout.MouseMove = [this](int, int, float, float) { FocusStyle::ResetButtonsBold(*this); };
  lblAbout.Container = &fraAbout;
  lblAbout.FontBold = false;
  lblAbout.Move(120, 240, 5535, 4935);
  imaAbout.Move(120, 240, 480, 480);
  imaAbout.Click = [this] { SetTestMode(); };
}

void AboutWindow::ShowAboutBox() {
  AboutWindow window;
  // The loop has no break, so if several forms are named "frmKVTrn" the last one's icon wins.
  for (kv::Form* form : kv::Forms())
    if (form->name() == "frmKVTrn") window.imaAbout.Picture = form->Icon();
  if (window.imaAbout.Picture().empty())
    window.imaAbout.Picture = Edition::IsBankEdition() ? "imgKorvaneico" : "imgGaldrinico";
  window.ShowAbout();
  // After the modal Show returns, a window that is still loaded is unloaded here, which runs
  // Form_Unload and saves its position.
  if (window.Loaded()) window.Unload();
}

void AboutWindow::ShowAbout() {
  FillAboutText();
  // The caption is also the help topic that Help and F1 pass to ShowHelp.
  Caption = "About " + std::string(Edition::ProductName);
  Show(kv::vbModal);
}

void AboutWindow::FillAboutText() {
  const std::string exe = ProgramFiles::GetExePath(), help = ProgramFiles::GetHelpFilePath();
  lblAbout.Caption = std::string(Edition::ProductName) + CrLf + " Version " + ProgramFiles::AppVersionText() + CrLf +
                     CrLf + "Bank Account Number" + ": " + Register::MaskedBankAccountNumber() + CrLf + CrLf +
                     "Exe: " + exe + " " + ProgramFiles::FileDateText(exe) + CrLf + "Help: " + help + " " +
                     ProgramFiles::FileDateText(help) + CrLf;
}

void AboutWindow::Form_Load() {
  WindowPlacement::RestoreFormPosition(kAboutSection, *this, false, true);
  msInfoPath_ = ProgramSettings::GetMSInfoPath();
  // With no system-information path the button is disabled, and ButtonCommand then ignores it.
  if (msInfoPath_.empty()) FocusStyle::ButtonDisable(cmdAbout(SystemInfo));
  else FocusStyle::ButtonEnable(cmdAbout(SystemInfo));
  // RefreshAboutButtons only ever disables buttons; a button it disables stays disabled for the
  // life of this window.
  RefreshAboutButtons();
}

void AboutWindow::Form_Unload(int&) { WindowPlacement::SaveFormPosition(kAboutSection, *this); }

void AboutWindow::RefreshAboutButtons() {
  if (UserProfiles::PermissionDenied(UserProfiles::CurrentUserChangeCol(), 801))
    FocusStyle::ButtonDisable(cmdAbout(Update));
  if (UserProfiles::PermissionDenied(UserProfiles::CurrentUserViewCol(), 802))
    FocusStyle::ButtonDisable(cmdAbout(Email));
}

void AboutWindow::SetTestMode() {
  // A second click or T press does nothing, so the alert shows only once.
  if (Session::IsTestMode()) return;
  MessageBoxes::AlertInformation("Set to test mode.");
  Session::EntitySettings()[16] = 9;
  // The permissions are checked again after the setting changes.
  RefreshAboutButtons();
}

void AboutWindow::ButtonCommand(int index) {
  // Returns focus to OK after any command that leaves the window open.
  auto focusOK = [this] {
    if (cmdAbout(OK).isShown()) cmdAbout(OK).SetFocus();
  };
  switch (index) {
    case OK: Unload(); break;
    case SystemInfo:
      // Checked here as well, because a click can reach ButtonCommand without the Enabled test
      // that keyPressed makes.
      if (!cmdAbout(SystemInfo).Enabled()) return;
      Launchers::RunProgram(msInfoPath_, 1, "System Info");
      focusOK();
      break;
    case Print:
      FocusStyle::PrintActiveForm(*this);
      focusOK();
      break;
    case Help:
      HelpPages::ShowHelp(Caption());
      focusOK();
      break;
    case Web:
      SupportLinks::OpenHelpDeskWeb();
      focusOK();
      break;
    case Email:
      SupportLinks::SendSupportEmail();
      focusOK();
      break;
    case Update:
      // This window is unloaded first, and the first loaded form named "frmKVPrices" is closed,
      // before the update runs. Nothing refocuses OK afterwards.
      Unload();
      for (kv::Form* form : kv::Forms())
        if (form->name() == "frmKVPrices") {
          form->Unload();
          break;
        }
      SoftwareUpdate::RunSoftwareUpdate();
      break;
    default: break;
  }
}

void AboutWindow::keyPressed(int& keyAscii) {
  // Lower-case letters become upper case by subtracting 32 ('e' is 101 and becomes 69, 'E'), so
  // either case works.
  const char key = static_cast<char>(keyAscii >= 'a' && keyAscii <= 'z' ? keyAscii - 32 : keyAscii);
  auto press = [this](int index) {
    if (cmdAbout(index).Enabled()) ButtonCommand(index);
  };
  switch (key) {
    case 'E': press(Email); break;
    // F and T do not go through a button, so no Enabled check applies to them.
    case 'F': WindowCaptions::ShowFormsCollection(); break;
    case 'H': press(Help); break;
    case 'K': press(OK); break;
    case 'P': press(Print); break;
    case 'S': press(SystemInfo); break;
    case 'T': SetTestMode(); break;
    case 'U': press(Update); break;
    case 'W': press(Web); break;
    // An unhandled key keeps its code and passes on; a handled key is cleared to 0.
    default: return;
  }
  keyAscii = 0;
}

void AboutWindow::Form_KeyDown(int& KeyCode, int) {
  // Clearing KeyCode stops F1 from being handled again after the help opens.
  if (KeyCode != kv::key::F1) return;
  KeyCode = 0;
  HelpPages::ShowHelp(Caption());
}

void AboutWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }
