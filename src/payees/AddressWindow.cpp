/*
 * Builds the address window's labels, 14 text boxes and buttons from the tables below, and shows a
 * payee's address texts for editing. ShowAddressInfoWindow creates the single instance on first
 * use, fills it, shows it modal, then reads the OK button's Tag as the answer and, when that is 1
 * or more, copies the trimmed box texts back into the fill. Buttons 1, 4, 5, 7, 8 and 9 hide the
 * window with their own number, Cancel hides it with 0 after the save question, and List opens the
 * global address list to assign or copy its chosen row. txtAdrInfo(0).Tag holds the box count for
 * the key handlers, and the form's Tag marks an F1 or F3 press between KeyDown and KeyUp.
 */
#include "payees/AddressWindow.h"

#include <algorithm>
#include <memory>

#include "base/Edition.h"
#include "base/MessageBoxes.h"
#include "base/TextEdits.h"
#include "base/TypedKeys.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/Launchers.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/Calendar.h"
#include "ledger/LedgerEdits.h"
#include "ledger/records/AddressRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "payees/AddressInfo.h"
#include "payees/AddressListWindow.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "users/UserProfiles.h"

namespace key = kv::key;

namespace {

// The caption's & marks the letter that buttonKeyPress matches to move to the box.
struct BoxPlace {
  const char* label;
  int width;
};
// One entry per box index 0..13; the constructor places box i at top 1080 + 240 * i, so box 3 sits
// at 1800.
constexpr BoxPlace kBoxPlaces[AddressWindow::kBoxes] = {
    {"Na&me:", 5160},
    {"Compan&y:", 5160},
    {"St&reet (1st line):", 5160},
    {"Str&eet (2nd line):", 5160},
    {"C&ity:", 3240},
    {"&State", 600},
    {"&Zip:", 1560},
    {"&Optional address line:", 5160},
    {"Phone num&ber:", 5160},
    {"Contact:", 5160},
    {"Miscellaneous #&1:", 5160},
    {"Miscellaneous #&2:", 5160},
    {"Miscellaneous #&3:", 5160},
    {"Miscellaneous #&4:", 5160},
};
// Applied on every fill, by box index: City (4) takes 24 characters, State (5) 2, Zip (6) 10.
constexpr int kMaxLengths[AddressWindow::kBoxes] = {255, 255, 255, 255, 24, 2, 10, 255, 255, 255, 255, 255, 255, 255};

struct ButtonPlace {
  int index;
  const char* caption;
  const char* tip;
  int left, top;
};
// Listed by control-array index; the constructor gives 8 and 9 a width of 2280, 7 and 10 a width
// of 1335, the rest 1095, and tab stops after the 14 boxes.
constexpr ButtonPlace kButtons[] = {
    {1, "O&K", "", 3960, 5160},
    {2, "Cancel", "", 5160, 5160},
    {3, "&Help", "", 6360, 5160},
    {4, "&Prev", "Display Previous Payee/Payor (Page Up)", 240, 4680},
    {5, "&Next", "Display next payee/payor (Page Down)", 240, 5160},
    {6, "&List...", "Open List of Global Addresses", 6360, 4680},
    {7, "&Change Name...", "Change or Delete Payee/Payor", 3960, 4680},
    {8, "Periodic &Transactions...", "Create or Edit Periodic Transactions", 1560, 4680},
    {9, "&Automatic Entries...", "Create or edit automatic entries", 1560, 5160},
    {10, "&X - Erase All", "Clear All Fields", 6120, 2280},
};

// The one window, created by ShowAddressInfoWindow and destroyed by reset.
std::unique_ptr<AddressWindow>& instance() {
  static std::unique_ptr<AddressWindow> w;
  return w;
}

}  // namespace

AddressWindow::AddressWindow() : kv::Form("frmAdrInfo") {
  Caption = kCaption;
  Width = 7455;
  Height = 5655;
  MinButton = false;
  MaxButton = false;
  lblPayNam.add(1).Move(240, 120, 7095, 255);
  lblPayNam.add(2).Move(240, 480, 7095, 255);
  lblAddressNo.Move(2160, 840, 5160, 240);
  lblAdrNo.Visible = false;
  for (int i = 0; i < kBoxes; ++i) {
    auto& l = lblAdrInfo.add(i);
    l.Caption = kBoxPlaces[i].label;
    l.Alignment = kv::align::Right;
    l.Move(240, 1080 + 240 * i, 1920, 240);
    auto& t = txtAdrInfo.add(i);
    t.Move(2160, 1080 + 240 * i, kBoxPlaces[i].width, 240);
    t.TabIndex = i;
  }
  for (const auto& b : kButtons) {
    auto& button = cmdAdrInfo.add(b.index);
    button.Caption = b.caption;
    button.ToolTipText = b.tip;
    // The width is chosen by index so that the longer captions fit.
    button.Move(b.left, b.top, b.index == 8 || b.index == 9 ? 2280 : b.index == 7 || b.index == 10 ? 1335 : 1095, 375);
    button.TabIndex = kBoxes + b.index;
  }
  cmdAdrInfo(1).Default = true;

  txtAdrInfo.wire([this](kv::TextBox& t, int i) {
    // Any edit marks the window changed, which makes closing ask whether to save.
    t.Change = [this] { changed_ = true; };
    // Selecting all and remembering the text lets Escape in boxKeyDown put back what the box held
    // on entry.
    t.GotFocus = [this, &t, i] {
      t.SelStart(0);
      t.SelLength(static_cast<int>(t.Text().size()));
      textOnEntry_ = t.Text();
      FocusStyle::LabelBoldOn(lblAdrInfo(i));
    };
    t.LostFocus = [this, i] { FocusStyle::LabelBoldOff(lblAdrInfo(i)); };
    t.KeyDown = [this, i](int& k, int s) { boxKeyDown(i, k, s); };
    t.KeyUp = [this](int& k, int s) { Form_KeyUp(k, s); };
    // Return and Escape are swallowed here, so they type nothing. Every key clears the form's Tag,
    // so an F1 or F3 pending from KeyDown is not acted on at KeyUp. The State box (5) upper-cases
    // what is typed.
    t.KeyPress = [this, i](int& k) {
      if (k == key::Return || k == key::Escape) {
        if (k == key::Escape) Tag = "";
        k = 0;
        return;
      }
      Tag = "";
      if (i == 5) k = TypedKeys::KeyAsciiUpper(k);
    };
  });
  // A label click opens the calendar when its box holds a date, the calculator otherwise.
  lblAdrInfo.wire([this](kv::Label& l, int i) { l.Click = [this, i] { OpenFieldTool(i); }; });
  cmdAdrInfo.wire([this](kv::CommandButton& b, int i) {
    b.Click = [this, i] { cmdAdrInfo_Click(i); };
    b.GotFocus = [&b] { FocusStyle::ButtonGotFocus(b); };
    b.LostFocus = [&b] { FocusStyle::ButtonLostFocus(b); };
    b.KeyDown = [this](int& k, int s) { Form_KeyDown(k, s); };
    b.KeyUp = [this](int& k, int s) { Form_KeyUp(k, s); };
    b.KeyPress = [this](int& k) { buttonKeyPress(k); };
  });
}

void AddressWindow::Form_Load() {
  changed_ = false;
  WindowPlacement::RestoreFormPosition(kCaption, *this, false, true);
  lblAdrNo.Visible = false;
  cmdAdrInfo(1).Tag = "0";
  ApplyAddressInfoPermissions();
}

// Every activation starts with answer "0" and no changes, so a reshown window does not report an
// earlier button.
void AddressWindow::Form_Activate() {
  cmdAdrInfo(1).Tag = "0";
  changed_ = false;
}

// With unsaved edits the close box asks first: Yes hides the window with answer 1 and keeps it
// loaded, No lets it unload, and Cancel keeps it open.
void AddressWindow::Form_QueryUnload(int& Cancel, int) {
  if (!ConfirmAddressInfoExit()) Cancel = 1;
}

void AddressWindow::Form_Unload(int&) { WindowPlacement::SaveFormPosition(kCaption, *this); }

// The height is fixed at 240 below the Help button, and the width never goes below Help's right
// edge plus 120. A wider window stretches the payee lines and every box except City, State and Zip
// to 120 short of the right edge; with an inner width of 7200, a box at left 2160 gets a width of
// 4920.
void AddressWindow::Form_Resize() {
  if (WindowState() == 1) return;
  const int frameH = Height() - ScaleHeight(), frameW = Width() - ScaleWidth();
  const kv::CommandButton& help = cmdAdrInfo(3);
  const int height = help.Top() + help.Height() + 240 + frameH;
  if (Height() != height) Height = height;
  const int minWidth = help.Left() + help.Width() + 120 + frameW;
  if (Width() <= minWidth) {
    if (Width() != minWidth) Width = minWidth;
    return;
  }
  const int inner = ScaleWidth();
  for (int i : {1, 2}) lblPayNam(i).Width = std::max(inner - lblPayNam(i).Left() - 120, 0);
  for (int i = 0; i < kBoxes; ++i)
    if (i < 4 || i > 6) txtAdrInfo(i).Width = std::max(inner - txtAdrInfo(i).Left() - 120, 0);
}

// View rights 221, 222 and 223 gate Change Name, Periodic Transactions and Automatic Entries.
// Without change right 228, OK, Erase All and every box are disabled.
void AddressWindow::ApplyAddressInfoPermissions() {
  using UserProfiles::PermissionDenied;
  const auto view = UserProfiles::CurrentUserViewCol();
  if (PermissionDenied(view, 221)) cmdAdrInfo(7).Enabled = false;
  if (PermissionDenied(view, 222)) cmdAdrInfo(8).Enabled = false;
  if (PermissionDenied(view, 223)) cmdAdrInfo(9).Enabled = false;
  if (!PermissionDenied(UserProfiles::CurrentUserChangeCol(), 228)) return;
  cmdAdrInfo(1).Enabled = false;
  cmdAdrInfo(10).Enabled = false;
  for (int i = 0; i < kBoxes; ++i) {
    lblAdrInfo(i).Enabled = false;
    FocusStyle::DisableTextBox(txtAdrInfo(i));
  }
}

void AddressWindow::cmdAdrInfo_Click(int index) {
  switch (index) {
    // AcceptAddressInfo sets the answer to "1" and the button's index then overwrites it, so the
    // caller reads 4 after Prev and 9 after Automatic Entries.
    case 1: case 4: case 5: case 7: case 8: case 9:
      AcceptAddressInfo();
      cmdAdrInfo(1).Tag = std::to_string(index);
      break;
    case 2: CancelAddressInfo(); break;
    case 3:
      HelpPages::ShowHelp(WindowHelpers::StripCaptionSuffix(Caption()));
      FocusStyle::SetFocusButtonIfEnabled(cmdAdrInfo(1));
      break;
    case 6: OpenGlobalAddressList(); break;
    case 10: ClearAddressFields(); break;
    default: break;
  }
}

// Clearing the flag keeps the save question from being asked again for edits that are being kept.
void AddressWindow::AcceptAddressInfo() {
  Hide();
  cmdAdrInfo(1).Tag = "1";
  changed_ = false;
}

void AddressWindow::CancelAddressInfo() {
  if (!ConfirmAddressInfoExit()) return;
  Hide();
  cmdAdrInfo(1).Tag = "0";
}

// Returns true when the window may close without saving. Yes keeps the edits by hiding with answer
// 1 and returns false, so the caller neither hides again nor unloads.
bool AddressWindow::ConfirmAddressInfoExit() {
  if (!changed_) return true;
  switch (kv::MsgBox("Save changes before exiting?", kv::mb::YesNoCancel + kv::mb::Question, Edition::ProductName)) {
    case kv::mb::Yes: AcceptAddressInfo(); return false;
    case kv::mb::No: changed_ = false; return true;
    default: return false;
  }
}

void AddressWindow::ClearAddressFields() {
  for (int i = 0; i < kBoxes; ++i) txtAdrInfo(i).Text = "";
}

void AddressWindow::OpenFieldTool(int box) {
  if (kv::IsDate(txtAdrInfo(box).Text())) Calendar::CalendarForTextBox(txtAdrInfo(box));
  else Launchers::RunCalculator();
}

void AddressWindow::OpenGlobalAddressList() {
  // The hidden label holds the current address number; an empty caption gives 0.
  std::int32_t address = static_cast<std::int32_t>(kv::Val(lblAdrNo.Caption()));
  std::string word;
  std::int32_t row = 0;
  AddressList::ShowAddressList(word, row, address);
  word = kv::UCase(word);
  // Assign and Copy act only on a real row (above 0); any word other than CLOSE or CANCEL is
  // reported.
  if (word == "ASSIGN" && row > 0) AssignListedAddress(row);
  else if (word == "COPY" && row > 0) CopyListedAddress(row);
  else if (word != "CLOSE" && word != "CANCEL") kv::MsgBox("Undefined button from List Addresses");
}

// Box i takes the list column that ADRtxttoCol maps text i + 1 to; a row or column outside the
// grid gives an empty text. The window stays open with the copied texts.
void AddressWindow::CopyListedAddress(int row) {
  kv::FlexGrid& g = AddressList::Window().flexListAdr;
  for (int i = 0; i < kBoxes; ++i) {
    const int col = AddressRecords::ADRtxttoCol(static_cast<std::int16_t>(i + 1));
    txtAdrInfo(i).Text = row < g.Rows() && col < g.Cols() ? g.TextMatrix(row, col)() : std::string();
  }
}

void AddressWindow::AssignListedAddress(int row) {
  // Linking the payee to a listed address changes it: it needs the change right of 228.
  if (UserProfiles::PermissionDenied(UserProfiles::CurrentUserChangeCol(), 228)) return;
  AddressListWindow& list = AddressList::Window();
  const AddressRecords::ShownAddress shown = list.ShownAddressAt(row);
  // A row without a positive number links nothing, but the window still closes below.
  if (shown.number > 0) {
    // Another user may delete the address while this list shows it, and its number may go to a new
    // address: the link is made only to the address the list shows, never to another one or to one
    // the ledger no longer holds.
    auto standing = AddressRecords::Standing::AsShown;
    const std::int32_t payee = PayeeRecords::CurrentPayee().PayNo;
    // LinkPayeeToAddress sets standing when the ledger no longer holds the address as shown.
    // Deleted or Changed is told with the row's name from column 1; any other failure gets the
    // general not-saved message.
    if (!LedgerEdits::WriteInOneTransaction(
            [&] { return AddressRecords::LinkPayeeToAddress(payee, shown, standing); }, true)) {
      if (standing == AddressRecords::Standing::Deleted || standing == AddressRecords::Standing::Changed)
        AddressList::TellAddressNotAsShown(standing, list.flexListAdr.TextMatrix(row, 1)(), shown.number);
      else
        kv::MsgBox(LedgerEdits::NotSavedMessage);
    }
  }
  // Closes the window with answer 0, asking first about unsaved box edits.
  CancelAddressInfo();
}

// Boxes disabled for lack of the change right are skipped.
void AddressWindow::focusBox(int box) {
  if (txtAdrInfo(box).Enabled()) txtAdrInfo(box).SetFocus();
}

void AddressWindow::boxKeyDown(int box, int& keyCode, int shift) {
  const bool ctrl = (shift & kv::shiftmask::Ctrl) != 0, alt = (shift & kv::shiftmask::Alt) != 0;
  // The box count from the Tag minus one: 13 for the last box.
  const int last = static_cast<int>(kv::Val(txtAdrInfo(0).Tag())) - 1;
  kv::TextBox& t = txtAdrInfo(box);
  // The first Escape only undoes the box's edit; with the text unchanged it reaches Form_KeyDown
  // below and cancels the window.
  if (keyCode == key::Escape && t.Text() != textOnEntry_) {
    t.Text = textOnEntry_;
    keyCode = 0;
  } else if (keyCode == key::Up && !alt) {
    // Up from the first box goes to Help, and Down from the last goes to Prev.
    if (box > 0) focusBox(box - 1);
    else FocusStyle::SetFocusButtonIfEnabled(cmdAdrInfo(3));
    keyCode = 0;
  } else if (keyCode == key::Down && !alt) {
    if (box < last) focusBox(box + 1);
    else FocusStyle::SetFocusButtonIfEnabled(cmdAdrInfo(4));
    keyCode = 0;
  } else if (ctrl && (keyCode == key::Home || keyCode == key::End)) {
    focusBox(keyCode == key::Home ? 0 : std::max(last, 0));
    keyCode = 0;
  } else if (alt && (keyCode == key::Down || keyCode == 'L')) {
    OpenFieldTool(box);
    keyCode = 0;
  } else if (keyCode != key::Home && keyCode != key::End) {
    Form_KeyDown(keyCode, shift);
  }
}

void AddressWindow::Form_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode == key::Escape) {
    cmdAdrInfo_Click(2);
  } else if (KeyCode == key::PageUp) {
    cmdAdrInfo_Click(4);
  } else if (KeyCode == key::PageDown) {
    cmdAdrInfo_Click(5);
  } else if ((KeyCode == key::Home || KeyCode == key::End) && TypedKeys::IsHotkeyContext(Shift)) {
    focusBox(KeyCode == key::Home ? 0 : std::max(static_cast<int>(kv::Val(txtAdrInfo(0).Tag())) - 1, 0));
  } else if ((KeyCode == key::F1 || KeyCode == key::F3) && Shift == 0) {
    Tag = KeyCode == key::F1 ? "F1" : "F3";
    return;
  } else {
    // Unhandled keys keep their KeyCode and reach the control.
    return;
  }
  KeyCode = 0;
}

void AddressWindow::Form_KeyUp(int& KeyCode, int Shift) {
  if (Tag().empty() || Shift != 0) return;
  if (KeyCode == key::F1) {
    HelpPages::ShowHelp(WindowHelpers::StripCaptionSuffix(Caption()));
    FocusStyle::SetFocusButtonIfEnabled(cmdAdrInfo(1));
  } else if (KeyCode == key::F3) {
    AcceptAddressInfo();
  }
}

// A typed letter first moves to the box whose label has that accelerator, then to a visible button
// with it. An enabled button is focused and clicked; a disabled one just swallows the key.
void AddressWindow::buttonKeyPress(int& keyAscii) {
  Tag = "";
  const std::int32_t letter = TypedKeys::KeyAsciiUpper(keyAscii);
  const int count = static_cast<int>(kv::Val(txtAdrInfo(0).Tag()));
  for (int i = 0; i < count && i < kBoxes; ++i)
    if (TextEdits::GetAcceleratorKey(lblAdrInfo(i).Caption(), true) == letter) {
      keyAscii = 0;
      focusBox(i);
      return;
    }
  for (int i = 1; i <= 10; ++i) {
    kv::CommandButton& b = cmdAdrInfo(i);
    if (!b.Visible() || TextEdits::GetAcceleratorKey(b.Caption(), true) != letter) continue;
    keyAscii = 0;
    if (b.Enabled()) {
      b.SetFocus();
      cmdAdrInfo_Click(i);
    }
    return;
  }
}

namespace AddressInfo {

std::int16_t ShowAddressInfoWindow(AddressInfoFill& fill) {
  auto& w = instance();
  if (!w) w = std::make_unique<AddressWindow>();
  w->Load();
  w->lblPayNam(1).Caption = fill.payeeLine1;
  w->lblPayNam(2).Caption = fill.payeeLine2;
  w->lblAddressNo.Caption = fill.addressNoLine;
  w->lblAdrNo.Caption = fill.addressNo > 0 ? std::to_string(fill.addressNo) : std::string();
  for (int i = 0; i < AddressWindow::kBoxes; ++i) {
    w->txtAdrInfo(i).MaxLength = kMaxLengths[i];
    // fill.texts is read from index 1, so box i takes text i + 1.
    w->txtAdrInfo(i).Text = fill.texts[static_cast<std::size_t>(i + 1)];
  }
  w->txtAdrInfo(0).Tag = std::to_string(AddressWindow::kBoxes);
  w->Show(kv::vbModal);
  // The close box unloads the window during the modal Show, and reset destroys it; either way the
  // caller reads 0 and the fill is left as it was.
  if (!instance() || !w->Loaded()) return 0;
  const auto result = static_cast<std::int16_t>(kv::Val(w->cmdAdrInfo(1).Tag()));
  if (result >= 1)
    for (int i = 0; i < AddressWindow::kBoxes; ++i)
      fill.texts[static_cast<std::size_t>(i + 1)] = kv::Trim(w->txtAdrInfo(i).Text());
  return result;
}

void UnloadAddressInfoWindow() {
  if (instance() && instance()->Loaded()) instance()->Unload();
}

void reset() {
  UnloadAddressInfoWindow();
  instance().reset();
}

}  // namespace AddressInfo
