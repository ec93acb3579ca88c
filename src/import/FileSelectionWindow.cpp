// Map: construction (controls, menus) - showing and the institution - file names and dates -
// browsing and the hand-over - date boxes - settings, toolbar and permissions - window events.
#include "import/FileSelectionWindow.h"

#include <algorithm>
#include <memory>

#include "base/DataFileSpecs.h"
#include "base/DateTexts.h"
#include "base/Edition.h"
#include "base/FileChecks.h"
#include "base/OrderSort.h"
#include "base/Session.h"
#include "base/TypedDates.h"
#include "controls/StatusBarSetting.h"
#include "controls/ToolbarModel.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/Launchers.h"
#include "desktop/ProgramFiles.h"
#include "desktop/ProgramSettings.h"
#include "desktop/SupportLinks.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/Calendar.h"
#include "dialogs/PickList.h"
#include "dialogs/SoftwareUpdate.h"
#include "dialogs/ToolbarCustomization.h"
#include "import/DirectConnectWindow.h"
#include "import/FileSelectionSettings.h"
#include "import/StatementLoader.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/Institutions.h"
#include "register/RegisterOptions.h"
#include "users/UserProfiles.h"

namespace {

constexpr const char* kInstitutionWord = "Bank";
constexpr const char* kAccountCaption = "Bank Account Number";
// Form_Resize never lets the window's width or height stay below this value.
constexpr int kMinSize = 5000;

// Indices of the cmdKVPrices buttons, which ButtonCommand switches on. Any other index shows the
// invalid-index box.
enum Button { Yesterday = 1, Browse = 2, Signon = 3, LoadFile = 4, ChangeInstitution = 5, WebSite = 6 };

// Nine picture keys, added in this order as images 1 to 9 to both the small and the large image
// list.
constexpr const char* kPictures[] = {"open", "load", "calendar", "help", "close", "viewfile", "web", "update", "email"};

// The loaded window, set in Form_Load and cleared in Form_Unload or the destructor. The static
// helpers read the institution through it, so they give "" while no window is loaded.
FileSelectionWindow*& current() {
  static FileSelectionWindow* window = nullptr;
  return window;
}

// Empty until SetAboutBox stores a function; until then the About menu item does nothing.
std::function<void()>& aboutBox() {
  static std::function<void()> show;
  return show;
}

}  // namespace

// The prefix of each institution's statement file names; the ids listed empty have none, so
// their files are picked in the Open dialog.
std::string FileSelectionWindow::InstitutionFilePrefix(const std::string& id) {
  struct Prefix {
    const char *id, *prefix;
  };
  static constexpr Prefix kPrefixes[] = {
      {"AE", "ae"}, {"Bankone", "bo"}, {"BofA", "ba"}, {"CitiBank", "cb"}, {"Discovercard", "dc"},
      {"ING", "ing"}, {"OFX", "fx"}, {"PAYTRUST", "pt"}, {"QIF", "qf"}, {"VISA", "vs"}, {"WaMu", "wm"},
      {"MC", "mc"}, {"Chase", ""}, {"CapitalOne", ""}, {"Comerica", ""}, {"UnionBankofCalifornia", ""},
      {"Wachovia", ""}, {"WellsFargo", ""}, {"BankofNY", ""}, {"BankMidwest", ""}, {"HarrisBank", ""},
      {"MIBank", ""}, {"SummitBank", ""}, {"SunTrust", ""}};
  // An exact, case-sensitive match of the id. The first entry found gives the prefix, which may be
  // empty.
  for (const Prefix& p : kPrefixes)
    if (id == p.id) return p.prefix;
  // An unknown id is told in a box and then handled as OFX, so its files are still named "fx..."
  kv::MsgBox("Invalid Bank id:" + std::string(kv::CrLf) + id + kv::CrLf + "Assume OFX prefix.", kv::mb::OKOnly);
  return "fx";
}

std::string FileSelectionWindow::InstitutionFileExtension(const std::string& id) {
  // Any id other than these two, including an unknown one, gets ".ofx".
  return id == "QIF" || id == "PAYTRUST" ? ".qif" : ".ofx";
}

namespace {

bool isQifId(const std::string& id) { return id == "QIF" || id == "PAYTRUST"; }

// A caption without its access key and trailing dots ("Bank &Web site..." gives "Bank Web site").
std::string plainCaption(const std::string& caption) {
  std::string text = WindowHelpers::CaptionWithoutAccessKey(caption);
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// One day before today's serial, in the same "Mmm dd yy" form that the date boxes use.
std::string YesterdayText() { return kv::Format(kv::DateValue{kv::Today().serial - 1}, "Mmm dd yy"); }

// A date of month, day and year as the date box shows it, or "" when they make no date.
std::string monDy(int month, int day, int year) {
  // The day is checked against the length of that month in that year. For example, month 2, day 30
  // gives "" in every year.
  if (month < 1 || month > 12 || day < 1 || day > kv::DaysInMonthOf(year, month)) return "";
  return kv::Format(kv::DateSerial(year, month, day), "Mmm dd yy");
}

bool allDigits(std::string_view text) {
  // An empty text counts as not all digits, so std::stoi below never gets an empty string.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string FileSelectionWindow::DateFromFileName(const std::string& path) {
  // The last four characters are taken as the extension with its dot, so a path needs at least one
  // more character.
  if (path.size() < 5) return "";
  const std::string base = path.substr(0, path.size() - 4);
  std::string result;
  // The "_20yymmdd" form comes first. For "stmt_20240315.ofx", the base ends in "_20240315", d is
  // "20240315", and the result is "Mar 15 24". A non-digit or an impossible date falls through to
  // the shorter forms.
  if (base.size() > 9 && base.compare(base.size() - 9, 3, "_20") == 0) {
    const std::string d = base.substr(base.size() - 9 + 1);  // 20yymmdd
    if (allDigits(d)) {
      result = monDy(std::stoi(d.substr(4, 2)), std::stoi(d.substr(6, 2)), std::stoi(d.substr(0, 4)));
      if (!result.empty()) return result;
    }
  }
  // Otherwise the date is the base's last 8 characters when they form a dashed date, or else its
  // last 6 characters. A base shorter than 6 is taken whole and ends up as "".
  std::string digits = base.size() >= 8 && DateTexts::IsDashedDate(base.substr(base.size() - 8))
                           ? base.substr(base.size() - 8)
                           : base.substr(base.size() >= 6 ? base.size() - 6 : 0);
  if (digits.size() == 6) {
    // A path whose 12th character from the end starts "TR" (any case) holds yymmdd. For
    // "TR240315.ofx", a=24, b=3, c=15 gives Mar 15 of the windowed year 24. Otherwise the digits
    // are mmddyy, so "fx031524.ofx" gives the same date.
    const bool yearFirst = path.size() >= 12 && kv::UCase(path.substr(path.size() - 12, 2)) == "TR";
    if (allDigits(digits)) {
      const int a = std::stoi(digits.substr(0, 2)), b = std::stoi(digits.substr(2, 2)),
                c = std::stoi(digits.substr(4, 2));
      result = yearFirst ? monDy(b, c, kv::WindowTwoDigitYear(a)) : monDy(a, b, kv::WindowTwoDigitYear(c));
    }
  } else if (digits.size() == 8) {
    result = DateTexts::MDYToMonDY(digits);
    // A dashed text that does not convert to a real date is dropped and reported as "*".
    if (!kv::IsDate(kv::Trim(result))) result.clear();
  } else {
    return "";
  }
  // "*" means a date-sized part was found but held no valid date, for example six letters. ""
  // means no candidate was found at all.
  return result.empty() ? "*" : result;
}

// ============================================================ construction

FileSelectionWindow::FileSelectionWindow() : Form("frmKVPrices") {
  Caption = "Select Galdrin File";
  BorderStyle = 2;
  MaxButton = false;
  MinButton = false;
  Width = 6480;
  Height = 7335;
  // Keys reach Form_KeyDown before the focused control, which is what makes F1 and the Alt
  // shortcuts work everywhere.
  KeyPreview = true;
  // Load, Close and Calendar, although "To D&ate" and "&Change Bank..." mark A and C and "&Load"
  // marks L.
  constexpr int Alt = kv::shiftmask::Alt;
  WindowKeys = {{'A', Alt}, {'C', Alt}, {'L', Alt}};
  buildControls();
  buildMenus();
}

FileSelectionWindow::~FileSelectionWindow() {
  // The pointer is cleared only when it still names this window, so another loaded window stays
  // registered.
  if (current() == this) current() = nullptr;
}

void FileSelectionWindow::buildControls() {
  tbrToolbar.Move(0, 0, 6480, 630);
  // View > Large Icons shows the large pictures, Small Icons the small ones.
  imlToolbarLarge.ImageWidth = 24;
  imlToolbarLarge.ImageHeight = 24;
  // Both lists hold the same keys in the same order, so swapping the image list keeps each
  // button's picture.
  for (int i = 0; i < 9; ++i) {
    imlToolbarSmall.ListImages.Add(i + 1, {}, kPictures[i]);
    imlToolbarLarge.ListImages.Add(i + 1, {}, kPictures[i]);
  }
  // A toolbar button is dispatched by its key, which must match a string in ToolbarCommand.
  tbrToolbar.ButtonClick = [this](kv::Button& b) { ToolbarCommand(b.Key()); };
  // A double click goes through CustomizeWindowToolbar, which refuses while the Customize menu
  // item is disabled.
  tbrToolbar.DblClick = [this] { CustomizeWindowToolbar(); };
  tbrToolbar.MouseUp = [this](int button, int, float, float) {
    if (button == kv::mousebutton::Right) PopupMenu(mnuoptions);
  };

  fraBrokerBank.Caption = "&Investment Firm";
  fraBrokerBank.Move(120, 720, 6135, 975);
  lblBroker.Container = &fraBrokerBank;
  lblBroker.FontBold = true;
  lblBroker.UseMnemonic = false;  // an institution's name ("M&I Bank") as it stands
  lblBroker.Move(240, 420, 3015, 375);

  struct Command {
    int index;
    const char *caption, *tip;
    kv::Control* container;
    int left, top, width;
  };
  // The index, caption, tooltip, frame and position of each button. Signon, Browse, Load and
  // Yesterday go in fraDate, and the other two in fraBrokerBank.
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
  // Load stays disabled until date box 0 holds text (see dateChanged).
  cmdKVPrices(LoadFile).Enabled = false;
  cmdKVPrices.wire([this](kv::CommandButton& b, int index) {
    b.Click = [this, index] { ButtonCommand(index); };
    b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    b.MouseMove = [&b](int, int, float, float) { FocusStyle::ButtonBoldOn(b); };
    // Buttons pass their keys to Form_KeyDown, so F1 and Alt+A/C/L also work while a button has
    // focus.
    b.KeyDown = [this](int& key, int shift) { Form_KeyDown(key, shift); };
  });

  fraDate.Caption = "Load Data";
  fraDate.Move(120, 1800, 6135, 3615);
  lblBrokerageActNum.Caption = "Brokerage Account Number:";
  lblBrokerageActNum.Container = &fraDate;
  lblBrokerageActNum.Move(240, 300, 5655, 255);
  const char* const dateCaptions[] = {"Valuation &Date:", "To D&ate (optional):"};
  // Each date row shares one index across its caption (lblKVPrices), its box (txtKVPrices) and its
  // spin bar (vsbDate), and wireDateRow and the handlers address all three by that row.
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
    // The spin bar's wide range and its start at -5 only leave room to move. spinChanged looks
    // only at the direction of a change compared with lastSpinValue_.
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
  // The file rows use caption indices 2 and 3 and name labels 0 and 1. Form_Load hides the "Thru:"
  // row until the To date box holds text.
  for (int row = 0; row <= 1; ++row) {
    kv::Label& caption = lblKVPrices.add(row + 2);
    caption.Caption = fileCaptions[row];
    caption.Container = &fraFile;
    caption.Move(120, row * 660, 495, 255);
    kv::Label& name = lblFileName.add(row);
    name.Container = &fraFile;
    name.WordWrap = true;
    // A path or name containing "&" is shown as it stands, not as an access key.
    name.UseMnemonic = false;
    name.Move(720, row * 660, 4305, 615);
  }
  sbrStatusBar.Panels(1).AutoSize = 1;
  sbrStatusBar.Height = 300;
  // One handler on all three frames removes the bold that FocusStyle puts on a button when the
  // mouse passes over it.
  fraBrokerBank.MouseMove = [this](int, int, float, float) { FocusStyle::ResetButtonsBold(*this); };
  fraDate.MouseMove = fraBrokerBank.MouseMove;
  fraFile.MouseMove = fraBrokerBank.MouseMove;
  sbrStatusBar.MouseUp = [this](int button, int, float, float) {
    if (button == kv::mousebutton::Right) PopupMenu(mnuoptions);
  };
}

void FileSelectionWindow::buildMenus() {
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
  mnuoptions.Caption = "&Options";
  mnuShowToolBar.Caption = "Show Tool &Bar";
  mnuShowToolBar.Checked = true;
  mnuShowToolBarText.Caption = "Show Tool Bar Te&xt";
  mnuShowToolBarText.Checked = true;
  mnuToolBarIconSize.Caption = "Tool Bar &Icons";
  const char* const sizes[] = {"&Small Icons", "&Large Icons"};
  // Item 1 is the small icon size and item 2 the large one. chooseIconSize, SetIconSizeMenu and
  // SaveToolbarPreference depend on this numbering.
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
  // Each help item opens the topic named by its own caption. For example, "&Search for Help on..."
  // opens "Search for Help on".
  for (int i = 1; i <= 5; ++i) {
    kv::Menu& item = mnuHelp.add(i);
    item.setParent(&mnuHelpTitle);
    item.Caption = helpCaptions[i - 1];
    item.Click = [&item] { HelpPages::ShowHelp(plainCaption(item.Caption())); };
  }
  mnuHelp(2).Visible = false;
  mnuHelpHVIontheWeb.Caption = "HVI on the &Web...";
  mnuHelpUpdateSoftware.Caption = "Software &Update...";
  mnuHelpSendEmail.Caption = "Send &E-mail to HVI...";
  mnuHelpAbout.Caption = "&About...";
  mnuHelpHVIontheWeb.Click = [] { SupportLinks::OpenHelpDeskWeb(); };
  mnuHelpUpdateSoftware.Click = [this] { SoftwareUpdateCommand(); };
  mnuHelpSendEmail.Click = [] { SupportLinks::SendSupportEmail(); };
  mnuHelpAbout.Click = [] {
    if (aboutBox()) aboutBox()();
  };

  mnuFileLoad.Click = [this] { LoadCommand(); };
  mnuFileOpen.Click = [this] { OpenCommand(); };
  mnuMultiSelect.Click = [this] { mnuMultiSelect.Checked = !mnuMultiSelect.Checked(); };
  mnuFileOpenUnposted.Click = [this] { OpenUnpostedCommand(); };
  mnuFileSignon.Click = [this] { SignonCommand(); };
  mnuFileClose.Click = [this] { Unload(); };
  // The calendar works on the date box that last had focus (activeDateRow_).
  mnuViewCalendar.Click = [this] { Calendar::CalendarForTextBox(txtKVPrices(activeDateRow_)); };
  mnuViewNotepad.Click = [] { Launchers::RunNotepad(""); };
  mnuViewOptionsFile.Click = [] { RegisterOptions::ViewOptionsFile(); };
  mnuKVTrnOptions.Click = [this] {
    // With no institution chosen yet, the options item opens the institution list instead of the
    // options dialog.
    if (Register::GetBankId().empty()) {
      ChooseInstitution();
      return;
    }
    StatementLoader::ShowTrnOptionsDialog();
    // The account label is rewritten after the dialog, which may have changed the account.
    ShowAccountNumberLabel();
  };
  mnuViewBrokerFile.Click = [this] { ViewStatementFile(); };
  mnuViewPriceFile.Click = [this] {
    Launchers::ViewFileInNotepad(DataFileSpecs::PriceFileSpec(), fileKindWord_ + " file", 0);
  };
  mnuShowToolBar.Click = [this] { toggleToolbar(); };
  mnuShowToolBarText.Click = [this] { toggleToolbarText(); };
  mnuToolBarCustomize.Click = [this] { CustomizeWindowToolbar(); };
  mnuToolBarReset.Click = [this] {
    ResetWindowToolbar();
    layoutAgain();
  };
  mnuShowStatusBar.Click = [this] { toggleStatusBar(); };
  mnuSoftwareUpdateReminder.Click = [this] {
    mnuSoftwareUpdateReminder.Checked = !mnuSoftwareUpdateReminder.Checked();
    // The reminder choice is written to the INI file as soon as it changes, not only when the
    // window closes.
    ProgramSettings::WriteMenuCheckedToIni(FileSelectionSettings::kSection, "SoftwareUpdateReminder", mnuSoftwareUpdateReminder);
  };
}

// ============================================================ showing and the institution

void FileSelectionWindow::ShowSelection() {
  // The modal Show returns once the window is hidden or closed. If it is still loaded it is
  // unloaded here, so Form_Unload always saves the settings. The destructor then runs when the
  // pointer goes out of scope.
  auto window = std::make_unique<FileSelectionWindow>();
  window->Show(kv::vbModal);
  if (window->Loaded()) window->Unload();
}

FileSelectionWindow* FileSelectionWindow::loaded() { return current(); }

std::string FileSelectionWindow::InstitutionLabelText() { return current() ? current()->lblBroker.Caption() : std::string(); }

std::string FileSelectionWindow::SelectedInstitutionId() {
  const std::string name = InstitutionLabelText();
  // An empty label gives "" without asking Institutions to look up a name.
  return name.empty() ? std::string() : Institutions::BankNameToId(name);
}

// Reads the label of the window registered in current(). Form_Load registers this window first, so
// the two agree while it is loaded.
std::string FileSelectionWindow::institutionId() const { return SelectedInstitutionId(); }

void FileSelectionWindow::ButtonCommand(int index) {
  switch (index) {
    // Yesterday fills whichever date row last had focus.
    case Yesterday: txtKVPrices(activeDateRow_).Text = YesterdayText(); break;
    case Browse: OpenCommand(); break;
    case Signon: SignonCommand(); break;
    case LoadFile: LoadCommand(); break;
    case ChangeInstitution: ChooseInstitution(); break;
    case WebSite: OpenInstitutionWebSite(); break;
    default: kv::MsgBox("cmdKVPrices invalid for Index" + kv::StrForm(index), kv::mb::OKOnly);
  }
}

void FileSelectionWindow::ShowAccountNumberLabel() {
  // The account number is shown masked, as Register gives it.
  lblBrokerageActNum.Caption = std::string(kAccountCaption) + ": " + Register::MaskedBankAccountNumber();
}

void FileSelectionWindow::InstitutionChanged() {
  // The Signon button and menu item are enabled only for an institution with an OFX server.
  const bool server = Institutions::BrokerHasOfxServer(lblBroker.Caption());
  cmdKVPrices(Signon).Enabled = server;
  mnuFileSignon.Enabled = server;
  // The extension and folder are re-read for the new id, and the register's bank id is set to it,
  // before the file labels are rebuilt from them.
  const std::string id = institutionId();
  cmdKVPrices(WebSite).Enabled = !Institutions::BankWebSite(id).empty();
  institutionExt_ = InstitutionFileExtension(id);
  institutionFolder_ = FileSelectionSettings::ReadInstitutionFolder(id);
  Register::SetBankId(id);
  // Row 0 is always rebuilt, even from an empty date, in which case the file name part is empty.
  // Row 1 is rebuilt only when the To date holds text.
  RefreshFileLabel(0, DateTexts::DateToMMDDYY(txtKVPrices(0).Text()));
  if (!txtKVPrices(1).Text().empty()) RefreshFileLabel(1, DateTexts::DateToMMDDYY(txtKVPrices(1).Text()));
}

void FileSelectionWindow::ChooseInstitution() {
  // Slot 0 of the list is the list's title and is rewritten on each call. The names occupy slots 1
  // to count.
  institutionNames_[0] = "Select " + std::string(kInstitutionWord);
  const long count = static_cast<long>(institutionNames_.size()) - 1;
  // An unsorted copy of the names, used only to find the longest name and size the list from it.
  std::vector<std::string> names(institutionNames_.begin() + 1, institutionNames_.end());
  // The order starts as 1..count and SortStrings then sorts the order rather than the names, so
  // institutionNames_[institutionOrder_[row]] is the name shown at row.
  institutionOrder_.assign(static_cast<std::size_t>(count) + 1, 0);
  for (long r = 1; r <= count; ++r) institutionOrder_[static_cast<std::size_t>(r)] = r;
  OrderSort::SortStrings(institutionNames_, institutionOrder_, count);
  long start = 1;
  // The institution now shown is preselected; if it is not found, row 1 is.
  for (long row = 1; row <= count; ++row)
    if (institutionNames_[static_cast<std::size_t>(institutionOrder_[static_cast<std::size_t>(row)])] ==
        lblBroker.Caption())
      start = row;
  std::size_t longest = 0;
  for (const std::string& n : names) longest = std::max(longest, kv::CharCount(n));
  int width = static_cast<int>(longest) + 1, top = 0, left = 0, bottom = 0;
  const int row = PickList::ShowListBox(institutionNames_, institutionOrder_, count, start, width, top, left, bottom);
  // A cancelled list (row below 1) leaves the institution and everything derived from it
  // unchanged.
  if (row < 1) return;
  lblBroker.Caption = institutionNames_[static_cast<std::size_t>(institutionOrder_[static_cast<std::size_t>(row)])];
  InstitutionChanged();
}

void FileSelectionWindow::OpenInstitutionWebSite() {
  const std::string id = institutionId();
  const std::string address = Institutions::BankWebSite(id);
  const std::string title = plainCaption(cmdKVPrices(WebSite).Caption());
  const std::string name = Institutions::BankIdToName(id);
  // An institution with no web address gets a box instead of a browser.
  if (!address.empty())
    Launchers::OpenWebAddress(name + " Web site", address, title);
  else
    kv::MsgBox("No URL to connect to " + name + " Web site", kv::mb::Exclamation, title);
}

void FileSelectionWindow::SetSelectionStatusText(const std::string& text) { sbrStatusBar.Panels(1).Text = text; }

void FileSelectionWindow::SetAboutBox(std::function<void()> show) { aboutBox() = std::move(show); }

void FileSelectionWindow::SoftwareUpdateCommand() {
  // The window is unloaded first, so its settings and position are saved before the update starts.
  Unload();
  SoftwareUpdate::RunSoftwareUpdate();
}

void FileSelectionWindow::ViewStatementFile() {
  // Shows the file named in the first file label, whether it came from a date, a browse or a
  // download.
  const std::string file = lblFileName(0).Caption();
  if (file.empty()) {
    kv::MsgBox(fileKindWord_ + " file name not set.", kv::mb::OKOnly);
    return;
  }
  Launchers::ViewFileInNotepad(file, fileKindWord_ + " File", 0);
}


// ============================================================ file names and dates

// Without a known folder the label holds the name alone: joining it to an empty folder would
// name a file at the root of the file system.
void FileSelectionWindow::RefreshFileLabel(int row, const std::string& mmddyy) {
  const std::string name = FileNameFromDate(mmddyy, institutionExt_);
  lblFileName(row).Caption = institutionFolder_.empty() ? name : ProgramFiles::AddPath(institutionFolder_, name);
  // Repaints the label at once rather than waiting for the next paint.
  lblFileName(row).Refresh();
}

std::string FileSelectionWindow::FileNameFromDate(const std::string& mmddyy, const std::string& ext) const {
  // No institution chosen yet: no name, and no complaint about an unknown id.
  const std::string id = institutionId();
  // The date must have exactly six characters (mmddyy). For example, "031524" with id "OFX" gives
  // "fx031524.ofx".
  if (mmddyy.size() != 6 || ext.empty() || id.empty()) return "";
  const std::string prefix = InstitutionFilePrefix(id);
  // Institutions listed with an empty prefix get no proposed name, so their files are found by
  // browsing.
  if (prefix.empty()) return "";
  return prefix + mmddyy + ext;
}

// ============================================================ browsing and the hand-over

void FileSelectionWindow::OpenCommand() {
  // The extension is set again from the institution, undoing the ".unp" that OpenUnpostedCommand
  // leaves behind.
  institutionExt_ = InstitutionFileExtension(institutionId());
  if (OpenFileForDate(103)) LoadChosenFile();
}

void FileSelectionWindow::OpenUnpostedCommand() {
  // The Open box is offered unposted files, and help context 104 instead of 103.
  institutionExt_ = ".unp";
  if (OpenFileForDate(104)) LoadChosenFile();
}

bool FileSelectionWindow::OpenFileForDate(long helpContext) {
  const std::string name = FileNameFromDate(DateTexts::DateToMMDDYY(txtKVPrices(0).Text()), institutionExt_);
  // The proposal is built from date box 0 and the remembered folder, in the same way as
  // RefreshFileLabel.
  const std::string proposed = institutionFolder_.empty() ? name : ProgramFiles::AddPath(institutionFolder_, name);
  return BrowseForStatementFile(proposed, institutionExt_, helpContext);
}

std::string FileSelectionWindow::StatementFileFilter(const std::string& ext) const {
  const std::string id = institutionId();
  const std::string name = Institutions::BankIdToName(id);
  // The filter is a list of "description|pattern" pairs. For id "OFX" and ".ofx", it starts with
  // the institution's name for *.ofx;*.qfx, then OFX files, then QFX files.
  std::string filter = isQifId(id) ? "QIF Files (*.qif)|*.qif"
                                   : name + " (*.ofx;*.qfx)|*.ofx;*.qfx" + "|" + "OFX Files (*.ofx)|*.ofx" + "|" +
                                         "QFX Files (*.qfx)|*.qfx";
  // When opening unposted files, their entry is placed first, ahead of the institution's entries.
  if (ext == ".unp") filter = "Unposted Files (*.unp)|*.unp|" + filter;
  // A posted statement's name ends in "9" in place of its last character.
  const auto posted = [&ext](const std::string& x) {
    if (ext == ".ofx" || ext == ".qfx") return x + "*.of" + "9" + ";" + x + "*.qf" + "9";
    // For ".qif" and prefix "qf" this gives "qf*.qi9"; with an empty prefix it gives "*.qi9".
    return x + "*" + ext.substr(0, ext.empty() ? 0 : ext.size() - 1) + "9";
  };
  const auto entry = [](const std::string& pattern) {
    return "Posted Files" + ProgramFiles::FileFilterPattern(pattern);
  };
  filter += "|";
  // With no id, InstitutionFilePrefix is not called, so no unknown-id box appears. An institution
  // with an empty prefix gets only the general posted entry.
  const std::string prefix = id.empty() ? std::string() : InstitutionFilePrefix(id);
  if (!prefix.empty()) filter += entry(posted(prefix)) + "|";
  filter += entry(posted(""));
  // Unposted files are also listed when opening posted ones, just after the posted entries; in the
  // unposted case they already come first.
  if (ext != ".unp") filter += "|Unposted Files (*.unp)|*.unp";
  return filter + "|All Files (*.*)|*.*";
}

bool FileSelectionWindow::BrowseForStatementFile(const std::string& proposedPath, const std::string& ext, long helpContext) {
  CMDialogOpen.DefaultExt = "Prn";
  CMDialogOpen.DialogTitle =
      "Open " + Institutions::BankIdToName(institutionId()) + " " + fileKindWord_ + " File";
  CMDialogOpen.FileName = Launchers::PathFileName(proposedPath);
  CMDialogOpen.Filter = StatementFileFilter(ext);
  CMDialogOpen.InitDir = !institutionFolder_.empty() ? institutionFolder_ : Launchers::PathFolder(proposedPath);
  CMDialogOpen.Flags = kv::cdlflags::ShowHelp;
  CMDialogOpen.HelpFile = ProgramFiles::GetHelpFilePath();
  CMDialogOpen.HelpContext = helpContext;
  // With CancelError set, a Cancel raises errCancelSelected, which is caught below and ends the
  // browse with false.
  CMDialogOpen.CancelError = true;
  try {
    CMDialogOpen.ShowOpen();
  } catch (const kv::RuntimeError& e) {
    if (e.number() == kv::errCancelSelected) return false;
    // Any other error is shown together with the file name, and the code then goes on with
    // whatever FileName holds.
    kv::MsgBox(e.description() + kv::CrLf + "Error:" + kv::StrForm(static_cast<std::int64_t>(e.number())) + kv::CrLf + kv::CrLf +
                   "File name:" + kv::CrLf + CMDialogOpen.FileName,
               kv::mb::OKOnly);
  }
  const std::string file = CMDialogOpen.FileName;
  // An empty file name after the box counts as no choice.
  if (file.empty()) return false;
  // Setting the text runs dateChanged, which rebuilds the label from the date. The chosen path is
  // written only after that, so it is what stays. A name with no readable date puts "*" or "" in
  // the box.
  txtKVPrices(activeDateRow_).Text = DateFromFileName(file);
  lblFileName(activeDateRow_).Caption = file;
  lblFileName(activeDateRow_).Refresh();
  // The chosen file's folder becomes the institution's folder, with a trailing "/" added so later
  // names can be joined to it. Form_Unload saves it.
  institutionFolder_ = Launchers::PathFolder(file);
  if (!institutionFolder_.empty() && institutionFolder_.back() != '/') institutionFolder_ += '/';
  return true;
}

void FileSelectionWindow::LoadCommand() {
  // With no date typed, the user browses first, and a successful browse already hands the file
  // over.
  if (kv::Trim(txtKVPrices(0).Text()).empty()) {
    SetSelectionStatusText("Select File");
    OpenCommand();
  }
  // The browse may have handed the file over and closed the window, so the load runs again only
  // while the window is still loaded.
  if (Loaded()) LoadChosenFile();
}

void FileSelectionWindow::LoadChosenFile() {
  // A blank date box hands over "", and any other text is converted to mmddyy.
  const std::string date =
      kv::Trim(txtKVPrices(0).Text()).empty() ? std::string() : DateTexts::DateToMMDDYY(txtKVPrices(0).Text());
  const std::string id = institutionId();
  if (id.empty()) {
    // With no institution, the list is offered and nothing is handed over this time.
    ChooseInstitution();
    return;
  }
  // The window closes only when the register has accepted the file.
  if (HandOverStatementFile(id, date, lblFileName(0).Caption())) Unload();
}

bool FileSelectionWindow::HandOverStatementFile(const std::string& id, const std::string& date, const std::string& file) {
  (void)id;
  if (FileChecks::FileExists(file)) {
    // SetTransactionFile returning 0 means the register accepted the file.
    const bool handed = Register::SetTransactionFile(file) == 0;
    // The evaluation date is saved even when the register refuses the file.
    FileSelectionSettings::SaveEvaluationDate(date);
    if (!handed) return false;
    Register::SetFromDate(date);
    std::string to = txtKVPrices(1).Text();
    // A filled To date is converted and also saved as the evaluation date, replacing the From date
    // just saved. A blank To date goes to SetToDate as typed.
    if (!kv::Trim(to).empty()) {
      to = DateTexts::DateToMMDDYY(to);
      FileSelectionSettings::SaveEvaluationDate(to);
    }
    Register::SetToDate(to);
    return true;
  }
  SetSelectionStatusText(fileKindWord_ + " file (" + file + ") not found to Load.");
  const std::string kind = kv::LCase(fileKindWord_);
  // Without a known folder, the question speaks of a missing location instead of naming the file.
  const std::string question =
      !institutionFolder_.empty()
          ? "Did not find " + std::string(kInstitutionWord) + " " + kind + " file: " + kv::CrLf + file + kv::CrLf + kv::CrLf +
                "Browse to find file?"
          : "Location not set for " + std::string(kInstitutionWord) + " " + kind + " file." + kv::CrLf +
                "Browse to find file?";
  // Only Yes browses. Whatever is chosen is not handed over from here, and the result stays false.
  if (kv::MsgBox(question, kv::mb::YesNoCancel) == kv::mb::Yes) OpenFileForDate(103);
  SetSelectionStatusText("");
  return false;
}

void FileSelectionWindow::SignonCommand() {
  const std::string name = lblBroker.Caption();
  if (Institutions::BrokerHasOfxServer(name)) {
    // The label is cleared so that text found in it afterwards can only be the path that a
    // download in the direct-connect window put there.
    lblFileName(0).Caption = "";
    DirectConnectWindow::ShowOFXSignon(*this);
    // A downloaded file is handed over at once, just like a chosen one.
    if (!lblFileName(0).Caption().empty()) LoadChosenFile();
    return;
  }
  kv::MsgBox(std::string(kInstitutionWord) + " " + name + " is not allowed for direct OFX access.", kv::mb::OKOnly);
}

// ============================================================ date boxes

void FileSelectionWindow::wireDateRow(int row) {
  kv::TextBox& box = txtKVPrices(row);
  box.GotFocus = [this, row] { dateGotFocus(row); };
  box.LostFocus = [this, row] { dateLostFocus(row); };
  // Keys typed into a date box are filtered by DateTexts::DateBoxKeyPress.
  box.KeyPress = [&box](int& key) { DateTexts::DateBoxKeyPress(key, box); };
  box.KeyDown = [this, row](int& key, int shift) { dateKeyDown(row, key, shift); };
  box.Change = [this, row] { dateChanged(row); };
  kv::ScrollBar& spin = vsbDate(row);
  spin.Change = [this, row] { spinChanged(row); };
  // The spin bar never keeps focus: it passes it to its date box.
  spin.GotFocus = [this, row] { txtKVPrices(row).SetFocus(); };
  // Clicking a date caption opens the calendar for that row's box.
  lblKVPrices(row).Click = [this, row] { Calendar::CalendarForTextBox(txtKVPrices(row)); };
}

void FileSelectionWindow::dateGotFocus(int row) {
  kv::TextBox& box = txtKVPrices(row);
  FocusStyle::TextBoxSelectAll(box);
  // The text at focus is what Escape and a refused entry bring back. activeDateRow_ tells
  // Yesterday, Browse and the calendar which row to fill.
  textAtFocus_ = box.Text();
  FocusStyle::LabelBoldOn(lblKVPrices(row));
  activeDateRow_ = row;
}

void FileSelectionWindow::dateLostFocus(int row) {
  kv::TextBox& box = txtKVPrices(row);
  box.SelLength(0);
  // Only a text that changed is checked. ValidateDateEntry may rewrite it into the box's form.
  if (box.Text() != textAtFocus_) {
    std::string text = box.Text();
    if (TypedDates::ValidateDateEntry(text)) {
      box.Text = text;
    } else {
      box.Text = textAtFocus_;
      // A refused entry is restored, and focus goes back only while this window is active and the
      // box can take it.
      if (kv::ActiveForm() == this && box.isShown() && box.Enabled()) box.SetFocus();
    }
  }
  FocusStyle::LabelBoldOff(lblKVPrices(row));
}

void FileSelectionWindow::dateKeyDown(int row, int& keyCode, int shift) {
  kv::TextBox& box = txtKVPrices(row);
  switch (keyCode) {
    case kv::key::Escape:
      // Escape undoes an edit and swallows the key. An unchanged box lets it through.
      if (box.Text() != textAtFocus_) {
        box.Text = textAtFocus_;
        keyCode = 0;
      }
      return;
    case kv::key::Up:
      // Up moves to the button above the row: Browse for row 0, Yesterday for row 1. Down moves to
      // the one below, and from row 1 that is Browse again.
      FocusStyle::SetFocusButtonIfEnabled(cmdKVPrices(row == 0 ? Browse : Yesterday));
      return;
    case kv::key::Down:
      if (shift == kv::shiftmask::Alt)
        Calendar::CalendarForTextBox(box);
      else if (shift != kv::shiftmask::Ctrl)
        FocusStyle::SetFocusButtonIfEnabled(cmdKVPrices(row == 0 ? Yesterday : Browse));
      return;
    // Every other key goes to Form_KeyDown for F1 and the Alt shortcuts.
    default: Form_KeyDown(keyCode, shift);
  }
}

void FileSelectionWindow::dateChanged(int row) {
  const std::string text = txtKVPrices(row).Text();
  // Every edit rebuilds the row's file label from the date as it now stands.
  RefreshFileLabel(row, DateTexts::DateToMMDDYY(text));
  const bool filled = !kv::Trim(text).empty();
  if (row == 0) {
    // Row 0 enables Load only while it holds text. Row 1 shows its "Thru:" caption and file label
    // only while it holds text.
    cmdKVPrices(LoadFile).Enabled = filled;
  } else {
    lblKVPrices(3).Visible = filled;
    lblFileName(1).Visible = filled;
  }
}

void FileSelectionWindow::spinChanged(int row) {
  kv::ScrollBar& spin = vsbDate(row);
  kv::TextBox& box = txtKVPrices(row);
  std::string text = box.Text();
  // An empty box starts from today's date.
  if (kv::Trim(text).empty()) text = kv::Format(kv::Today(), "mmm dd yy");
  if (kv::IsDate(text)) {
    // The up arrow lowers the value: a later date; the down arrow a day earlier.
    const double step = spin.Value() > lastSpinValue_[row] ? -1 : 1;
    box.Text = kv::Format(kv::DateValue{kv::DateOnly(kv::CDate(text)).serial + step}, "mmm dd yy");
    // The baseline moves only after a valid date. After the invalid-date box it stays where it
    // was.
    lastSpinValue_[row] = spin.Value();
  } else {
    kv::MsgBox(plainCaption(lblKVPrices(row).Caption()) + " must be a valid date " + text, kv::mb::OKOnly);
  }
  if (box.isShown() && box.Enabled()) box.SetFocus();
}

// ============================================================ settings, toolbar and permissions

void FileSelectionWindow::LoadWindowSettings() {
  // The menu is toggled only when it differs from the stored setting, so the menu and the bar stay
  // in step. The status bar is shown by default.
  if (mnuShowStatusBar.Checked() != StatusBarSetting::LoadStatusBarSetting(FileSelectionSettings::kSection, "1")) toggleStatusBar();
  if (mnuMultiSelect.Checked() != ProgramSettings::GetHVWinIniBool(FileSelectionSettings::kSection, "MultiSelect", false))
    mnuMultiSelect.Checked = !mnuMultiSelect.Checked();
  // The folder is read for whatever institution the label shows at this point.
  institutionFolder_ = FileSelectionSettings::ReadInstitutionFolder(institutionId());
}

void FileSelectionWindow::SaveWindowSettings() {
  StatusBarSetting::SaveStatusBarSetting(FileSelectionSettings::kSection, mnuShowStatusBar.Checked());
  ProgramSettings::WriteHVWinIni(FileSelectionSettings::kSection, "MultiSelect", mnuMultiSelect.Checked() ? "1" : "0");
  const std::string id = institutionId();
  // The register's bank id follows the shown institution, and becomes "" when none is shown.
  Register::SetBankId(id);
  ProgramSettings::WriteHVWinIni(FileSelectionSettings::kSection, "Bank", id);
  // A folder and an extension are kept only when both an institution and a folder are known.
  if (!id.empty() && !institutionFolder_.empty()) {
    FileSelectionSettings::SaveInstitutionFolder(id, institutionFolder_);
    // Kind 3 is saved under id + "TranExt", and SaveInstitutionExtension keeps it only for "CS".
    FileSelectionSettings::SaveInstitutionExtension(id, 3, Launchers::PathExtension(lblFileName(0).Caption()));
  }
  const std::string account = Register::GetBankAccountNumber();
  if (account.empty()) return;  // no account section to keep the dates in
  // The dates are the statement's handed over to the register; closed before any hand-over, the
  // window has none, and the account keeps the dates it proposed.
  if (kv::Trim(Register::GetFromDate()).empty()) return;
  RegisterOptions::SaveDatemmddyyOption(account, Register::GetFromDate());
  // The To date is saved from the box as it stands, next to the From date that the register holds.
  RegisterOptions::SaveToDateOption(account, DateTexts::DateToMMDDYY(txtKVPrices(1).Text()));
}

void FileSelectionWindow::SetupWindowToolbar() {
  // "Key?Tooltip:" pairs. The keys must match the strings in ToolbarCommand, and "Lo&ad" and
  // "Ca&lendar" keep their "&".
  const std::string definition = std::string("Open") + "?Open (Ctrl + O):" + "Lo&ad" +
                                 "?Load Transactions (Ctrl + A):" + "Ca&lendar" + "?Calendar (Ctrl + L):" + "Help" +
                                 "?Help:" + "Close" + "?Close (Ctrl + X):" + "View Price" + "?View " + fileKindWord_ +
                                 " File:" + "Web" + "?HVI on the Web:" + "Update" + "?Software Update:" + "E-mail" +
                                 "?Send E-mail to HVI:";
  ToolbarModel::ParseButtonDefinitions(definition, allKeys_, tooltips_);
  // The default bar shows five of the nine buttons.
  defaultList_ = ToolbarModel::SplitButtonList("Open:Lo&ad:Ca&lendar:Help:Close:");
  ToolbarModel::LoadToolbarImageKeys(tbrToolbar, imlToolbarSmall, imlToolbarLarge, allKeys_, tooltips_);
  // The argument is ignored; the preference is always read from HVWIN.INI's window section.
  LoadToolbarPreference(ProgramSettings::GetHVWinIniName());
}

void FileSelectionWindow::LoadToolbarPreference(const std::string&) {
  const std::string stored = ProgramSettings::GetHVWinIni(FileSelectionSettings::kSection, "TBPreference");
  // With no stored preference, the window gets the default buttons, a visible bar, large icons and
  // captions.
  if (stored.empty()) {
    ResetWindowToolbar();
    tbrToolbar.Visible = true;
    mnuShowToolBar.Checked = true;
    ToolbarModel::SetToolbarImageList(tbrToolbar, imlToolbarSmall, imlToolbarLarge, false);
    SetIconSizeMenu(2);
    ToolbarModel::ShowToolbarCaptions(tbrToolbar, true);
    mnuShowToolBarText.Checked = true;
    return;
  }
  RebuildWindowToolbar(stored);
  const bool shown = ProgramSettings::GetHVWinIniBool(FileSelectionSettings::kSection, "ToolBar", true);
  tbrToolbar.Visible = shown;
  mnuShowToolBar.Checked = shown;
  // "ToolBarIcons" true means small icons, and it defaults to large.
  const bool small = ProgramSettings::GetHVWinIniBool(FileSelectionSettings::kSection, "ToolBarIcons", false);
  ToolbarModel::SetToolbarImageList(tbrToolbar, imlToolbarSmall, imlToolbarLarge, small);
  SetIconSizeMenu(small ? 1 : 2);
  const bool text = ProgramSettings::GetHVWinIniBool(FileSelectionSettings::kSection, "ToolBarText", true);
  ToolbarModel::ShowToolbarCaptions(tbrToolbar, text);
  mnuShowToolBarText.Checked = text;
}

void FileSelectionWindow::SaveToolbarPreference(const std::string&) {
  ProgramSettings::WriteHVWinIniKeys(FileSelectionSettings::kSection,
                                     {{"TBPreference", ToolbarModel::JoinButtonList(currentList_)},
                                      {"ToolBar", ProgramSettings::BoolToIniText(tbrToolbar.Visible())},
                                      {"ToolBarText", ProgramSettings::BoolToIniText(mnuShowToolBarText.Checked())},
                                      {"ToolBarIcons", ProgramSettings::BoolToIniText(mnuToolBarIcons(1).Checked())}});
}

void FileSelectionWindow::ResetWindowToolbar() { RebuildWindowToolbar(ToolbarModel::JoinButtonList(defaultList_)); }

void FileSelectionWindow::RebuildWindowToolbar(const std::string& list) {
  // currentList_ is kept as what the bar shows, so the save, the reset and the customization work
  // from it.
  currentList_ = ToolbarModel::SplitButtonList(list);
  ToolbarModel::BuildToolbar(tbrToolbar, imlToolbarLarge, list, mnuShowToolBarText.Checked());
}

void FileSelectionWindow::SetIconSizeMenu(int size) {
  const bool small = size == 1;
  // The checked size is disabled, so only the other size can be picked.
  mnuToolBarIcons(1).Checked = small;
  mnuToolBarIcons(1).Enabled = !small;
  mnuToolBarIcons(2).Checked = !small;
  mnuToolBarIcons(2).Enabled = small;
}

void FileSelectionWindow::ApplyWindowToolbarText() {
  ToolbarModel::ShowToolbarCaptions(tbrToolbar, mnuShowToolBarText.Checked());
}

void FileSelectionWindow::CustomizeWindowToolbar() {
  // The double click and the menu item are both refused while a permission has disabled the menu
  // item.
  if (!mnuToolBarCustomize.Enabled()) return;
  // The icon size and caption flag go into the customization by reference and come back with the
  // user's choice.
  bool small = mnuToolBarIcons(1).Checked();
  bool text = mnuShowToolBarText.Checked();
  std::string list;
  ToolbarCustomization::CustomizeToolbar(tbrToolbar, ToolbarModel::JoinButtonList(allKeys_),
                                        ToolbarModel::JoinButtonList(currentList_),
                                        ToolbarModel::JoinButtonList(defaultList_), imlToolbarLarge, imlToolbarSmall,
                                        small, text, list);
  currentList_ = ToolbarModel::SplitButtonList(list);
  mnuShowToolBarText.Checked = text;
  SetIconSizeMenu(small ? 1 : 2);
  layoutAgain();
}

void FileSelectionWindow::ApplyWindowPermissions() {
  const std::int32_t view = UserProfiles::CurrentUserViewCol();
  const std::int32_t change = UserProfiles::CurrentUserChangeCol();
  struct Rule {
    kv::Menu* item;
    std::int32_t number;
    std::int32_t column;
  };
  const Rule rules[] = {{&mnuShowToolBar, 701, view},         {&mnuToolBarCustomize, 706, view},
                        {&mnuToolBarReset, 707, view},        {&mnuSoftwareUpdateReminder, 725, view},
                        {&mnuHelpUpdateSoftware, 801, change}, {&mnuHelpSendEmail, 802, view},
                        {&mnuHelpAbout, 809, view}};
  // Each item is enabled or disabled by the current user's view or change column for its number.
  // Software Update alone uses the change column.
  for (const Rule& r : rules) UserProfiles::EnableMenuAndButtonByPermission(r.column, *r.item, r.number, nullptr, "");
  // Without change permission for the program, the institution cannot be changed.
  if (UserProfiles::PermissionDenied(change, Session::ProgramPermissionId()))
    cmdKVPrices(ChangeInstitution).Enabled = false;
}

void FileSelectionWindow::ApplyTestModeViewMenus() {
  // The item is hidden together with its separator. Form_Activate runs this again, so the menus
  // follow the test mode at each activation.
  const bool test = Session::IsTestMode();
  mnuViewline1.Visible = test;
  mnuViewBrokerFile.Visible = test;
  mnuViewOptionsFile.Visible = test;
}

void FileSelectionWindow::ToolbarCommand(const std::string& key) {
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
  // The item is hidden: its button is the way to it.
  else if (key == "View Price")
    mnuViewPriceFile.Click();
  // These buttons act only while their menu items are enabled: a right that turns an item off
  // holds for its button too.
  else if (key == "Web")
    mnuHelpHVIontheWeb.userClick();
  else if (key == "Update")
    mnuHelpUpdateSoftware.userClick();
  else if (key == "E-mail")
    mnuHelpSendEmail.userClick();
  else
    kv::MsgBox("No Tool bar click for button:" + std::string(kv::CrLf) + key, kv::mb::OKOnly);
}

void FileSelectionWindow::toggleStatusBar() {
  // The menu check is flipped first and the control then copies it, so the two cannot disagree.
  mnuShowStatusBar.Checked = !mnuShowStatusBar.Checked();
  sbrStatusBar.Visible = mnuShowStatusBar.Checked();
  layoutAgain();
}

void FileSelectionWindow::toggleToolbar() {
  mnuShowToolBar.Checked = !mnuShowToolBar.Checked();
  tbrToolbar.Visible = mnuShowToolBar.Checked();
  layoutAgain();
}

void FileSelectionWindow::toggleToolbarText() {
  mnuShowToolBarText.Checked = !mnuShowToolBarText.Checked();
  ApplyWindowToolbarText();
  layoutAgain();
}

void FileSelectionWindow::chooseIconSize(int size) {
  // Picking the size already shown changes nothing.
  if (mnuToolBarIcons(size).Checked()) return;
  ToolbarModel::SetToolbarImageList(tbrToolbar, imlToolbarSmall, imlToolbarLarge, size == 1);
  SetIconSizeMenu(size);
  layoutAgain();
}

void FileSelectionWindow::layoutAgain() {
  // The layout is redone only while the window is loaded.
  if (Loaded()) Form_Resize();
}

// ============================================================ window events

void FileSelectionWindow::Form_Load() {
  // The window registers itself first, because institutionId(), which InstitutionChanged and
  // ChooseInstitution use, reads the label through current().
  current() = this;
  // The "Thru:" row stays hidden until the To date box holds text.
  lblKVPrices(3).Visible = false;
  lblFileName(1).Visible = false;
  // Signon stays off until InstitutionChanged finds an OFX server for the institution.
  cmdKVPrices(Signon).Enabled = false;
  mnuFileSignon.Enabled = false;
  ApplyWindowPermissions();
  cmdKVPrices(ChangeInstitution).Caption = "&Change " + std::string(kInstitutionWord) + "...";
  cmdKVPrices(WebSite).Caption = std::string(kInstitutionWord) + " &Web site...";
  const std::string product = Edition::ProductName;
  Caption = "Select " + product + " File";
  mnuFileLoad.Caption = "&Load " + fileKindWord_ + "s";
  mnuFileOpen.Caption = "&Open " + fileKindWord_ + " File...";
  mnuMultiSelect.Visible = false;
  mnuViewPriceFile.Visible = false;
  mnuViewBrokerFile.Caption = "&" + std::string(kInstitutionWord) + " " + fileKindWord_ + " File";
  mnuKVTrnOptions.Caption = product + " Transaction &Options...";
  lblKVPrices(0).Caption = "Transaction &Date";
  // The institution list must be filled before ChooseInstitution can offer it.
  Institutions::FillBankNameList(institutionNames_);

  const std::string account = Register::CurrentBankAccountNumber();
  // The institution comes from the account's stored broker id. Without an account or an id, the
  // list is offered, and a cancel leaves no institution.
  const std::string id = account.empty() ? std::string() : RegisterOptions::ReadBrokerIdOption(account);
  ShowAccountNumberLabel();
  if (!id.empty()) {
    lblBroker.Caption = Institutions::BankIdToName(id);
    InstitutionChanged();
  } else {
    ChooseInstitution();
  }
  const std::string date = account.empty() ? std::string() : RegisterOptions::ReadDatemmddyyOption(account);
  // The To date is set here, so dateChanged shows the "Thru:" row and its label whenever a date
  // was stored.
  txtKVPrices(1).Text = account.empty() ? std::string() : DateTexts::MMDDYYToMonDY(RegisterOptions::ReadToDateOption(account));

  SetupWindowToolbar();
  Icon = Edition::IsBankEdition() ? "imgKorvaneico" : "imgGaldrinico";
  imgKVPrices.Picture = Edition::IsBankEdition() ? "imgKorvane" : "imgGaldrin";
  if (Edition::IsBankEdition()) fraBrokerBank.Caption = "Banks && Cred&it Cards";
  // The extension is re-read because the institution may have changed since the last
  // InstitutionChanged.
  institutionExt_ = InstitutionFileExtension(institutionId());
  WindowPlacement::RestoreFormPosition(FileSelectionSettings::kSection, *this, false, true);
  LoadWindowSettings();
  mnuSoftwareUpdateReminder.Checked =
      ProgramSettings::GetHVWinIniBool(FileSelectionSettings::kSection, "SoftwareUpdateReminder", true);
  mnuHelpAbout.Caption = "&About " + product + "...";
  ApplyTestModeViewMenus();
  // Date box 0 is filled only after the folder is loaded, and its label is then rebuilt from the
  // stored mmddyy so that it carries the full path.
  if (!kv::Trim(date).empty()) {
    txtKVPrices(0).Text = DateTexts::MMDDYYToMonDY(date);
    RefreshFileLabel(0, date);
  }
  // The caption shows yesterday's date as of the moment the window loads.
  cmdKVPrices(Yesterday).Caption = "&Yesterday (" + YesterdayText() + ")";
  // The baselines start at the spin bars' current values, so the first click compares against
  // where they actually stand.
  lastSpinValue_[0] = vsbDate(0).Value();
  lastSpinValue_[1] = vsbDate(1).Value();
  if (mnuSoftwareUpdateReminder.Checked()) SoftwareUpdate::CheckUpdateReminderAtStart(*this);
}

void FileSelectionWindow::Form_Activate() { ApplyTestModeViewMenus(); }

void FileSelectionWindow::Form_Resize() {
  // A minimized window (state 1) is not laid out.
  if (WindowState() == 1) return;
  if (Height() < kMinSize || Width() < kMinSize) {
    // A window too small in either direction is grown to the minimum, and this call lays nothing
    // out.
    Move(Left(), Top(), std::max(Width(), kMinSize), std::max(Height(), kMinSize));
    return;
  }
  int top = 0;
  if (tbrToolbar.Visible()) {
    tbrToolbar.Width = ScaleWidth();
    // Without a visible toolbar, the frames start at the top edge.
    top = tbrToolbar.Top() + tbrToolbar.Height();
  }
  fraBrokerBank.Top = top + 90;
  fraDate.Top = fraBrokerBank.Top() + fraBrokerBank.Height() + 105;
  fraFile.Top = fraDate.Top() + fraDate.Height() + 105;
  fraFile.Left = 0;
  fraFile.Width = ScaleWidth();
  // The file labels take the frame's width less their left edge and a 120 margin, and never less
  // than 0.
  lblFileName(0).Width = std::max(0, fraFile.Width() - lblFileName(0).Left() - 120);
  lblFileName(1).Width = lblFileName(0).Width();
}

void FileSelectionWindow::Form_Unload(int&) {
  HelpPages::CloseHelp();
  WindowPlacement::SaveFormPosition(FileSelectionSettings::kSection, *this);
  // The settings are saved while current() still names this window, because SaveWindowSettings
  // reads the institution through it.
  SaveWindowSettings();
  SaveToolbarPreference(ProgramSettings::GetHVWinIniName());
  // The window is deregistered only at the end, after everything that reads through current() has
  // run.
  if (current() == this) current() = nullptr;
}

void FileSelectionWindow::Form_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode == kv::key::F1) {
    KeyCode = 0;
    // F1 shows the help topic named by the window's caption and swallows the key.
    HelpPages::ShowHelp(Caption());
    return;
  }
  // Only Alt alone counts; Alt together with Shift or Ctrl reaches none of the cases below.
  if (Shift != kv::shiftmask::Alt) return;
  switch (KeyCode) {
    case 'A': KeyCode = 0; LoadCommand(); break;
    case 'C': KeyCode = 0; Unload(); break;
    case 'L': KeyCode = 0; mnuViewCalendar.userClick(); break;
    default: break;
  }
}

void FileSelectionWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }
