// Test drivers: act on a window's controls as a user would, through the same events the desktop
// fires, so that window tests read like what the user does. Each driver fails the running test
// (quoting the control) when the user could not do it: a hidden or disabled control, an item
// that is not there. Each event runs as the desktop runs it (RunEvent): an error its procedure
// leaves unhandled shows the error box, which the test must expect.
//   click(cmdOK);                      mouse down, focus moves, mouse up, Click
//   type(txtName, "Smith");            per character: KeyPress (window first with KeyPreview,
//                                      then the box), the character goes in, Change
//   pressKey(form, key::Return);       KeyDown, KeyPress, the key's own action, KeyUp
//   clickCell(grid, 3, 1);             a spreadsheet grid's cell, committing an open cell editor
// A spreadsheet grid edits a cell as the desktop's table does: a character typed there (that
// KeyPress lets through), F2 or a double click opens an editor on the active cell when the grid
// lets it (SpreadGrid::userBeginEdit) and takes no character its cell refuses (userEditorTakes: no
// letter in a number cell, with a beep); Ctrl+A selects the editor's text, Backspace deletes,
// Enter, Tab and the up and down arrows commit it to the grid (Enter then moves as the grid's
// Enter action says, the others move on), Escape closes it without its text.
//   choose(cboKind, "Payee");          the user opens the list and picks the item
#pragma once

#include <string>

#include "platform/forms/CommonControls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"
#include "platform/forms/Menu.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TreeView.h"
#include "platform/grids/SpreadGrid.h"

namespace kv::test {

// Mouse click with the left button. A focusable control takes the focus first.
void click(Control& control);
void doubleClick(Control& control);
// Types the text into a text box, an editable combo box or the active cell of a spreadsheet grid
// that has (or is given) the focus, one character (code point) at a time.
void type(Control& box, const std::string& text);
// A key pressed and released on the window's active control. Keys that make a character
// (Enter, Esc, Backspace, Space, letters and digits) also send KeyPress. Tab and Shift+Tab move
// the focus; an arrow on an option moves the focus and the choice within its group
// (OptionButton::userArrowKey); Enter or Space on a focused button and Space on a check box press
// it; Enter in a spreadsheet grid moves its active cell as its Enter action says; Space on a
// flexible grid toggles the check box of its current cell. Alt and a letter or digit that a
// caption marks is that caption's access key (platform/forms/AccessKeys.h).
void pressKey(Form& form, int keyCode, int shift = 0);
// A character typed on the window's active control (KeyDown of its key, KeyPress, KeyUp).
void typeChar(Form& form, char ch);
// A click on a grid's cell (the grid takes the focus) and a double click on it.
void clickCell(SpreadGrid& grid, int col, int row);
void doubleClickCell(SpreadGrid& grid, int col, int row);
// The text of the grid's open cell editor; empty when none is open.
std::string cellEditorText(const SpreadGrid& grid);
// The cell editors open in the window's grids hand their texts to their cells, as the focus
// leaving them does (the backend's commitEditors).
void commitCellEditors(Form& form);
// The cell editors open in the window's grids close without their texts, as Escape in them does.
void dropCellEditors(Form& form);
// Picks a list item, by index or by its exact text.
void choose(ComboBox& combo, int index);
void choose(ComboBox& combo, const std::string& text);
void choose(ListBox& list, int index);
void choose(ListBox& list, const std::string& text);
void chooseMenu(Menu& item);
void clickButton(Toolbar& toolbar, const std::string& key);
void clickNode(TreeView& tree, const std::string& key);
void clickTab(TabStrip& tabs, int tab);
// Drags a control in automatic drag mode with the left button over `target` (nullptr: the
// window's own area) to x, y twips inside it and lets go there: DragOver as the pointer enters and
// moves, then DragDrop.
void dragAndDrop(Control& source, Control* target, float x, float y);
// The user closes the window with its close box (QueryUnload with mode 0).
void closeWindow(Form& form);

// Where a control is, for failure messages: "frmX.cmdOK(1)".
std::string describe(const Control& control);

}  // namespace kv::test
