/*
 * Runs a modal window for the current bank account's transaction options, spread over three tabs:
 * general posting and matching settings, how payees are remembered, and a tree that assigns a
 * payee to each node. The constructor builds every control in code (design and the three tab
 * builders) and then attaches the handlers (wire); Form_Load reads the stored options into the
 * controls, and SaveOptions writes them back through RegisterOptions together with the tree's
 * payees. The window shares some state across its methods. changed_ gates the Apply button and the
 * question asked on leaving. asRead_ is the snapshot taken at load, which lets a save detect what
 * another program wrote meanwhile. payeeTree_ holds each node's payee number and name. ShowModal
 * creates the window, shows it modally and unloads it.
 */
#include "program/RegisterOptionsWindow.h"

#include <algorithm>

#include "accounts/JournalAccounts.h"
#include "base/Edition.h"
#include "base/FileErrorTexts.h"
#include "base/MessageBoxes.h"
#include "base/NameCase.h"
#include "base/Session.h"
#include "base/TextEdits.h"
#include "base/TypedKeys.h"
#include "desktop/BusyPointer.h"
#include "desktop/ComboBoxes.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/DialogKeys.h"
#include "import/StatementLoader.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "payees/PayeeLookup.h"
#include "payees/Payees.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "program/RegisterWindow.h"
#include "register/DownloadContext.h"
#include "register/Institutions.h"
#include "register/Matching.h"
#include "register/PayeeMemory.h"
#include "register/RegisterOptions.h"
#include "users/UserProfiles.h"

namespace {

namespace opts = RegisterOptions;
using PayeeAssignmentTree::NodePathCaption;

// Used for the account label, the edit and delete button captions and the prompt shown when a save
// finds no account number.
constexpr const char* kAccountCaption = "Bank Account Number";
constexpr int kButtonHeight = 372;
constexpr int kButtonWidth = 1095;
// The most a payee text holds, and the length from which a name needs its "/" for-text.
constexpr int kPayTextLimit = 511;
// Together with kPayTextLimit, this limit is enforced in payKeyPress.
constexpr int kPayNameLimit = 255;

// Serves both as the window caption and as the key under which WindowPlacement stores and restores
// the window's position.
std::string caption() { return std::string(Edition::ProductName) + " Transaction Options"; }

// Counts characters rather than bytes, so multibyte text compares correctly; an empty text with
// SelStart 0 and SelLength 0 counts as wholly selected.
bool wholeOptionTextSelected(const kv::ComboBox& box) {
  return box.SelStart() == 0 && box.SelLength() == static_cast<int>(kv::CharCount(box.Text()));
}

// Sets the container first, then the position and size.
template <typename C>
void place(C& control, kv::Control& container, int left, int top, int width, int height) {
  control.Container = &container;
  control.Move(left, top, width, height);
}

struct OptionDesign {
  const char *caption, *tip;
};

// An option group in its frame, one button below the other from index `first`, the first chosen.
void designOptions(kv::ControlArray<kv::OptionButton>& group, kv::Frame& frame, int first, int width,
                   std::initializer_list<OptionDesign> captions) {
  // Buttons start at top 260 and step down by 290, each 255 high; two buttons sit at 260 and 550.
  // The index numbering starts at `first`, so a group's indexes can equal the values stored for it
  // (1 to 5 for optSelect, 1 or 2 for month and remember-by).
  int index = first, top = 260;
  for (const OptionDesign& c : captions) {
    kv::OptionButton& o = group.add(index++);
    o.Caption = c.caption;
    o.ToolTipText = c.tip;
    place(o, frame, 120, top, width, 255);
    top += 290;
  }
  // This default holds until ShowOptions selects the stored choice.
  group(first).Value = true;
}

}  // namespace

// ---------------------------------------------------------------- design

RegisterOptionsWindow::RegisterOptionsWindow() : kv::Form("frmKVTrnOptions") {
  // Must run before wire, because wire attaches handlers to the array members that design adds.
  design();
  wire();
}

void RegisterOptionsWindow::design() {
  // Form_Load replaces this caption with caption().
  Caption = "Galdrin Transaction Options";
  BorderStyle = 2;
  MinButton = false;
  MaxButton = false;
  Width = 9000;
  Height = 7095;

  // One borderless frame per tab is kept in fraKVTrnOpt under the tab's index; the loop relies on
  // GeneralTab through AssignTab being consecutive.
  tabKVTrnOpt.Tabs(3);
  tabKVTrnOpt.TabCaption(GeneralTab, "&General");
  tabKVTrnOpt.TabCaption(RememberTab, "&Remember Payee");
  tabKVTrnOpt.TabCaption(AssignTab, "Assign &Payee");
  tabKVTrnOpt.Move(60, 60, 8760, 5940);
  for (int i = GeneralTab; i <= AssignTab; ++i) {
    kv::Frame& page = fraKVTrnOpt.add(i);
    page.BorderStyle = 0;
    place(page, tabKVTrnOpt, 120, 420, 8520, 5400);
    tabKVTrnOpt.placeOnTab(page, i);
  }
  // The tab builders add check boxes and command buttons by index to the shared arrays, and the
  // tab-order list below refers to them, so they must run first.
  designGeneralTab();
  designRememberTab();
  designAssignTab();

  struct ButtonDesign {
    int index;
    const char *caption, *tip;
  };
  // Laid out left to right from 4200, each kButtonWidth plus a 120 gap from the last; Form_Resize
  // later aligns them to the right edge instead.
  const ButtonDesign below[] = {{OkButton, "O&K", "Save settings and exit"},
                                {CancelButton, "Cancel", ""},
                                {ApplyButton, "&Apply", "Save settings"},
                                {HelpButton, "&Help", ""}};
  int left = 4200;
  for (const ButtonDesign& d : below) {
    kv::CommandButton& b = cmdKVTrnOpt.add(d.index);
    b.Caption = d.caption;
    b.ToolTipText = d.tip;
    b.Move(left, 6120, kButtonWidth, kButtonHeight);
    left += kButtonWidth + 120;
  }
  // Esc clicks Cancel by default; the focus handlers of cboAcctQual and cboPay switch this off
  // while they hold the focus.
  cmdKVTrnOpt(CancelButton).Cancel = true;
  // ShowModal puts the icon picture into this image.
  imgKVTrnOpt.add(0).Move(120, 6120, 480, 480);

  // The popup menu itself stays hidden and is opened only through PopupMenu in ShowTreePopupMenu.
  mnuPUtvw.Caption = "PUtvw";
  mnuPUtvw.Visible = false;
  mnuPUtvwExpand.Caption = "Expand(&+)";
  mnuPUtvwCollapse.Caption = "Collapse(&-)";
  mnupuline.Caption = "-";
  mnuPUtvwExpandAll.Caption = "E&xpand All";
  mnuPUtvwCollapseAll.Caption = "&Collapse All";

  int tab = 0;
  // TabIndex follows the order of this list, counting up from 0.
  for (kv::Control* c : std::initializer_list<kv::Control*>{
           &tabKVTrnOpt, &cmdKVTrnOpt(EditNumberButton), &cmdKVTrnOpt(DeleteNumberButton), &optStatus(0),
           &optStatus(1), &optPostMonth(1), &optPostMonth(2), &cboMatchDays(0), &cboMatchDays(1),
           &chkKVTrnOpt(CommentsCheck), &chkKVTrnOpt(NameCheck), &chkKVTrnOpt(SymbolsCheck), &cboMemos,
           &optSelect(1), &optSelect(2), &optSelect(3), &optSelect(4), &optSelect(5), &chkKVTrnOpt(RenameCheck),
           &chkKVTrnOpt(AddSymbolCheck), &chkKVTrnOpt(UpdatePriceCheck), &chkKVTrnOpt(SecNameCheck), &cboAcctQual,
           &chkKVTrnOpt(AutoPostCheck), &cmdKVTrnOpt(ShortTermButton), &cmdKVTrnOpt(LongTermButton),
           &cmdKVTrnOpt(UnrealizedButton), &chkKVTrnOpt(StripDigitsCheck), &optRememberBy(1), &optRememberBy(2),
           &tvwKVTrnOpt, &cboPay, &cmdKVTrnOpt(ClearButton), &cmdKVTrnOpt(ListButton), &cmdKVTrnOpt(OkButton),
           &cmdKVTrnOpt(CancelButton), &cmdKVTrnOpt(ApplyButton), &cmdKVTrnOpt(HelpButton)})
    c->TabIndex = tab++;
}

void RegisterOptionsWindow::designGeneralTab() {
  kv::Frame& page = fraKVTrnOpt(GeneralTab);
  // Its caption is filled in by ShowAccountNumberLabel.
  lblBrokerageActNum.FontBold = true;
  place(lblBrokerageActNum, page, 120, 60, 8280, 255);
  kv::CommandButton& edit = cmdKVTrnOpt.add(EditNumberButton);
  // Form_Load rebuilds both captions from kAccountCaption.
  edit.Caption = "&Edit Bank Account Number...";
  edit.ToolTipText = "Edit the current brokerage account number";
  place(edit, page, 120, 360, 3300, kButtonHeight);
  kv::CommandButton& remove = cmdKVTrnOpt.add(DeleteNumberButton);
  remove.Caption = "&Delete Bank Account Number...";
  remove.ToolTipText = "Delete a used brokerage account number";
  place(remove, page, 3540, 360, 3300, kButtonHeight);

  fraStatus.Caption = "Status";
  place(fraStatus, page, 120, 900, 2400, 960);
  // optStatus starts at index 0. ShowOptions and SaveOptions compare the caption's second
  // character with the stored status: "&Cleared" gives "C" and "&Outstanding" gives "O".
  designOptions(optStatus, fraStatus, 0, 2160,
                {{"&Cleared", "Post new transactions as cleared"},
                 {"&Outstanding", "Post new transactions as outstanding"}});

  fraPostMonth.Caption = "Month to Post Transactions";
  place(fraPostMonth, page, 2640, 900, 2760, 960);
  designOptions(optPostMonth, fraPostMonth, 1, 2520,
                {{"Month &Selected", "Use month selected to determine month to post transactions"},
                 {"Date of &Transaction", "Use date of transaction to set month to post transaction"}});

  fraMatchDays.Caption = "&# Days to Match Date";
  place(fraMatchDays, page, 5520, 900, 2880, 960);
  // Combo 0 holds the general match days and combo 1 the days for checks; FillMatchDaysLists fills
  // both.
  for (int i = 0; i < 2; ++i) {
    kv::ComboBox& box = cboMatchDays.add(i);
    box.Style = kv::combostyle::DropDownList;
    box.ToolTipText = "Set numbers of days to match dates";
  }
  place(cboMatchDays(0), fraMatchDays, 120, 240, 2640, 315);
  lblForChecks.Caption = "For Checks:";
  place(lblForChecks, fraMatchDays, 120, 600, 1020, 255);
  place(cboMatchDays(1), fraMatchDays, 1140, 570, 1620, 315);

  fraMemos.Caption = "Memos";
  place(fraMemos, page, 120, 1980, 4080, 1560);
  const struct {
    int index;
    const char *caption, *tip;
  } memos[] = {{CommentsCheck, "&Memos from Comments", "Add comment to memo"},
               {NameCheck, "Memos from Name", "Add name to memo"},
               {SymbolsCheck, "Memos &from Symbols", "Add symbol to memo"}};
  int top = 260;
  for (const auto& m : memos) {
    // Ticking any of these three enables the memo count list (UpdateMemoCountEnabled).
    kv::CheckBox& c = chkKVTrnOpt.add(m.index);
    c.Caption = m.caption;
    c.ToolTipText = m.tip;
    place(c, fraMemos, 120, top, 3840, 255);
    top += 290;
  }
  lblMemos.Caption = "N&umber of Memos:";
  lblMemos.ToolTipText = "Number of memo lines";
  place(lblMemos, fraMemos, 120, 1170, 1560, 255);
  // A drop-down list allows only listed values; its list index is the value stored as the number
  // of memos.
  cboMemos.Style = kv::combostyle::DropDownList;
  place(cboMemos, fraMemos, 1740, 1130, 2160, 315);

  fraSelect.Caption = "Select Account";
  place(fraSelect, page, 4320, 1980, 4080, 1800);
  // Indexes 1 to 5 match each caption's digit and the value read by GetSelectAccount.
  designOptions(optSelect, fraSelect, 1, 3840,
                {{"&1 - FIFO (First in First Out)", "Sell the shares bought first"},
                 {"&2 - LIFO (Last in First Out) ", "Sell the shares bought last"},
                 {"&3 - Min Gain", "Sort by cost per share, highest first"},
                 {"&4 - Max Gain", "Sort by cost per share, lowest first"},
                 {"&5 - Number of Shares", "Sort by number of shares"}});

  // Placed directly on the page at fixed tops 300 apart. SecNameCheck is narrower (2160) so that
  // cboAcctQual, at left 2340 and top 4530, fits beside it.
  const struct {
    int index;
    const char *caption, *tip;
    int top, width;
  } checks[] = {
      {RenameCheck, "Re&name File after Posting", "After posting transactions, rename broker transaction file", 3660,
       4080},
      {AddSymbolCheck, "Add S&ymbol to File",
       "Add symbols to symbol file for new purchases when transaction is posted", 3960, 4080},
      {UpdatePriceCheck, "Update Price/share",
       "Update the price per share and evaluation date from this investment transaction", 4260, 4080},
      {SecNameCheck, "Create Security Name",
       "Automatically create account name for security from symbol, date acquired, quantity & qualifier", 4560, 2160},
      {AutoPostCheck, "Automatically Post In&vestment Transaction",
       "Post completed buy & sell investment transactions after leaving the transaction", 4860, 4080}};
  for (const auto& d : checks) {
    kv::CheckBox& c = chkKVTrnOpt.add(d.index);
    c.Caption = d.caption;
    c.ToolTipText = d.tip;
    place(c, page, 120, d.top, d.width, 255);
  }
  cboAcctQual.ToolTipText = "Select account qualifier to use for creating new security account names";
  cboAcctQual.Sorted = true;
  place(cboAcctQual, page, 2340, 4530, 1860, 315);

  const struct {
    int index;
    const char *caption, *tip;
  } gains[] = {{ShortTermButton, "Short-term Cap&ital Gains...", "Set the active Short-term Capital Gains account"},
               {LongTermButton, "&Long-term Capital Gains...", "Set the active Long-term Capital Gains account"},
               {UnrealizedButton, "Unreali&zed Gains/Losses...", "Set the active Unrealized Gains/Losses account"}};
  // In a row below the check boxes: the qualifier box beside "Create Security Name" reaches to
  // the page's right edge.
  int left = 120;
  // The three buttons sit in one row at top 5280, each 2700 wide and 2820 apart.
  for (const auto& g : gains) {
    kv::CommandButton& b = cmdKVTrnOpt.add(g.index);
    b.Caption = g.caption;
    b.ToolTipText = g.tip;
    place(b, page, left, 5280, 2700, kButtonHeight);
    left += 2820;
  }
}

void RegisterOptionsWindow::designRememberTab() {
  kv::Frame& page = fraKVTrnOpt(RememberTab);
  fraStripDigits.Caption = "Remember Payee/Payor";
  place(fraStripDigits, page, 120, 120, 4800, 660);
  kv::CheckBox& strip = chkKVTrnOpt.add(StripDigitsCheck);
  strip.Caption = "&Strip Numbers and Dates";
  strip.ToolTipText = "Remove digits from name used to remember payee";
  place(strip, fraStripDigits, 120, 280, 4440, 255);
  fraRememberBy.Caption = "Remember Payee/Payor in &Transaction by";
  place(fraRememberBy, page, 120, 960, 4800, 960);
  // Indexes 1 and 2 are the values GetRememberBy returns and SetRememberBy stores.
  designOptions(optRememberBy, fraRememberBy, 1, 4440,
                {{"&Name", "Remember Payee by Name in Transaction"},
                 {"Name and Co&mment", "Remember Payee by Name+Comment in Transaction"}});
}

void RegisterOptionsWindow::designAssignTab() {
  kv::Frame& page = fraKVTrnOpt(AssignTab);
  // The images are filled before the list is attached to the tree.
  PayeeAssignmentTree::FillTreeImages(imlTreeView);
  tvwKVTrnOpt.ImageList = &imlTreeView;
  // Combined with the BeforeLabelEdit handler in wire, which always cancels, node labels can never
  // be edited.
  tvwKVTrnOpt.LabelEdit = kv::tvw::Manual;
  tvwKVTrnOpt.HideSelection = false;
  place(tvwKVTrnOpt, page, 0, 120, 4260, 5160);
  fraPay.Caption = "Payee/Payor Assignment";
  // Sits in the right half of the tab; Form_Resize keeps it at half the tab width.
  place(fraPay, page, 4380, 120, 4140, 2760);
  lblAssign.Caption = "Assign the payee/payor for:";
  place(lblAssign, fraPay, 120, 300, 3900, 255);
  lblPay.FontBold = true;
  lblPay.UseMnemonic = false;  // downloaded names as they stand
  place(lblPay, fraPay, 120, 600, 3900, 255);
  lblSamePay.Caption = "Same Payee/Payor all Securities";
  place(lblSamePay, fraPay, 120, 900, 3900, 255);
  lblExisting.Caption = "&Use Existing Payee/Payor";
  place(lblExisting, fraPay, 120, 1320, 3900, 255);
  place(cboPay, fraPay, 120, 1620, 3900, 315);
  kv::CommandButton& clear = cmdKVTrnOpt.add(ClearButton);
  clear.Caption = "&Clear";
  clear.ToolTipText = "Clear the payee/payor of this transaction";
  place(clear, fraPay, 120, 2160, 972, kButtonHeight);
  kv::CommandButton& list = cmdKVTrnOpt.add(ListButton);
  list.Caption = "&List";
  list.ToolTipText = "Choose the payee/payor from the list";
  place(list, fraPay, 3048, 2160, 972, kButtonHeight);
}

void RegisterOptionsWindow::wire() {
  // F1 and F3 go to windowKeyDown and letters to letterKeyPress, so a button's accelerator works
  // from any button.
  DialogKeys::KeyHandlers keys{[this](int& k, int s) { windowKeyDown(k, s); }, {},
                               [this](int& k) { letterKeyPress(k); }};
  DialogKeys::WireButtons(*this, cmdKVTrnOpt, [this](int index) { buttonClicked(index); }, keys);
  // The payee frame is bold while anything in it has the focus, its buttons included.
  for (int i : {ClearButton, ListButton}) FocusStyle::BoldWithFrameWhileFocused(cmdKVTrnOpt(i), fraPay);
  // Each check box gets the same key handlers. The three memo checks also bold fraMemos and the
  // strip-digits check bolds fraStripDigits while they have the focus; the others bold only
  // themselves.
  chkKVTrnOpt.wire([this](kv::CheckBox& c, int i) {
    c.KeyDown = [this](int& k, int s) { windowKeyDown(k, s); };
    c.KeyPress = [this](int& k) { letterKeyPress(k); };
    kv::Frame* frame = i == CommentsCheck || i == NameCheck || i == SymbolsCheck ? &fraMemos
                       : i == StripDigitsCheck                                   ? &fraStripDigits
                                                                                 : nullptr;
    c.GotFocus = [&c, frame] {
      FocusStyle::CheckBoxBoldOn(c);
      if (frame) FocusStyle::FrameBoldOn(*frame);
    };
    c.LostFocus = [&c, frame] {
      FocusStyle::CheckBoxBoldOff(c);
      if (frame) FocusStyle::FrameBoldOff(*frame);
    };
    // A memo check re-evaluates whether the memo count can be used, the security-name check
    // re-evaluates the qualifier box, and every click marks the options changed.
    c.Click = [this, i] {
      if (i == CommentsCheck || i == NameCheck || i == SymbolsCheck) UpdateMemoCountEnabled();
      if (i == SecNameCheck) UpdateQualifierEnabled();
      SetOptionsChanged(true);
    };
  });
  // Home and End jump to the `first` and `last` index through groupKeyDown, so the bounds passed
  // in must match those used in designOptions.
  auto wireGroup = [this](kv::ControlArray<kv::OptionButton>& group, kv::Frame& frame, int first, int last) {
    group.wire([this, &group, &frame, first, last](kv::OptionButton& o, int) {
      o.Click = [this] { SetOptionsChanged(true); };
      o.GotFocus = [&o, &frame] {
        FocusStyle::OptionBoldOn(o);
        FocusStyle::FrameBoldOn(frame);
      };
      o.LostFocus = [&o, &frame] {
        FocusStyle::OptionBoldOff(o);
        FocusStyle::FrameBoldOff(frame);
      };
      o.KeyDown = [this, &group, first, last](int& k, int s) { groupKeyDown(group, first, last, k, s); };
    });
  };
  wireGroup(optStatus, fraStatus, 0, 1);
  wireGroup(optSelect, fraSelect, 1, 5);
  wireGroup(optRememberBy, fraRememberBy, 1, 2);
  wireGroup(optPostMonth, fraPostMonth, 1, 2);
  // Only the status buttons pass typed letters on to the button accelerators.
  optStatus.forEach([this](kv::OptionButton& o, int) { o.KeyPress = [this](int& k) { letterKeyPress(k); }; });
  cboMatchDays.wire([this](kv::ComboBox& box, int i) {
    box.Click = [this] { SetOptionsChanged(true); };
    // The checks combo (index 1) also bolds its "For Checks:" label.
    box.GotFocus = [this, i] {
      FocusStyle::FrameBoldOn(fraMatchDays);
      if (i == 1) FocusStyle::LabelBoldOn(lblForChecks);
    };
    box.LostFocus = [this, i] {
      FocusStyle::FrameBoldOff(fraMatchDays);
      if (i == 1) FocusStyle::LabelBoldOff(lblForChecks);
    };
  });
  cboMemos.Click = [this] { SetOptionsChanged(true); };
  cboMemos.GotFocus = [this] {
    FocusStyle::FrameBoldOn(fraMemos);
    FocusStyle::LabelBoldOn(lblMemos);
  };
  cboMemos.LostFocus = [this] {
    FocusStyle::FrameBoldOff(fraMemos);
    FocusStyle::LabelBoldOff(lblMemos);
  };
  lblMemos.Click = [this] {
    // The label moves the focus only while the combo is enabled and shown.
    if (cboMemos.Enabled() && cboMemos.isShown()) cboMemos.SetFocus();
  };
  cboAcctQual.Click = [this] { SetOptionsChanged(true); };
  // Setting Text inside FillQualifierCombo raises Change; the fillingQualifiers_ flag keeps that
  // fill from counting as a user change.
  cboAcctQual.Change = [this] {
    if (!fillingQualifiers_) SetOptionsChanged(true);
  };
  // While one of the two text combos has the focus, Esc is its own (it restores the text) before
  // it is the Cancel button's.
  cboAcctQual.GotFocus = [this] {
    // Selects any existing text and keeps a copy, so Esc in qualifierKeyDown can restore it.
    if (!cboAcctQual.Text().empty()) FocusStyle::ComboSelectAll(cboAcctQual);
    savedQualifierText_ = cboAcctQual.Text();
    cmdKVTrnOpt(CancelButton).Cancel = false;
  };
  cboAcctQual.LostFocus = [this] { cmdKVTrnOpt(CancelButton).Cancel = true; };
  cboAcctQual.KeyDown = [this](int& k, int s) { qualifierKeyDown(k, s); };
  // Letters are upper-cased as typed, unless NameCase keeps their case.
  cboAcctQual.KeyPress = [](int& k) { k = NameCase::UpperKeyUnlessKeepCase(k); };

  // tabChanged leaves only the shown tab's frame enabled.
  tabKVTrnOpt.TabClick = [this](int) { tabChanged(); };
  tabKVTrnOpt.KeyDown = [this](int& k, int s) { windowKeyDown(k, s); };

  // Shows the clicked node's payee in the frame on the right.
  tvwKVTrnOpt.NodeClick = [this](kv::Node&) { ShowNodeAssignment(); };
  tvwKVTrnOpt.BeforeLabelEdit = [](int& cancel) { cancel = 1; };
  tvwKVTrnOpt.KeyDown = [this](int& k, int s) { treeKeyDown(k, s); };
  tvwKVTrnOpt.MouseDown = [this](int button, int, float, float) {
    if (button == kv::mousebutton::Right) ShowTreePopupMenu();
  };
  cboPay.GotFocus = [this] {
    FocusStyle::FrameBoldOn(fraPay);
    FocusStyle::LabelBoldOn(lblExisting);
    // The saved text is the point Esc restores to and the baseline that assignTypedText compares
    // against.
    savedPayText_ = cboPay.Text();
    cmdKVTrnOpt(CancelButton).Cancel = false;
  };
  cboPay.LostFocus = [this] {
    cmdKVTrnOpt(CancelButton).Cancel = true;
    FocusStyle::FrameBoldOff(fraPay);
    FocusStyle::LabelBoldOff(lblExisting);
    // Text typed into the box is committed when the focus leaves it, except while the drop-down is
    // picking from the payee list, since that pick makes its own assignment.
    if (!inList_) {
      cboPay.SelLength(0);
      assignTypedText();
    }
    cboPay.FontBold = false;
  };
  cboPay.KeyDown = [this](int& k, int s) { payKeyDown(k, s); };
  cboPay.KeyPress = [this](int& k) { payKeyPress(k); };
  cboPay.DropDown = [this] {
    // inList_ stays set while the lookup runs; LostFocus and payKeyDown check it and leave the
    // typed text alone meanwhile.
    inList_ = true;
    PickNodePayee();
    inList_ = false;
    WindowHelpers::SendShiftF4UnlessNT();
  };
  fraPay.MouseMove = [this](int, int, float, float) { FocusStyle::ResetButtonsBold(*this); };
  fraKVTrnOpt.wire([this](kv::Frame& f, int) {
    f.MouseMove = [this](int, int, float, float) { FocusStyle::ResetButtonsBold(*this); };
  });

  mnuPUtvwExpand.Click = [this] { ExpandSelectedNode(); };
  mnuPUtvwCollapse.Click = [this] { CollapseSelectedNode(); };
  mnuPUtvwExpandAll.Click = [this] { ExpandAllBelow(); };
  mnuPUtvwCollapseAll.Click = [this] { CollapseAllBelow(); };
}

// ---------------------------------------------------------------- load and show

void RegisterOptionsWindow::Form_Load() {
  // Runs first, so the later calls that test Enabled (UpdateMemoCountEnabled,
  // UpdateQualifierEnabled, SetOptionsChanged) already see a user's denied rights.
  ApplyOptionsPermissions();
  Caption = caption();
  cmdKVTrnOpt(EditNumberButton).Caption = "&Edit " + std::string(kAccountCaption) + "...";
  cmdKVTrnOpt(DeleteNumberButton).Caption = "&Delete " + std::string(kAccountCaption) + "...";
  // The bank edition hides the investment-only controls and relabels the frame for transactions
  // instead of securities.
  if (Edition::IsBankEdition()) {
    for (int i : {ShortTermButton, LongTermButton, UnrealizedButton}) cmdKVTrnOpt(i).Visible = false;
    for (int i : {AddSymbolCheck, UpdatePriceCheck, AutoPostCheck, SecNameCheck, SymbolsCheck})
      chkKVTrnOpt(i).Visible = false;
    cboAcctQual.Visible = false;
    fraSelect.Visible = false;
    lblSamePay.Caption = "Same Payee/Payor all Transactions";
  }
  WindowPlacement::RestoreFormPosition(caption(), *this, false, true);
  const std::string account = Register::CurrentBankAccountNumber();
  // The snapshot taken just after loading is what SaveTrnOptions compares against to find changes
  // another program saved in the meantime.
  opts::LoadTrnOptions(account);
  asRead_ = opts::TrnOptionsAsRead();
  // The lists must be filled before ShowOptions, because ShowOptions selects list indexes and
  // checks them against ListCount.
  FillMatchDaysLists();
  FillMemoCountList();
  ShowOptions();
  FillQualifierCombo();
  ShowAccountNumberLabel();
  FocusStyle::FormLoadHook(*this);
  BuildPayeeTree();
  // Opens on the General tab; tabChanged then enables only that tab's frame.
  tabKVTrnOpt.Tab(GeneralTab);
  tabChanged();
  PayeeLookup::RefreshPayeeIndexIfChanged();
  // Comes last, so the window opens as unchanged whatever handlers the loading steps set off.
  SetOptionsChanged(false);
}

void RegisterOptionsWindow::BuildPayeeTree() {
  const std::string section = opts::ReadOptionsSection(Register::CurrentBankAccountNumber());
  // The broker edition builds the investment tree, passing along whether the bank id is an OFX
  // one; every other edition builds the bank tree.
  kv::Node* first = Edition::IsBrokerEdition()
                        ? payeeTree_.BuildInvestmentPayeeTree(section, Institutions::IsOfxBankId(Register::GetBankId()))
                        : payeeTree_.BuildBankPayeeTree(section);
  // With no first node, nothing is selected and the payee frame keeps its current state.
  if (first != nullptr) {
    tvwKVTrnOpt.SelectedItem(first);
    ShowNodeAssignment();
  }
  SetTreeMenuCaptions();
}

void RegisterOptionsWindow::FillMatchDaysLists() {
  // Both lists get "0 - Exact Date", "1 day" and 2 to 30 days, 31 items, so for combo 0 the list
  // index equals the day count and SaveOptions stores the index itself.
  for (int i = 0; i < 2; ++i) {
    kv::ComboBox& box = cboMatchDays(i);
    box.Clear();
    box.AddItem("0 - Exact Date");
    box.AddItem("1 day");
    for (int n = 2; n <= 30; ++n) box.AddItem(std::to_string(n) + " days");
  }
  // Only the checks list gets 45 to 360 days at indexes 31 to 37 and "Unlimited Days" at index 38.
  for (int n : {45, 60, 90, 120, 180, 270, 360}) cboMatchDays(1).AddItem(std::to_string(n) + " days");
  cboMatchDays(1).AddItem("Unlimited Days");
  cboMatchDays(1).ListIndex(0);
}

void RegisterOptionsWindow::FillMemoCountList() {
  cboMemos.Clear();
  // Index 0 means unlimited and indexes 1 to 9 equal the line count; the index is the value
  // stored.
  cboMemos.AddItem("Unlimited");
  cboMemos.AddItem("1 line");
  for (int n = 2; n <= 9; ++n) cboMemos.AddItem(std::to_string(n) + " lines");
  cboMemos.ListIndex(0);
}

// Reads the day count back from the item text. An index outside the list gives 0, and "Unlimited
// Days" gives kUnlimitedMatchDays. Any other item drops its last five characters (" days") and
// rounds, so "45 days" becomes "45" and then 45. Items of five characters or fewer give 0.
std::int16_t RegisterOptionsWindow::MatchDaysListValue(int combo, int listIndex) const {
  const kv::ComboBox& box = cboMatchDays(combo);
  if (listIndex < 0 || listIndex >= box.ListCount()) return 0;
  const std::string& item = box.List(listIndex);
  if (item == "0 - Exact Date") return 0;
  if (item == "1 day") return 1;
  if (item == "Unlimited Days") return opts::kUnlimitedMatchDays;
  if (item.size() <= 5) return 0;
  return static_cast<std::int16_t>(kv::RoundHalfEven(kv::Val(item.substr(0, item.size() - 5))));
}

void RegisterOptionsWindow::ShowOptions() {
  const std::string status = opts::GetTrnStatusOption();
  // If no caption matches the stored status, the current choice stays.
  for (int i = 0; i < 2; ++i)
    if (optStatus(i).Caption().substr(1, 1) == status) {
      optStatus(i).Value = true;
      break;
    }
  // A stored value outside 1 to 5 leaves the current choice.
  if (const int select = opts::GetSelectAccount(); select >= 1 && select <= 5) optSelect(select).Value = true;
  optPostMonth(opts::GetPostMonth() == 2 ? 2 : 1).Value = true;
  // The loaded memo flags are kept so that TakeStoredOptions can tell whether a save changed them.
  memoComments_ = opts::GetMemosfromComments();
  memoName_ = opts::GetMemosfromName();
  memoSymbols_ = opts::GetMemosfromSymbols();
  chkKVTrnOpt(CommentsCheck).Value = memoComments_ ? 1 : 0;
  chkKVTrnOpt(NameCheck).Value = memoName_ ? 1 : 0;
  chkKVTrnOpt(SymbolsCheck).Value = memoSymbols_ ? 1 : 0;
  const int memos = opts::GetNumberofMemos();
  // An out-of-range count shows as index 0, "Unlimited".
  cboMemos.ListIndex(memos >= 0 && memos < cboMemos.ListCount() ? memos : 0);
  const int days = opts::GetNumberofMatchDays();
  cboMatchDays(0).ListIndex(days >= 0 && days < cboMatchDays(0).ListCount() ? days : 0);
  // The load-time indexes of both match-day lists let TakeStoredOptions decide whether
  // transactions must be matched again.
  matchDaysAtLoad_ = cboMatchDays(0).ListIndex();
  const int checkDays = opts::GetNumberofMatchDaysforChecks();
  kv::ComboBox& checks = cboMatchDays(1);
  // From 0 to 30 the value is the index. Beyond that, the extra items are searched by their value:
  // a stored 90 finds index 33, and kUnlimitedMatchDays finds "Unlimited Days". With no match the
  // list stays at index 0.
  if (checkDays >= 0 && checkDays <= 30) {
    checks.ListIndex(checkDays);
  } else {
    checks.ListIndex(0);
    for (int i = 31; i < checks.ListCount(); ++i)
      if (MatchDaysListValue(1, i) == checkDays) {
        checks.ListIndex(i);
        break;
      }
  }
  checkDaysAtLoad_ = checks.ListIndex();
  chkKVTrnOpt(RenameCheck).Value = opts::GetRenameFile() ? 1 : 0;
  chkKVTrnOpt(AddSymbolCheck).Value = opts::GetAddNewSymbol() ? 1 : 0;
  chkKVTrnOpt(UpdatePriceCheck).Value = opts::GetUpdatePrice() ? 1 : 0;
  chkKVTrnOpt(AutoPostCheck).Value = opts::GetAutoPostInvTrans() ? 1 : 0;
  chkKVTrnOpt(SecNameCheck).Value = opts::GetCreateSecName() ? 1 : 0;
  UpdateQualifierEnabled();
  chkKVTrnOpt(StripDigitsCheck).Value = opts::GetStripDigits() ? 1 : 0;
  optRememberBy(opts::GetRememberBy() == 2 ? 2 : 1).Value = true;
  UpdateMemoCountEnabled();
}

void RegisterOptionsWindow::ShowAccountNumberLabel() {
  // Shows the masked account number, never the full one.
  lblBrokerageActNum.Caption = std::string(kAccountCaption) + ": " + Register::MaskedBankAccountNumber();
}

void RegisterOptionsWindow::UpdateMemoCountEnabled() {
  const bool any = chkKVTrnOpt(CommentsCheck).Value() == 1 || chkKVTrnOpt(NameCheck).Value() == 1 ||
                   chkKVTrnOpt(SymbolsCheck).Value() == 1;
  // SymbolsCheck is disabled whenever the change right is denied, so its Enabled state keeps the
  // list off for such users even when memo checks are ticked.
  SetMemoCountEnabled(any && chkKVTrnOpt(SymbolsCheck).Enabled());
}

void RegisterOptionsWindow::SetMemoCountEnabled(bool enabled) {
  if (enabled) FocusStyle::EnableCombo(cboMemos);
  else FocusStyle::DisableCombo(cboMemos);
  lblMemos.Enabled = enabled;
}

void RegisterOptionsWindow::UpdateQualifierEnabled() {
  // Enabled only while the security-name check is both ticked and enabled.
  if (chkKVTrnOpt(SecNameCheck).Value() == 1 && chkKVTrnOpt(SecNameCheck).Enabled())
    FocusStyle::EnableCombo(cboAcctQual);
  else FocusStyle::DisableCombo(cboAcctQual);
}

void RegisterOptionsWindow::FillQualifierCombo() {
  // The flag serves as a re-entry guard: a call made while a fill is running only resets the text.
  if (!fillingQualifiers_) {
    fillingQualifiers_ = true;
    try {
      const std::string entity = kv::Trim(Session::CurrentEntityName());
      // The qualifier list is cached per trimmed entity name and rebuilt only when the entity
      // changes.
      if (qualifiers_.EntityName != entity) {
        qualifiers_ = AccountQualifier::QualifierList{};
        qualifiers_.EntityName = entity;
        AccountQualifier::CollectAccountQualifiers(qualifiers_);
        qualifiers_.Count = static_cast<std::int16_t>(qualifiers_.Items.size() - 1);
      }
      ComboBoxes::FillComboFromArray(cboAcctQual, qualifiers_.Items);
    } catch (const kv::RuntimeError& e) {
      MessageBoxes::AlertInfo(FileErrorTexts::FileErrorAdvice(e));
    }
    cboAcctQual.Text = opts::GetSecNameQual();
    fillingQualifiers_ = false;
    return;
  }
  cboAcctQual.Text = opts::GetSecNameQual();
}

void RegisterOptionsWindow::ApplyOptionsPermissions() {
  const std::int32_t program = Session::ProgramPermissionId();
  // Without the change right, every editing control is disabled; Cancel, Help and the tree stay
  // usable.
  if (UserProfiles::PermissionDenied(UserProfiles::CurrentUserChangeCol(), program)) {
    for (int i : {OkButton, ApplyButton, EditNumberButton, ShortTermButton, LongTermButton, UnrealizedButton,
                  ClearButton, ListButton})
      cmdKVTrnOpt(i).Enabled = false;
    FocusStyle::DisableCombo(cboPay);
    SetMemoCountEnabled(false);
    FocusStyle::DisableCombo(cboMatchDays(0));
    FocusStyle::DisableCombo(cboMatchDays(1));
    FocusStyle::DisableCombo(cboAcctQual);
    chkKVTrnOpt.forEach([](kv::CheckBox& c, int) { c.Enabled = false; });
    for (auto* group : {&optStatus, &optRememberBy, &optPostMonth, &optSelect})
      group->forEach([](kv::OptionButton& o, int) { o.Enabled = false; });
  }
  // The delete right is checked separately and governs only the delete-number button.
  if (UserProfiles::PermissionDenied(UserProfiles::CurrentUserDeleteCol(), program))
    cmdKVTrnOpt(DeleteNumberButton).Enabled = false;
}

// ---------------------------------------------------------------- saving and leaving

void RegisterOptionsWindow::SetOptionsChanged(bool changed) {
  changed_ = changed;
  // Apply is enabled only when there are changes and OK is enabled, so a user without the change
  // right never gets Apply.
  cmdKVTrnOpt(ApplyButton).Enabled = changed && cmdKVTrnOpt(OkButton).Enabled();
}

bool RegisterOptionsWindow::SaveOptions() {
  // The buttons are not the only way to a save (F3, the question on leaving): the right is
  // checked here, where the file is written.
  if (UserProfiles::PermissionDenied(UserProfiles::CurrentUserChangeCol(), Session::ProgramPermissionId()))
    return false;
  // Loops until an account number exists. Each round opens the edit dialog; if the number is still
  // empty, Yes repeats the loop, while No or Cancel gives up without saving.
  while (kv::Trim(Register::CurrentBankAccountNumber()).empty()) {
    StatementLoader::EditBankAccountNumber();
    if (!kv::Trim(Register::CurrentBankAccountNumber()).empty()) break;
    const std::string need = std::string(kAccountCaption);
    if (kv::MsgBox("Need to enter " + need + " in order to save options.\r\n\r\nEnter " + need + "?",
                   kv::mb::YesNoCancel | kv::mb::Question) != kv::mb::Yes)
      return false;
  }
  // Each control's value is copied into RegisterOptions; the file itself is written by
  // SaveTrnOptions below.
  for (int i = 0; i < 2; ++i)
    if (optStatus(i).Value()) opts::SetTrnStatusOption(optStatus(i).Caption().substr(1, 1));
  for (int i = 1; i <= 5; ++i)
    if (optSelect(i).Value()) opts::SetSelectAccount(static_cast<std::int16_t>(i));
  opts::SetPostMonth(optPostMonth(2).Value() ? 2 : 1);
  const bool comments = chkKVTrnOpt(CommentsCheck).Value() == 1, name = chkKVTrnOpt(NameCheck).Value() == 1,
             symbols = chkKVTrnOpt(SymbolsCheck).Value() == 1;
  opts::SetMemosfromComments(comments);
  opts::SetMemosfromName(name);
  opts::SetMemosfromSymbols(symbols);
  // Clamped with max so that no selection (-1) is stored as 0.
  opts::SetNumberofMemos(static_cast<std::int16_t>(std::max(0, cboMemos.ListIndex())));
  opts::SetNumberofMatchDays(static_cast<std::int16_t>(std::max(0, cboMatchDays(0).ListIndex())));
  // Unlike combo 0, the checks list stores its day value rather than its index, since its indexes
  // from 31 up no longer match day counts.
  opts::SetNumberofMatchDaysforChecks(MatchDaysListValue(1, cboMatchDays(1).ListIndex()));
  opts::SetRenameFile(chkKVTrnOpt(RenameCheck).Value() == 1);
  opts::SetAddNewSymbol(chkKVTrnOpt(AddSymbolCheck).Value() == 1);
  opts::SetUpdatePrice(chkKVTrnOpt(UpdatePriceCheck).Value() == 1);
  opts::SetAutoPostInvTrans(chkKVTrnOpt(AutoPostCheck).Value() == 1);
  opts::SetCreateSecName(chkKVTrnOpt(SecNameCheck).Value() == 1);
  opts::SetSecNameQual(cboAcctQual.Text());
  opts::SetStripDigits(chkKVTrnOpt(StripDigitsCheck).Value() == 1);
  opts::SetRememberBy(optRememberBy(2).Value() ? 2 : 1);
  bool refused = false;
  // `refused` is set when the file no longer matches asRead_ because another program saved to it.
  if (!opts::SaveTrnOptions(payeeTree_.NodePayees(), &asRead_, &refused)) {
    if (refused) {
      // Another program saved what this user changed: the window and the register take the
      // options as the file holds them, and this user's changes are dropped.
      TakeStoredOptions();
      payeeTree_.Clear();
      BuildPayeeTree();
      return false;
    }
    // The register goes on with the options the file holds, not with ones that were never saved.
    opts::LoadTrnOptions(Register::CurrentBankAccountNumber());
    return false;
  }
  // Only a successful save marks the tree's names as stored and reloads the file.
  payeeTree_.NoteNamesStored();
  TakeStoredOptions();
  return true;
}

void RegisterOptionsWindow::TakeStoredOptions() {
  // Copies the memo flags and load-time indexes now, because ShowOptions overwrites them with the
  // reloaded values.
  const bool comments = memoComments_, name = memoName_, symbols = memoSymbols_;
  const int days = matchDaysAtLoad_, checkDays = checkDaysAtLoad_;
  // What another program saved meanwhile is in the file with this user's changes.
  opts::LoadTrnOptions(Register::CurrentBankAccountNumber());
  asRead_ = opts::TrnOptionsAsRead();
  ShowOptions();
  // The load-time indexes are put back, so the match-day comparison below is always against the
  // values at Form_Load: after loading at 3 days and saving 5, each later save re-matches while
  // the list stays off index 3.
  matchDaysAtLoad_ = days;
  checkDaysAtLoad_ = checkDays;
  cboAcctQual.Text = opts::GetSecNameQual();
  // Remembered payees are reapplied in a different way when any memo source changed with the save.
  Register::ApplyRememberedPayees(comments != memoComments_ || name != memoName_ || symbols != memoSymbols_);
  // Transactions are matched again when either match-day list differs from its index at load.
  if (cboMatchDays(0).ListIndex() != matchDaysAtLoad_ || cboMatchDays(1).ListIndex() != checkDaysAtLoad_)
    Register::MatchTransactions(true);
  // Rows shown or hidden anew move the active one, and its cells may have new texts: the boxes
  // over it follow.
  RegisterWindow::AfterRowsRearranged();
  SetOptionsChanged(false);
}

void RegisterOptionsWindow::SaveAndCloseOptions() {
  // A failed or declined save keeps the window open.
  if (SaveOptions()) Unload();
}

// Any question about unsaved changes is asked in Form_QueryUnload.
void RegisterOptionsWindow::CloseOptionsWindow() { Unload(); }

bool RegisterOptionsWindow::ConfirmSaveOnExit() {
  if (!changed_) return true;
  switch (kv::MsgBox("Save changes before exiting?", kv::mb::YesNoCancel | kv::mb::Question)) {
    // Yes closes only if the save succeeds; No discards the changes; Cancel or closing the box
    // keeps the window open.
    case kv::mb::Yes: return SaveOptions();
    case kv::mb::No: SetOptionsChanged(false); return true;
    default: return false;
  }
}

void RegisterOptionsWindow::Form_QueryUnload(int& Cancel, int) {
  if (!ConfirmSaveOnExit()) Cancel = 1;
}

// Saves the position under caption(), the same key Form_Load restores it from.
void RegisterOptionsWindow::Form_Unload(int&) { WindowPlacement::SaveFormPosition(caption(), *this); }

// ---------------------------------------------------------------- buttons and keys

void RegisterOptionsWindow::buttonClicked(int index) {
  switch (index) {
    case OkButton: SaveAndCloseOptions(); break;
    case CancelButton: CloseOptionsWindow(); break;
    case ApplyButton: SaveOptions(); break;
    case HelpButton: ShowOptionsHelp(); break;
    // Each gain button passes its own command number (4, 6 or 5) to the account menu.
    case ShortTermButton: pickGainAccount(4, cmdKVTrnOpt(index)); break;
    case LongTermButton: pickGainAccount(6, cmdKVTrnOpt(index)); break;
    case UnrealizedButton: pickGainAccount(5, cmdKVTrnOpt(index)); break;
    case EditNumberButton:
      StatementLoader::EditBankAccountNumber();
      ShowAccountNumberLabel();
      break;
    case DeleteNumberButton: StatementLoader::DeleteBankAccountNumber(); break;
    case ClearButton: ClearNodePayee(); break;
    case ListButton: ListNodePayees(); break;
    default: break;
  }
}

void RegisterOptionsWindow::pickGainAccount(std::int16_t command, const kv::CommandButton& button) {
  // The clicked button names the list: the focus may still lie on another button (O&K, where the
  // "None found" box of the button before left it).
  const std::string title = TextEdits::CaptionTextPlain(button.Caption());
  // True only when an account was chosen; gainChoicesTold_ is passed by address so the menu can
  // update it.
  if (JournalAccounts::SelectJournalAccountMenu(command, title, &gainChoicesTold_)) {
    // The account's options name the account the entity now holds, however the window is left:
    // the register's next load, and this window opened again, take it from there.
    const std::int16_t element = command == 4 ? 63 : command == 6 ? 64 : 44;
    const opts::GainOptionSave saved = opts::SaveGainAccountOption(element, asRead_);
    // ChangedThere means the options file already names another account, saved by another program;
    // the alert shows that account's name and number.
    if (saved.outcome == opts::GainOptionSave::ChangedThere)
      MessageBoxes::AlertExclamation(
          "The " + title + " account chosen is the entity's now; the options of this account number name "
          "another, which another program saved meanwhile:\r\n     " +
          AccountRecords::AccountNameOrNumber(saved.there) + " (" + std::to_string(saved.there) +
          ")\r\n\r\nOK or Apply writes the account chosen into them too.");
  }
  // Focus returns to OK, if it is enabled, whatever the menu did.
  FocusStyle::SetFocusButtonIfEnabled(cmdKVTrnOpt(OkButton));
}

void RegisterOptionsWindow::ShowOptionsHelp() {
  HelpPages::ShowHelpForForm(*this);
  FocusStyle::SetFocusButtonIfEnabled(cmdKVTrnOpt(OkButton));
}

void RegisterOptionsWindow::tabChanged() {
  // Only the frame of the shown tab is enabled.
  for (int i = GeneralTab; i <= AssignTab; ++i) fraKVTrnOpt(i).Enabled = i == tabKVTrnOpt.Tab();
}

void RegisterOptionsWindow::windowKeyDown(int& keyCode, int) {
  // Zeroing keyCode stops the key from being handled again after F1 opens help or F3 saves and
  // closes.
  if (keyCode == kv::key::F1) {
    keyCode = 0;
    ShowOptionsHelp();
  } else if (keyCode == kv::key::F3) {
    keyCode = 0;
    SaveAndCloseOptions();
  }
}

// The key is upper-cased before matching. The lowest-indexed button whose accelerator matches, and
// which is shown and enabled along its container chain, takes the focus and is clicked. Indexes
// that were never added are skipped, and with no match the key passes through unchanged.
void RegisterOptionsWindow::letterKeyPress(int& keyAscii) {
  const int upper = TypedKeys::KeyAsciiUpper(keyAscii);
  for (int i = cmdKVTrnOpt.LBound(); i <= cmdKVTrnOpt.UBound(); ++i) {
    if (!cmdKVTrnOpt.exists(i)) continue;
    kv::CommandButton& b = cmdKVTrnOpt(i);
    if (TextEdits::GetAcceleratorKey(b) != upper || !b.isShown() || !b.isEnabledInChain()) continue;
    keyAscii = 0;
    b.SetFocus();
    buttonClicked(i);
    return;
  }
}

void RegisterOptionsWindow::groupKeyDown(kv::ControlArray<kv::OptionButton>& group, int first, int last, int& keyCode,
                                         int shift) {
  // Home and End move to the group's first or last button, but only when it is enabled; other keys
  // go to windowKeyDown.
  if (keyCode == kv::key::Home || keyCode == kv::key::End) {
    kv::OptionButton& to = group(keyCode == kv::key::Home ? first : last);
    keyCode = 0;
    FocusStyle::SetFocusOptionIfEnabled(to);
    return;
  }
  windowKeyDown(keyCode, shift);
}

void RegisterOptionsWindow::qualifierKeyDown(int& keyCode, int shift) {
  const bool whole = wholeOptionTextSelected(cboAcctQual);
  switch (keyCode) {
    // A first Esc restores the text held at focus; an Esc with the text unchanged closes the
    // window, since Cancel is not the default while this box has the focus.
    case kv::key::Escape:
      keyCode = 0;
      if (cboAcctQual.Text() != savedQualifierText_) cboAcctQual.Text = savedQualifierText_;
      else CloseOptionsWindow();
      return;
    case kv::key::Left:
    case kv::key::Right:
      // Left and Right leave the box only when the whole text is selected; otherwise they move the
      // caret.
      if (whole) {
        keyCode = 0;
        chkKVTrnOpt(SecNameCheck).SetFocus();
        return;
      }
      break;
    case kv::key::Up:
      keyCode = 0;
      chkKVTrnOpt(AddSymbolCheck).SetFocus();
      return;
    case kv::key::Down:
      // Alt+Down stays with the combo instead of moving the focus down.
      if (shift & kv::shiftmask::Alt) return;
      keyCode = 0;
      chkKVTrnOpt(AutoPostCheck).SetFocus();
      return;
    case kv::key::F2:
      keyCode = 0;
      ComboBoxes::ToggleComboSelection(cboAcctQual);
      return;
    default: break;
  }
  windowKeyDown(keyCode, shift);
}

// ---------------------------------------------------------------- the payee frame

void RegisterOptionsWindow::ShowNodeAssignment() {
  kv::Node* node = tvwKVTrnOpt.SelectedItem();
  if (node == nullptr) return;
  // The root node has no payee of its own, so the frame is disabled and hidden for it.
  if (node->Text() == PayeeAssignmentTree::RootKey) {
    fraPay.Enabled = false;
    fraPay.Visible = false;
    return;
  }
  fraPay.Enabled = true;
  fraPay.Visible = true;
  lblPay.Caption = NodePathCaption(node->FullPath());
  // Grows the tree's per-node arrays so that this node's index is valid before they are read.
  payeeTree_.EnsureNodeArrays(node->Index());
  cboPay.Text = payeeTree_.NodePayeeNames[static_cast<std::size_t>(node->Index())];
  savedPayText_ = cboPay.Text();
}

void RegisterOptionsWindow::AssignNodePayee(std::int32_t number, const std::string& name) {
  // Without a selected node nothing is assigned. Number 0 marks a payee that was typed rather than
  // picked from the list.
  kv::Node* node = tvwKVTrnOpt.SelectedItem();
  if (node == nullptr) return;
  cboPay.Text = name;
  savedPayText_ = name;
  payeeTree_.AssignNode(node->Index(), number, name);
  SetOptionsChanged(true);
}

void RegisterOptionsWindow::assignTypedText() {
  // Assigns only when the text differs from the text shown or assigned last, so leaving the box
  // without an edit changes nothing.
  if (cboPay.Text() != savedPayText_) AssignNodePayee(0, cboPay.Text());
}

void RegisterOptionsWindow::PickNodePayee() {
  kv::Node* node = tvwKVTrnOpt.SelectedItem();
  if (node == nullptr || !cboPay.Enabled()) return;
  payeeTree_.EnsureNodeArrays(node->Index());
  auto& payee = PayeeRecords::CurrentPayee();
  // Seeds the current payee record with the node's number so that the lookup opens on it; numbers
  // below 1 leave the start position at 0.
  payee.PayNo = payeeTree_.NodePayeeNumbers[static_cast<std::size_t>(node->Index())];
  std::int32_t position = 0;
  if (payee.PayNo >= 1) Payees::FindPayeeIndex(position);
  PayeeLookup::SelectPayee(position, 0, cboPay.Text(), "");
  // A position below 1 after the lookup means no payee was chosen, and the node keeps its
  // assignment.
  if (position < 1) return;
  AssignNodePayee(payee.PayNo, PayeeRecords::PayeeDisplayName(payee.Name, payee.For));
  FocusStyle::ComboSelectAll(cboPay);
}

void RegisterOptionsWindow::ClearNodePayee() {
  if (cboPay.isShown() && cboPay.Enabled()) cboPay.SetFocus();
  // Clearing stores a single space with number 0.
  cboPay.Text = " ";
  AssignNodePayee(0, " ");
}

void RegisterOptionsWindow::ListNodePayees() {
  if (cboPay.isShown() && cboPay.Enabled()) cboPay.SetFocus();
  PickNodePayee();
}

void RegisterOptionsWindow::payKeyDown(int& keyCode, int shift) {
  // HandleAltLKey may zero the key, which the case 0 branch then ignores.
  WindowHelpers::HandleAltLKey(keyCode, shift);
  switch (keyCode) {
    case 0: return;
    case kv::key::Escape:
      keyCode = 0;
      // Esc first restores the saved text, and with the text unchanged it toggles the selection,
      // except while the payee list is open.
      if (cboPay.Text() != savedPayText_) cboPay.Text = savedPayText_;
      else if (!inList_) ComboBoxes::ToggleComboSelection(cboPay);
      return;
    case kv::key::Return:
      keyCode = 0;
      assignTypedText();
      return;
    case kv::key::Up:
    case kv::key::Down:
      // Ctrl+Up and Ctrl+Down are swallowed unless Alt is down or the list is open.
      if ((shift & kv::shiftmask::Ctrl) && !(shift & kv::shiftmask::Alt) && !inList_) keyCode = 0;
      return;
    case kv::key::F2:
      keyCode = 0;
      ComboBoxes::ToggleComboSelection(cboPay);
      return;
    default: windowKeyDown(keyCode, shift); return;
  }
}

void RegisterOptionsWindow::payKeyPress(int& keyAscii) {
  // Backspace, Return and already-cancelled keys always pass through.
  if (keyAscii == kv::key::Back || keyAscii == kv::key::Return || keyAscii == 0) return;
  const std::string& text = cboPay.Text();
  const auto length = static_cast<int>(kv::CharCount(text));
  // When the whole text is selected, typing replaces it, so the limits do not apply.
  if (wholeOptionTextSelected(cboPay)) return;
  // The limits work like this. At 511 characters every key beeps. A name of 255 characters without
  // a "/" accepts only "/": typing "a" beeps, but "/" is accepted, after which the text may grow
  // to 511.
  if (length >= kPayTextLimit || (length >= kPayNameLimit && text.find('/') == std::string::npos && keyAscii != '/')) {
    keyAscii = 0;
    kv::backend().Beep();
  }
}

// ---------------------------------------------------------------- expanding and collapsing

void RegisterOptionsWindow::treeKeyDown(int& keyCode, int shift) {
  const bool ctrl = (shift & kv::shiftmask::Ctrl) != 0;
  if (keyCode == kv::key::Add) {
    keyCode = 0;
    // Ctrl++ expands the whole branch and returns the focus to the tree; + alone expands only the
    // selected node.
    if (ctrl) {
      ExpandAllBelow();
      if (tvwKVTrnOpt.isShown()) tvwKVTrnOpt.SetFocus();
    } else {
      ExpandSelectedNode();
    }
    return;
  }
  if (keyCode == kv::key::Subtract) {
    keyCode = 0;
    if (ctrl) CollapseAllBelow();
    else CollapseSelectedNode();
    return;
  }
  if (keyCode == 93 /* the context-menu key */) {
    keyCode = 0;
    ShowTreePopupMenu();
    return;
  }
  windowKeyDown(keyCode, shift);
}

void RegisterOptionsWindow::ExpandSelectedNode() {
  if (kv::Node* node = tvwKVTrnOpt.SelectedItem()) node->Expanded(true);
}

void RegisterOptionsWindow::CollapseSelectedNode() {
  if (kv::Node* node = tvwKVTrnOpt.SelectedItem()) node->Expanded(false);
}

// With the wait pointer on and the tree hidden, the node and every branch below its first child
// are expanded, then the node is scrolled into view and the tree shown again.
void RegisterOptionsWindow::ExpandAllBelow() {
  kv::Node* node = tvwKVTrnOpt.SelectedItem();
  if (node == nullptr) return;
  BusyPointer::PleaseWaitOn();
  tvwKVTrnOpt.Visible = false;
  node->Expanded(true);
  if (node->Children() > 0) PayeeAssignmentTree::SetBranchExpanded(node->Child(), true);
  node->EnsureVisible();
  tvwKVTrnOpt.Visible = true;
  BusyPointer::PleaseWaitOff();
}

void RegisterOptionsWindow::CollapseAllBelow() {
  kv::Node* node = tvwKVTrnOpt.SelectedItem();
  if (node == nullptr) return;
  BusyPointer::PleaseWaitOn();
  tvwKVTrnOpt.Visible = false;
  node->Expanded(false);
  if (node->Children() > 0) PayeeAssignmentTree::SetBranchExpanded(node->Child(), false);
  node->EnsureVisible();
  // The root stays open.
  if (node->Text() == PayeeAssignmentTree::RootKey) node->Expanded(true);
  tvwKVTrnOpt.Visible = true;
  if (tvwKVTrnOpt.isShown()) tvwKVTrnOpt.SetFocus();
  BusyPointer::PleaseWaitOff();
}

// The text after the tab shows the Ctrl shortcuts that treeKeyDown handles.
void RegisterOptionsWindow::SetTreeMenuCaptions() {
  mnuPUtvwExpandAll.Caption = "E&xpand All\tCtrl+ +";
  mnuPUtvwCollapseAll.Caption = "&Collapse All\tCtrl+ -";
}

void RegisterOptionsWindow::ShowTreePopupMenu() {
  kv::Node* node = tvwKVTrnOpt.SelectedItem();
  // Expand is offered for a collapsed node with children, and Collapse for an expanded node other
  // than the root. Expand All needs children; Collapse All needs an expanded node, the root
  // included, since CollapseAllBelow reopens the root.
  const bool children = node != nullptr && node->Children() > 0;
  const bool expanded = children && node->Expanded();
  mnuPUtvwExpand.Enabled = children && !expanded;
  mnuPUtvwCollapse.Enabled = expanded && node->Text() != PayeeAssignmentTree::RootKey;
  mnuPUtvwExpandAll.Enabled = children;
  mnuPUtvwCollapseAll.Enabled = expanded;
  PopupMenu(mnuPUtvw);
}

// ---------------------------------------------------------------- resize

void RegisterOptionsWindow::Form_Resize() {
  // Nothing is laid out while WindowState is 1. A size below 9100 by 8000 is raised, and the call
  // returns without laying out.
  if (WindowState() == 1) return;
  if (Height() < 8000) {
    Height = 8000;
    return;
  }
  if (Width() < 9100) {
    Width = 9100;
    return;
  }
  kv::CommandButton& help = cmdKVTrnOpt(HelpButton);
  // The bottom row sits 120 above the inner bottom edge.
  const int top = ScaleHeight() - help.Height() - 120;
  imgKVTrnOpt(0).Top = top;
  for (int i = OkButton; i <= HelpButton; ++i) cmdKVTrnOpt(i).Top = top;
  // The margins d and e are measured from the current sizes, so the gaps between the tab and its
  // frames and between the tab and the tree stay the same as the tab grows.
  const int d = tabKVTrnOpt.Height() - fraKVTrnOpt(RememberTab).Height();
  const int e = tabKVTrnOpt.Height() - tvwKVTrnOpt.Height();
  const int tabHeight = top - 120;
  tabKVTrnOpt.Height = tabHeight;
  const int tabWidth = ScaleWidth() - 120;
  tabKVTrnOpt.Width = tabWidth;
  for (int i = GeneralTab; i <= AssignTab; ++i) {
    fraKVTrnOpt(i).Height = tabHeight - d;
    fraKVTrnOpt(i).Width = tabWidth - 240;
  }
  tvwKVTrnOpt.Height = tabHeight - e;
  // The tree takes the left half of the tab and fraPay the right half.
  tvwKVTrnOpt.Width = tabWidth / 2 - 120;
  if (const int w = tabWidth - cboAcctQual.Left() - 240; w > 0) cboAcctQual.Width = w;
  fraPay.Left = tabWidth / 2;
  fraPay.Width = tabWidth / 2 - 240;
  cboPay.Width = fraPay.Width() - cboPay.Left() - 120;
  kv::CommandButton& list = cmdKVTrnOpt(ListButton);
  list.Left = fraPay.Width() - list.Width() - 120;
  help.Left = ScaleWidth() - 120 - help.Width();
  // Buttons are aligned right to left from Help, each 120 left of the next: Apply.Left = Help.Left
  // - 120 - Apply.Width. This relies on OkButton through HelpButton being consecutive, with Help
  // last.
  for (int i = ApplyButton; i >= OkButton; --i)
    cmdKVTrnOpt(i).Left = cmdKVTrnOpt(i + 1).Left() - 120 - cmdKVTrnOpt(i).Width();
}

void RegisterOptionsWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }

// ---------------------------------------------------------------- showing

void RegisterOptionsWindow::ShowModal(const std::string& icon) {
  // A fresh window is built for each call and shown modally; if it is still loaded once Show
  // returns, it is unloaded here.
  RegisterOptionsWindow window;
  window.imgKVTrnOpt(0).Picture = icon;
  window.Show(kv::vbModal);
  if (window.Loaded()) window.Unload();
}
