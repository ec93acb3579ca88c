/*
 * Builds the controls and checks the user windows share: a row of buttons laid out left to right,
 * a window grown to a minimum inner size, the mouse wiring and tooltips of a user list grid, the
 * check of a password typed twice, and the error box a failing step shows. No state is kept
 * between calls: each function works only on the window, grid, boxes or strings passed in.
 */
#include "users/UserWindowHelpers.h"

#include "base/MessageBoxes.h"
#include "desktop/FocusStyle.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/Text.h"

namespace UserWindowHelpers {
namespace {
constexpr const char* CrLf = "\r\n";
}

void AddButtonRow(kv::ControlArray<kv::CommandButton>& buttons, std::initializer_list<ButtonDesign> designs, int left,
                  int top, int width, int height) {
  for (const ButtonDesign& d : designs) {
    kv::CommandButton& b = buttons.add(d.index);
    b.Caption = d.caption;
    b.ToolTipText = d.tip;
    b.Move(left, top, width, height);
    // The next button starts 120 twips after this one's right edge: with left 2040 and width 1095,
    // the second starts at 3255 and the third at 4470.
    left += width + 120;
  }
}

void EnsureClientSize(kv::Form& window, int minWidth, int minHeight) {
  // Height and Width are the outer size, so the shortfall of the inner size is added to them: an
  // inner height of 1800 against a minimum of 2000 grows the window by 200.
  if (window.ScaleHeight() < minHeight) window.Height = window.Height() + minHeight - window.ScaleHeight();
  if (window.ScaleWidth() < minWidth) window.Width = window.Width() + minWidth - window.ScaleWidth();
}

void SetCellTip(kv::Form& window, kv::FlexGrid& grid, int button, const std::string& headerTip) {
  std::string tip;
  // With a button held, or a grid of only the heading row, the tip stays empty and any shown
  // tooltip is cleared below.
  if (button == 0 && grid.Rows() > 1) {
    const int row = grid.MouseRow(), col = grid.MouseCol();
    if (row == 0) {
      tip = headerTip;
    } else if (row > 0 && row < grid.Rows() && col >= 0 && col < grid.Cols()) {
      const std::string text = grid.TextMatrix(row, col);
      // A cell's text becomes the tip only when it is wider than its column, that is, when the
      // cell cuts it off.
      if (!text.empty() && window.TextWidth(text) > grid.ColWidth(col)) tip = text;
    }
  }
  // Comparing first skips writing the same text again on every mouse move.
  if (grid.ToolTipText() != tip) grid.ToolTipText = tip;
}

void WireUserListGrid(kv::Form& window, kv::FlexGrid& grid, kv::Menu& popup, std::function<void()> doubleClick) {
  grid.DblClick = [&grid, doubleClick = std::move(doubleClick)] {
    // A double-click on the heading row or with no user row selected does nothing.
    if (grid.MouseRow() != 0 && grid.Row() >= 1) doubleClick();
  };
  grid.MouseDown = [&window, &popup](int button, int, float, float) {
    if (button == kv::mousebutton::Right) window.PopupMenu(popup);
  };
  grid.MouseMove = [&window, &grid](int button, int, float, float) {
    SetCellTip(window, grid, button, "Click headers to sort columns.");
  };
  grid.BeforeScrollTip = [&grid](int row) {
    // Columns 1 to 3 are tried in order and the first with a sort set gives the scroll tip; with
    // none sorted, column 1 does.
    int col = 1;
    for (int c = 1; c <= 3 && c < grid.Cols(); ++c)
      if (grid.ColSort(c) != 0) {
        col = c;
        break;
      }
    if (row >= 0 && row < grid.Rows() && col < grid.Cols()) grid.ScrollTipText = grid.TextMatrix(row, col)();
  };
}

bool PasswordPairValid(kv::TextBox& password, kv::TextBox& verify) {
  if (password.Text().empty()) {
    FocusStyle::SetFocusTextIfEnabled(password);
    kv::MsgBox(std::string("No Password entered") + CrLf + CrLf + "Enter a password.");
    return false;
  }
  if (verify.Text().empty()) {
    FocusStyle::SetFocusTextIfEnabled(verify);
    kv::MsgBox(std::string("Verify Password not entered.") + CrLf + CrLf + "Enter the password again to verify.");
    return false;
  }
  // As the password is hashed (PasswordHash).
  if (kv::UCaseLatin1(password.Text()) == kv::UCaseLatin1(verify.Text())) return true;
  // Reached only when the two texts differ even with letter case ignored; the focus goes back to
  // the first box.
  FocusStyle::SetFocusTextIfEnabled(password);
  kv::MsgBox(std::string("Passwords entered are not the same.") + CrLf + CrLf + "Enter the same password again to verify.");
  return false;
}

kv::StepAsk ErrorBoxAsk(std::string phrase, std::string detail) {
  // The returned step owns copies of phrase and detail, so it stays usable after the caller's
  // strings are gone; its second argument is not used.
  return [phrase = std::move(phrase), detail = std::move(detail)](const kv::RuntimeError& e, std::string_view) {
    // Another program's save still under way is told by its text alone: its number tells nothing.
    const std::string number = kv::IsLockBusy(e) ? "" : "Error: " + std::to_string(e.number()) + " ";
    // The button the user picks in the alert becomes the step's choice.
    return kv::StepChoiceFromButton(
        MessageBoxes::AlertError(number + e.description() + CrLf + phrase + CrLf + detail));
  };
}

}  // namespace UserWindowHelpers
