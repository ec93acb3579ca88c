// Map: construction (controls, menus) - showing and the institution - file names and dates -
// browsing and the hand-over - date boxes - settings, toolbar and permissions - window events.
#include "import/frmKVPrices.h"

#include <algorithm>
#include <memory>

#include "app/FilexistBas.h"
#include "app/FocusBas.h"
#include "app/FormBas.h"
#include "app/KorvaneBas.h"
#include "app/ModHV.h"
#include "app/Personality.h"
#include "app/WinHelp.h"
#include "app/WinIniHVbas.h"
#include "app/WinSub2Bas.h"
#include "app/WinSubBas.h"
#include "import/BankIdBas.h"
#include "import/KVIniBas.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/KVTrnOptBas.h"
#include "ui/CustomizeToolbarbas.h"
#include "ui/ListBoxBas.h"
#include "ui/MDYMonDYbas.h"
#include "ui/MHCALEND.h"
#include "ui/SortStrBas.h"
#include "ui/StatusBarBas.h"
#include "ui/ToolBar2Bas.h"
#include "ui/ValidateBas.h"
#include "users/UserProfileBas.h"

namespace {

// Line break used in every message box text this window builds.
constexpr const char* CrLf = "\r\n";
// The word for the institution in captions, questions and the list box title ("Select Bank",
// "&Change Bank...").
constexpr const char* kInstitutionWord = "Bank";
constexpr const char* kAccountCaption = "Bank Account Number";
// Smallest width and height Form_Resize lets the window keep; a smaller size is grown back to it
// before any layout.
constexpr int kMinSize = 5000;

// Indexes of the cmdKVPrices control array: ButtonCommand switches on them and the window enables,
// captions and focuses buttons by them, so a value changed here must match the commands table in
// buildControls.
enum Button { Yesterday = 1, Browse = 2, Signon = 3, LoadFile = 4, ChangeInstitution = 5, WebSite = 6 };

// Nine image keys, added in this order as images 1 to 9 of both toolbar image lists; buildControls
// loops over exactly nine.
constexpr const char* kPictures[] = {"open", "load", "calendar", "help", "close", "viewfile", "web", "update", "email"};

// The one window on show, for the static accessors (loaded, InstitutionLabelText). Form_Load sets
// it; Form_Unload and the destructor clear it only while it still points at that window.
frmKVPrices*& current() {
  static frmKVPrices* window = nullptr;
  return window;
}

// The direct-connect window SetSelectionStatusText's callers register with SetDirectConnectWindow;
// SignonCommand calls it only when it is set, so an empty function means Signon reports the
// institution as not allowed.
std::function<void(frmKVPrices&)>& directConnect() {
  static std::function<void(frmKVPrices&)> show;
  return show;
}

// The prefix of each institution's statement file names; the ids listed empty have none, so
// their files are picked in the Open dialog.
}  // namespace

std::string frmKVPrices::InstitutionFilePrefix(const std::string& id) {
  struct Prefix {
    const char *id, *prefix;
  };
  // Looked up by exact, case-sensitive id; an id listed with "" yields no automatic file name in
  // FileNameFromDate, so the user has to browse for it.
  static constexpr Prefix kPrefixes[] = {
      {"AE", "ae"}, {"Bankone", "bo"}, {"BofA", "ba"}, {"CitiBank", "cb"}, {"Discovercard", "dc"},
      {"ING", "ing"}, {"OFX", "fx"}, {"PAYTRUST", "pt"}, {"QIF", "qf"}, {"VISA", "vs"}, {"WaMu", "wm"},
      {"MC", "mc"}, {"Chase", ""}, {"CapitalOne", ""}, {"Comerica", ""}, {"UnionBankofCalifornia", ""},
      {"Wachovia", ""}, {"WellsFargo", ""}, {"BankofNY", ""}, {"BankMidwest", ""}, {"HarrisBank", ""},
      {"MIBank", ""}, {"SummitBank", ""}, {"SunTrust", ""}};
  for (const Prefix& p : kPrefixes)
    if (id == p.id) return p.prefix;
  // An id missing from the table is reported in a box on every call and then treated as OFX, so
  // callers always get a non-empty prefix for it.
  kv::MsgBox("Invalid Bank id:" + std::string(CrLf) + id + CrLf + "Assume OFX prefix.", kv::mb::OKOnly);
  return "fx";
}

std::string frmKVPrices::InstitutionFileExtension(const std::string& id) {
  // Only the two QIF-style ids give ".qif"; every other id, known or not, gives ".ofx".
  return id == "QIF" || id == "PAYTRUST" ? ".qif" : ".ofx";
}

namespace {

bool isQifId(const std::string& id) { return id == "QIF" || id == "PAYTRUST"; }

// A caption without its access key and trailing dots ("Bank &Web site..." gives "Bank Web site").
std::string plainCaption(const std::string& caption) {
  std::string text;
  for (char c : caption)
    if (c != '&') text += c;
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// Today's serial less one day, in the date box's format, e.g. "Jan 04 24" on Jan 05 24.
std::string YesterdayText() { return kv::Format(kv::DateValue{kv::Today().serial - 1}, "Mmm dd yy"); }

// A date of month, day and year as the date box shows it, or "" when they make no date.
std::string monDy(int month, int day, int year) {
  // The range check comes first so an impossible day (Feb 30) gives "" instead of the date the day
  // would roll over into.
  if (month < 1 || month > 12 || day < 1 || day > kv::DaysInMonthOf(year, month)) return "";
  return kv::Format(kv::DateSerial(year, month, day), "Mmm dd yy");
}

bool allDigits(std::string_view text) {
  // False for an empty text, so a missing part of a name never passes as a number.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The date is read from the name without its four-character extension. "ae_20240105.ofx": base
// "ae_20240105" has "_20" nine from its end, "20240105" gives month 1, day 5, year 2024 and "Jan
// 05 24". Failing that, the last eight characters when they form a dashed date, else the last six
// digits: "fx010524.ofx" reads month-day-year, and a path whose two characters twelve from the end
// are "TR" in any case reads year-month-day ("tr240105.ofx"). Returns "" when no date part can be
// cut out, "*" when one is cut but is no date.
std::string frmKVPrices::DateFromFileName(const std::string& path) {
  // Shorter than an extension plus one character: nothing to read.
  if (path.size() < 5) return "";
  const std::string base = path.substr(0, path.size() - 4);
  std::string result;
  if (base.size() > 9 && base.compare(base.size() - 9, 3, "_20") == 0) {
    const std::string d = base.substr(base.size() - 9 + 1);  // 20yymmdd
    if (allDigits(d)) {
      result = monDy(std::stoi(d.substr(4, 2)), std::stoi(d.substr(6, 2)), std::stoi(d.substr(0, 4)));
      // A "_20" part that is no real day (month 13) falls through to the six-digit reading of the
      // same name's end.
      if (!result.empty()) return result;
    }
  }
  // Under six characters the whole base is taken, whose size then matches neither branch below and
  // returns "".
  std::string digits = base.size() >= 8 && MDYMonDYbas::IsDashedDate(base.substr(base.size() - 8))
                           ? base.substr(base.size() - 8)
                           : base.substr(base.size() >= 6 ? base.size() - 6 : 0);
  if (digits.size() == 6) {
    // The check is on the whole path, so "TR" must stand right before six digits and a
    // four-character extension.
    const bool yearFirst = path.size() >= 12 && kv::UCase(path.substr(path.size() - 12, 2)) == "TR";
    if (allDigits(digits)) {
      const int a = std::stoi(digits.substr(0, 2)), b = std::stoi(digits.substr(2, 2)),
                c = std::stoi(digits.substr(4, 2));
      result = yearFirst ? monDy(b, c, kv::WindowTwoDigitYear(a)) : monDy(a, b, kv::WindowTwoDigitYear(c));
    }
  } else if (digits.size() == 8) {
    result = MDYMonDYbas::MDYToMonDY(digits);
    if (!kv::IsDate(kv::Trim(result))) result.clear();
  } else {
    return "";
  }
  // "*" tells the date box a name was read but held no valid date, which differs from "" for a
  // name with no date part.
  return result.empty() ? "*" : result;
}

// ============================================================ construction

frmKVPrices::frmKVPrices() : Form("frmKVPrices") {
  Caption = "Select Galdrin File";
  BorderStyle = 2;
  MaxButton = false;
  MinButton = false;
  Width = 6480;
  Height = 7335;
  KeyPreview = true;
  // Controls are built before menus; the window's layout numbers here are the design sizes
  // Form_Resize later adjusts.
  buildControls();
  buildMenus();
}

frmKVPrices::~frmKVPrices() {
  if (current() == this) current() = nullptr;
}

void frmKVPrices::buildControls() {
  tbrToolbar.Move(0, 0, 6480, 630);
  for (int i = 0; i < 9; ++i) {
    // Image index i + 1 matches the 1-based keys ToolBar2Bas loads from allKeys_ in
    // SetupWindowToolbar.
    imlToolbarSmall.ListImages.Add(i + 1, {}, kPictures[i]);
    imlToolbarLarge.ListImages.Add(i + 1, {}, kPictures[i]);
  }
  // Button keys go to ToolbarCommand, which dispatches on the key strings defined in
  // SetupWindowToolbar.
  tbrToolbar.ButtonClick = [this](kv::Button& b) { ToolbarCommand(b.Key()); };
  // A double click opens customizing, which CustomizeWindowToolbar refuses while its menu item is
  // disabled by permissions.
  tbrToolbar.DblClick = [this] { CustomizeWindowToolbar(); };
  tbrToolbar.MouseUp = [this](int button, int, float, float) {
    if (button == kv::mousebutton::Right) PopupMenu(mnuoptions);
  };

  fraBrokerBank.Caption = "&Investment Firm";
  fraBrokerBank.Move(120, 720, 6135, 975);
  lblBroker.Container = &fraBrokerBank;
  lblBroker.FontBold = true;
  lblBroker.Move(240, 420, 3015, 375);

  struct Command {
    int index;
    const char *caption, *tip;
    kv::Control* container;
    int left, top, width;
  };
  // Each row becomes element `index` of cmdKVPrices, placed inside its frame; all buttons share
  // the height 375.
  const Command commands[] = {
      {WebSite, "Firm &Web site...", "Connect to firm's web site", &fraBrokerBank, 3360, 180, 2535},
      {ChangeInstitution, "&Change Firm...", "Change firm selected", &fraBrokerBank, 3360, 540, 2535},
      {Signon, "&Signon...", "Download file directly from internet", &fraDate, 240, 660, 1815},
      {Browse, "B&rowse...", "Browse to select file", &fraDate, 2160, 660, 1815},
      {LoadFile, "&Load", "Open file(s) with name based on date(s)", &fraDate, 3720, 1260, 1095},
      {Yesterday, "&Yesterday", "Set date as yesterday", &fraDate, 240, 1800, 3255},
  };
  for (const Command& c : commands) {
    kv::CommandButton& b = cmdKVPrices.add(c.index);
    b.Caption = c.caption;
    b.ToolTipText = c.tip;
    b.Container = c.container;
    b.Move(c.left, c.top, c.width, 375);
  }
  // Load stays disabled until dateChanged sees text in the first date box.
  cmdKVPrices(LoadFile).Enabled = false;
  // Every button gets the same handlers: clicks go to ButtonCommand by index, and key presses
  // reach Form_KeyDown so the Alt shortcuts and F1 work while a button has focus.
  cmdKVPrices.wire([this](kv::CommandButton& b, int index) {
    b.Click = [this, index] { ButtonCommand(index); };
    b.GotFocus = [&b] { FocusBas::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusBas::ButtonLostFocus(b); };
    b.MouseMove = [&b](int, int, float, float) { FocusBas::ButtonBoldOn(b); };
    b.KeyDown = [this](int& key, int shift) { Form_KeyDown(key, shift); };
  });

  fraDate.Caption = "Load Data";
  fraDate.Move(120, 1800, 6135, 3615);
  lblBrokerageActNum.Caption = "Brokerage Account Number:";
  lblBrokerageActNum.Container = &fraDate;
  lblBrokerageActNum.Move(240, 300, 5655, 255);
  const char* const dateCaptions[] = {"Valuation &Date:", "To D&ate (optional):"};
  // Row 0 is the first date, row 1 the optional end date; the row number is also the index of the
  // date's label, text box, spin bar and file label, which every date handler relies on.
  for (int row = 0; row <= 1; ++row) {
    const int top = row == 0 ? 1290 : 2400;
    kv::Label& caption = lblKVPrices.add(row);
    caption.Caption = dateCaptions[row];
    caption.Container = &fraDate;
    caption.Move(240, top + 30, 1575, 255);
    kv::TextBox& box = txtKVPrices.add(row);
    box.Container = &fraDate;
    box.Move(1920, top, 1335, 315);
    kv::ScrollBar& spin = vsbDate.add(row);
    spin.Container = &fraDate;
    spin.Move(3255, top, 255, 315);
    // A wide range around a start of -5 leaves the spin bar room to move either way; spinChanged
    // looks only at the direction of each change, never at the value itself.
    spin.Min = -9999;
    spin.Max = 9999;
    spin.Value = -5;
    wireDateRow(row);
  }
  txtKVPrices(1).ToolTipText = "Ending date for range of dates";
  imgKVPrices.Container = &fraDate;
  imgKVPrices.Move(4920, 2280, 960, 960);

  fraFile.BorderStyle = 0;
  fraFile.Move(120, 5520, 6135, 1335);
  const char* const fileCaptions[] = {"File:", "Thru:"};
  for (int row = 0; row <= 1; ++row) {
    // File labels take indexes 2 and 3, after the two date captions; dateChanged shows or hides
    // index 3 with the end date.
    kv::Label& caption = lblKVPrices.add(row + 2);
    caption.Caption = fileCaptions[row];
    caption.Container = &fraFile;
    caption.Move(120, row * 660, 495, 255);
    kv::Label& name = lblFileName.add(row);
    name.Container = &fraFile;
    name.WordWrap = true;
    name.Move(720, row * 660, 4305, 615);
  }
  sbrStatusBar.Panels(1).AutoSize = 1;
  sbrStatusBar.Height = 300;
  // Moving over any frame clears the bold a button got from its MouseMove handler.
  fraBrokerBank.MouseMove = [this](int, int, float, float) { ModHV::ResetButtonsBold(*this); };
  fraDate.MouseMove = fraBrokerBank.MouseMove;
  fraFile.MouseMove = fraBrokerBank.MouseMove;
  sbrStatusBar.MouseUp = [this](int button, int, float, float) {
    if (button == kv::mousebutton::Right) PopupMenu(mnuoptions);
  };
}

void frmKVPrices::buildMenus() {
  using kv::KeyChord;
  constexpr int Ctrl = kv::shiftmask::Ctrl;
  mnuFile.Caption = "&File";
  mnuFileLoad.Caption = "&Load Prices";
  mnuFileLoad.Shortcut = KeyChord{'A', Ctrl};
  mnuFileOpen.Caption = "&Open Price File...";
  mnuFileOpen.Shortcut = KeyChord{'O', Ctrl};
  mnuMultiSelect.Caption = "Allow Open for &Multiple Files";
  mnuFileOpenUnposted.Caption = "Open &Unposted File...";
  mnuFileSignon.Caption = "&Signon";
  mnuFileSignon.Shortcut = KeyChord{'S', Ctrl};
  mnuFileline1.Caption = "-";
  mnuFileClose.Caption = "&Close";
  mnuFileClose.Shortcut = KeyChord{'X', Ctrl};
  mnuView.Caption = "&View";
  mnuViewCalendar.Caption = "Ca&lendar...";
  mnuViewCalendar.Shortcut = KeyChord{'L', Ctrl};
  mnuViewNotepad.Caption = "&Notepad...";
  mnuViewline1.Caption = "-";
  mnuViewOptionsFile.Caption = "Transaction Options &File";
  mnuViewBrokerFile.Caption = "&Broker Price File";
  mnuViewPriceFile.Caption = "&Price File";
  mnuTools.Caption = "&Tools";
  mnuKVTrnOptions.Caption = "Galdrin Price &Options...";
  // The register options window is not part of the program yet: Tools stays hidden until it is.
  mnuTools.Visible = false;
  mnuoptions.Caption = "&Options";
  mnuShowToolBar.Caption = "Show Tool &Bar";
  mnuShowToolBar.Checked = true;
  mnuShowToolBarText.Caption = "Show Tool Bar Te&xt";
  mnuShowToolBarText.Checked = true;
  mnuToolBarIconSize.Caption = "Tool Bar &Icons";
  const char* const sizes[] = {"&Small Icons", "&Large Icons"};
  // Size 1 is small icons, size 2 large; chooseIconSize, SetIconSizeMenu and SaveToolbarPreference
  // all use this numbering.
  for (int size = 1; size <= 2; ++size) {
    kv::Menu& item = mnuToolBarIcons.add(size);
    item.setParent(&mnuToolBarIconSize);
    item.Caption = sizes[size - 1];
    item.Click = [this, size] { chooseIconSize(size); };
  }
  mnuToolBarCustomize.Caption = "Customi&ze Tool Bar...";
  mnuToolBarReset.Caption = "R&eset Tool Bar";
  mnuoptionsline1.Caption = "-";
  mnuShowStatusBar.Caption = "Sho&w Status Bar";
  mnuShowStatusBar.Checked = true;
  mnuSoftwareUpdateReminder.Caption = "Software &Update Reminder";
  mnuSoftwareUpdateReminder.Checked = true;
  mnuHelpTitle.Caption = "&Help";
  const char* const helpCaptions[] = {"&Contents", "&Procedures", "&Troubleshooting", "&Search for Help on...",
                                      "&Index..."};
  for (int i = 1; i <= 5; ++i) {
    kv::Menu& item = mnuHelp.add(i);
    item.setParent(&mnuHelpTitle);
    item.Caption = helpCaptions[i - 1];
    // Help opens the topic named by the item's caption without its access key and dots.
    item.Click = [&item] { WinHelp::ShowHelp(plainCaption(item.Caption())); };
  }
  // Item 2 (Procedures) exists but is never shown.
  mnuHelp(2).Visible = false;
  mnuHelpHVIontheWeb.Caption = "HVI on the &Web...";
  mnuHelpUpdateSoftware.Caption = "Software &Update...";
  mnuHelpSendEmail.Caption = "Send &E-mail to HVI...";
  mnuHelpAbout.Caption = "&About...";
  // The help desk's web page, the update check, support mail and the About box belong to the
  // start-up services, which do not offer them yet: their items stay hidden.
  for (kv::Menu* item : {&mnuHelpHVIontheWeb, &mnuHelpUpdateSoftware, &mnuHelpSendEmail, &mnuHelpAbout})
    item->Visible = false;

  mnuFileLoad.Click = [this] { LoadCommand(); };
  mnuFileOpen.Click = [this] { OpenCommand(); };
  // The check only records the choice; LoadWindowSettings and SaveWindowSettings keep it in the
  // settings file.
  mnuMultiSelect.Click = [this] { mnuMultiSelect.Checked = !mnuMultiSelect.Checked(); };
  mnuFileOpenUnposted.Click = [this] { OpenUnpostedCommand(); };
  mnuFileSignon.Click = [this] { SignonCommand(); };
  mnuFileClose.Click = [this] { Unload(); };
  // The calendar edits whichever date box last had focus (activeDateRow_, set in dateGotFocus).
  mnuViewCalendar.Click = [this] { MHCALEND::CalendarForTextBox(txtKVPrices(activeDateRow_)); };
  mnuViewNotepad.Click = [] { WinSubBas::RunNotepad(""); };
  mnuViewOptionsFile.Click = [] { KVTrnOptBas::ViewOptionsFile(); };
  mnuViewBrokerFile.Click = [this] { ViewStatementFile(); };
  mnuShowToolBar.Click = [this] { toggleToolbar(); };
  mnuShowToolBarText.Click = [this] { toggleToolbarText(); };
  mnuToolBarCustomize.Click = [this] { CustomizeWindowToolbar(); };
  mnuToolBarReset.Click = [this] {
    ResetWindowToolbar();
    // A reset can change the toolbar's height, so the frames are laid out again.
    layoutAgain();
  };
  mnuShowStatusBar.Click = [this] { toggleStatusBar(); };
  mnuSoftwareUpdateReminder.Click = [this] {
    mnuSoftwareUpdateReminder.Checked = !mnuSoftwareUpdateReminder.Checked();
    // The new check is written to the settings file at once, not at unload.
    WinIniHVbas::WriteMenuCheckedToIni(KVIniBas::kSection, "SoftwareUpdateReminder", mnuSoftwareUpdateReminder);
  };
}

// ============================================================ showing and the institution

void frmKVPrices::ShowSelection() {
  // Shown modally: Show returns when the window is hidden or unloaded; a window still loaded then
  // is unloaded here, and the unique_ptr destroys it on return.
  auto window = std::make_unique<frmKVPrices>();
  window->Show(kv::vbModal);
  if (window->Loaded()) window->Unload();
}

frmKVPrices* frmKVPrices::loaded() { return current(); }

// "" when no selection window is open.
std::string frmKVPrices::InstitutionLabelText() { return current() ? current()->lblBroker.Caption() : std::string(); }

void frmKVPrices::SetDirectConnectWindow(std::function<void(frmKVPrices&)> show) { directConnect() = std::move(show); }

std::string frmKVPrices::institutionId() const { return KorvaneBas::SelectedInstitutionId(); }

void frmKVPrices::ButtonCommand(int index) {
  switch (index) {
    // Yesterday fills whichever date box last had focus, not always the first.
    case Yesterday: txtKVPrices(activeDateRow_).Text = YesterdayText(); break;
    case Browse: OpenCommand(); break;
    case Signon: SignonCommand(); break;
    case LoadFile: LoadCommand(); break;
    case ChangeInstitution: ChooseInstitution(); break;
    case WebSite: OpenInstitutionWebSite(); break;
    default: kv::MsgBox("cmdKVPrices invalid for Index" + kv::StrForm(index), kv::mb::OKOnly);
  }
}

void frmKVPrices::ShowAccountNumberLabel() {
  lblBrokerageActNum.Caption = std::string(kAccountCaption) + ": " + KVTrnBas::MaskedBankAccountNumber();
}

// The extension and folder are set before the file labels are refreshed, since RefreshFileLabel
// builds names from both; the end-date label is refreshed only when an end date is filled in.
void frmKVPrices::InstitutionChanged() {
  // Signon is possible only for an institution with an OFX server, judged by its displayed name.
  const bool server = BankIdBas::BrokerHasOfxServer(lblBroker.Caption());
  cmdKVPrices(Signon).Enabled = server;
  mnuFileSignon.Enabled = server;
  const std::string id = institutionId();
  cmdKVPrices(WebSite).Enabled = !BankIdBas::BankWebSite(id).empty();
  institutionExt_ = InstitutionFileExtension(id);
  institutionFolder_ = KVIniBas::ReadInstitutionFolder(id);
  KVTrnBas::SetBankId(id);
  RefreshFileLabel(0, MDYMonDYbas::DateToMMDDYY(txtKVPrices(0).Text()));
  if (!txtKVPrices(1).Text().empty()) RefreshFileLabel(1, MDYMonDYbas::DateToMMDDYY(txtKVPrices(1).Text()));
}

// Element 0 of institutionNames_ is the list box title; names are 1..count. Sorting goes through
// institutionOrder_, so institutionNames_[institutionOrder_[row]] is the name at sorted row `row`,
// and the list opens on the row holding the current institution (row 1 when none matches).
void frmKVPrices::ChooseInstitution() {
  institutionNames_[0] = "Select " + std::string(kInstitutionWord);
  const long count = static_cast<long>(institutionNames_.size()) - 1;
  // A copy of the names only for measuring the widest one, taken before the title is counted.
  std::vector<std::string> names(institutionNames_.begin() + 1, institutionNames_.end());
  institutionOrder_.assign(static_cast<std::size_t>(count) + 1, 0);
  for (long r = 1; r <= count; ++r) institutionOrder_[static_cast<std::size_t>(r)] = r;
  SortStrBas::SortStrings(institutionNames_, institutionOrder_, count);
  long start = 1;
  for (long row = 1; row <= count; ++row)
    if (institutionNames_[static_cast<std::size_t>(institutionOrder_[static_cast<std::size_t>(row)])] ==
        lblBroker.Caption())
      start = row;
  std::size_t longest = 0;
  for (const std::string& n : names) longest = std::max(longest, kv::CharCount(n));
  int width = static_cast<int>(longest) + 1, top = 0, left = 0, bottom = 0;
  const int row = ListBoxBas::ShowListBox(institutionNames_, institutionOrder_, count, start, width, top, left, bottom);
  // A row below 1 (no choice) leaves the institution and everything derived from it unchanged.
  if (row < 1) return;
  lblBroker.Caption = institutionNames_[static_cast<std::size_t>(institutionOrder_[static_cast<std::size_t>(row)])];
  InstitutionChanged();
}

void frmKVPrices::OpenInstitutionWebSite() {
  const std::string id = institutionId();
  const std::string address = BankIdBas::BankWebSite(id);
  const std::string title = plainCaption(cmdKVPrices(WebSite).Caption());
  const std::string name = BankIdBas::BankIdToName(id);
  // No address: a box tells the user instead of opening an empty address.
  if (!address.empty())
    WinSubBas::OpenWebAddress(name + " Web site", address, title);
  else
    kv::MsgBox("No URL to connect to " + name + " Web site", kv::mb::Exclamation, title);
}

void frmKVPrices::SetSelectionStatusText(const std::string& text) { sbrStatusBar.Panels(1).Text = text; }

void frmKVPrices::ViewStatementFile() {
  // The file of the first date's label, whether built from the date or picked by browsing.
  const std::string file = lblFileName(0).Caption();
  if (file.empty()) {
    kv::MsgBox(fileKindWord_ + " file name not set.", kv::mb::OKOnly);
    return;
  }
  WinSubBas::ViewFileInNotepad(file, fileKindWord_ + " File", 0);
}


// ============================================================ file names and dates

// Without a known folder the label holds the name alone: joining it to an empty folder would
// name a file at the root of the file system.
void frmKVPrices::RefreshFileLabel(int row, const std::string& mmddyy) {
  // E.g. prefix "fx", "010524" and ".ofx" give "fx010524.ofx"; an empty name leaves the label
  // without a file.
  const std::string name = FileNameFromDate(mmddyy, institutionExt_);
  lblFileName(row).Caption = institutionFolder_.empty() ? name : WinSub2Bas::AddPath(institutionFolder_, name);
  lblFileName(row).Refresh();
}

std::string frmKVPrices::FileNameFromDate(const std::string& mmddyy, const std::string& ext) const {
  // No institution chosen yet: no name, and no complaint about an unknown id.
  const std::string id = institutionId();
  // A date not in six mmddyy digits (an empty or invalid box) gives no name.
  if (mmddyy.size() != 6 || ext.empty() || id.empty()) return "";
  const std::string prefix = InstitutionFilePrefix(id);
  // Institutions listed with no prefix have no name pattern.
  if (prefix.empty()) return "";
  return prefix + mmddyy + ext;
}

// ============================================================ browsing and the hand-over

void frmKVPrices::OpenCommand() {
  // The extension is reset from the institution because OpenUnpostedCommand may have left ".unp"
  // in it.
  institutionExt_ = InstitutionFileExtension(institutionId());
  if (OpenFileForDate(103)) LoadChosenFile();
}

void frmKVPrices::OpenUnpostedCommand() {
  // ".unp" also puts the unposted filter first in StatementFileFilter.
  institutionExt_ = ".unp";
  if (OpenFileForDate(104)) LoadChosenFile();
}

bool frmKVPrices::OpenFileForDate(long helpContext) {
  const std::string name = FileNameFromDate(MDYMonDYbas::DateToMMDDYY(txtKVPrices(0).Text()), institutionExt_);
  // The proposed path only seeds the dialog's file name and, without a known folder, its start
  // folder.
  const std::string proposed = institutionFolder_.empty() ? name : WinSub2Bas::AddPath(institutionFolder_, name);
  return BrowseForStatementFile(proposed, institutionExt_, helpContext);
}

std::string frmKVPrices::StatementFileFilter(const std::string& ext) const {
  const std::string id = institutionId();
  const std::string name = BankIdBas::BankIdToName(id);
  // QIF institutions get one filter; all others get a combined OFX/QFX entry and one for each.
  std::string filter = isQifId(id) ? "QIF Files (*.qif)|*.qif"
                                   : name + " (*.ofx;*.qfx)|*.ofx;*.qfx" + "|" + "OFX Files (*.ofx)|*.ofx" + "|" +
                                         "QFX Files (*.qfx)|*.qfx";
  if (ext == ".unp") filter = "Unposted Files (*.unp)|*.unp|" + filter;
  // A posted statement's name ends in "9" in place of its last character.
  const auto posted = [&ext](const std::string& x) {
    // ".ofx" gives "fx*.of9;fx*.qf9" for prefix "fx": posted files of both OFX kinds.
    if (ext == ".ofx" || ext == ".qfx") return x + "*.of" + "9" + ";" + x + "*.qf" + "9";
    // ".qif" gives "*.qi9", ".unp" "*.un9".
    return x + "*" + ext.substr(0, ext.empty() ? 0 : ext.size() - 1) + "9";
  };
  const auto entry = [](const std::string& pattern) {
    return "Posted Files" + WinSub2Bas::FileFilterPattern(pattern);
  };
  filter += "|";
  const std::string prefix = id.empty() ? std::string() : InstitutionFilePrefix(id);
  // A prefixed posted entry comes first when the institution has a prefix, then one for any name.
  if (!prefix.empty()) filter += entry(posted(prefix)) + "|";
  filter += entry(posted(""));
  // The unposted entry is added only when it was not already placed first.
  if (ext != ".unp") filter += "|Unposted Files (*.unp)|*.unp";
  return filter + "|All Files (*.*)|*.*";
}

bool frmKVPrices::BrowseForStatementFile(const std::string& proposedPath, const std::string& ext, long helpContext) {
  CMDialogOpen.DefaultExt = "Prn";
  CMDialogOpen.DialogTitle =
      "Open " + BankIdBas::BankIdToName(institutionId()) + " " + fileKindWord_ + " File";
  CMDialogOpen.FileName = WinSubBas::PathFileName(proposedPath);
  CMDialogOpen.Filter = StatementFileFilter(ext);
  CMDialogOpen.InitDir = !institutionFolder_.empty() ? institutionFolder_ : WinSubBas::PathFolder(proposedPath);
  CMDialogOpen.Flags = kv::cdlflags::ShowHelp;
  CMDialogOpen.HelpFile = WinSub2Bas::GetHelpFilePath();
  CMDialogOpen.HelpContext = helpContext;
  // With CancelError set, a cancelled dialog raises errCancelSelected, which ends the browse with
  // false.
  CMDialogOpen.CancelError = true;
  try {
    CMDialogOpen.ShowOpen();
  } catch (const kv::RuntimeError& e) {
    if (e.number() == kv::errCancelSelected) return false;
    // Any other dialog error is shown, then the browse carries on with whatever file name the
    // dialog holds.
    kv::MsgBox(e.description() + CrLf + "Error:" + kv::StrForm(static_cast<std::int64_t>(e.number())) + CrLf + CrLf +
                   "File name:" + CrLf + CMDialogOpen.FileName,
               kv::mb::OKOnly);
  }
  const std::string file = CMDialogOpen.FileName;
  if (file.empty()) return false;
  // The picked file replaces the active row's date with the date its name gives ("*" or "" when
  // none).
  txtKVPrices(activeDateRow_).Text = DateFromFileName(file);
  lblFileName(activeDateRow_).Caption = file;
  lblFileName(activeDateRow_).Refresh();
  // The folder of the picked file becomes the institution's folder, ended by '/', so later names
  // are built there and SaveWindowSettings keeps it.
  institutionFolder_ = WinSubBas::PathFolder(file);
  if (!institutionFolder_.empty() && institutionFolder_.back() != '/') institutionFolder_ += '/';
  return true;
}

void frmKVPrices::LoadCommand() {
  // With no date there is no file name, so the user browses first; a successful browse loads on
  // its own.
  if (kv::Trim(txtKVPrices(0).Text()).empty()) {
    SetSelectionStatusText("Select File");
    OpenCommand();
  }
  // The browse may already have loaded and closed the window; a second load runs only while it is
  // still loaded.
  if (Loaded()) LoadChosenFile();
}

void frmKVPrices::LoadChosenFile() {
  const std::string date =
      kv::Trim(txtKVPrices(0).Text()).empty() ? std::string() : MDYMonDYbas::DateToMMDDYY(txtKVPrices(0).Text());
  const std::string id = institutionId();
  // Without an institution the list is offered instead, and nothing is loaded by this call.
  if (id.empty()) {
    ChooseInstitution();
    return;
  }
  // The window closes only when the file was handed over.
  if (HandOverStatementFile(id, date, lblFileName(0).Caption())) Unload();
}

bool frmKVPrices::HandOverStatementFile(const std::string& id, const std::string& date, const std::string& file) {
  (void)id;
  if (FilexistBas::FileExists(file)) {
    // Zero from SetTransactionFile means the file was taken.
    const bool handed = KVTrnBas::SetTransactionFile(file) == 0;
    // The date is saved even when the file is refused.
    KVIniBas::SaveEvaluationDate(date);
    if (!handed) return false;
    KVTrnBas::SetFromDate(date);
    // The end date is handed over as typed when blank, in mmddyy otherwise.
    std::string to = txtKVPrices(1).Text();
    if (!kv::Trim(to).empty()) {
      to = MDYMonDYbas::DateToMMDDYY(to);
      KVIniBas::SaveEvaluationDate(to);
    }
    KVTrnBas::SetToDate(to);
    return true;
  }
  SetSelectionStatusText(fileKindWord_ + " file (" + file + ") not found to Load.");
  const std::string kind = kv::LCase(fileKindWord_);
  const std::string question =
      !institutionFolder_.empty()
          ? "Did not find " + std::string(kInstitutionWord) + " " + kind + " file: " + CrLf + file + CrLf + CrLf +
                "Browse to find file?"
          : "Location not set for " + std::string(kInstitutionWord) + " " + kind + " file." + CrLf +
                "Browse to find file?";
  // Yes only browses; the picked file is not loaded by this call, which still reports failure.
  if (kv::MsgBox(question, kv::mb::YesNoCancel) == kv::mb::Yes) OpenFileForDate(103);
  SetSelectionStatusText("");
  return false;
}

void frmKVPrices::SignonCommand() {
  const std::string name = lblBroker.Caption();
  if (BankIdBas::BrokerHasOfxServer(name) && directConnect()) {
    // Cleared first, so a file name present after the direct-connect window returns can only be
    // one it chose; then that file is loaded.
    lblFileName(0).Caption = "";
    directConnect()(*this);
    if (!lblFileName(0).Caption().empty()) LoadChosenFile();
    return;
  }
  kv::MsgBox(std::string(kInstitutionWord) + " " + name + " is not allowed for direct OFX access.", kv::mb::OKOnly);
}

// ============================================================ date boxes

void frmKVPrices::wireDateRow(int row) {
  kv::TextBox& box = txtKVPrices(row);
  box.GotFocus = [this, row] { dateGotFocus(row); };
  box.LostFocus = [this, row] { dateLostFocus(row); };
  // Keys typed in a date box are filtered by the shared date-box handler.
  box.KeyPress = [&box](int& key) { MDYMonDYbas::DateBoxKeyPress(key, box); };
  box.KeyDown = [this, row](int& key, int shift) { dateKeyDown(row, key, shift); };
  box.Change = [this, row] { dateChanged(row); };
  kv::ScrollBar& spin = vsbDate(row);
  spin.Change = [this, row] { spinChanged(row); };
  // The spin bar never keeps focus; it passes it to its date box.
  spin.GotFocus = [this, row] { txtKVPrices(row).SetFocus(); };
  lblKVPrices(row).Click = [this, row] { MHCALEND::CalendarForTextBox(txtKVPrices(row)); };
}

void frmKVPrices::dateGotFocus(int row) {
  kv::TextBox& box = txtKVPrices(row);
  FocusBas::TextBoxSelectAll(box);
  // The text at focus is what Escape and a failed validation restore.
  textAtFocus_ = box.Text();
  FocusBas::LabelBoldOn(lblKVPrices(row));
  activeDateRow_ = row;
}

void frmKVPrices::dateLostFocus(int row) {
  kv::TextBox& box = txtKVPrices(row);
  box.SelLength(0);
  // Validation runs only on a changed text, so an untouched invalid text is left as it is.
  if (box.Text() != textAtFocus_) {
    std::string text = box.Text();
    if (ValidateBas::ValidateDateEntry(text)) {
      box.Text = text;
    } else {
      box.Text = textAtFocus_;
      // Focus goes back only to a box this active window shows and enables, so a box in a hidden
      // or inactive window does not grab it.
      if (kv::ActiveForm() == this && box.isShown() && box.Enabled()) box.SetFocus();
    }
  }
  FocusBas::LabelBoldOff(lblKVPrices(row));
}

void frmKVPrices::dateKeyDown(int row, int& keyCode, int shift) {
  kv::TextBox& box = txtKVPrices(row);
  switch (keyCode) {
    case kv::key::Escape:
      if (box.Text() != textAtFocus_) {
        box.Text = textAtFocus_;
        // The key is swallowed only when Escape actually undid an edit, so an unchanged box lets
        // Escape through.
        keyCode = 0;
      }
      return;
    case kv::key::Up:
      // Up from the first date goes to Browse, from the end date to Yesterday; Down goes the other
      // way, Alt+Down opens the calendar and Ctrl+Down does nothing.
      FocusBas::SetFocusButtonIfEnabled(cmdKVPrices(row == 0 ? Browse : Yesterday));
      return;
    case kv::key::Down:
      if (shift == kv::shiftmask::Alt)
        MHCALEND::CalendarForTextBox(box);
      else if (shift != kv::shiftmask::Ctrl)
        FocusBas::SetFocusButtonIfEnabled(cmdKVPrices(row == 0 ? Yesterday : Browse));
      return;
    default: Form_KeyDown(keyCode, shift);
  }
}

void frmKVPrices::dateChanged(int row) {
  const std::string text = txtKVPrices(row).Text();
  // Each edit renames the row's file at once.
  RefreshFileLabel(row, MDYMonDYbas::DateToMMDDYY(text));
  const bool filled = !kv::Trim(text).empty();
  if (row == 0) {
    // Load needs a first date; an end date only shows or hides the "Thru:" label and its file.
    cmdKVPrices(LoadFile).Enabled = filled;
  } else {
    lblKVPrices(3).Visible = filled;
    lblFileName(1).Visible = filled;
  }
}

void frmKVPrices::spinChanged(int row) {
  kv::ScrollBar& spin = vsbDate(row);
  kv::TextBox& box = txtKVPrices(row);
  std::string text = box.Text();
  // An empty box spins from today.
  if (kv::Trim(text).empty()) text = kv::Format(kv::Today(), "mmm dd yy");
  if (kv::IsDate(text)) {
    // The up arrow lowers the value: a later date; the down arrow a day earlier.
    const double step = spin.Value() > lastSpinValue_[row] ? -1 : 1;
    box.Text = kv::Format(kv::DateValue{kv::DateOnly(kv::CDate(text)).serial + step}, "mmm dd yy");
    // Recorded only after a successful step, so a refused text does not shift the direction of the
    // next one.
    lastSpinValue_[row] = spin.Value();
  } else {
    kv::MsgBox(plainCaption(lblKVPrices(row).Caption()) + " must be a valid date " + text, kv::mb::OKOnly);
  }
  if (box.isShown() && box.Enabled()) box.SetFocus();
}

// ============================================================ settings, toolbar and permissions

void frmKVPrices::LoadWindowSettings() {
  // toggleStatusBar flips both the menu check and the bar, so it is called only when the saved
  // setting differs from the current one.
  if (mnuShowStatusBar.Checked() != StatusBarBas::LoadStatusBarSetting(KVIniBas::kSection, "1")) toggleStatusBar();
  if (mnuMultiSelect.Checked() != WinIniHVbas::GetHVWinIniBool(KVIniBas::kSection, "MultiSelect", false))
    mnuMultiSelect.Checked = !mnuMultiSelect.Checked();
  institutionFolder_ = KVIniBas::ReadInstitutionFolder(institutionId());
}

void frmKVPrices::SaveWindowSettings() {
  StatusBarBas::SaveStatusBarSetting(KVIniBas::kSection, mnuShowStatusBar.Checked());
  WinIniHVbas::WriteHVWinIni(KVIniBas::kSection, "MultiSelect", mnuMultiSelect.Checked() ? "1" : "0");
  const std::string id = institutionId();
  KVTrnBas::SetBankId(id);
  WinIniHVbas::WriteHVWinIni(KVIniBas::kSection, "Bank", id);
  // The folder and the file's extension are kept only with both an institution and a folder to
  // file them under.
  if (!id.empty() && !institutionFolder_.empty()) {
    KVIniBas::SaveInstitutionFolder(id, institutionFolder_);
    // The extension of the first date's file is saved, whether built or browsed.
    KVIniBas::SaveInstitutionExtension(id, 3, WinSubBas::PathExtension(lblFileName(0).Caption()));
  }
  const std::string account = KVTrnBas::GetBankAccountNumber();
  if (account.empty()) return;  // no account section to keep the dates in
  KVTrnOptBas::SaveDatemmddyyOption(account, KVTrnBas::GetFromDate());
  KVTrnOptBas::SaveToDateOption(account, MDYMonDYbas::DateToMMDDYY(txtKVPrices(1).Text()));
}

void frmKVPrices::SetupWindowToolbar() {
  // Pairs of key and tooltip, "key?tooltip:" each; the keys are the ones ToolbarCommand dispatches
  // on, so a renamed key needs both places changed.
  const std::string definition = std::string("Open") + "?Open (Ctrl + O):" + "Lo&ad" +
                                 "?Load Transactions (Ctrl + A):" + "Ca&lendar" + "?Calendar (Ctrl + L):" + "Help" +
                                 "?Help:" + "Close" + "?Close (Ctrl + X):" + "View Price" + "?View " + fileKindWord_ +
                                 " File:" + "Web" + "?HVI on the Web:" + "Update" + "?Software Update:" + "E-mail" +
                                 "?Send E-mail to HVI:";
  ToolBar2Bas::ParseButtonDefinitions(definition, allKeys_, tooltips_);
  // The default toolbar: five of the nine buttons.
  defaultList_ = ToolBar2Bas::SplitButtonList("Open:Lo&ad:Ca&lendar:Help:Close:");
  ToolBar2Bas::LoadToolbarImageKeys(tbrToolbar, imlToolbarSmall, imlToolbarLarge, allKeys_, tooltips_);
  LoadToolbarPreference(WinIniHVbas::GetHVWinIniName());
}

void frmKVPrices::LoadToolbarPreference(const std::string&) {
  const std::string stored = WinIniHVbas::GetHVWinIni(KVIniBas::kSection, "TBPreference");
  // Nothing saved: the default buttons, shown, with large icons (not small) and text.
  if (stored.empty()) {
    ResetWindowToolbar();
    tbrToolbar.Visible = true;
    mnuShowToolBar.Checked = true;
    ToolBar2Bas::SetToolbarImageList(tbrToolbar, imlToolbarSmall, imlToolbarLarge, false);
    SetIconSizeMenu(2);
    ToolBar2Bas::ShowToolbarCaptions(tbrToolbar, true);
    mnuShowToolBarText.Checked = true;
    return;
  }
  RebuildWindowToolbar(stored);
  const bool shown = WinIniHVbas::GetHVWinIniBool(KVIniBas::kSection, "ToolBar", true);
  tbrToolbar.Visible = shown;
  mnuShowToolBar.Checked = shown;
  // The saved value is the small-icon menu's check, as SaveToolbarPreference writes it.
  const bool small = WinIniHVbas::GetHVWinIniBool(KVIniBas::kSection, "ToolBarIcons", false);
  ToolBar2Bas::SetToolbarImageList(tbrToolbar, imlToolbarSmall, imlToolbarLarge, small);
  SetIconSizeMenu(small ? 1 : 2);
  const bool text = WinIniHVbas::GetHVWinIniBool(KVIniBas::kSection, "ToolBarText", true);
  ToolBar2Bas::ShowToolbarCaptions(tbrToolbar, text);
  mnuShowToolBarText.Checked = text;
}

void frmKVPrices::SaveToolbarPreference(const std::string&) {
  WinIniHVbas::WriteHVWinIni(KVIniBas::kSection, "TBPreference", ToolBar2Bas::JoinButtonList(currentList_));
  WinIniHVbas::WriteMenuCheckedToIni(KVIniBas::kSection, "ToolBar", tbrToolbar.Visible());
  WinIniHVbas::WriteMenuCheckedToIni(KVIniBas::kSection, "ToolBarText", mnuShowToolBarText);
  // Item 1 is the small-icon choice; its check is what LoadToolbarPreference reads back as
  // "small".
  WinIniHVbas::WriteMenuCheckedToIni(KVIniBas::kSection, "ToolBarIcons", mnuToolBarIcons(1));
}

void frmKVPrices::ResetWindowToolbar() { RebuildWindowToolbar(ToolBar2Bas::JoinButtonList(defaultList_)); }

void frmKVPrices::RebuildWindowToolbar(const std::string& list) {
  currentList_ = ToolBar2Bas::SplitButtonList(list);
  // Captions follow the text menu's current check.
  ToolBar2Bas::BuildToolbar(tbrToolbar, imlToolbarLarge, list, mnuShowToolBarText.Checked());
}

void frmKVPrices::SetIconSizeMenu(int size) {
  const bool small = size == 1;
  // The size in use is checked and disabled, so only the other one can be chosen.
  mnuToolBarIcons(1).Checked = small;
  mnuToolBarIcons(1).Enabled = !small;
  mnuToolBarIcons(2).Checked = !small;
  mnuToolBarIcons(2).Enabled = small;
}

void frmKVPrices::ApplyWindowToolbarText() {
  ToolBar2Bas::ShowToolbarCaptions(tbrToolbar, mnuShowToolBarText.Checked());
}

void frmKVPrices::CustomizeWindowToolbar() {
  // Permissions can disable the menu item; the toolbar's double click is refused then too.
  if (!mnuToolBarCustomize.Enabled()) return;
  bool small = mnuToolBarIcons(1).Checked();
  bool text = mnuShowToolBarText.Checked();
  std::string list;
  CustomizeToolbarbas::CustomizeToolbar(tbrToolbar, ToolBar2Bas::JoinButtonList(allKeys_),
                                        ToolBar2Bas::JoinButtonList(currentList_),
                                        ToolBar2Bas::JoinButtonList(defaultList_), imlToolbarLarge, imlToolbarSmall,
                                        small, text, list);
  // The dialog returns the buttons, icon size and text choice in its out arguments, which are
  // applied here.
  currentList_ = ToolBar2Bas::SplitButtonList(list);
  mnuShowToolBarText.Checked = text;
  SetIconSizeMenu(small ? 1 : 2);
  layoutAgain();
}

void frmKVPrices::ApplyWindowPermissions() {
  const std::int32_t view = UserProfileBas::CurrentUserViewCol();
  const std::int32_t change = UserProfileBas::CurrentUserChangeCol();
  struct Rule {
    kv::Menu* item;
    std::int32_t number;
    std::int32_t column;
  };
  const Rule rules[] = {{&mnuShowToolBar, 701, view},         {&mnuToolBarCustomize, 706, view},
                        {&mnuToolBarReset, 707, view},        {&mnuSoftwareUpdateReminder, 725, view},
                        {&mnuHelpUpdateSoftware, 801, change}, {&mnuHelpSendEmail, 802, view},
                        {&mnuHelpAbout, 809, view}};
  // Each menu item is enabled or disabled by the user's view or change permission column and its
  // number.
  for (const Rule& r : rules) UserProfileBas::EnableMenuAndButtonByPermission(r.column, *r.item, r.number, nullptr, "");
  if (UserProfileBas::PermissionDenied(change, KorvaneBas::ProgramPermissionId()))
    cmdKVPrices(ChangeInstitution).Enabled = false;
}

void frmKVPrices::ApplyTestModeViewMenus() {
  const bool test = KorvaneBas::IsTestMode();
  mnuViewline1.Visible = test;
  mnuViewBrokerFile.Visible = test;
  mnuViewOptionsFile.Visible = test;
}

void frmKVPrices::ToolbarCommand(const std::string& key) {
  // Keys must match those built in SetupWindowToolbar; an unknown key is reported in a box.
  if (key == "Open")
    OpenCommand();
  else if (key == "Lo&ad")
    LoadCommand();
  else if (key == "Ca&lendar")
    mnuViewCalendar.userClick();
  else if (key == "Help")
    mnuHelp(1).userClick();
  else if (key == "Close")
    Unload();
  else if (key == "View Price")
    ViewStatementFile();
  else if (key == "Web" || key == "Update" || key == "E-mail")
    return;  // their services are not offered yet (see the Help menu)
  else
    kv::MsgBox("No Tool bar click for button:" + std::string(CrLf) + key, kv::mb::OKOnly);
}

void frmKVPrices::toggleStatusBar() {
  mnuShowStatusBar.Checked = !mnuShowStatusBar.Checked();
  sbrStatusBar.Visible = mnuShowStatusBar.Checked();
  layoutAgain();
}

void frmKVPrices::toggleToolbar() {
  mnuShowToolBar.Checked = !mnuShowToolBar.Checked();
  tbrToolbar.Visible = mnuShowToolBar.Checked();
  layoutAgain();
}

void frmKVPrices::toggleToolbarText() {
  mnuShowToolBarText.Checked = !mnuShowToolBarText.Checked();
  ApplyWindowToolbarText();
  layoutAgain();
}

void frmKVPrices::chooseIconSize(int size) {
  // Picking the size already in use changes nothing.
  if (mnuToolBarIcons(size).Checked()) return;
  ToolBar2Bas::SetToolbarImageList(tbrToolbar, imlToolbarSmall, imlToolbarLarge, size == 1);
  SetIconSizeMenu(size);
  layoutAgain();
}

void frmKVPrices::layoutAgain() {
  // Menu actions can run before the window is shown or after it is unloaded; layout happens only
  // while it is loaded.
  if (Loaded()) Form_Resize();
}

// ============================================================ window events

void frmKVPrices::Form_Load() {
  // Set first, so InstitutionLabelText and loaded answer for this window while the rest of the
  // load runs.
  current() = this;
  lblKVPrices(3).Visible = false;
  lblFileName(1).Visible = false;
  cmdKVPrices(Signon).Enabled = false;
  mnuFileSignon.Enabled = false;
  ApplyWindowPermissions();
  cmdKVPrices(ChangeInstitution).Caption = "&Change " + std::string(kInstitutionWord) + "...";
  cmdKVPrices(WebSite).Caption = std::string(kInstitutionWord) + " &Web site...";
  const std::string product = Personality::ProductName;
  Caption = "Select " + product + " File";
  mnuFileLoad.Caption = "&Load " + fileKindWord_ + "s";
  mnuFileOpen.Caption = "&Open " + fileKindWord_ + " File...";
  mnuMultiSelect.Visible = false;
  mnuViewPriceFile.Visible = false;
  mnuViewBrokerFile.Caption = "&" + std::string(kInstitutionWord) + " " + fileKindWord_ + " File";
  mnuKVTrnOptions.Caption = product + " Transaction &Options...";
  lblKVPrices(0).Caption = "Transaction &Date";
  // The names must be filled before ChooseInstitution or InstitutionChanged runs below.
  BankIdBas::FillBankNameList(institutionNames_);

  const std::string account = KVTrnBas::CurrentBankAccountNumber();
  // Without a current account there is no stored institution or dates, and the institution list
  // opens during the load.
  const std::string id = account.empty() ? std::string() : KVTrnOptBas::ReadBrokerIdOption(account);
  ShowAccountNumberLabel();
  if (!id.empty()) {
    lblBroker.Caption = BankIdBas::BankIdToName(id);
    InstitutionChanged();
  } else {
    ChooseInstitution();
  }
  const std::string date = account.empty() ? std::string() : KVTrnOptBas::ReadDatemmddyyOption(account);
  txtKVPrices(1).Text = account.empty() ? std::string() : MDYMonDYbas::MMDDYYToMonDY(KVTrnOptBas::ReadToDateOption(account));

  SetupWindowToolbar();
  Icon = Personality::IsBankEdition() ? "imgKorvaneico" : "imgGaldrinico";
  imgKVPrices.Picture = Personality::IsBankEdition() ? "imgKorvane" : "imgGaldrin";
  if (Personality::IsBankEdition()) fraBrokerBank.Caption = "Banks && Cred&it Cards";
  // The extension is set again after the toolbar and settings work, from whichever institution is
  // now chosen.
  institutionExt_ = InstitutionFileExtension(institutionId());
  FormBas::RestoreFormPosition(KVIniBas::kSection, *this, false, true);
  LoadWindowSettings();
  mnuSoftwareUpdateReminder.Checked =
      WinIniHVbas::GetHVWinIniBool(KVIniBas::kSection, "SoftwareUpdateReminder", true);
  mnuHelpAbout.Caption = "&About " + product + "...";
  ApplyTestModeViewMenus();
  // The saved first date is applied after LoadWindowSettings has read the institution's folder, so
  // its file label gets the full path.
  if (!kv::Trim(date).empty()) {
    txtKVPrices(0).Text = MDYMonDYbas::MMDDYYToMonDY(date);
    RefreshFileLabel(0, date);
  }
  cmdKVPrices(Yesterday).Caption = "&Yesterday (" + YesterdayText() + ")";
  // The spin values are recorded so the first spin change is read in the right direction.
  lastSpinValue_[0] = vsbDate(0).Value();
  lastSpinValue_[1] = vsbDate(1).Value();
}

void frmKVPrices::Form_Activate() { ApplyTestModeViewMenus(); }

void frmKVPrices::Form_Resize() {
  // A minimized window is not laid out.
  if (WindowState() == 1) return;
  if (Height() < kMinSize || Width() < kMinSize) {
    // A window below the minimum is grown and not laid out in this call.
    Move(Left(), Top(), std::max(Width(), kMinSize), std::max(Height(), kMinSize));
    return;
  }
  int top = 0;
  if (tbrToolbar.Visible()) {
    tbrToolbar.Width = ScaleWidth();
    // Frames start below the toolbar only while it is shown.
    top = tbrToolbar.Top() + tbrToolbar.Height();
  }
  fraBrokerBank.Top = top + 90;
  fraDate.Top = fraBrokerBank.Top() + fraBrokerBank.Height() + 105;
  fraFile.Top = fraDate.Top() + fraDate.Height() + 105;
  fraFile.Left = 0;
  fraFile.Width = ScaleWidth();
  // Never negative, however narrow the frame.
  lblFileName(0).Width = std::max(0, fraFile.Width() - lblFileName(0).Left() - 120);
  lblFileName(1).Width = lblFileName(0).Width();
}

void frmKVPrices::Form_Unload(int&) {
  WinHelp::CloseHelp();
  FormBas::SaveFormPosition(KVIniBas::kSection, *this);
  // Settings are saved before the window stops being current, while its controls still hold their
  // values.
  SaveWindowSettings();
  SaveToolbarPreference(WinIniHVbas::GetHVWinIniName());
  if (current() == this) current() = nullptr;
}

void frmKVPrices::Form_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode == kv::key::F1) {
    KeyCode = 0;
    // F1 opens the help topic named by the window's caption.
    WinHelp::ShowHelp(Caption());
    return;
  }
  // Only Alt chords go on: Alt+A loads, Alt+C closes, Alt+L opens the calendar.
  if (Shift != kv::shiftmask::Alt) return;
  switch (KeyCode) {
    case 'A': KeyCode = 0; LoadCommand(); break;
    case 'C': KeyCode = 0; Unload(); break;
    case 'L': KeyCode = 0; mnuViewCalendar.userClick(); break;
    default: break;
  }
}

void frmKVPrices::Form_MouseMove(int, int, float, float) { ModHV::ResetButtonsBold(*this); }
