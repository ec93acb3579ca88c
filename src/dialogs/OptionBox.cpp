/*
 * Sizes and places the option box on an 80-column text grid and converts the grid to twips (120
 * per column, 240 per row). It then fills the dialog's option buttons from the caller's texts and
 * reads back the chosen option once the modal dialog returns. OptionBoxColumns clamps the columns
 * before the window is moved, and a position saved under the caption can then override that
 * placement.
 */
#include "dialogs/OptionBox.h"

#include "desktop/WindowPlacement.h"
#include "dialogs/OptionBoxDialog.h"
#include "dialogs/PickList.h"
#include "dialogs/TextScreenPlacement.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"

namespace OptionBox {

// Example: width 40 with left column 0 gives (81 - 40) / 2 = 20 and right column 59; width 20
// becomes 30; left column 60 with width 40 drops to 40, so the box ends at column 79.
void OptionBoxColumns(int& width, int& leftColumn, int& rightColumn) {
  if (width < 30) width = 30;
  if (width > 76) width = 76;
  if (leftColumn == 0) leftColumn = (81 - width) / 2;
  if (leftColumn < 2) leftColumn = 2;
  if (leftColumn > 80 - width) leftColumn = 80 - width;
  rightColumn = width + leftColumn - 1;
}

namespace {

// The text with "&" before the character at the 1-based position; below 1: unchanged.
std::string WithAccessKey(const std::string& text, int position) {
  if (position < 1) return text;
  std::u32string chars = kv::ToCodePoints(text);
  // A position past the end appends the "&": position 2 in "Apple" gives "A&pple", position 9
  // gives "Apple&". Counting code points keeps a multi-byte character as one position.
  size_t at = std::min(chars.size(), static_cast<size_t>(position - 1));
  chars.insert(at, 1, U'&');
  return kv::FromCodePoints(chars);
}

}  // namespace

int ShowOptionBox(const std::vector<std::string>& items, const std::vector<int>& accelerators, int count,
                  int& selected, int& width, int& topRow, int& leftColumn, int enabled) {
  // Six columns beyond the longest option text leave room around each button's text; a narrower
  // width is raised to this.
  int minimumWidth = static_cast<int>(TextScreenPlacement::LenMax(items, count)) + 6;
  if (width < minimumWidth) width = minimumWidth;
  int bottomRow = 0;
  int rows = TextScreenPlacement::BoxCalc(count, count, 2, topRow, bottomRow);
  int rightColumn = 0;
  OptionBoxColumns(width, leftColumn, rightColumn);
  // Centres the options in any spare width: width 40 with a minimum of 26 gives an indent of 8
  // columns.
  int indent = width > minimumWidth ? (width - minimumWidth) / 2 + 1 : 1;

  OptionBoxDialog w;
  w.Load();
  w.Move(leftColumn * 120, topRow * 240, (width + 2) * 120, (rows + 1) * 240);
  w.Caption = items.at(0);
  WindowPlacement::RestoreFormPosition(PickList::SafeSectionName(w.Caption()), w, false, true);

  // Checked after loading, so the dialog is unloaded before 0 is returned.
  if (count > OptionBoxDialog::kOptions) {
    kv::MsgBox("Max Opt Buttons Exceeded", kv::mb::OKOnly);
    w.Unload();
    return 0;
  }
  for (int i = count; i < OptionBoxDialog::kOptions; ++i) w.optButton(i).Visible = false;
  for (int i = 1; i <= count; ++i) {
    kv::OptionButton& o = w.optButton(i - 1);
    // accelerators is indexed like items, from 1; a shorter vector means no access key for the
    // remaining options.
    int position = i < static_cast<int>(accelerators.size()) ? accelerators[i] : 0;
    o.Caption = WithAccessKey(items.at(i), position);
    o.Left = indent * 120;
    o.Width = width * 120;
    if (enabled == 0) o.Enabled = false;
  }
  if (selected < 1) selected = 1;
  w.optButton(selected - 1).Value = true;
  if (enabled == 0) w.cmdOptionBox(1).Enabled = false;

  w.Show(kv::vbModal);

  int result = 0;
  // Loaded() is false when the close box unloaded the dialog, and Tag "True" marks Cancel.
  // Otherwise the first option found set wins.
  if (w.Loaded() && w.cmdOptionBox(1).Tag() != "True")
    for (int i = 1; i <= count; ++i)
      if (w.optButton(i - 1).Value()) {
        result = i;
        break;
      }
  w.Unload();
  return result;
}

}  // namespace OptionBox
