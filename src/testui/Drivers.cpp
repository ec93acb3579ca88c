#include "testui/Drivers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "platform/forms/AccessKeys.h"
#include "platform/forms/Backend.h"
#include "platform/forms/DragDrop.h"
#include "platform/grids/FlexGrid.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Text.h"
#include "testui/TestBackend.h"

namespace kv::test {
namespace {

bool usable(const Control& c, const char* action) {
  if (!c.form().Loaded()) {
    ADD_FAILURE() << "cannot " << action << " " << describe(c) << ": its window is not loaded";
    return false;
  }
  if (!c.isShown() || !c.isEnabledInChain()) {
    ADD_FAILURE() << "cannot " << action << " " << describe(c) << ": it is " << (c.isShown() ? "disabled" : "hidden");
    return false;
  }
  return true;
}

void takeFocus(Control& c) {
  if (c.canTakeFocus() && c.form().ActiveControl() != &c) c.form().focusMovedTo(&c);
}

// The character a key makes, 0 for none.
int asciiOf(int keyCode, int shift) {
  switch (keyCode) {
    case key::Return:
    case key::Escape:
    case key::Back:
    case key::Space:
      return keyCode;
    default:
      break;
  }
  if (shift & (shiftmask::Ctrl | shiftmask::Alt)) return 0;
  if (keyCode >= 'A' && keyCode <= 'Z') return (shift & shiftmask::Shift) ? keyCode : keyCode - 'A' + 'a';
  if (keyCode >= '0' && keyCode <= '9') return keyCode;
  return 0;
}

int keyCodeOf(char ch) {
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
  if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return ch;
  if (ch == ' ') return key::Space;
  return 0;
}

// Every character, those beyond U+FFFF (an emoji) included, in its own four bytes.
std::string utf8(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

std::u32string codePoints(const std::string& s) { return ToCodePoints(s); }

// A character typed into an editable combo box.
void comboTypedChar(ComboBox& combo, char32_t ch) {
  if (combo.Style() == combostyle::DropDownList || combo.Locked()) return;
  std::string before = combo.Text();
  std::u32string cps = codePoints(before);
  int start = combo.SelStart(), len = combo.SelLength();
  if (ch == 8) {
    if (len == 0 && start > 0) {
      --start;
      len = 1;
    }
    cps.erase(start, len);
    combo.userEdited(FromCodePoints(cps), start);
    return;
  }
  if (combo.MaxLength() > 0 && static_cast<int>(cps.size()) - len >= combo.MaxLength()) return;
  cps.replace(start, len, 1, ch);
  combo.userEdited(FromCodePoints(cps), start + 1);
}

// The cell editor of a spreadsheet grid, as the desktop's table opens it: the text it holds and
// whether all of it is selected (the next character replaces it). It lives while the grid edits
// that cell.
struct CellEditor {
  std::string text;
  bool allSelected = false;
};
std::map<const SpreadGrid*, CellEditor>& cellEditors() {
  static std::map<const SpreadGrid*, CellEditor> editors;
  return editors;
}
CellEditor& editorOf(const SpreadGrid& grid) {
  CellEditor& e = cellEditors()[&grid];
  if (!grid.Editing()) e = {};
  return e;
}

// An editor opens on the active cell when the grid lets it: empty for a typed character, with the
// cell's text all selected for F2 and a double click.
bool openCellEditor(SpreadGrid& grid, bool typed, bool byDoubleClick = false) {
  if (!grid.userBeginEdit(grid.ActiveCol(), grid.ActiveRow(), byDoubleClick)) return false;
  editorOf(grid) = {typed ? std::string() : grid.GetText(grid.ActiveCol(), grid.ActiveRow()), !typed};
  return true;
}

// The open editor's text goes to the grid (which takes it only for the edit's own cell).
void commitCellEditor(SpreadGrid& grid) {
  if (!grid.Editing()) return;
  const std::string text = editorOf(grid).text;
  cellEditors().erase(&grid);
  RunEvent([&] { grid.userCommitEdit(grid.EditCol(), grid.EditRow(), text); });
}

// A typed character in a grid: the open editor takes it, or an editor opens on the active cell.
void gridTypedChar(SpreadGrid& grid, int ascii) {
  if (ascii == key::Return) {
    commitCellEditor(grid);
    // Enter moves the active cell as the grid's Enter action says.
    if (grid.EditEnterAction() != spread::EnterNone) RunEvent([&] { grid.userEnterKey(); });
    return;
  }
  if (ascii == key::Escape) {
    cellEditors().erase(&grid);
    grid.userEndEdit();
    return;
  }
  if (!grid.Editing()) {
    if (ascii < 32) return;
    // A character the cell refuses opens no editor over what the cell holds.
    if (!grid.userEditorTakes(grid.ActiveCol(), grid.ActiveRow(), utf8(static_cast<char32_t>(ascii)))) {
      backend().Beep();
      return;
    }
    if (!openCellEditor(grid, true)) return;
  }
  CellEditor& e = editorOf(grid);
  std::string text = e.text;
  if (ascii == key::Back) {
    if (e.allSelected) text.clear();
    // Backspace takes the last character, all of its bytes.
    else if (!text.empty()) {
      std::u32string chars = codePoints(text);
      chars.pop_back();
      text = FromCodePoints(chars);
    }
  } else if (ascii >= 32) {
    if (e.allSelected) text.clear();
    text += utf8(static_cast<char32_t>(ascii));
  }
  // As the desktop's editor, a key that gives a text the cell does not take goes nowhere (one the
  // editor opened with may be corrected).
  if (grid.userEditorTakes(grid.EditCol(), grid.EditRow(), e.text) &&
      !grid.userEditorTakes(grid.EditCol(), grid.EditRow(), text)) {
    backend().Beep();
    return;
  }
  e.text = std::move(text);
  e.allSelected = false;
}

// What the focused grid does with a key that KeyDown let through, besides its character: F2 opens
// the editor; with one open, Ctrl+A selects its text, Tab and the up and down arrows commit it
// and move on. True when the key was the grid's.
bool gridKey(SpreadGrid& grid, int code, int shift) {
  if (code == key::F2 && shift == 0) {
    if (!grid.Editing()) openCellEditor(grid, false);
    return true;
  }
  if (!grid.Editing()) return false;
  if (code == 'A' && shift == shiftmask::Ctrl) {
    editorOf(grid).allSelected = true;
    return true;
  }
  const int col = grid.ActiveCol(), row = grid.ActiveRow();
  int toCol = col, toRow = row;
  if (code == key::Tab && (shift == 0 || shift == shiftmask::Shift)) {
    // As the desktop's table, over the columns not shown.
    const int step = shift == 0 ? 1 : -1;
    do toCol += step;
    while (toCol >= 1 && toCol <= grid.MaxCols() && !grid.ColShown(toCol));
  } else if (code == key::Up && shift == 0) --toRow;
  else if (code == key::Down && shift == 0) ++toRow;
  else return false;
  commitCellEditor(grid);
  RunEvent([&] { grid.userMoveTo(toCol, toRow); });
  return true;
}

// What the focused control does with a character that KeyPress let through.
void charAction(Control* target, int ascii) {
  if (!target) return;
  switch (target->kind()) {
    case ControlKind::TextBox: {
      auto& box = static_cast<TextBox&>(*target);
      if (ascii == key::Return && !box.MultiLine()) return;
      if (ascii == key::Escape) return;
      box.userTypedChar(ascii == key::Return ? U'\n' : static_cast<char32_t>(ascii));
      return;
    }
    case ControlKind::ComboBox:
      if (ascii != key::Return && ascii != key::Escape) comboTypedChar(static_cast<ComboBox&>(*target), ascii);
      return;
    case ControlKind::CommandButton:
      if (ascii == key::Return || ascii == key::Space) static_cast<CommandButton&>(*target).userClick();
      return;
    case ControlKind::CheckBox:
      if (ascii == key::Space) static_cast<CheckBox&>(*target).userClick();
      return;
    case ControlKind::SpreadGrid:
      gridTypedChar(static_cast<SpreadGrid&>(*target), ascii);
      return;
    case ControlKind::FlexGrid:
      if (ascii == key::Space) {
        auto& grid = static_cast<FlexGrid&>(*target);
        grid.userToggleCheck(grid.Row(), grid.Col());
      }
      return;
    default:
      return;
  }
}

bool stillUp(const Form& form) { return form.Loaded() && form.Visible(); }

// One keystroke of a SendKeys text: "{Enter}", "{LEFT}", "+{F4}", "{TAB}".
struct SentKey {
  int code = 0, shift = 0;
};
SentKey parseSentKey(const std::string& text) {
  SentKey k;
  std::size_t i = 0;
  for (; i < text.size() && (text[i] == '+' || text[i] == '^' || text[i] == '%'); ++i)
    k.shift |= text[i] == '+' ? shiftmask::Shift : text[i] == '^' ? shiftmask::Ctrl : shiftmask::Alt;
  std::string name = text.substr(i);
  if (name.size() > 2 && name.front() == '{' && name.back() == '}') name = name.substr(1, name.size() - 2);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name == "ENTER" || name == "~") k.code = key::Return;
  else if (name == "LEFT") k.code = key::Left;
  else if (name == "RIGHT") k.code = key::Right;
  else if (name == "TAB") k.code = key::Tab;
  else if (name == "ESC") k.code = key::Escape;
  else if (name.size() >= 2 && name[0] == 'F') k.code = key::F1 - 1 + std::stoi(name.substr(1));
  else if (name.size() == 1) k.code = keyCodeOf(name[0]);
  return k;
}

// The keystrokes SendKeys queued while the last key or click was handled.
void deliverSentKeys() {
  auto* ui = dynamic_cast<TestBackend*>(&backend());
  if (ui == nullptr) return;
  for (const std::string& keys : ui->takePendingKeys()) {
    Form* form = ActiveForm();
    const SentKey k = parseSentKey(keys);
    if (form != nullptr && k.code != 0) pressKey(*form, k.code, k.shift);
  }
}

}  // namespace

std::string describe(const Control& c) {
  std::string s = c.form().name() + "." + c.name();
  if (c.index() >= 0) s += '(' + std::to_string(c.index()) + ')';
  return s;
}

void click(Control& c) {
  if (!usable(c, "click")) return;
  RunEvent([&] { if (c.MouseDown) c.MouseDown(mousebutton::Left, 0, 0, 0); });
  RunEvent([&] { takeFocus(c); });
  RunEvent([&] { if (c.MouseUp) c.MouseUp(mousebutton::Left, 0, 0, 0); });
  RunEvent([&] {
    switch (c.kind()) {
      case ControlKind::CommandButton: static_cast<CommandButton&>(c).userClick(); break;
      case ControlKind::CheckBox: static_cast<CheckBox&>(c).userClick(); break;
      case ControlKind::OptionButton: static_cast<OptionButton&>(c).userClick(); break;
      case ControlKind::Menu: static_cast<Menu&>(c).userClick(); break;
      default:
        if (c.Click) c.Click();
        break;
    }
  });
}

void clickCell(SpreadGrid& grid, int col, int row) {
  if (!usable(grid, "click")) return;
  RunEvent([&] { takeFocus(grid); });
  // Leaving the cell commits its editor first.
  if (grid.Editing() && (col != grid.EditCol() || row != grid.EditRow())) commitCellEditor(grid);
  RunEvent([&] { grid.userClick(col, row); });
}

void doubleClickCell(SpreadGrid& grid, int col, int row) {
  clickCell(grid, col, row);
  RunEvent([&] { grid.userDoubleClick(col, row); });
  if (!grid.Editing()) openCellEditor(grid, false, true);
}

std::string cellEditorText(const SpreadGrid& grid) { return grid.Editing() ? editorOf(grid).text : std::string(); }

void commitCellEditors(Form& form) {
  for (Control* c : form.controls())
    if (c->kind() == ControlKind::SpreadGrid) commitCellEditor(static_cast<SpreadGrid&>(*c));
}

void dropCellEditors(Form& form) {
  for (Control* c : form.controls())
    if (c->kind() == ControlKind::SpreadGrid && static_cast<SpreadGrid*>(c)->Editing()) {
      cellEditors().erase(static_cast<SpreadGrid*>(c));
      static_cast<SpreadGrid*>(c)->userEndEdit();
    }
}

void doubleClick(Control& c) {
  click(c);
  RunEvent([&] { if (c.DblClick && c.form().Loaded()) c.DblClick(); });
}

void type(Control& box, const std::string& text) {
  if (!usable(box, "type into")) return;
  if (box.kind() != ControlKind::TextBox && box.kind() != ControlKind::ComboBox &&
      box.kind() != ControlKind::SpreadGrid) {
    ADD_FAILURE() << "cannot type into " << describe(box) << ": not a text box, combo box or grid";
    return;
  }
  RunEvent([&] { takeFocus(box); });
  Form& form = box.form();
  for (char32_t ch : codePoints(text)) {
    RunEvent([&] {
      int ascii = static_cast<int>(ch);
      if (form.sendKeyPress(&box, ascii)) charAction(&box, ascii);
    });
  }
}

// A key whose handler failed goes no further, as on the desktop.
void pressKey(Form& form, int keyCode, int shift) {
  Control* target = form.ActiveControl();
  int code = keyCode;
  bool through = false;
  // Alt and a letter or digit that a caption marks goes to its control ahead of the key events,
  // as the desktop's shortcuts take it; only its release reaches the focused control.
  const bool letterOrDigit = (keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9');
  bool accessKey = false;
  if (letterOrDigit && (shift & shiftmask::Alt) && !(shift & shiftmask::Ctrl))
    RunEvent([&] { accessKey = PressAccessKey(form, keyCode); });
  if (accessKey) {
    if (form.Loaded()) RunEvent([&] { form.sendKeyUp(form.ActiveControl(), code, shift); });
    deliverSentKeys();
    return;
  }
  RunEvent([&] { through = form.sendKeyDown(target, code, shift); });
  if (through) {
    RunEvent([&] {
      int ascii = asciiOf(code, shift);
      if (ascii && form.sendKeyPress(target, ascii)) charAction(target, ascii);
    });
    const bool gridsKey = target && target == form.ActiveControl() && target->kind() == ControlKind::SpreadGrid &&
                          gridKey(static_cast<SpreadGrid&>(*target), code, shift);
    if (target && target == form.ActiveControl() && target->kind() == ControlKind::OptionButton && shift == 0)
      RunEvent([&] { static_cast<OptionButton&>(*target).userArrowKey(code); });
    if (!gridsKey && code == key::Tab && !(shift & (shiftmask::Ctrl | shiftmask::Alt)) && stillUp(form))
      RunEvent([&] { form.moveFocus(shift & shiftmask::Shift); });
  }
  if (form.Loaded()) {
    int up = keyCode;
    RunEvent([&] { form.sendKeyUp(form.ActiveControl(), up, shift); });
  }
  deliverSentKeys();
}

void typeChar(Form& form, char ch) {
  Control* target = form.ActiveControl();
  int code = keyCodeOf(ch);
  int shift = (ch >= 'A' && ch <= 'Z') ? shiftmask::Shift : 0;
  bool through = true;
  if (code) {
    through = false;
    RunEvent([&] { through = form.sendKeyDown(target, code, shift); });
  }
  if (through) {
    RunEvent([&] {
      int ascii = static_cast<unsigned char>(ch);
      if (form.sendKeyPress(target, ascii)) charAction(target, ascii);
    });
  }
  if (code && form.Loaded()) {
    int up = keyCodeOf(ch);
    RunEvent([&] { form.sendKeyUp(form.ActiveControl(), up, shift); });
  }
}

void choose(ComboBox& combo, int index) {
  if (!usable(combo, "choose in")) return;
  if (index < 0 || index >= combo.ListCount()) {
    ADD_FAILURE() << describe(combo) << " has no item " << index;
    return;
  }
  RunEvent([&] { takeFocus(combo); });
  RunEvent([&] { combo.userDropDown(true); });
  RunEvent([&] { combo.userSelect(index); });
  RunEvent([&] { combo.userDropDown(false); });
}

void choose(ComboBox& combo, const std::string& text) {
  int i = combo.items().find(text, false);
  if (i < 0) {
    ADD_FAILURE() << describe(combo) << " has no item \"" << text << "\"";
    return;
  }
  choose(combo, i);
}

void choose(ListBox& list, int index) {
  if (!usable(list, "choose in")) return;
  if (index < 0 || index >= list.ListCount()) {
    ADD_FAILURE() << describe(list) << " has no item " << index;
    return;
  }
  RunEvent([&] { takeFocus(list); });
  RunEvent([&] { list.userSelect(index); });
}

void choose(ListBox& list, const std::string& text) {
  int i = list.items().find(text, false);
  if (i < 0) {
    ADD_FAILURE() << describe(list) << " has no item \"" << text << "\"";
    return;
  }
  choose(list, i);
}

void chooseMenu(Menu& item) {
  if (!item.form().Loaded() || !item.Enabled() || !item.Visible()) {
    ADD_FAILURE() << "cannot choose menu " << describe(item) << ": it is " << (item.Visible() ? "disabled" : "hidden");
    return;
  }
  RunEvent([&] { item.userClick(); });
}

void clickButton(Toolbar& toolbar, const std::string& key) {
  if (!usable(toolbar, "click")) return;
  Button* b = toolbar.Buttons.find(key);
  if (!b || !b->Visible() || !b->Enabled()) {
    ADD_FAILURE() << describe(toolbar) << " has no " << (b ? "usable " : "") << "button " << key;
    return;
  }
  RunEvent([&] { toolbar.userButtonClick(*b); });
}

void clickNode(TreeView& tree, const std::string& key) {
  if (!usable(tree, "click")) return;
  Node* n = tree.Nodes.find(key);
  if (!n) {
    ADD_FAILURE() << describe(tree) << " has no node " << key;
    return;
  }
  RunEvent([&] { takeFocus(tree); });
  RunEvent([&] { tree.userClickNode(*n); });
}

void clickTab(TabStrip& tabs, int tab) {
  if (!usable(tabs, "click")) return;
  RunEvent([&] { tabs.userSelectTab(tab); });
}

void dragAndDrop(Control& source, Control* target, float x, float y) {
  if (!usable(source, "drag")) return;
  if (target && !usable(*target, "drop on")) return;
  if (source.DragMode() != 1) {
    ADD_FAILURE() << describe(source) << " does not drag by itself (DragMode is not automatic)";
    return;
  }
  Form& form = source.form();
  RunEvent([&] { beginDrag(source); });
  RunEvent([&] { dragPointerAt(form, target, x, y); });
  RunEvent([&] { dragPointerAt(form, target, x, y); });
  RunEvent([&] { dragDroppedAt(form, target, x, y); });
}

void closeWindow(Form& form) {
  RunEvent([&] { form.Unload(unloadmode::FormControlMenu); });
}

}  // namespace kv::test
