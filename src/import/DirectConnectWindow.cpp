// Map: construction - opening and the sign-on settings - pages - Retrieve and the download file -
// account list and password change - output box - window events.
#include "import/DirectConnectWindow.h"

#include <memory>
#include <optional>

#include "base/Base64.h"
#include "base/DateTexts.h"
#include "base/MessageBoxes.h"
#include "base/Session.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/IniFiles.h"
#include "desktop/ProgramFiles.h"
#include "desktop/ProgramSettings.h"
#include "desktop/SettingsMerge.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/Calendar.h"
#include "dialogs/PickList.h"
#include "import/FileSelectionSettings.h"
#include "import/FileSelectionWindow.h"
#include "import/OfxExchange.h"
#include "import/OfxRequests.h"
#include "import/OfxResponses.h"
#include "import/PasswordChangeDialog.h"
#include "import/StatementAccountIds.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "users/UserProfiles.h"

namespace {

// Joins the lines of message boxes and of the output box; RetrieveStatement also checks a server
// message's last two characters against it before appending more text.
constexpr const char* CrLf = "\r\n";
// Section under which Form_Load restores the window's position and Form_Unload saves it.
constexpr const char* kSection = "Signon";
constexpr const char* kConnectInstitutionWord = "Bank";
// kWindowColour is the back colour of the date boxes while a date range is allowed; kButtonFace
// greys them when it is not (enableDateRange).
constexpr long kWindowColour = 0x80000005, kButtonFace = 0x8000000F;
// Counted in bytes of the UTF-8 text, so AppendOutputLine may move its cut forward to the start of
// a whole character.
constexpr std::size_t kOutputCapacity = 65535;  // bytes of the output box

// Boxes and buttons by index.
enum Box { UserBox = 1, PasswordBox = 2, AccountBox = 3, DateFrom = 4, DateTo = 5 };
// Indices of cmdOFXComm; buttonClicked dispatches on them, and any other index only shows a
// message.
enum Command { OK = 1, Cancel = 2, SetupHelp = 3, ChangePassword = 4, ListAccounts = 5, ChangeSignon = 6,
               Retrieve = 7, Close = 8, DataHelp = 9 };

// The last n characters, or the whole text when it is no longer than n: right("12345678", 4) gives
// "5678", and right("12", 4) gives "12".
std::string right(const std::string& text, std::size_t n) { return text.size() <= n ? text : text.substr(text.size() - n); }

}  // namespace

// ============================================================ construction

DirectConnectWindow::DirectConnectWindow() : Form("frmOFXComm") {
  // KeyPreview lets Form_KeyDown see F1 before the focused control does.
  Caption = "Signon Setup";
  BorderStyle = 2;
  MinButton = false;
  MaxButton = false;
  Width = 6600;
  Height = 6600;
  KeyPreview = true;
  buildControls();
}

// Both pages sit at the same place (120, 480, 6135 wide), and ShowSignonPage shows one of them at
// a time: fraSignonSetup holds the editable boxes in fraUser, and fraSignonData holds the
// read-only summary in fraSignon plus the date range and Retrieve.
void DirectConnectWindow::buildControls() {
  lblBroker.FontBold = true;
  lblBroker.UseMnemonic = false;
  lblBroker.Move(120, 120, 6135, 300);

  fraSignonData.BorderStyle = 0;
  fraSignonData.Move(120, 480, 6135, 3075);
  fraSignon.Caption = "Sign On";
  fraSignon.Container = &fraSignonData;
  fraSignon.Move(0, 0, 6135, 1455);
  fraSignonSetup.BorderStyle = 0;
  fraSignonSetup.Move(120, 480, 6135, 3075);
  fraUser.Caption = "Signon";
  fraUser.Container = &fraSignonSetup;
  fraUser.Move(0, 0, 6135, 2535);

  // Label indices 1 to 5 equal the Box values, so lblOFXComm(index) is the caption of
  // txtOFXComm(index); 0, 6 and 7 caption the data page's summary.
  struct Caption {
    int index;
    const char* text;
    kv::Control* container;
    int left, top;
  };
  const Caption labels[] = {{0, "&User Name:", &fraSignon, 240, 300},   {6, "&Password:", &fraSignon, 240, 660},
                            {7, "&Account Number:", &fraSignon, 240, 1020}, {1, "&User Name:", &fraUser, 240, 330},
                            {2, "&Password:", &fraUser, 240, 1050},    {3, "&Account Number:", &fraUser, 240, 1770},
                            {4, "Date &From:", &fraSignonData, 0, 2085}, {5, "Date &To:", &fraSignonData, 3000, 2085}};
  for (const Caption& c : labels) {
    kv::Label& label = lblOFXComm.add(c.index);
    label.Caption = c.text;
    label.Container = c.container;
    // The two date captions share a row with their boxes and so are narrower.
    const bool dateCaption = c.index == 4 || c.index == 5;
    label.Move(c.left, c.top, dateCaption ? 1095 : 1695, 255);
  }
  // lblSignon 1 to 3 echo the user name, the masked password and the account ids on the data page;
  // ShowSignonPage fills them.
  for (int i = 1; i <= 3; ++i) {
    kv::Label& summary = lblSignon.add(i);
    summary.Container = &fraSignon;
    summary.FontBold = true;
    summary.UseMnemonic = false;
    summary.Move(2040, 300 + (i - 1) * 360, 3855, 255);
  }

  struct Box {
    int index;
    kv::Control* container;
    int left, top, width, height;
    const char* tip;
  };
  // Added by their Box index, so txtOFXComm(UserBox) and the rest address them by name everywhere
  // else.
  const Box boxes[] = {{UserBox, &fraUser, 2040, 300, 1995, 315, "User name or id"},
                       {PasswordBox, &fraUser, 2040, 1020, 1995, 315, "Password or PIN"},
                       {AccountBox, &fraUser, 2040, 1740, 1995, 675, "Account numbers or ids"},
                       {DateFrom, &fraSignonData, 1140, 2055, 1455, 315, "Optional date range"},
                       {DateTo, &fraSignonData, 4140, 2055, 1455, 315, "Optional date range"}};
  for (const Box& b : boxes) {
    kv::TextBox& box = txtOFXComm.add(b.index);
    box.Container = b.container;
    box.Move(b.left, b.top, b.width, b.height);
    box.ToolTipText = b.tip;
  }
  // The account box takes one id per line; showStoredAccountIds fills it that way, and
  // SplitAccountIds reads it back.
  txtOFXComm(PasswordBox).PasswordChar = "*";
  txtOFXComm(AccountBox).MultiLine = true;
  txtOFXComm(AccountBox).ScrollBars = 2;

  // Tick 1 keeps the user name in the options file, and tick 2 keeps the password in the secret
  // store; LoadSignonSettings disables tick 2 when no store is available.
  const char* const ticks[] = {"Remember User &Name", "Remember Pass&word"};
  for (int i = 1; i <= 2; ++i) {
    kv::CheckBox& tick = chkOFXComm.add(i);
    tick.Caption = ticks[i - 1];
    tick.Container = &fraUser;
    tick.Move(2040, 660 + (i - 1) * 720, 2895, 255);
    FocusStyle::BoldWithFrameWhileFocused(tick, fraUser);
  }

  struct Button {
    int index;
    const char *caption, *tip;
    kv::Control* container;
    int left, top, width;
  };
  const Button buttons[] = {
      {OK, "O&K", "", &fraSignonSetup, 0, 2670, 1455},
      {Cancel, "&Cancel", "", &fraSignonSetup, 1560, 2670, 1455},
      {SetupHelp, "&Help", "", &fraSignonSetup, 3120, 2670, 1455},
      // Wide enough for "List Account Numbers..." in the desktop's font.
      {ChangePassword, "Chan&ge Password...", "", &fraUser, 4140, 1020, 1935},
      {ListAccounts, "&List Account Numbers...", "Request list of account numbers for this user name", &fraUser,
       4140, 1740, 1935},
      {ChangeSignon, "Change &Sign On...", "Change setup for username or password", &fraSignonData, 0, 1560, 2295},
      {Retrieve, "&Retrieve ", "Dowload data for this account number", &fraSignonData, 0, 2670, 1455},
      {Close, "&Close", "", &fraSignonData, 1560, 2670, 1455},
      {DataHelp, "&Help", "", &fraSignonData, 3120, 2670, 1455},
  };
  for (const Button& b : buttons) {
    kv::CommandButton& button = cmdOFXComm.add(b.index);
    button.Caption = b.caption;
    button.ToolTipText = b.tip;
    button.Container = b.container;
    button.Move(b.left, b.top, b.width, 375);
  }
  // Each button's Click hands its index to buttonClicked; on hover, every button's bold is reset
  // first, so only the hovered one is bold.
  cmdOFXComm.wire([this](kv::CommandButton& b, int index) {
    b.Click = [this, index] { buttonClicked(index); };
    // The "Signon" frame is bold while any control in it has the focus, its buttons included.
    if (b.Container() == &fraUser) {
      FocusStyle::BoldWithFrameWhileFocused(b, fraUser);
    } else {
      b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
      b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    }
    b.MouseMove = [this, &b](int, int, float, float) {
      FocusStyle::ResetButtonsBold(*this);
      FocusStyle::ButtonBoldOn(b);
    };
  });
  // On focus a box selects all its text and bolds the label of the same index; the first three
  // boxes also bold the "Signon" frame. Arrow keys go to boxKeyDown, and only the date boxes
  // filter typed keys as dates.
  txtOFXComm.wire([this](kv::TextBox& box, int index) {
    box.GotFocus = [this, &box, index] {
      FocusStyle::TextBoxSelectAll(box);
      FocusStyle::LabelBoldOn(lblOFXComm(index));
      if (index <= AccountBox) FocusStyle::FrameBoldOn(fraUser);
    };
    box.LostFocus = [this, index] {
      FocusStyle::LabelBoldOff(lblOFXComm(index));
      if (index <= AccountBox) FocusStyle::FrameBoldOff(fraUser);
    };
    box.KeyDown = [this, index](int& key, int shift) { boxKeyDown(index, key, shift); };
    if (index >= DateFrom) box.KeyPress = [&box](int& key) { DateTexts::DateBoxKeyPress(key, box); };
  });
  // Clicking a date caption opens the calendar for its own box.
  for (int index : {DateFrom, DateTo})
    lblOFXComm(index).Click = [this, index] { Calendar::CalendarForTextBox(txtOFXComm(index)); };
  // Ctrl with the right button on the "Signon" frame fills the boxes through DeveloperTestFill.
  fraUser.MouseDown = [this](int button, int shift, float, float) {
    if (button == kv::mousebutton::Right && (shift & kv::shiftmask::Ctrl)) DeveloperTestFill();
  };
  // Moving over any frame clears the bold that a button's MouseMove left behind.
  for (kv::Frame* frame : {&fraSignonData, &fraSignonSetup, &fraSignon, &fraUser})
    frame->MouseMove = [this](int, int, float, float) { FocusStyle::ResetButtonsBold(*this); };

  // Locked keeps the user from typing in the output box; only AppendOutputLine writes to it.
  txtOutput.MultiLine = true;
  txtOutput.ScrollBars = 3;
  txtOutput.Locked = true;
  txtOutput.Move(120, 3660, 6135, 2400);
}

// ============================================================ opening and the sign-on settings

DirectConnectWindow::LastDownload& DirectConnectWindow::LastDownloadFile() {
  // A function-local static: one record for the whole run, so the name chosen in the Save box
  // outlives each window; reset empties it.
  static LastDownload last;
  return last;
}

void DirectConnectWindow::reset() { LastDownloadFile() = {}; }

// selection_ is set before Show because LoadSignonSettings reads the broker caption through it and
// RetrieveStatement writes the file name label back to it; after the modal return, a window still
// loaded is unloaded.
void DirectConnectWindow::ShowOFXSignon(FileSelectionWindow& selection) {
  auto window = std::make_unique<DirectConnectWindow>();
  window->selection_ = &selection;
  window->Show(kv::vbModal);
  if (window->Loaded()) window->Unload();
}

void DirectConnectWindow::TellPasswordNotRemembered() {
  kv::MsgBox("The password was not remembered: the desktop secret store (keyring) did not keep it." + std::string(CrLf) +
                 "Type it again at the next sign-on.",
             kv::mb::Exclamation);
}

// One secret per institution id and user name: id "101" and user "user1" give the key
// "ofx-signon/101/user1".
std::string DirectConnectWindow::PasswordKey(const std::string& institutionId, const std::string& userName) {
  return "ofx-signon/" + institutionId + "/" + userName;
}

// Looked up by the broker caption, so lblBroker must be set first; LoadSignonSettings sets it
// before its first call.
DirectConnectInstitutions::InstitutionInfo DirectConnectWindow::institution() const {
  return DirectConnectInstitutions::GetInstitutionInfo(lblBroker.Caption());
}

std::string DirectConnectWindow::institutionId() const { return FileSelectionWindow::SelectedInstitutionId(); }

std::string DirectConnectWindow::optionsFile() const { return Session::TransactionOptionsFilePath(); }

// The box text is "Error while <doing> settings for <window caption>", then the error number
// unless the error is a busy lock, then the error's description; the user's answer becomes the
// step's choice.
kv::StepAsk DirectConnectWindow::settingsErrorBox(const char* doing, bool userAsked) {
  return kv::ReadOnlyToldOnce(
      [this, doing](const kv::RuntimeError& e, std::string_view) {
        // Another program's save still under way is told by its text alone: its number tells nothing.
        const std::string number =
            kv::IsLockBusy(e) ? "" : "Error: " + kv::StrForm(static_cast<std::int64_t>(e.number())) + CrLf;
        return kv::StepChoiceFromButton(MessageBoxes::AlertError(std::string("Error while ") + doing +
                                                                 " settings for " + Caption() + CrLf + number +
                                                                 e.description()));
      },
      userAsked);
}

// Writes one key of the options file as a step; false only when that step ends Aborted, any other
// outcome counting as done.
bool DirectConnectWindow::writeSetting(const char* doing, const std::string& section, const std::string& key,
                                       const std::string& value) {
  const std::string file = optionsFile();
  return kv::RunStep("", [&] { IniFiles::PutPrivateIniStringOrRaise(section, key, value, file); },
                     settingsErrorBox(doing, false)) != kv::StepOutcome::Aborted;
}

// Order matters: the settings load sets the broker caption that institution() reads. A denied
// permission also disables Change Sign On, so the data page cannot lead back to the setup page.
// The data page opens at once when user, password and account are all filled.
void DirectConnectWindow::Form_Load() {
  WindowPlacement::RestoreFormPosition(kSection, *this, false, true);
  LoadSignonSettings();
  const bool denied =
      UserProfiles::PermissionDenied(UserProfiles::CurrentUserChangeCol(), Session::ProgramPermissionId());
  cmdOFXComm(ChangePassword).Enabled = institution().passwordChangeAllowed && !denied;
  if (denied) cmdOFXComm(ChangeSignon).Enabled = false;
  ShowSignonPage(SignonComplete(false));
}

void DirectConnectWindow::LoadSignonSettings() {
  // The caption comes from the calling selection window when there is one, else from
  // FileSelectionWindow's own label text.
  lblBroker.Caption = selection_ ? selection_->lblBroker.Caption() : FileSelectionWindow::InstitutionLabelText();
  const auto info = institution();
  // An institution without a host is only told here; the window still opens, and Retrieve or List
  // Account Numbers then close it.
  if (info.ofxHost.empty())
    kv::MsgBox(std::string(kConnectInstitutionWord) + " " + lblBroker.Caption() + " is not allowed for direct OFX access.");
  const std::string file = optionsFile();
  const std::string account = Register::CurrentBankAccountNumber();

  showStoredUserName();
  // Kept so that SaveSignonSettings can tell whether the user-name tick changed since opening.
  userTickAtOpen_ = !storedUser_.empty();

  // No password is kept in the options file: an old value there is emptied.
  if (!ProgramSettings::GetIniString(file, account, "Password").empty()) writeSetting("loading", account, "Password", "");

  std::string whyNot;
  // SecretStoreAvailable fills whyNot; without a store the password tick is disabled, and its tip
  // explains why.
  secretStore_ = kv::backend().SecretStoreAvailable(whyNot);
  chkOFXComm(2).Enabled = secretStore_;
  chkOFXComm(2).ToolTipText =
      secretStore_ ? std::string() : whyNot + " The password cannot be remembered; type it each time.";
  storedPassword_.clear();
  bool remembered = false;
  if (!storedUser_.empty()) {
    // A password remembered by an older version sits Base64-coded in the options file: it moves
    // to the secret store once and leaves the file. A store that refuses it is told; the password
    // serves this sign-on and shows as not remembered.
    const std::string section = Base64::EncodeStr64(storedUser_), id = institutionId();
    // The old password lies under a section named by the Base64 of the user name, keyed by the
    // institution id; the entry is emptied whether or not the store took the password.
    const std::string old = ProgramSettings::GetIniString(file, section, id);
    if (!old.empty()) {
      storedPassword_ = Base64::DecodeStr64(old);
      if (secretStore_ && !storedPassword_.empty()) {
        remembered = kv::backend().StoreSecret(PasswordKey(id, storedUser_), storedPassword_);
        if (!remembered) TellPasswordNotRemembered();
      }
      writeSetting("loading", section, id, "");
    } else if (secretStore_) {
      // A missing or empty secret counts as not remembered.
      storedPassword_ = kv::backend().LookupSecret(PasswordKey(id, storedUser_)).value_or("");
      remembered = !storedPassword_.empty();
    }
  }
  txtOFXComm(PasswordBox).Text = storedPassword_;
  chkOFXComm(2).Value = remembered ? 1 : 0;
  // Kept so that SaveSignonSettings can tell whether the password tick changed since opening.
  passwordTickAtOpen_ = remembered;

  showStoredAccountIds();
  enableDateRange(info.dateRangeAllowed);
  // The texts read are kept in storedDates_ [0] for DateFrom and [1] for DateTo, so Form_Unload
  // writes only a date the user changed; an empty stored date leaves the box as it is.
  for (int index : {DateFrom, DateTo}) {
    const std::string value = ProgramSettings::GetIniString(file, "", index == DateFrom ? "DateFrom" : "DateTo");
    storedDates_[index == DateFrom ? 0 : 1] = value;
    if (!value.empty()) txtOFXComm(index).Text = value;
  }
}

void DirectConnectWindow::enableDateRange(bool enabled) {
  for (int index : {DateFrom, DateTo}) {
    txtOFXComm(index).Enabled = enabled;
    txtOFXComm(index).BackColor = enabled ? kWindowColour : kButtonFace;
    lblOFXComm(index).Enabled = enabled;
  }
}

// The name is stored Base64-coded under the section of the register's current bank account, and
// its tick is on exactly when a name is stored.
void DirectConnectWindow::showStoredUserName() {
  storedUser_ =
      Base64::DecodeStr64(ProgramSettings::GetIniString(optionsFile(), Register::CurrentBankAccountNumber(), "UserName"));
  txtOFXComm(UserBox).Text = storedUser_;
  chkOFXComm(1).Value = storedUser_.empty() ? 0 : 1;
}

// With no ids stored, the box shows the register's own account number. SplitAccountIds fills the
// list from index 1, and the ids are then shown one per line.
void DirectConnectWindow::showStoredAccountIds() {
  const std::string account = Register::CurrentBankAccountNumber();
  storedIds_ = ProgramSettings::GetIniString(optionsFile(), account, "Acctids");
  if (storedIds_.empty()) {
    txtOFXComm(AccountBox).Text = account;
    return;
  }
  std::vector<std::string> list;
  std::int32_t count = 0;
  StatementAccountIds::SplitAccountIds(storedIds_, list, count);
  std::string text;
  for (std::int32_t i = 1; i <= count; ++i) text += (i > 1 ? CrLf : "") + list[static_cast<std::size_t>(i)];
  txtOFXComm(AccountBox).Text = text;
}

// Returns false only when another program's change refused the save; an aborted step returns true,
// so AcceptSignonSetup still goes on.
bool DirectConnectWindow::SaveSignonSettings() {
  const std::string account = Register::CurrentBankAccountNumber(), file = optionsFile();
  const bool userTick = chkOFXComm(1).Value() == 1;
  const std::string user = txtOFXComm(UserBox).Text();
  // What the page changed, and only that, is written: the user name and the account ids.
  std::optional<std::string> newUser, newIds;
  // The name is written unless it and its tick are as they were at opening, or the tick was off
  // both then and now. A name typed with the tick still off writes nothing; unticking a stored
  // name writes "".
  if (!((user == storedUser_ && userTick == userTickAtOpen_) || (!userTickAtOpen_ && !userTick)))
    newUser = userTick ? user : std::string();
  std::vector<std::string> list;
  std::int32_t count = 0;
  StatementAccountIds::SplitAccountIds(txtOFXComm(AccountBox).Text(), list, count);
  std::string joined;
  // Ids are joined with commas only when there are two or more, so a single id is stored as "" and
  // the next opening shows the register's account number in its place.
  if (count >= 2)
    for (std::int32_t i = 1; i <= count; ++i) joined += (i > 1 ? "," : "") + list[static_cast<std::size_t>(i)];
  if (joined != storedIds_) newIds = joined;
  if (newUser || newIds) {
    bool refused = false;
    // Against the file as it is now, from its read to its replacement under the folder's lock: a
    // value another program changed since this window read it, to another than this user's, refuses
    // the whole save; the error box comes with the lock let go.
    const kv::StepOutcome outcome = kv::RunLockedStep(
        file,
        [&] {
          // Cleared at the start of each run of the step, so only that run's merge decides.
          refused = false;
          kv::ProfileKeys keys;
          // The merge compares the value as read at opening, this window's value and the file's
          // value now; Take queues the key with its stored form, Refuse marks the whole save
          // refused, and Keep writes nothing.
          const auto merge = [&](const char* key, const std::string& asRead, const std::string& mine,
                                 const std::string& now, const std::string& stored) {
            switch (SettingsMerge::MergeItem(&asRead, &mine, &now)) {
              case SettingsMerge::Step::Keep: break;
              case SettingsMerge::Step::Take: keys.emplace_back(key, stored); break;
              case SettingsMerge::Step::Refuse: refused = true; break;
            }
          };
          if (newUser)
            merge("UserName", storedUser_, *newUser,
                  Base64::DecodeStr64(ProgramSettings::GetIniString(file, account, "UserName")),
                  Base64::EncodeStr64(*newUser));
          if (newIds) merge("Acctids", storedIds_, *newIds, ProgramSettings::GetIniString(file, account, "Acctids"), *newIds);
          // Nothing is written when refused or when no key was taken; a write returning 0 raises,
          // and the step's error box handles it.
          if (refused || keys.empty()) return;
          if (kv::WritePrivateProfileKeys(account, keys, file) == 0) kv::RaiseProfileWriteError();
        },
        settingsErrorBox("saving", true));
    if (outcome == kv::StepOutcome::Aborted) return true;
    if (refused) {
      // The page shows the sign-on as that program saved it, and this user's is not saved.
      kv::MsgBox(SettingsMerge::ChangedThereMessage);
      showStoredUserName();
      showStoredAccountIds();
      return false;
    }
    // The stored copies change only after a save that was not refused, so the next save compares
    // against what the file now holds.
    if (newUser) storedUser_ = *newUser;
    if (newIds) storedIds_ = *newIds;
  }
  // The tick counts only while a secret store exists.
  const bool passwordTick = secretStore_ && chkOFXComm(2).Value() == 1;
  const std::string password = txtOFXComm(PasswordBox).Text();
  // The same rule as for the user name: unchanged text and tick, or a tick off both at opening and
  // now, touch nothing.
  if (!((password == storedPassword_ && passwordTick == passwordTickAtOpen_) ||
        (!passwordTickAtOpen_ && !passwordTick))) {
    storedPassword_ = passwordTick ? password : std::string();
    // The secret belongs to the stored user name; with none stored, nothing is stored or cleared,
    // though storedPassword_ still changes.
    if (!storedUser_.empty()) {
      const std::string key = PasswordKey(institutionId(), storedUser_);
      if (storedPassword_.empty()) {
        kv::backend().ClearSecret(key);
      } else if (!kv::backend().StoreSecret(key, storedPassword_)) {
        // Nothing is remembered (a keyring without a login collection refuses it): the password
        // serves this sign-on only, and the next OK tries again.
        storedPassword_.clear();
        TellPasswordNotRemembered();
      }
    }
  }
  return true;
}

// ============================================================ pages

void DirectConnectWindow::ShowSignonPage(bool dataPage) {
  // Only one page is visible at a time. The summary copies the boxes, the password shown as one
  // "*" per character, counted by CharCount rather than by bytes.
  fraSignonData.Visible = dataPage;
  fraSignonSetup.Visible = !dataPage;
  Caption = dataPage ? "Signon Data" : "Signon Setup";
  if (dataPage) {
    lblSignon(1).Caption = txtOFXComm(UserBox).Text();
    lblSignon(2).Caption = std::string(kv::CharCount(txtOFXComm(PasswordBox).Text()), '*');
    lblSignon(3).Caption = txtOFXComm(AccountBox).Text();
  }
}

// Only the first empty box of the three is told; it is focused only when shown, since a hidden box
// cannot take focus.
bool DirectConnectWindow::SignonComplete(bool messages) {
  for (int index : {UserBox, PasswordBox, AccountBox}) {
    if (!txtOFXComm(index).Text().empty()) continue;
    if (messages) {
      if (txtOFXComm(index).isShown()) txtOFXComm(index).SetFocus();
      kv::MsgBox(WindowHelpers::CaptionWithoutAccessKey(lblOFXComm(index).Caption()) + " cannot be blank.");
    }
    return false;
  }
  return true;
}

void DirectConnectWindow::AcceptSignonSetup() {
  // The save comes first, so a refused save stops before the blank-box check; the focus then goes
  // to DateFrom when a range is allowed, else to Retrieve.
  if (!SaveSignonSettings()) return;
  if (!SignonComplete(true)) return;
  ShowSignonPage(true);
  kv::Control& next = txtOFXComm(DateFrom).Enabled() ? static_cast<kv::Control&>(txtOFXComm(DateFrom))
                                                     : cmdOFXComm(Retrieve);
  next.SetFocus();
}

// ============================================================ Retrieve and the download file

bool DirectConnectWindow::refusesLineBreaks(const std::vector<int>& boxes) {
  // Stops at the first box holding a line break and tells of it; callers check only the user and
  // password boxes, the account box being multi-line.
  for (int index : boxes) {
    if (!OfxRequests::HasLineBreak(txtOFXComm(index).Text())) continue;
    kv::MsgBox(WindowHelpers::CaptionWithoutAccessKey(lblOFXComm(index).Caption()) + " cannot hold a line break.");
    return true;
  }
  return false;
}

void DirectConnectWindow::RetrieveStatement() {
  const auto info = institution();
  if (info.ofxHost.empty()) {
    kv::MsgBox("No OFX Host name for " + std::string(kConnectInstitutionWord) + " " + lblBroker.Caption());
    Unload();
    return;
  }
  // The setup page is shown first so that SignonComplete(true) can focus the empty box, which it
  // does only for a shown box.
  if (!SignonComplete(false)) {
    ShowSignonPage(false);
    SignonComplete(true);
    return;
  }
  if (refusesLineBreaks({UserBox, PasswordBox})) return;
  const std::string user = txtOFXComm(UserBox).Text(), password = txtOFXComm(PasswordBox).Text();
  std::vector<std::string> ids;
  std::int32_t count = 0;
  StatementAccountIds::SplitAccountIds(txtOFXComm(AccountBox).Text(), ids, count);
  // SplitAccountIds fills the ids from index 1; the resize keeps index 0 and the count ids after
  // it, so ids[1] is the first account.
  ids.resize(static_cast<std::size_t>(count) + 1);
  std::string start, end;
  if (info.dateRangeAllowed) {
    for (int index : {DateFrom, DateTo}) {
      const std::string text = kv::Trim(txtOFXComm(index).Text());
      if (text.empty()) continue;
      if (!kv::IsDate(text)) {
        kv::MsgBox("Invalid " + WindowHelpers::CaptionWithoutAccessKey(lblOFXComm(index).Caption()) + CrLf + text);
        return;
      }
      (index == DateFrom ? start : end) = OfxRequests::FormatOfxDate(kv::CDate(text)) + "180000";
    }
  }
  const std::string request = OfxRequests::BuildStatementRequest(user, password, ids, start, end, info.fid, info.org,
                                                                 info.appId, info.accountClass);
  // An empty request ends Retrieve here with no message of its own.
  if (request.empty()) return;

  const std::string id = institutionId(), first = ids.size() > 1 ? ids[1] : std::string();
  LastDownload& last = LastDownloadFile();
  // The default name is recomputed only when the institution, first account or range differ from
  // the last download, or no name is kept; otherwise the last chosen name is offered again.
  if (last.file.empty() || last.institutionId != id || last.firstAccount != first || last.start != start ||
      last.end != end)
    last = {DefaultDownloadFileName(id, first, start, end), id, first, start, end};
  const std::string file = AskDownloadFileName();
  if (file.empty()) return;

  Refresh();
  // Retrieve stays disabled during the exchange; busy.Enable re-enables it before any message box.
  WindowHelpers::DisabledWhile busy(cmdOFXComm(Retrieve));
  const OfxExchange::ExchangeResult result = OfxExchange::OfxHttpExchange(
      {info.ofxHost, info.port, info.urlPath}, user, password, request,
      [this](const std::string& line) { AppendOutputLine(line); });
  // A download fails on any failing code, not only on the last one, and on an incomplete answer;
  // a failed download leaves no file behind and hands nothing over.
  const bool failed = !result.complete || result.anyCodeFailed || (!result.message.empty() && result.statusCode != "0");
  // A message with status "0" does not by itself fail the download.
  std::string message = result.message;
  if (!message.empty() && message.substr(message.size() - 2) != CrLf) message += CrLf;
  if (!failed) {
    try {
      OfxExchange::WriteStatementFile(file, result.response);
      message += std::string("OFX downloaded to file:") + CrLf + file;
      // The selection window's file label now names the written file.
      if (selection_) selection_->lblFileName(0).Caption = file;
    } catch (const kv::RuntimeError& e) {
      message += e.description() + CrLf + file;
      AppendOutputLine(message);
      busy.Enable();
      kv::MsgBox(MessageBoxes::ShortForBox(message));
      return;
    }
  }
  AppendOutputLine(message);
  busy.Enable();
  // A server's message can be any length: a box shows its start.
  const std::string shown = MessageBoxes::ShortForBox(message);
  // With status 15000 and Change Password enabled, the user may go straight to the password
  // change; the window stays open whatever the answer.
  if (result.statusCode == "15000" && cmdOFXComm(ChangePassword).Enabled()) {
    if (kv::MsgBox(shown + CrLf + CrLf + "Change Password?", kv::mb::YesNoCancel, Caption()) == kv::mb::Yes)
      StartPasswordChange();
    return;
  }
  if (failed) {
    kv::MsgBox(shown);
    return;
  }
  // After a successful download the register switches to the first account id, then the window
  // closes.
  if (first != Register::CurrentBankAccountNumber()) Register::SetBankAccountNumber(first);
  Unload();
}

// Without a statement folder the name stands alone, so the Save box opens where it last was
// rather than at the root of the file system.
std::string DirectConnectWindow::DefaultDownloadFileName(const std::string& id, const std::string& firstAccount,
                                                         const std::string& start, const std::string& end) const {
  // Id "101" with account "12345678" and no range gives "101_5678.ofx"; each date of a range adds
  // "_" and the first eight characters of its request text.
  std::string name = id + "_" + right(firstAccount, 4);
  if (!start.empty()) name += "_" + start.substr(0, 8);
  if (!end.empty()) name += "_" + end.substr(0, 8);
  name += ".ofx";
  const std::string folder = FileSelectionSettings::ReadInstitutionFolder(id);
  return folder.empty() ? name : ProgramFiles::AddPath(folder, name);
}

std::string DirectConnectWindow::AskDownloadFileName() {
  std::string& name = LastDownloadFile().file;
  // The last four characters become ".ofx" ("a_1234.txt" gives "a_1234.ofx"); a name of four
  // characters or fewer stays as it is.
  if (name.size() > 4) name = name.substr(0, name.size() - 4) + ".ofx";
  CMDialogSave.DialogTitle = "Download Statement to OFX File";
  CMDialogSave.Filter = "OFX Files (*.ofx)|*.ofx|All Files (*.*)|*.*";
  CMDialogSave.DefaultExt = "ofx";
  CMDialogSave.FileName = name;
  CMDialogSave.InitDir = PathfromFileName(name);
  CMDialogSave.Flags = kv::cdlflags::ShowHelp;
  CMDialogSave.HelpFile = ProgramFiles::GetHelpFilePath();
  CMDialogSave.HelpContext = 90103;
  // With CancelError, a cancel raises errCancelSelected; the kept name is then emptied, so the
  // next Retrieve computes the default again.
  CMDialogSave.CancelError = true;
  try {
    CMDialogSave.ShowSave();
  } catch (const kv::RuntimeError& e) {
    if (e.number() == kv::errCancelSelected) {
      name.clear();
      return "";
    }
    // A file the dialog refused (one of the program's own) is named, and no file is chosen.
    kv::MsgBox(e.description() + CrLf + "Error:" + kv::StrForm(static_cast<std::int64_t>(e.number())) + CrLf + CrLf +
               "File name:" + CrLf + CMDialogSave.FileName);
    return "";
  }
  name = CMDialogSave.FileName;
  return name;
}

std::string DirectConnectWindow::PathfromFileName(const std::string& path) {
  // The folder part up to and including the last "/" or "\": "dir/a.ofx" gives "dir/", and a bare
  // name gives "".
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// ============================================================ account list and password change

void DirectConnectWindow::ListAccountNumbers() {
  const auto info = institution();
  if (info.ofxHost.empty()) {
    kv::MsgBox("No OFX Host name for " + std::string(kConnectInstitutionWord) + " " + lblBroker.Caption());
    Unload();
    return;
  }
  // Listing needs only the user name and password; the account box may be empty.
  for (int index : {UserBox, PasswordBox}) {
    if (!txtOFXComm(index).Text().empty()) continue;
    txtOFXComm(index).SetFocus();
    kv::MsgBox(WindowHelpers::CaptionWithoutAccessKey(lblOFXComm(index).Caption()) + " cannot be blank");
    return;
  }
  if (refusesLineBreaks({UserBox, PasswordBox})) return;
  const std::string user = txtOFXComm(UserBox).Text(), password = txtOFXComm(PasswordBox).Text();
  const std::string request = OfxRequests::BuildAccountInfoRequest(user, password, info.fid, info.org, info.appId);
  WindowHelpers::DisabledWhile busy(cmdOFXComm(ListAccounts));
  const OfxExchange::ExchangeResult result = OfxExchange::OfxHttpExchange(
      {info.ofxHost, info.port, info.urlPath}, user, password, request,
      [this](const std::string& line) { AppendOutputLine(line); });
  busy.Enable();
  // The answer is appended to the request log; a failure to write the log is ignored.
  if (!result.response.empty()) {
    try {
      OfxExchange::AppendTextFile(OfxExchange::RequestLogPath(), result.response);
    } catch (const kv::RuntimeError&) {
    }
  }
  // Unlike Retrieve, this check looks at errorNumber rather than at anyCodeFailed.
  if (!result.complete || result.errorNumber != 0 || (result.statusCode != "0" && !result.message.empty())) {
    kv::MsgBox(MessageBoxes::ShortForBox(result.message), kv::mb::OKOnly, Caption());
    return;
  }
  // Entry 0 is the pick list's title; the parser appends the ids after it, so count excludes the
  // title.
  std::vector<std::string> ids{"Select Account Number"};
  OfxResponses::ParseAccountInfoResponse(result.response, ids);
  const long count = static_cast<long>(ids.size()) - 1;
  if (count < 1) {
    kv::MsgBox("No account numbers returned from request.");
    return;
  }
  // An identity order from 1 to count; the row picked indexes it, and the chosen id replaces the
  // whole account box.
  std::vector<long> order(static_cast<std::size_t>(count) + 1, 0);
  for (long r = 1; r <= count; ++r) order[static_cast<std::size_t>(r)] = r;
  int width = 30, top = 5, left = 40, bottom = 0;
  const int row = PickList::ShowListBox(ids, order, count, 1, width, top, left, bottom);
  if (row >= 1) txtOFXComm(AccountBox).Text = ids[static_cast<std::size_t>(order[static_cast<std::size_t>(row)])];
}

void DirectConnectWindow::StartPasswordChange() {
  if (txtOFXComm(UserBox).Text().empty()) {
    kv::MsgBox("Must enter User Name before changing password.");
    if (txtOFXComm(UserBox).isShown()) txtOFXComm(UserBox).SetFocus();
    return;
  }
  if (lblBroker.Caption().empty()) {
    kv::MsgBox("Must select broker before changing password.");
    return;
  }
  PasswordChangeDialog dialog;
  dialog.lblUserName(1).Caption = txtOFXComm(UserBox).Text();
  dialog.lblBrokerid(1).Caption = lblBroker.Caption();
  dialog.SetOutput([this](const std::string& line) { AppendOutputLine(line); });
  dialog.Show(kv::vbModal);
  if (dialog.Loaded()) dialog.Unload();
  // After a change, the old password is cleared, and the setup page is shown so the new one can be
  // typed there.
  if (OfxExchange::GetPasswordChanged()) {
    txtOFXComm(PasswordBox).Text = "";
    // The box lies on the setup page: the user types the new password there.
    ShowSignonPage(false);
    txtOFXComm(PasswordBox).SetFocus();
  }
}

void DirectConnectWindow::DeveloperTestFill() {
  constexpr const char* section = "OFX Test Fill";
  const std::string broker = ProgramSettings::GetHVWinIni(section, "Broker");
  // Fills the boxes only when that section's Broker equals the current broker caption.
  if (broker.empty() || broker != lblBroker.Caption()) return;
  txtOFXComm(UserBox).Text = ProgramSettings::GetHVWinIni(section, "UserName");
  txtOFXComm(PasswordBox).Text = ProgramSettings::GetHVWinIni(section, "Password");
  txtOFXComm(AccountBox).Text = ProgramSettings::GetHVWinIni(section, "AccountNumber");
}

// ============================================================ output box

// The box holds as much as the system's multi-line box did; beyond that its oldest text goes,
// so that a server's answer of any length neither grows it nor stalls its drawing.
void DirectConnectWindow::AppendOutputLine(const std::string& text) {
  std::string all = txtOutput.Text();
  if (!all.empty()) all += CrLf;
  all += text;
  if (all.size() > kOutputCapacity) {
    std::size_t cut = all.size() - kOutputCapacity;
    while (cut < all.size() && (static_cast<unsigned char>(all[cut]) & 0xC0) == 0x80) ++cut;  // whole characters
    all.erase(0, cut);
  }
  txtOutput.Text = all;
  // The caret goes to the end, counted in characters, so the newest line is in view.
  txtOutput.SelStart(static_cast<int>(kv::CharCount(all)));
  txtOutput.Refresh();
}

// ============================================================ window events

void DirectConnectWindow::buttonClicked(int index) {
  // Cancel and Close both unload, and both Help buttons open the help page named by the caption,
  // which differs between the two pages.
  switch (index) {
    case OK: AcceptSignonSetup(); break;
    case Cancel:
    case Close: Unload(); break;
    case SetupHelp:
    case DataHelp: HelpPages::ShowHelp(Caption()); break;
    case ChangePassword: StartPasswordChange(); break;
    case ListAccounts: ListAccountNumbers(); break;
    case ChangeSignon: ShowSignonPage(false); break;
    case Retrieve: RetrieveStatement(); break;
    default: kv::MsgBox("undefined cmd button");
  }
}

void DirectConnectWindow::boxKeyDown(int index, int& keyCode, int shift) {
  // Only the Up and Down keys move focus; keyCode is left unchanged for every key.
  const bool down = keyCode == kv::key::Down, up = keyCode == kv::key::Up;
  if (!down && !up) return;
  // Skips a target that is hidden or disabled, so the focus then stays where it is.
  auto focus = [](kv::Control& c) {
    if (c.isShown() && c.isEnabledInChain()) c.SetFocus();
  };
  switch (index) {
    // Up from the first box goes to the page's own action, as in the password-change window.
    case UserBox: focus(down ? static_cast<kv::Control&>(chkOFXComm(1)) : cmdOFXComm(OK)); break;
    case PasswordBox: focus(down ? chkOFXComm(2) : chkOFXComm(1)); break;
    case DateFrom:
      if (down) {
        focus(txtOFXComm(DateTo));
        // Alt with Down also opens the calendar for the box being left.
        if (shift & kv::shiftmask::Alt) Calendar::CalendarForTextBox(txtOFXComm(DateFrom));
      } else {
        // Change Sign On is disabled when permission is denied, and Up then goes to Help.
        focus(cmdOFXComm(ChangeSignon).Enabled() ? cmdOFXComm(ChangeSignon) : cmdOFXComm(DataHelp));
      }
      break;
    case DateTo:
      if (down) {
        focus(cmdOFXComm(Retrieve));
        if (shift & kv::shiftmask::Alt) Calendar::CalendarForTextBox(txtOFXComm(DateTo));
      } else {
        focus(txtOFXComm(DateFrom));
      }
      break;
    default: return;
  }
}

void DirectConnectWindow::focusFirstEmpty() {
  // The first empty box takes focus only when shown, and focus ends there either way; with all
  // three filled, Retrieve takes focus when it is shown.
  for (int index : {UserBox, PasswordBox, AccountBox}) {
    if (!txtOFXComm(index).Text().empty()) continue;
    if (txtOFXComm(index).isShown()) txtOFXComm(index).SetFocus();
    return;
  }
  if (cmdOFXComm(Retrieve).isShown()) cmdOFXComm(Retrieve).SetFocus();
}

void DirectConnectWindow::Form_Activate() {
  // Runs only at the first activation after a load; Form_Unload sets the flag again for the next
  // load.
  if (!firstActivation_) return;
  firstActivation_ = false;
  focusFirstEmpty();
}

void DirectConnectWindow::Form_Resize() {
  // Nothing is laid out for WindowState 1. Otherwise the output box spans the width with its left
  // margin on both sides and reaches the bottom with that same margin; a height of zero or less is
  // left unchanged.
  if (WindowState() == 1) return;
  txtOutput.Width = std::max(0, ScaleWidth() - 2 * txtOutput.Left());
  const int height = ScaleHeight() - txtOutput.Top() - txtOutput.Left();
  if (height > 0) txtOutput.Height = height;
}

void DirectConnectWindow::Form_Unload(int&) {
  WindowPlacement::SaveFormPosition(kSection, *this);
  // A date left as the window read it is not written back over another program's since.
  for (int index : {DateFrom, DateTo})
    if (txtOFXComm(index).Text() != storedDates_[index == DateFrom ? 0 : 1] &&
        !writeSetting("saving", "", index == DateFrom ? "DateFrom" : "DateTo", txtOFXComm(index).Text()))
      break;
  firstActivation_ = true;
}

void DirectConnectWindow::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode != kv::key::F1) return;
  // Reaches here from any control because of KeyPreview; zeroing the key keeps it from that
  // control, and help opens for the current page's caption.
  KeyCode = 0;
  HelpPages::ShowHelp(Caption());
}

void DirectConnectWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }
