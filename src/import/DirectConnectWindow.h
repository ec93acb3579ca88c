// The OFX direct-connect window: the user downloads a statement straight from the institution's
// OFX server instead of choosing a file. It keeps the sign-on (user name, account ids; the
// password only in the desktop's secret store) for the download's bank account, downloads the
// statement of the account ids and an optional date range into an .ofx file chosen in a Save
// box and puts that file's path into the file-selection window, asks the server for the user's
// account numbers, and starts the password change (also on its own when the server answers
// 15000).
//
// Life: the file-selection window shows a fresh window modally (ShowOFXSignon).
//   loading   - the sign-on settings, the permissions, the page: Signon Data when user name,
//               password and account are all filled, Signon Setup otherwise
//   setup     - OK saves the sign-on and goes to Signon Data (a save that met another program's
//               change of the same value stays here); Change Sign On comes back here
//   data      - Retrieve downloads; a download that did not fail closes the window
//   closed    - Cancel, Close, the close box, a missing OFX host or a download; the position
//               and the date boxes are saved
// The last download file outlives the window, for the whole run.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/CommonDialog.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/runtime/StepRunner.h"
#include "register/DirectConnectInstitutions.h"

class FileSelectionWindow;

class DirectConnectWindow : public kv::Form {
 public:
  DirectConnectWindow();

  // Shows a fresh window for the institution the file-selection window shows; a download puts
  // the file's path into that window's lblFileName(0).
  static void ShowOFXSignon(FileSelectionWindow& selection);

  kv::Label lblBroker{*this, "lblBroker"};
  kv::Frame fraSignonData{*this, "fraSignonData"};
  kv::Frame fraSignon{*this, "fraSignon"};
  kv::ControlArray<kv::Label> lblSignon{*this, "lblSignon"};
  kv::Frame fraSignonSetup{*this, "fraSignonSetup"};
  kv::Frame fraUser{*this, "fraUser"};
  kv::ControlArray<kv::Label> lblOFXComm{*this, "lblOFXComm"};
  kv::ControlArray<kv::TextBox> txtOFXComm{*this, "txtOFXComm"};
  kv::ControlArray<kv::CheckBox> chkOFXComm{*this, "chkOFXComm"};
  kv::ControlArray<kv::CommandButton> cmdOFXComm{*this, "cmdOFXComm"};
  kv::TextBox txtOutput{*this, "txtOutput"};
  kv::CommonDialog CMDialogSave;

  void LoadSignonSettings();
  // Writes what the setup page changed of the user name and the account ids (each only when the
  // page changed it), against the options file as it is now, under the lock of its folder, then
  // the remembered password. A value the page changed that another program changed too since the
  // window read it, to another value, refuses the whole save with
  // SettingsMerge::ChangedThereMessage: nothing is written, the page shows the file's user name and
  // account ids, and the result is false. Errors show the window's error box (Abort ends the save).
  bool SaveSignonSettings();
  // true: the Signon Data page; false: Signon Setup.
  void ShowSignonPage(bool dataPage);
  void AcceptSignonSetup();
  // The first empty box of user name, password and account; with messages it is focused and
  // reported (" cannot be blank." after its caption).
  bool SignonComplete(bool messages);
  void RetrieveStatement();
  void ListAccountNumbers();
  void StartPasswordChange();
  void AppendOutputLine(const std::string& text);
  std::string DefaultDownloadFileName(const std::string& id, const std::string& firstAccount,
                                      const std::string& start, const std::string& end) const;
  // The file chosen in the Save box; "" when cancelled or refused.
  std::string AskDownloadFileName();
  // Ctrl + right mouse button on the sign-on frame: the developer's test sign-on from settings.
  void DeveloperTestFill();

  // The folder part of a path, up to and including its last "/" (or "\"); "" without one.
  static std::string PathfromFileName(const std::string& path);
  // The secret store's key of a remembered password.
  static std::string PasswordKey(const std::string& institutionId, const std::string& userName);
  // The box saying that the secret store refused the password to remember.
  static void TellPasswordNotRemembered();
  // The last download file and what it was made for (for tests).
  struct LastDownload {
    std::string file, institutionId, firstAccount, start, end;
  };
  static LastDownload& LastDownloadFile();
  static void reset();

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void buildControls();
  void buttonClicked(int index);
  void boxKeyDown(int index, int& keyCode, int shift);
  void focusFirstEmpty();
  void enableDateRange(bool enabled);
  // Reports the first caption's box holding a line break; true when one does.
  bool refusesLineBreaks(const std::vector<int>& boxes);
  DirectConnectInstitutions::InstitutionInfo institution() const;
  std::string institutionId() const;
  std::string optionsFile() const;
  // The user name and the account ids as the options file holds them, into the boxes and the
  // values a save compares with (the account box keeps the account number when no ids are kept).
  void showStoredUserName();
  void showStoredAccountIds();
  // The window's error box for the loading ("loading") or the saving ("saving") of the settings.
  // An options file marked read-only is told once a run, and again only by a save the user asked
  // for (userAsked: the setup page's OK).
  kv::StepAsk settingsErrorBox(const char* doing, bool userAsked);
  // Writes one sign-on setting of the options file as a step of the loading ("loading") or the
  // saving ("saving") of the settings, under the window's error box: Retry writes again, Ignore
  // goes on, Abort (false) ends the loading or saving. A write holds the lock of the file's folder
  // (another program's save is waited for) and is told when it did not reach the file; an options
  // file marked read-only whose refusal was told before goes on without a word.
  bool writeSetting(const char* doing, const std::string& section, const std::string& key, const std::string& value);

  FileSelectionWindow* selection_ = nullptr;
  std::string storedUser_, storedPassword_;
  bool userTickAtOpen_ = false, passwordTickAtOpen_ = false;
  // The account ids and the two dates as the options file held them when the window read it.
  std::string storedIds_, storedDates_[2];
  bool secretStore_ = false;
  bool firstActivation_ = true;
};
