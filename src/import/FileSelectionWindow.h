// The file-selection window: where the user names the statement to load, the institution (a
// bank or card issuer), the statement date with an optional To Date for a run of daily files, and
// the statement file itself, found by date or picked in the Open dialog. It returns nothing
// directly: when it hands a file over it writes the file, the institution id and the dates into
// the download context and closes itself; closing it any other way leaves the context's file name
// empty. Also its settings (HVWIN.INI through FileSelectionSettings, the account's dates in the options file),
// menus, toolbar and status bar.
//
// Life: the load driver shows a fresh window modally each time (ShowSelection), so every showing
// runs the load step afresh:
//   loading  - captions, the institution of the account (or the pick list at once), its folder,
//              the account's dates, the window's settings and toolbar
//   choosing - the user changes the institution, the dates, browses; Load hands the file over
//   closed   - after a hand-over, File > Close or the close box; unloading saves the settings and
//              the account's dates
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/CommonControls.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"

class FileSelectionWindow : public kv::Form {
 public:
  FileSelectionWindow();
  ~FileSelectionWindow() override;

  // Shows a fresh window modally and unloads it once it has closed.
  static void ShowSelection();
  // The window while it is loaded; nullptr otherwise.
  static FileSelectionWindow* loaded();
  // The About window of Help > About, which lives above this window's layer (the program sets it).
  static void SetAboutBox(std::function<void()> show);
  // The display name of the chosen institution ("" when no window is loaded).
  static std::string InstitutionLabelText();
  // The institution id of the name the window shows; "" when it shows none.
  static std::string SelectedInstitutionId();

  kv::Toolbar tbrToolbar{*this, "tbrToolbar"};
  kv::ImageList imlToolbarSmall{*this, "imlToolbarSmall"};
  kv::ImageList imlToolbarLarge{*this, "imlToolbarLarge"};
  kv::Frame fraBrokerBank{*this, "fraBrokerBank"};
  kv::Label lblBroker{*this, "lblBroker"};
  kv::Frame fraDate{*this, "fraDate"};
  kv::Label lblBrokerageActNum{*this, "lblBrokerageActNum"};
  kv::ControlArray<kv::CommandButton> cmdKVPrices{*this, "cmdKVPrices"};
  kv::ControlArray<kv::Label> lblKVPrices{*this, "lblKVPrices"};
  kv::ControlArray<kv::TextBox> txtKVPrices{*this, "txtKVPrices"};
  kv::ControlArray<kv::ScrollBar> vsbDate{*this, "vsbDate"};
  kv::Image imgKVPrices{*this, "imgKVPrices"};
  kv::Frame fraFile{*this, "fraFile"};
  kv::ControlArray<kv::Label> lblFileName{*this, "lblFileName"};
  kv::StatusBar sbrStatusBar{*this, "sbrStatusBar"};
  kv::CommonDialog CMDialogOpen;

  kv::Menu mnuFile{*this, "mnuFile"};
  kv::Menu mnuFileLoad{*this, "mnuFileLoad", -1, &mnuFile};
  kv::Menu mnuFileOpen{*this, "mnuFileOpen", -1, &mnuFile};
  kv::Menu mnuMultiSelect{*this, "mnuMultiSelect", -1, &mnuFile};
  kv::Menu mnuFileOpenUnposted{*this, "mnuFileOpenUnposted", -1, &mnuFile};
  kv::Menu mnuFileSignon{*this, "mnuFileSignon", -1, &mnuFile};
  kv::Menu mnuFileline1{*this, "mnuFileline1", -1, &mnuFile};
  kv::Menu mnuFileClose{*this, "mnuFileClose", -1, &mnuFile};
  kv::Menu mnuView{*this, "mnuView"};
  kv::Menu mnuViewCalendar{*this, "mnuViewCalendar", -1, &mnuView};
  kv::Menu mnuViewNotepad{*this, "mnuViewNotepad", -1, &mnuView};
  kv::Menu mnuViewline1{*this, "mnuViewline1", -1, &mnuView};
  kv::Menu mnuViewOptionsFile{*this, "mnuViewOptionsFile", -1, &mnuView};
  kv::Menu mnuViewBrokerFile{*this, "mnuViewBrokerFile", -1, &mnuView};
  kv::Menu mnuViewPriceFile{*this, "mnuViewPriceFile", -1, &mnuView};
  kv::Menu mnuTools{*this, "mnuTools"};
  kv::Menu mnuKVTrnOptions{*this, "mnuKVTrnOptions", -1, &mnuTools};
  kv::Menu mnuoptions{*this, "mnuoptions"};
  kv::Menu mnuShowToolBar{*this, "mnuShowToolBar", -1, &mnuoptions};
  kv::Menu mnuShowToolBarText{*this, "mnuShowToolBarText", -1, &mnuoptions};
  kv::Menu mnuToolBarIconSize{*this, "mnuToolBarIconSize", -1, &mnuoptions};
  kv::ControlArray<kv::Menu> mnuToolBarIcons{*this, "mnuToolBarIcons"};
  kv::Menu mnuToolBarCustomize{*this, "mnuToolBarCustomize", -1, &mnuoptions};
  kv::Menu mnuToolBarReset{*this, "mnuToolBarReset", -1, &mnuoptions};
  kv::Menu mnuoptionsline1{*this, "mnuoptionsline1", -1, &mnuoptions};
  kv::Menu mnuShowStatusBar{*this, "mnuShowStatusBar", -1, &mnuoptions};
  kv::Menu mnuSoftwareUpdateReminder{*this, "mnuSoftwareUpdateReminder", -1, &mnuoptions};
  kv::Menu mnuHelpTitle{*this, "mnuHelpTitle"};
  kv::ControlArray<kv::Menu> mnuHelp{*this, "mnuHelp"};
  kv::Menu mnuHelpHVIontheWeb{*this, "mnuHelpHVIontheWeb", -1, &mnuHelpTitle};
  kv::Menu mnuHelpUpdateSoftware{*this, "mnuHelpUpdateSoftware", -1, &mnuHelpTitle};
  kv::Menu mnuHelpSendEmail{*this, "mnuHelpSendEmail", -1, &mnuHelpTitle};
  kv::Menu mnuHelpAbout{*this, "mnuHelpAbout", -1, &mnuHelpTitle};

  // ---- commands ----
  void ButtonCommand(int index);
  void LoadCommand();
  void OpenCommand();
  void OpenUnpostedCommand();
  void SignonCommand();
  void ChooseInstitution();
  void InstitutionChanged();
  void OpenInstitutionWebSite();
  void ViewStatementFile();
  // Help > Software Update: this window closes first, then the register window's update check.
  void SoftwareUpdateCommand();
  void SetSelectionStatusText(const std::string& text);
  void ShowAccountNumberLabel();

  // ---- files and dates ----
  // The prefix of the institution's statement file names ("wm" for WaMu); "" for institutions
  // whose files are only picked; an unknown id is reported and gets "fx".
  static std::string InstitutionFilePrefix(const std::string& id);
  // ".qif" for the QIF institutions, ".ofx" for every other (and for none).
  static std::string InstitutionFileExtension(const std::string& id);
  // The date a picked file's name tells ("Jan 31 25"): the name forms _20yymmdd, mm-dd-yy,
  // TRyymmdd and mmddyy before a four-character extension; "*" when those characters make no
  // date; "" for a path shorter than five characters.
  static std::string DateFromFileName(const std::string& path);
  // The File (row 0) or Thru (row 1) label: the institution folder and the file of the date.
  void RefreshFileLabel(int row, const std::string& mmddyy);
  // prefix + mmddyy + ext; "" unless mmddyy has six characters and ext and prefix are not empty.
  std::string FileNameFromDate(const std::string& mmddyy, const std::string& ext) const;
  // Asks for a statement file, proposing the file of the statement date; a pick fills the label
  // and the date box of the active date row. False when cancelled.
  bool OpenFileForDate(long helpContext);
  bool BrowseForStatementFile(const std::string& proposedPath, const std::string& ext, long helpContext);
  // The Open dialog's filter for the institution and extension.
  std::string StatementFileFilter(const std::string& ext) const;
  // Hands the File label's file over unless no institution is chosen (then the pick list).
  void LoadChosenFile();
  // True when the file was handed over; a missing file offers to browse.
  bool HandOverStatementFile(const std::string& id, const std::string& date, const std::string& file);

  // ---- settings, toolbar and permissions ----
  void LoadWindowSettings();
  void SaveWindowSettings();
  void SetupWindowToolbar();
  void LoadToolbarPreference(const std::string& file);
  void SaveToolbarPreference(const std::string& file);
  void ResetWindowToolbar();
  void RebuildWindowToolbar(const std::string& list);
  void SetIconSizeMenu(int size);
  void ApplyWindowToolbarText();
  void CustomizeWindowToolbar();
  void ApplyWindowPermissions();
  void ApplyTestModeViewMenus();
  void ToolbarCommand(const std::string& key);

  const std::string& InstitutionExt() const { return institutionExt_; }
  const std::string& InstitutionFolder() const { return institutionFolder_; }
  int ActiveDateRow() const { return activeDateRow_; }
  const std::vector<std::string>& CurrentToolbarList() const { return currentList_; }

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void buildControls();
  void buildMenus();
  void wireDateRow(int row);
  void dateGotFocus(int row);
  void dateLostFocus(int row);
  void dateKeyDown(int row, int& keyCode, int shift);
  void dateChanged(int row);
  void spinChanged(int row);
  void toggleStatusBar();
  void toggleToolbar();
  void toggleToolbarText();
  void chooseIconSize(int size);
  void layoutAgain();
  std::string institutionId() const;

  std::string fileKindWord_ = "Transaction";
  std::string institutionExt_ = ".ofx";
  std::string institutionFolder_;
  int activeDateRow_ = 0;
  std::string textAtFocus_;
  int lastSpinValue_[2] = {-5, -5};
  std::vector<std::string> institutionNames_;
  std::vector<long> institutionOrder_;
  std::vector<std::string> allKeys_, tooltips_, defaultList_, currentList_;
};
