/*
 * Runs the software update check for one product in a modal window. ShowUpdateInfo stores the
 * product's code, version, mode and name, resets the reply and enables a 200 ms timer before the
 * modal Show. The timer's RequestLatestVersion therefore runs while the window is up: it tests the
 * network, posts the request and hands the reply to ShowUpdateReply. ShowUpdateReply takes the
 * first line as the latest version and the rest as information, checks the version and compares it
 * with the installed one, or reports an error and unloads. Yes starts the updater program and
 * unloads the windows; No and Cancel unload.
 */
#include "dialogs/UpdateWindow.h"

#include "base/Edition.h"
#include "base/FileChecks.h"
#include "base/MessageBoxes.h"
#include "base/UpdateCheckHelpers.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpTopics.h"
#include "desktop/NetworkSettings.h"
#include "desktop/NetworkTestWindow.h"
#include "desktop/ProgramFiles.h"
#include "desktop/UnloadAllWindows.h"
#include "dialogs/PrintPreviewWindow.h"
#include "dialogs/SoftwareUpdate.h"
#include "platform/net/HttpClient.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/shell/Shell.h"

namespace {

constexpr const char* CrLf = "\r\n";
constexpr long kRed = 255, kDarkGreen = 16384, kBlue = 16711680, kBlack = 0, kLightYellow = 0xC0FFFF;
namespace UpdateButton {
enum Id : int { Yes = 0, No = 1, Print = 2, Help = 3, Cancel = 4 };
}  // namespace UpdateButton

// Used to count a version's digits: "1.2.3" gives "123", length 3.
std::string withoutDots(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '.') out += c;
  return out;
}

}  // namespace

UpdateWindow::UpdateWindow() : Form("FrmUpdateInfo") {
  Caption = "Software Update";
  BorderStyle = 2;
  Width = 7710;
  Height = 5430;
  KeyPreview = true;
  Label1.BackColor = 0xFFFFFF;
  Label1.Move(0, 0, 7710, 615);
  Image1.Picture = Edition::IsBankEdition() ? "imgKorvaneico" : "imgGaldrinico";
  Image1.Move(120, 60, 480, 480);
  lblTitle.FontName = "MS Sans Serif";
  lblTitle.FontSize = 12;
  lblTitle.FontBold = true;
  lblTitle.BackColor = 0;
  lblTitle.ForeColor = 0x8000000E;
  lblTitle.Move(0, 615, 7710, 375);
  Label2.WordWrap = true;
  Label2.Move(100, 1050, 7500, 615);
  Frame1.Caption = "Update Information";
  Frame1.FontBold = true;
  Frame1.Move(100, 1680, 7400, 2280);
  Text1.Container = &Frame1;
  Text1.MultiLine = true;
  Text1.ScrollBars = 2;
  Text1.Locked = true;
  Text1.BackColor = kLightYellow;
  Text1.Move(100, 300, 7200, 1880);
  Label3.Caption = "Checking for latest update.";
  Label3.FontBold = true;
  Label3.Alignment = kv::align::Right;
  Label3.WordWrap = true;
  Label3.Move(100, 4020, 7300, 435);
  chkUpdate.Caption = "Software &Update Reminder";
  chkUpdate.Move(100, 4560, 2655, 255);
  // By mouse or by the space bar alike.
  chkUpdate.Click = [this] { SoftwareUpdate::UpdateReminderOn() = chkUpdate.Value() == 1; };
  const char* const captions[] = {"&Yes", "&No", "&Print...", "&Help", "&Cancel"};
  for (int i = 0; i <= 4; ++i) {
    // All five buttons start at the same spot and Form_Resize arranges them. No and Cancel share a
    // place: ShowUpdateInfo hides No, and a parsed reply hides Cancel.
    kv::CommandButton& b = cmdUpdInfo.add(i);
    b.Caption = captions[i];
    b.Move(0, 4500, 1095, 375);
    b.Click = [this, i] { buttonClicked(i); };
    // The hovered button alone becomes bold; moving over the form clears it again.
    b.MouseMove = [this, &b](int, int, float, float) {
      FocusStyle::ResetButtonsBold(*this);
      FocusStyle::ButtonBoldOn(b);
    };
  }
  // The timer stays disabled until ShowUpdateInfo, so no request is made for a window that is only
  // loaded.
  Timer1.Interval = 200;
  Timer1.Enabled = false;
  Timer1.Timer = [this] { RequestLatestVersion(); };
}

std::string UpdateWindow::productName() const {
  // An empty override falls back to the name looked up from the product code.
  return nameOverride_.empty() ? UpdateCheckHelpers::ProductNameFromCode(code_) : nameOverride_;
}

void UpdateWindow::ShowUpdateInfo(kv::Form*, const std::string& ProdCode, const std::string& ProdVersion,
                                  const std::string& ProdMode, const std::string& OverrideProductName) {
  code_ = ProdCode;
  version_ = ProdVersion;
  mode_ = ProdMode;
  nameOverride_ = OverrideProductName;
  // The reply, latest version and validity are reset on every call, so nothing from an earlier
  // call carries over.
  reply_.clear();
  latest_.clear();
  replyValid_ = false;
  const std::string name = productName();
  lblTitle.Caption = " Software Update for " + name + " " + version_ + " - " + UpdateCheckHelpers::RunModeName(mode_);
  chkUpdate.Value = SoftwareUpdate::UpdateReminderOn() ? 1 : 0;
  Label2.Caption = "Stay current with the latest " + name + " program features and enhancements!" + CrLf +
                   "Software Update enables you to" + " update your currently licensed copy of " + name + " " +
                   version_;
  Text1.Text = "Please wait while software update connects to the update server...";
  Label3.ForeColor = kBlack;
  // Yes and No stay hidden, leaving Cancel, until ParseUpdateReply shows them.
  cmdUpdInfo(UpdateButton::Yes).Visible = false;
  cmdUpdInfo(UpdateButton::No).Visible = false;
  Timer1.Enabled = true;
  Show(kv::vbModal);
}

kv::DateValue UpdateWindow::UpdateReminder(kv::Form* oForm, kv::DateValue dtReminderDate) {
  const kv::DateValue now = kv::Now();
  // Only the date parts count. A reminder on day 100 and today on day 190 give 90 days, which is
  // over 89, so the window shows and the returned date becomes now. At 89 days or fewer, or with
  // reminders off, the given date comes back unchanged.
  const double days = kv::DateOnly(now).serial - kv::DateOnly(dtReminderDate).serial;
  if (!SoftwareUpdate::UpdateReminderOn() || days <= 89) return dtReminderDate;
  ShowUpdateInfo(oForm, SoftwareUpdate::UpdateProductCode(), UpdateCheckHelpers::VersionString("."),
                 UpdateCheckHelpers::RunModeLetter(), "");
  return now;
}

void UpdateWindow::RequestLatestVersion() {
  // Disabling the timer first makes it fire once for each ShowUpdateInfo.
  Timer1.Enabled = false;
  reply_.clear();
  NetworkTestWindow& network = NetworkTestWindow::instance();
  const std::string host = NetworkSettings::WebHost();
  if (!network.TestNetwork(host)) {
    // A CA file refused as the open ledger's is no network trouble: the box says which it is.
    const std::string refusal = kv::net::CaFileRefusal(NetworkSettings::Tls());
    kv::MsgBox(std::string("Connection to update server failed.") + CrLf +
                   (refusal.empty() ? "Check your network settings and try again." + std::string(CrLf) +
                                          "update server maybe be offline for maintenance."
                                    : refusal),
               kv::mb::Exclamation, Caption());
    // After a failed network test no request is sent and the window unloads.
    Unload();
    return;
  }
  // The product code and run mode go in the POST body; the reply is kept raw for parsing.
  reply_ = network.GetData(host, NetworkSettings::UpdateScript(), "ai=" + code_ + "&av=90&am=" + mode_, "POST");
  ShowUpdateReply();
}

std::string UpdateWindow::ParseUpdateReply() {
  replyValid_ = true;
  // A reply that begins with "error" comes back unchanged as the information and is marked
  // invalid. The buttons are left as they were.
  if (reply_.compare(0, 5, "error") == 0) {
    replyValid_ = false;
    return reply_;
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Splits on line feeds and drops lines that start with a semicolon; empty lines are kept.
  // Example: "1.2.3\r\n;c\nNotes\n" gives "1.2.3\r", "Notes" and a last empty line, which the next
  // step removes.
  while (start <= reply_.size()) {
    const std::size_t lf = reply_.find('\n', start);
    const std::string line = reply_.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
    if (line.empty() || line[0] != ';') lines.push_back(line);
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  // A reply ending in a line feed leaves no line after it.
  if (!lines.empty() && lines.back().empty() && !reply_.empty() && reply_.back() == '\n') lines.pop_back();
  latest_.clear();
  std::string information;
  if (!lines.empty()) {
    for (char c : lines[0])
      if (c != '\r' && c != '\n') latest_ += c;
    for (std::size_t i = 1; i < lines.size(); ++i) information += (i > 1 ? CrLf : "") + lines[i];
  }
  // The button swap happens for any reply that does not begin with "error", before ShowUpdateReply
  // checks the version.
  cmdUpdInfo(UpdateButton::Cancel).Visible = false;
  cmdUpdInfo(UpdateButton::Yes).Visible = true;
  cmdUpdInfo(UpdateButton::No).Visible = true;
  if (cmdUpdInfo(UpdateButton::Yes).isShown()) cmdUpdInfo(UpdateButton::Yes).SetFocus();
  return information;
}

void UpdateWindow::CompareVersions() {
  const int order = SoftwareUpdate::CompareVersionTexts(version_, latest_);
  UpdateButton::Id focus = UpdateButton::No;
  // A negative order means the installed version is older: the status turns red and Yes gets the
  // focus. Newer (dark green) or the same (blue) leave the focus on No.
  if (order < 0) {
    Label3.Caption = "You have an older version. Do you want to continue with the software update?";
    Label3.ForeColor = kRed;
    focus = UpdateButton::Yes;
  } else if (order > 0) {
    Label3.Caption = "You have a newer version. Would you like to download the latest update anyway?";
    Label3.ForeColor = kDarkGreen;
  } else {
    Label3.Caption = "You have the same version. Would you like to download the latest update anyway?";
    Label3.ForeColor = kBlue;
  }
  if (cmdUpdInfo(focus).isShown()) cmdUpdInfo(focus).SetFocus();
}

// A latest version that is not three numbers is rejected like an error reply: comparing it would
// offer an update that does not exist.
void UpdateWindow::ShowUpdateReply() {
  const std::string information = ParseUpdateReply();
  const std::size_t length = withoutDots(latest_).size();
  // "1.2.3" has 3 digits and "10.20.300" has 7, so both pass the length test. "1.2" has only 2 and
  // is refused, as is anything CompareVersionTexts places below "0.0.0". An "error" reply fails
  // through replyValid_.
  const bool accepted = replyValid_ && length >= 3 && length <= 7 &&
                        SoftwareUpdate::CompareVersionTexts(latest_, "0.0.0") >= 0;
  const std::string name = productName();
  if (accepted) {
    CompareVersions();
    Text1.Text = "You are using version:        " + version_ + CrLf + "Latest available version :    " + latest_ + CrLf +
                 CrLf + "---------- " + name + " " + latest_ + " Update Information ----------" + CrLf + information;
    return;
  }
  // On refusal the text box shows the information in full and the message box a shortened copy,
  // then the window unloads.
  Text1.Text = information;
  Label3.Caption = "Software Update Error.";
  Label3.ForeColor = kRed;
  kv::MsgBox("Error retrieving update information for " + name + CrLf +
                 "Contact HV for more information on updates for this product." + CrLf + CrLf +
                 MessageBoxes::ShortForBox(information),
             kv::mb::Exclamation, Caption());
  Unload();
}

void UpdateWindow::buttonClicked(int index) {
  switch (index) {
    case UpdateButton::Yes: {
      const std::string updater = SoftwareUpdate::UpdaterProgramPath();
      // A length status below 1 shows the message and leaves the window open with its buttons.
      if (FileChecks::FileLenStatus(updater) < 1) {
        kv::MsgBox(std::string("ERROR: File Not Found.") + CrLf + CrLf + "     File: " + updater + CrLf + CrLf +
                       "Reinstall application or contact " + "Halvorn, Inc." + " for support",
                   kv::mb::Exclamation, "File Not Found");
        return;
      }
      // The updater gets a file name built from the code, "90", "x" and the mode, which is left
      // out when it is "x". Example: code "AB" with mode "p" gives "AB90xp.exe"; with mode "x" it
      // gives "AB90x.exe".
      kv::StartProgram({updater, code_ + "90" + "x" + (mode_ != "x" ? mode_ : "") + ".exe"});
      UnloadAllWindows::UnloadAllForms(*this);
      Unload();
      break;
    }
    case UpdateButton::No:
    // Cancel does the same as No: the window just unloads.
    case UpdateButton::Cancel: Unload(); break;
    case UpdateButton::Print: {
      PrintPreviewWindow& printer = PrintPreviewWindow::instance();
      printer.SetHeader("Latest Software Update Information for " + productName());
      printer.SetFooter("Printed: " + kv::Format(kv::Now(), "General Date") + "||Page %d");
      printer.PrintData(Text1.Text(), "");
      break;
    }
    case UpdateButton::Help:
      HelpTopics::ShowHelpTopic(*this, ProgramFiles::GetHelpFilePath(), "Receiving Software Updates");
      break;
    default: break;
  }
}

void UpdateWindow::Form_KeyDown(int& KeyCode, int) {
  kv::Control* focused = ActiveControl();
  // With KeyPreview on, the form sees keys first, but handles them only while a cmdUpdInfo button
  // has the focus. All five share that name, so any of them qualifies.
  if (!focused || focused->name() != "cmdUpdInfo") return;
  switch (KeyCode) {
    case 'C':
    // C and Escape unload through Cancel even after the Cancel button has been hidden. Y and N act
    // only while their buttons are visible.
    case kv::key::Escape: buttonClicked(UpdateButton::Cancel); break;
    case 'Y':
      if (cmdUpdInfo(UpdateButton::Yes).Visible()) buttonClicked(UpdateButton::Yes);
      break;
    case 'N':
      if (cmdUpdInfo(UpdateButton::No).Visible()) buttonClicked(UpdateButton::No);
      break;
    case 'P': buttonClicked(UpdateButton::Print); break;
    case 'H': buttonClicked(UpdateButton::Help); break;
    default: return;
  }
  // A handled key is cleared so the focused button does not also act on it; unhandled keys return
  // before this.
  KeyCode = 0;
}

void UpdateWindow::Form_Resize() {
  // A minimized window, or one no wider than 2500 or no taller than 3500, keeps its layout.
  if (WindowState() == 1 || Width() <= 2500 || Height() <= 3500) return;
  const int w = ScaleWidth(), h = ScaleHeight();
  Label1.Move(0, 0, w, Label1.Height());
  lblTitle.Move(0, Label1.Height(), w, lblTitle.Height());
  Label2.Move(100, lblTitle.Top() + lblTitle.Height(), w - 100, Label2.Height());
  // The frame's height is the inner height less 3150, never below 0, and the text box inside
  // follows it.
  Frame1.Move(100, Label2.Top() + Label2.Height(), w - 300, std::max(0, h - 3150));
  Text1.Move(100, 300, std::max(0, Frame1.Width() - 200), std::max(0, Frame1.Height() - 400));
  Label3.Move(100, Frame1.Top() + Frame1.Height() + 100, std::max(0, w - 400), Label3.Height());
  const int top = Label3.Top() + Label3.Height() + 60;
  int right = w - 100;
  // Help sits at the right edge and Print to its left, 100 apart. No and Cancel then take the next
  // spot to the left, and Yes goes 100 to the left of No.
  for (int index : {UpdateButton::Help, UpdateButton::Print}) {
    cmdUpdInfo(index).Move(right - cmdUpdInfo(index).Width(), top);
    right = cmdUpdInfo(index).Left() - 100;
  }
  cmdUpdInfo(UpdateButton::No).Move(right - cmdUpdInfo(UpdateButton::No).Width(), top);
  cmdUpdInfo(UpdateButton::Cancel).Move(right - cmdUpdInfo(UpdateButton::Cancel).Width(), top);
  cmdUpdInfo(UpdateButton::Yes).Move(cmdUpdInfo(UpdateButton::No).Left() - 100 - cmdUpdInfo(UpdateButton::Yes).Width(), top);
  // The reminder check box stays at the left edge on the button row.
  chkUpdate.Move(100, top);
}

void UpdateWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }
