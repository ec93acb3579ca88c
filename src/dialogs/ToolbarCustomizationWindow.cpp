/*
 * Lets the user choose and order the buttons of a caller's toolbar. The order lives in current_, a
 * list of keys drawn from allKeys_ plus separators. Each change edits current_, rebuilds the
 * caller's toolbar through ShowTB, and refills both list views from current_: ListView1 with what
 * is not shown, ListView2 with what is. The caller hands over the lists and image lists and then
 * calls Init, which binds the toolbar; before that, ShowTB and SmallIcon change only the window's
 * own state. Close hides the window so the caller can read GetCurrent and the two choices.
 */
#include "dialogs/ToolbarCustomizationWindow.h"

#include <algorithm>

#include "controls/ToolbarModel.h"
#include "desktop/DesignSize.h"
#include "desktop/FocusStyle.h"
#include "desktop/HelpPages.h"
#include "desktop/HelpTopics.h"
#include "desktop/ProgramFiles.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/RuntimeError.h"

namespace {

namespace ToolbarButton {
enum : int { Close = 0, Reset = 1, Help = 2, MoveUp = 3, MoveDown = 4, Add = 5, Remove = 6, AddAll = 7, RemoveAll = 8 };
}  // namespace ToolbarButton

// A prefix test, so the numbered names FillCurrentList gives separators, such as "Separator3",
// match too.
bool IsSeparator(const std::string& entry) { return entry.compare(0, 9, "Separator") == 0; }

// The list views show keys without their ampersands; the key itself keeps them.
std::string WithoutAmpersands(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
  return text;
}

}  // namespace

ToolbarCustomizationWindow::ToolbarCustomizationWindow() : kv::Form("FrmCustomizeToolbar") {
  Caption = "Customize Toolbar";
  BorderStyle = 1;
  MinButton = false;
  MaxButton = false;
  // Lets Form_KeyDown see each key before the focused control does.
  KeyPreview = true;
  DesignSize::SetInnerSize(*this, 7575, 3495);
  struct FrameSpec {
    kv::Frame& frame;
    kv::ListView& list;
    const char* caption;
    const char* tip;
    int left;
  };
  const FrameSpec frames[] = {
      {fraAvail, ListView1, "A&vailable Buttons:", "List of Available Toolbar Buttons to Add", 120},
      {fraCurrent, ListView2, "&Toolbar Buttons:", "List of Current Toolbar Buttons", 3720}};
  for (const FrameSpec& f : frames) {
    f.frame.Caption = f.caption;
    f.frame.ToolTipText = f.tip;
    f.frame.FontBold = true;
    f.frame.FontName = "MS Sans Serif";
    f.frame.FontSize = 9.75;
    f.frame.Move(f.left, 120, 2415, 2775);
    // Each list view sits inside its frame, so its position is counted from the frame's corner.
    f.list.Container = &f.frame;
    f.list.Move(120, 240, 2175, 2415);
    f.list.ToolTipText = f.tip;
    f.list.View = kv::lvwview::Report;
    f.list.HideSelection = false;
    f.list.ColumnHeaders.Add(0, {}, "buttons", 2175 - 300);
  }
  struct ButtonSpec {
    int index;
    const char* caption;
    const char* tip;
    int left, top, width, height;
  };
  const ButtonSpec buttons[] = {
      {ToolbarButton::Add, "&Add", "Add Highlighted Available Button to Current Toolbar", 2640, 960, 975, 495},
      {ToolbarButton::Remove, "&Remove", "Remove Highlighted Toolbar Button from Current Toolbar", 2640, 1560, 975, 495},
      {ToolbarButton::Close, "&Close", "Close Customize Toolbar", 6240, 240, 1215, 375},
      {ToolbarButton::Reset, "R&eset", "Reset Toolbar to Default", 6240, 720, 1215, 375},
      {ToolbarButton::Help, "&Help", "Help", 6240, 1200, 1215, 375},
      {ToolbarButton::MoveUp, "Move &Up", "Move Current Toolbar Button Up One Level", 6240, 1800, 1215, 495},
      {ToolbarButton::MoveDown, "Move &Down", "Move Current Toolbar Button Down One Level", 6240, 2400, 1215, 495},
      {ToolbarButton::AddAll, "Add A&ll Buttons", "Add All Toolbar Buttons", 3840, 3000, 1575, 375},
      {ToolbarButton::RemoveAll, "Re&move All Buttons", "Remove All Toolbar Buttons", 5520, 3000, 1935, 375}};
  for (const ButtonSpec& b : buttons) {
    auto& button = cmdTb.add(b.index);
    button.Caption = b.caption;
    button.ToolTipText = b.tip;
    button.Move(b.left, b.top, b.width, b.height);
  }
  Label1.Caption = "Sho&w: ";
  Label1.ToolTipText = "Show Icons Only Or Icons With Text";
  Label1.Move(120, 3050, 735, 255);
  cboDisplay.Style = kv::combostyle::DropDownList;
  cboDisplay.Sorted = true;
  cboDisplay.ToolTipText = "Show Icons Only Or Icons With Text";
  cboDisplay.Move(600, 3000, 1455, 315);
  // The combo box sorts, and " Icons" sorts before " Icons & Text". Index 0 therefore means icons
  // only and index 1 icons with text, which is what ShowText relies on.
  cboDisplay.AddItem(" Icons");
  cboDisplay.AddItem(" Icons & Text");
  chkSize.Caption = "Small &Icons";
  chkSize.ToolTipText = "Show Small Icons on the Toolbar";
  chkSize.Move(2400, 3050, 1215, 255);

  cmdTb.wire([this](kv::CommandButton& b, int i) {
    b.Click = [this, i] { cmdTb_Click(i); };
    b.MouseMove = [this, &b](int, int, float, float) {
      FocusStyle::ResetButtonsBold(*this);
      FocusStyle::ButtonBoldOn(b);
    };
  });
  auto plain = [this](int, int, float, float) { FocusStyle::ResetButtonsBold(*this); };
  for (kv::Control* c : std::initializer_list<kv::Control*>{&fraAvail, &fraCurrent, &Label1, &ListView1, &ListView2,
                                                            &chkSize})
    c->MouseMove = plain;
  ListView1.DblClick = [this] { cmdTb_Click(ToolbarButton::Add); };
  ListView2.DblClick = [this] {
    // A double-click on the toolbar list removes only when there is something to remove.
    if (!current_.empty()) cmdTb_Click(ToolbarButton::Remove);
  };
  // Clicking an entry of the toolbar list sets Move Up and Move Down for its place.
  ListView2.ItemClick = [this](kv::ListItem&) { UpdateButtons(); };
  cboDisplay.Click = [this] { ShowText(cboDisplay.ListIndex() == 1); };
  cboDisplay.KeyDown = [this](int& k, int) {
    if (k == kv::key::Left) {
      cmdTb(ToolbarButton::Remove).SetFocus();
      k = 0;
    } else if (k == kv::key::Right) {
      chkSize.SetFocus();
      k = 0;
    }
  };
  chkSize.Click = [this] { SmallIcon(chkSize.Value() == 1); };
}

// ---- lists of keys

void ToolbarCustomizationWindow::SetAll(const std::string& sTb) { ToolbarModel::ParseButtonDefinitions(sTb, allKeys_, allTooltips_); }
std::string ToolbarCustomizationWindow::GetAll() const { return ToolbarModel::JoinButtonList(allKeys_); }
void ToolbarCustomizationWindow::SetDefault(const std::string& sTb) { default_ = ToolbarModel::SplitButtonList(sTb); }
std::string ToolbarCustomizationWindow::GetDefault() const { return ToolbarModel::JoinButtonList(default_); }

void ToolbarCustomizationWindow::SetCurrent(const std::string& sTb) {
  // The list is replaced, not merged, and empty entries from the split are dropped.
  current_.clear();
  for (std::string& entry : ToolbarModel::SplitButtonList(sTb))
    if (!entry.empty()) current_.push_back(std::move(entry));
}

std::string ToolbarCustomizationWindow::GetCurrent() const { return ToolbarModel::JoinButtonList(current_); }

bool ToolbarCustomizationWindow::CheckVisible(const std::string& sButton) const {
  for (const std::string& entry : current_) {
    // Entries are compared with leading and trailing spaces cut; an all-space entry becomes empty.
    size_t first = entry.find_first_not_of(' '), last = entry.find_last_not_of(' ');
    std::string trimmed = first == std::string::npos ? std::string() : entry.substr(first, last - first + 1);
    if (trimmed == sButton) return true;
  }
  return false;
}

// ---- the caller's toolbar

void ToolbarCustomizationWindow::ShowTB(const std::string& sTb) {
  // The toolbar is emptied before the checks. An empty list therefore leaves it with no buttons,
  // while current_ still takes the new list.
  if (toolbar_) toolbar_->Buttons.Clear();
  SetCurrent(sTb);
  if (!toolbar_ || !large_ || current_.empty()) return;
  ToolbarModel::BuildToolbar(*toolbar_, *large_, GetCurrent(), captions_);
}

void ToolbarCustomizationWindow::ShowAll() { ShowTB(GetAll()); }
// RefreshTB rebuilds from current_ itself; going through SetCurrent also drops any empty entries.
void ToolbarCustomizationWindow::RefreshTB() { ShowTB(GetCurrent()); }
void ToolbarCustomizationWindow::ShowDefault() { ShowTB(GetDefault()); }

void ToolbarCustomizationWindow::Init(kv::Toolbar& oTB, kv::ImageList& oIMLSMALL, kv::ImageList& oIMLLARGE) {
  toolbar_ = &oTB;
  small_list_ = &oIMLSMALL;
  large_ = &oIMLLARGE;
  // The window opens centred on the window whose toolbar it customises.
  const kv::Form& owner = oTB.form();
  // Centred on the owner form, with left and top never below 0.
  Move(std::max(0, owner.Left() + (owner.Width() - Width()) / 2),
       std::max(0, owner.Top() + (owner.Height() - Height()) / 2));
  // A key listed without a tooltip keeps the tooltip its picture already carries, so the
  // toolbar's tooltips survive customising.
  std::vector<std::string> tooltips = allTooltips_;
  for (size_t i = 0; i < allKeys_.size() && i < tooltips.size(); ++i) {
    // Pictures count from 1, so key i of allKeys_ is matched with picture i+1 of the large list.
    int picture = static_cast<int>(i) + 1;
    if (tooltips[i] == allKeys_[i] && picture <= oIMLLARGE.ListImages.Count() &&
        !oIMLLARGE.ListImages(picture).Tag().empty())
      tooltips[i] = oIMLLARGE.ListImages(picture).Tag();
  }
  ToolbarModel::LoadToolbarImageKeys(oTB, oIMLSMALL, oIMLLARGE, allKeys_, tooltips);
  // Init leaves the window in small-icon mode; Form_Activate applies small_ again when the window
  // shows.
  SmallIcon(true);
}

void ToolbarCustomizationWindow::copyImages(kv::ImageList& to, const kv::ImageList& from) {
  // The copy is cleared first, so a second call replaces the images rather than adding to them.
  to.ListImages.Clear();
  for (const auto& image : from.ListImages) to.ListImages.Add(image->Index(), image->Key(), image->Picture());
}

void ToolbarCustomizationWindow::SetimlToolbarLarge(const kv::ImageList& imlList) { copyImages(imlToolbarLarge, imlList); }
void ToolbarCustomizationWindow::SetimlToolbarSmall(const kv::ImageList& imlList) { copyImages(imlToolbarSmall, imlList); }

void ToolbarCustomizationWindow::ShowText(bool bText) {
  // Kept so every later rebuild in ShowTB shows or hides captions the same way.
  captions_ = bText;
  if (toolbar_) ToolbarModel::ShowToolbarCaptions(*toolbar_, bText);
  cboDisplay.ListIndex(bText ? 1 : 0);
}

void ToolbarCustomizationWindow::SmallIcon(bool bIcon) {
  // Stored even before a toolbar is bound, for Form_Activate to apply.
  small_ = bIcon;
  chkSize.Value = bIcon ? 1 : 0;
  if (!toolbar_ || !small_list_ || !large_) return;
  ToolbarModel::SetToolbarImageList(*toolbar_, *small_list_, *large_, bIcon);
  // A shown key without a picture in the bound list: the window falls back to the default list.
  const kv::ImageList& bound = bIcon ? *small_list_ : *large_;
  for (const auto& button : toolbar_->Buttons)
    if (!button->Key().empty() && !bound.ListImages.exists(button->Key())) {
      // The default list replaces the current one; the image list just bound stays.
      ShowDefault();
      return;
    }
}

// ---- the two list views

int ToolbarCustomizationWindow::pictureOf(const std::string& key) const {
  // Looked up in the window's own copy of the large list; 0 means no picture.
  kv::ListImage* image = imlToolbarLarge.ListImages.find(key);
  return image ? image->Index() : 0;
}

void ToolbarCustomizationWindow::highlight(kv::ListView& list, int position) {
  // Positions outside the list are ignored, so callers may pass 0 or one past the end.
  if (position >= 1 && position <= list.ListItems.Count()) list.SelectedItem(&list.ListItems(position));
}

int ToolbarCustomizationWindow::highlighted(const kv::ListView& list) const {
  // The position counts from 1, or is 0 when nothing is selected.
  return list.SelectedItem() ? list.SelectedItem()->Index() : 0;
}

void ToolbarCustomizationWindow::FillCurrentList() {
  ListView2.ListItems.Clear();
  for (size_t i = 0; i < current_.size(); ++i) {
    std::string& entry = current_[i];
    if (IsSeparator(entry)) {
      // List keys must differ, so each separator is renamed after its zero-based place, and the
      // name is written back into current_. A separator third in the list becomes "Separator2".
      entry = "Separator" + std::to_string(i);
      ListView2.ListItems.Add(0, entry, "Separator");
      continue;
    }
    int picture = pictureOf(entry);
    if (picture == 0 || ListView2.ListItems.exists(entry)) {
      // A key the window has no picture for, or a key twice: show the default toolbar instead.
      ShowDefault();
      // The loop stops here because ShowDefault has just replaced current_; the rows added so far
      // stay in the list view.
      break;
    }
    ListView2.ListItems.Add(0, entry, WithoutAmpersands(entry), picture, picture);
  }
  highlight(ListView2, 1);
}

void ToolbarCustomizationWindow::FillAvailableList() {
  ListView1.ListItems.Clear();
  // A separator is always on offer first, since the toolbar may hold any number of them.
  ListView1.ListItems.Add(0, "Separator", "Separator");
  for (const std::string& key : allKeys_) {
    // Keys already on the toolbar are left out, and a key listed twice in allKeys_ appears once.
    if (key.empty() || std::find(current_.begin(), current_.end(), key) != current_.end()) continue;
    if (ListView1.ListItems.exists(key)) continue;
    int picture = pictureOf(key);
    ListView1.ListItems.Add(0, key, WithoutAmpersands(key), picture, picture);
  }
  highlight(ListView1, 1);
}

void ToolbarCustomizationWindow::UpdateButtons() {
  if (current_.empty()) {
    cmdTb(ToolbarButton::Remove).Enabled = false;
    return;
  }
  for (int i : {ToolbarButton::MoveUp, ToolbarButton::MoveDown, ToolbarButton::Remove}) cmdTb(i).Enabled = true;
  int at = highlighted(ListView2);
  // A single entry is both first and last, so both move buttons go off.
  if (at == 1) cmdTb(ToolbarButton::MoveUp).Enabled = false;
  if (at == ListView2.ListItems.Count()) cmdTb(ToolbarButton::MoveDown).Enabled = false;
}

void ToolbarCustomizationWindow::AddRemoveButton(bool add) {
  // Focus goes to the available list first, on both Add and Remove, when it can take it.
  if (ListView1.Enabled() && ListView1.Visible()) ListView1.SetFocus();
  int availablePos = highlighted(ListView1);
  std::string availableKey = availablePos ? ListView1.SelectedItem()->Key() : std::string();
  // With current_ empty, any highlighted row of ListView2 is ignored and position 0 is used.
  int currentPos = current_.empty() ? 0 : highlighted(ListView2);
  if (add) {
    if (availableKey.empty()) return;
    // The new key is inserted before the highlighted toolbar entry, or at the front when none is
    // highlighted. With [A, B, C] and B at position 2, X goes to index 1, giving [A, X, B, C].
    current_.insert(current_.begin() + std::max(0, currentPos - 1), availableKey);
  } else {
    if (current_.empty() || currentPos < 1) return;
    current_.erase(current_.begin() + (currentPos - 1));
  }
  // RefreshTB runs before the lists are refilled, so the toolbar is rebuilt from the edited keys
  // and FillCurrentList then renames the separators.
  RefreshTB();
  FillCurrentList();
  FillAvailableList();
  if (add) {
    int count = ListView1.ListItems.Count();
    // After a key is added the available list is one row shorter, so the same position now holds
    // the next key. When the added row was the last, the row before it is highlighted instead.
    if (availablePos < count)
      highlight(ListView1, availablePos);
    else if (availablePos != 1)
      highlight(ListView1, availablePos - 1);
    // Position currentPos+1 is the entry highlighted before the insert, now one row further down:
    // B at position 3 in the example.
    highlight(ListView2, currentPos + 1);
  } else if (currentPos > 1) {
    // After a remove, the row above the removed one is highlighted. Removing the first row leaves
    // FillCurrentList's highlight on row 1.
    highlight(ListView1, availablePos);
    highlight(ListView2, currentPos - 1);
  }
}

void ToolbarCustomizationWindow::MoveButton(bool up) {
  if (ListView2.Enabled() && ListView2.Visible()) ListView2.SetFocus();
  if (current_.empty()) return;
  int at = highlighted(ListView2);
  if (at < 1) return;
  int to = up ? at - 1 : at + 1;
  // Moving the first entry up, or the last entry down, does nothing.
  if (to < 1 || to > static_cast<int>(current_.size())) return;
  std::swap(current_[at - 1], current_[to - 1]);
  std::string moved = current_[to - 1];
  FillCurrentList();
  FillAvailableList();
  RefreshTB();
  // The moved entry again: a button by its key, a separator by the name of its new place.
  if (IsSeparator(moved)) moved = "Separator" + std::to_string(to - 1);
  // Example: a separator moved from position 3 up to position 2 is found again as "Separator1".
  if (kv::ListItem* item = ListView2.ListItems.find(moved)) ListView2.SelectedItem(item);
}

void ToolbarCustomizationWindow::showHelp() {
  // The help path is set to the program folder's help before each topic is shown.
  HelpPages::SetHelpFilePath(ProgramFiles::AddPath(kv::AppPath(), "help"));
  HelpTopics::ShowHelpTopic(*this, HelpPages::HelpFilePath(), "Customizing a Toolbar");
}

void ToolbarCustomizationWindow::cmdTb_Click(int index) {
  switch (index) {
    // Close only hides the window; the caller reads the results and unloads it.
    case ToolbarButton::Close: Hide(); break;
    case ToolbarButton::Reset:
      // Reset, Add All and Remove All rebuild the toolbar first and then refill both lists from
      // the new current_.
      ShowDefault();
      FillCurrentList();
      FillAvailableList();
      break;
    case ToolbarButton::Help: showHelp(); break;
    case ToolbarButton::MoveUp: MoveButton(true); break;
    case ToolbarButton::MoveDown: MoveButton(false); break;
    case ToolbarButton::Add: AddRemoveButton(true); break;
    case ToolbarButton::Remove: AddRemoveButton(false); break;
    case ToolbarButton::AddAll:
      ShowAll();
      FillCurrentList();
      FillAvailableList();
      break;
    case ToolbarButton::RemoveAll:
      ShowTB("");
      FillCurrentList();
      FillAvailableList();
      break;
  }
  // Every click, whatever it did, ends by setting the move and remove buttons for the new state.
  UpdateButtons();
}

void ToolbarCustomizationWindow::Form_Activate() {
  for (kv::ListView* list : {&ListView1, &ListView2}) {
    // Both list views take their pictures from the window's copy of the small list.
    list->Icons = &imlToolbarSmall;
    list->SmallIcons = &imlToolbarSmall;
    // The one column is made 300 narrower than its list view, as in the constructor.
    if (list->ColumnHeaders.Count() > 0) list->ColumnHeaders(1).Width = std::max(0, list->Width() - 300);
  }
  // The lists are filled only when the window shows, after Init and the setters have run.
  FillCurrentList();
  FillAvailableList();
  ShowText(captions_);
  SmallIcon(small_);
  UpdateButtons();
}

// The letters act whatever modifier is held, enabled button or not; the key still reaches the
// control that has the focus.
void ToolbarCustomizationWindow::Form_KeyDown(int& KeyCode, int) {
  switch (KeyCode) {
    case 'C':
    // C and Esc both close; each other letter is the access key of the control it acts on.
    case kv::key::Escape: cmdTb_Click(ToolbarButton::Close); break;
    case 'E': cmdTb_Click(ToolbarButton::Reset); break;
    case 'H': cmdTb_Click(ToolbarButton::Help); break;
    case 'U': cmdTb_Click(ToolbarButton::MoveUp); break;
    case 'D': cmdTb_Click(ToolbarButton::MoveDown); break;
    case 'A': cmdTb_Click(ToolbarButton::Add); break;
    case 'R': cmdTb_Click(ToolbarButton::Remove); break;
    case 'L': cmdTb_Click(ToolbarButton::AddAll); break;
    case 'M': cmdTb_Click(ToolbarButton::RemoveAll); break;
    case 'V': ListView1.SetFocus(); break;
    case 'T': ListView2.SetFocus(); break;
    case 'I': chkSize.SetFocus(); break;
    case 'W': cboDisplay.SetFocus(); break;
    default: break;
  }
}

void ToolbarCustomizationWindow::Form_MouseMove(int, int, float, float) { FocusStyle::ResetButtonsBold(*this); }
