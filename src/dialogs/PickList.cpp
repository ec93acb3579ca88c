/*
 * Places, fills and runs the pick list, and derives the HVWIN.INI sections under which list
 * windows keep their positions. ShowListBox sizes the window on the 80-column grid and restores
 * its saved position. It adds each row through FillListRow, so a failing row is skipped instead of
 * ending the list, and maps the chosen entry back to the caller's row through
 * PickListDialog::rowOfEntry. ShowSimpleListBox wraps ShowListBox for viewing items in their own
 * order.
 */
#include "dialogs/PickList.h"

#include <new>
#include <stdexcept>

#include "desktop/BusyPointer.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/PickListDialog.h"
#include "dialogs/TextScreenPlacement.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/RuntimeError.h"

namespace PickList {

void ListBoxColumns(int& width, int leftColumn, int& computedLeftColumn) {
  if (width < 32) width = 32;
  if (width > 76) width = 76;
  // A given column is not clamped. With 0 and width 40 the left column is 40 - 44 / 2 = 18.
  computedLeftColumn = leftColumn != 0 ? leftColumn : 40 - (width + 4) / 2;
}

bool FillListRow(const std::function<void()>& fill) {
  try {
    fill();
  } catch (const kv::RuntimeError& e) {
    kv::MsgBox(e.description(), kv::mb::OKOnly);
    // Other runtime errors return true, so the next row is still tried. Exceptions of types not
    // caught here pass on to the caller.
    return e.number() != kv::err::OutOfMemory && e.number() != kv::err::OutOfStringSpace;
  } catch (const std::out_of_range&) {
    kv::MsgBox(kv::ErrorDescription(kv::err::SubscriptOutOfRange), kv::mb::OKOnly);
  } catch (const std::bad_alloc&) {
    kv::MsgBox(kv::ErrorDescription(kv::err::OutOfMemory), kv::mb::OKOnly);
    return false;
  }
  return true;
}

std::string SafeSectionName(std::string_view caption) {
  std::string out;
  for (char c : caption)
    if (c != '\r' && c != '\n' && c != ']') out += c;
  return out;
}

std::string ListWindowSection(std::string_view caption) {
  std::string section = WindowHelpers::StripCaptionSuffix(std::string(caption));
  if (section == "Select Payee" || section == "Select Payor") section = "Select Payee/Payor";
  return SafeSectionName(section);
}

int ShowListBox(const std::vector<std::string>& items, const std::vector<long>& order, long count, long startRow,
                int& width, int& topRow, int& leftColumn, int& bottomRow) {
  // Element 0 is needed for the caption, so an empty vector fails before any window is made.
  if (items.empty()) throw kv::RuntimeError(kv::err::SubscriptOutOfRange);
  int rows = TextScreenPlacement::BoxCalc(count, 1, 3, topRow, bottomRow);
  int left = 0;
  ListBoxColumns(width, leftColumn, left);

  PickListDialog w;
  w.Load();
  w.Move(left * 120, topRow * 240, (width + 6) * 120, rows * 240);
  w.Caption = items[0];
  WindowPlacement::RestoreFormPosition(ListWindowSection(items[0]), w, false, true);

  // A row that cannot be shown is left out with the error's message; running out of memory stops
  // the filling. Each entry remembers its row, so the answer is the row the user chose.
  for (long r = 1; r <= count; ++r) {
    const bool more = FillListRow([&] {
      // A bad order entry or item index throws out_of_range, which FillListRow reports before the
      // row is skipped.
      const long item = order.at(static_cast<std::size_t>(r));
      w.lstListBox.AddItem(items.at(static_cast<std::size_t>(item)));
      // Pushed only after AddItem succeeds, so the vector stays in step with the list's entries.
      w.rowOfEntry.push_back(r);
    });
    if (!more) break;
  }
  int entries = w.lstListBox.ListCount();
  if (entries > 0) {
    // The start row's entry, or the nearest one after it when that row was left out.
    int start = entries - 1;
    if (startRow < 1) {
      start = 0;
    } else {
      for (int i = 0; i < entries; ++i)
        if (w.rowOfEntry[i] >= startRow) {
          start = i;
          break;
        }
    }
    w.lstListBox.ListIndex(start);
  }

  w.Show(kv::vbModal);

  int result = 0;
  if (w.Loaded() && w.cmdListBox(1).Tag() != "True") {
    int index = w.lstListBox.ListIndex();
    // A ListIndex of -1, with nothing selected, leaves the result at 0.
    if (index >= 0 && index < static_cast<int>(w.rowOfEntry.size())) result = static_cast<int>(w.rowOfEntry[index]);
  }
  w.Unload();
  return result;
}

void ShowSimpleListBox(const std::vector<std::string>& items, long count) {
  // Element 0 stays 0 and unused; row r shows item r.
  std::vector<long> order(count + 1);
  for (long r = 1; r <= count; ++r) order[r] = r;
  int width = 60, top = 0, left = 0, bottom = 0;
  // The busy pointer is off while the user reads the list and back on afterwards. The chosen row
  // is discarded.
  BusyPointer::PleaseWaitOff();
  ShowListBox(items, order, count, 1, width, top, left, bottom);
  BusyPointer::PleaseWaitOn();
}

}  // namespace PickList
