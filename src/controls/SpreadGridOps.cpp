/*
 * Operations on spreadsheet grids, built on the grid's addressing model. Row and Col choose a
 * cell, and -1 chooses a whole row, column or sheet. BlockMode applies property settings to the
 * addressed block, and Action starts commands such as sort, print and copy. withColumn and
 * withSheet wrap a group of settings in block mode and switch it off afterwards. Cell reads and
 * writes move the current cell, and failed writes fall back to step-by-step retries with an error
 * box.
 */
#include "controls/SpreadGridOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "base/FileErrorTexts.h"
#include "base/MessageBoxes.h"
#include "base/NumberText.h"
#include "desktop/BusyPointer.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/grids/CellValues.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace SpreadGridOps {

using kv::SpreadGrid;
namespace spread = kv::spread;

namespace {

// Addresses a whole column in block mode; shadeFirst switches block mode on before addressing,
// as the shade operation does.
template <typename Fn>
void withColumn(SpreadGrid& grid, int col, bool shadeFirst, Fn&& settings) {
  // Columns below 1 are ignored.
  if (col < 1) return;
  if (shadeFirst) grid.BlockMode = true;
  // Row -1 together with Col and Col2 set to the same column addresses that whole column.
  grid.Row = -1;
  grid.Col = col;
  grid.Col2 = col;
  grid.BlockMode = true;
  settings();
  grid.BlockMode = false;
}

template <typename Fn>
void withSheet(SpreadGrid& grid, Fn&& settings) {
  // Row and Col -1 address the whole sheet.
  grid.Row = -1;
  grid.Col = -1;
  grid.BlockMode = true;
  settings();
  grid.BlockMode = false;
}

}  // namespace

void GridSetActiveCell(SpreadGrid& grid, int col, int row) {
  grid.Row = row;
  grid.Col = col;
  grid.Action = spread::ActionActiveCell;
}

void GridSetFocusCell(SpreadGrid& grid, int col, int row) {
  // Positions below 1 are ignored, so headings never become active this way.
  if (row < 1 || col < 1) return;
  GridSetActiveCell(grid, col, row);
  // The focus is a courtesy: a hidden or disabled window refuses it, and the cell stays active.
  try {
    if (grid.Visible()) grid.SetFocus();
  } catch (const std::exception&) {
  }
}

std::string GridCellText(SpreadGrid& grid, int col, int row) { return grid.GetText(col, row); }

bool GetSpreadCellText(SpreadGrid& grid, int col, int row, std::string& value) { return grid.GetText(col, row, value); }

void SetSpreadCellText(SpreadGrid& grid, int col, int row, const std::string& value) {
  // A load writes millions of cells: a write that works goes straight in, and the steps with
  // the error box are built only when it fails (they write once more before they ask).
  if (col >= -1 && col <= grid.MaxCols() && row >= -1 && row <= grid.MaxRows()) {
    // The fast path: an exception here falls through to the stepped version below.
    try {
      grid.Col = col;
      grid.Row = row;
      grid.Text = value;
      return;
    } catch (const std::exception&) {
    }
  }
  auto ask = [&](const kv::RuntimeError& e, std::string_view) {
    int answer = MessageBoxes::AlertError(FileErrorTexts::FileErrorAdvice(e) + "in row" + kv::StrForm(row) +
                                         " column" + kv::StrForm(col) + " for '" + value + "'");
    // Abort abandons this write only: the grid may hold unsaved work, so the program goes on.
    return kv::StepChoiceFromButton(answer);
  };
  // The error raised when a column or row is out of range.
  auto invalid = [] { return kv::RuntimeError(kv::err::InvalidPropertyValue, "Invalid property value"); };
  // A column or row that cannot be addressed leaves nothing to write into: after Ignore the text
  // is not written, so it never lands in whatever cell was addressed before.
  if (kv::RunStep("addressing the column", [&] {
        if (col < -1 || col > grid.MaxCols()) throw invalid();
        grid.Col = col;
      }, ask) != kv::StepOutcome::Done)
    return;
  if (kv::RunStep("addressing the row", [&] {
        if (row < -1 || row > grid.MaxRows()) throw invalid();
        grid.Row = row;
      }, ask) != kv::StepOutcome::Done)
    return;
  kv::RunStep("writing the text", [&] { grid.Text = value; }, ask);
}

double GridCellNumber(SpreadGrid& grid, int col, int row) {
  grid.Row = row;
  grid.Col = col;
  const std::string text = grid.Text();
  if (text.empty()) return 0;
  // A formula the grid reports as invalid reads as 0.
  if (text[0] == '=') return grid.IsFormulaValid(text) ? kv::Val(grid.Value()) : 0;
  try {
    return kv::CDbl(grid.Value());
  } catch (const kv::RuntimeError&) {
    return 0;
  }
}

double GridCellShownNumber(SpreadGrid& grid, int col, int row) {
  const double number = GridCellNumber(grid, col, row);
  const SpreadGrid::CellFormat& format = grid.cellFormat(col, row);
  if (format.type != spread::TypeFloat) return number;
  const std::optional<std::int64_t> units = kv::cells::FixedUnits(number, format.decimals);
  // A float cell is rounded to its shown decimals: 235 units at 2 decimals give 2.35. If
  // FixedUnits gives no value, the raw number is returned.
  return units ? static_cast<double>(*units) / std::pow(10.0, std::clamp(format.decimals, 0, 15)) : number;
}

void GridSelectComboText(SpreadGrid& grid, int col, int row) {
  grid.Row = row;
  grid.Col = col;
  std::string text;
  GetSpreadCellText(grid, col, row, text);
  const std::string wanted = kv::Trim(text);
  // When no item matches the trimmed text, item 0 is selected.
  int found = 0;
  for (int i = 0; i < grid.TypeComboBoxCount(); ++i) {
    grid.TypeComboBoxIndex = i;
    if (kv::Trim(grid.TypeComboBoxString()) == wanted) {
      found = i;
      break;
    }
  }
  grid.TypeComboBoxCurSel = found;
}

void AlertNumberPastLimit(const std::string& limit) {
  const double bound = std::fabs(kv::cells::ParseNumber(limit).value_or(0));
  // A limit that is zero or cannot be read is taken as the lower bound of 0 and reported as a
  // negative amount.
  if (bound == 0) {
    MessageBoxes::AlertInfo("Amount cannot be negative.");
    return;
  }
  MessageBoxes::AlertInfo("Amount will exceed system limits of " + kv::Format(bound, "##,###,###,###.00"));
}

void TellRefusedNumbers(SpreadGrid& grid) {
  grid.NumberOutOfRange = [](int, int, const std::string& limit) { AlertNumberPastLimit(limit); };
  grid.NotANumber = [](int, int, const std::string& text) { NumberText::AlertInvalidNumber(text); };
}

void GridSetFloatColumn(SpreadGrid& grid, int col, bool separator, int decimalPlaces) {
  withColumn(grid, col, false, [&] {
    grid.CellType = spread::TypeFloat;
    grid.TypeFloatDecimalPlaces = decimalPlaces;
    // The limits are given as texts with two decimals.
    grid.TypeFloatMin = "-2000000009.99";
    grid.TypeFloatMax = "2000000009.99";
    grid.TypeFloatSeparator = separator;
    grid.AllowUserFormulas = true;
  });
}

void GridSetDateColumn(SpreadGrid& grid, int col) {
  withColumn(grid, col, false, [&] {
    grid.CellType = spread::TypeDate;
    grid.TypeDateMin = "01011930";
    grid.TypeDateMax = "12312029";
  });
}

void GridSetIntegerColumn(SpreadGrid& grid, int col) {
  withColumn(grid, col, false, [&] { grid.CellType = spread::TypeInteger; });
}

void GridSetStaticColumn(SpreadGrid& grid, int col) {
  withColumn(grid, col, false, [&] { grid.CellType = spread::TypeStaticText; });
}

void GridSetEditColumn(SpreadGrid& grid, int col) {
  withColumn(grid, col, false, [&] { grid.CellType = spread::TypeEdit; });
}

void GridLockAll(SpreadGrid& grid) {
  withSheet(grid, [&] { grid.Lock = true; });
}

void GridLockColumn(SpreadGrid& grid, int col) {
  withColumn(grid, col, false, [&] { grid.Lock = true; });
}

void GridLockCell(SpreadGrid& grid, int col, int row) {
  if (col < 1 || row < 1) return;
  grid.Row = row;
  grid.Row2 = row;
  grid.Col = col;
  grid.Col2 = col;
  // Block mode is off, so only this one cell is locked.
  grid.BlockMode = false;
  grid.Lock = true;
}

void GridShadeAll(SpreadGrid& grid) {
  withSheet(grid, [&] { grid.BackColor = kShadeColor; });
}

void GridShadeColumn(SpreadGrid& grid, int col) {
  // Block mode is switched on before addressing, as withColumn's comment describes.
  withColumn(grid, col, true, [&] { grid.BackColor = kShadeColor; });
}

void GridShadeCell(SpreadGrid& grid, int col, int row) {
  if (col < 1 || row < 1) return;
  grid.Row = row;
  grid.Col = col;
  grid.BackColor = kShadeColor;
}

void GridSetCellBold(SpreadGrid& grid, int col, int row, bool bold) {
  // -1 is accepted, so bold can apply to a whole row, a whole column or the sheet.
  if (col < -1 || row < -1) return;
  grid.Row = row;
  grid.Col = col;
  grid.FontBold = bold;
}

bool GridIsCellLocked(SpreadGrid& grid, int col, int row) {
  grid.Row = row;
  grid.Col = col;
  // Static-text cells count as locked even without the Lock flag.
  return grid.Lock() || grid.CellType() == spread::TypeStaticText;
}

void GridSortByColumn(SpreadGrid& grid, int col, int order) {
  const bool orderCounts = order == spread::SortAscending || order == spread::SortDescending;
  int key1 = grid.SortKey(1), order1 = grid.SortKeyOrder(1);
  int key2 = grid.SortKey(2), order2 = grid.SortKeyOrder(2);
  int key3 = grid.SortKey(3), order3 = grid.SortKeyOrder(3);
  if (col == key1) {
    // Clicking the first key's column again uses the given order if it is ascending or descending,
    // and otherwise flips the current order.
    order1 = orderCounts ? order : (order1 == spread::SortAscending ? spread::SortDescending : spread::SortAscending);
  } else {
    // A new column becomes key 1 and the others shift down one place: keys 2, 5, 7 with column 4
    // clicked become 4, 2, 5, and 7 is dropped.
    key3 = key2, order3 = order2;
    key2 = key1, order2 = order1;
    key1 = col;
    order1 = orderCounts ? order : spread::SortAscending;
  }
  GridSortByKeys(grid, key1, order1, key2, order2, key3, order3);
}

void GridSortByKeys(SpreadGrid& grid, int key1, int order1, int key2, int order2, int key3, int order3) {
  // Row and Col -1 apply the sort to the whole sheet.
  grid.Row = -1;
  grid.Col = -1;
  grid.SortBy = 0;
  grid.SortKey(1) = key1;
  grid.SortKey(2) = key2;
  grid.SortKey(3) = key3;
  grid.SortKeyOrder(1) = order1;
  grid.SortKeyOrder(2) = order2;
  grid.SortKeyOrder(3) = order3;
  grid.Action = spread::ActionSort;
}

void GridPrint(SpreadGrid& grid, const std::string& abortText) {
  grid.PrintAbortMsg = abortText;
  grid.Action = spread::ActionPrint;
}

bool IsGridBlockSelected(SpreadGrid& grid) {
  int mode = grid.OperationMode();
  // In normal and read-only modes a block selection counts. In the other modes, more than one
  // selected row does.
  if (mode == spread::OpNormal || mode == spread::OpReadOnly) return grid.IsBlockSelected();
  return grid.SelModeSelCount() > 1;
}

void CopyGridToClipboard(SpreadGrid& grid) {
  const bool selected = IsGridBlockSelected(grid);
  const std::string question = selected ? std::string("Copy") + " selected text" + " to Clipboard?"
                                        : std::string("Copy") + " to Clipboard?";
  // Anything other than 1 from the box cancels the copy.
  if (MessageBoxes::AlertOKCancel(question) != 1) return;
  BusyPointer::PleaseWaitOn();
  kv::backend().ClipboardClear();
  if (!selected) {
    // With no selection, rows 1 to MaxRows and columns 1 to MaxCols are selected for the copy and
    // deselected after it.
    grid.Row = 1;
    grid.Row2 = grid.MaxRows();
    grid.Col = 1;
    grid.Col2 = grid.MaxCols();
    grid.Action = spread::ActionSelectBlock;
  }
  grid.Action = spread::ActionClipboardCopy;
  if (!selected) grid.Action = spread::ActionDeselectBlock;
  BusyPointer::PleaseWaitOff();
}

void FitComboWidthToText(kv::ComboBox& combo) {
  // Text is measured with the active form, or with the combo's own form when no form is active.
  kv::Form* measuring = kv::ActiveForm() ? kv::ActiveForm() : &combo.form();
  // Adds 510 twips to the text width. The combo is only ever widened, and it is brought to the
  // front when it is.
  const int w = static_cast<int>(measuring->TextWidth(combo.Text())) + 510;
  if (w > combo.Width()) {
    combo.Width = w;
    combo.ZOrder(0);
  }
}

void FitComboToGridColumn(kv::ComboBox& combo, SpreadGrid& grid, int col) {
  int left = 0, top = 0, width = 0, height = 0;
  auto ask = [&](const kv::RuntimeError& e, std::string_view) {
    int answer = kv::MsgBox("Error:" + kv::StrForm(e.number()) + " " + e.description() + "\r\n" +
                                "Error setting width of combo box to " + kv::StrForm(width) + " for column " +
                                kv::StrForm(col),
                            kv::mb::AbortRetryIgnore);
    return kv::StepChoiceFromButton(answer);
  };
  if (kv::RunStep("asking the column's position", [&] {
        // If the position cannot be found, width becomes 0 and the combo is left as it is,
        // including after Ignore.
        if (!grid.GetCellPos(col, 0, left, top, width, height)) width = 0;
      }, ask) == kv::StepOutcome::Aborted)
    return;
  if (width < 1) return;
  kv::RunStep("setting the combo box's width", [&] { combo.Width = width; }, ask);
}

void TabKeyToGridKeys(long keyData, int shift, bool& handled) {
  // Only Tab alone or with Shift is handled. Every key passed on is marked handled, including
  // releases and repeats.
  if (shift != 0 && shift != 1) return;
  handled = true;
  const auto bits = static_cast<std::uint32_t>(keyData);
  // Bit 31 of the key data marks a release and bit 30 a repeat, as in the Windows keyboard message
  // layout. Only the first press sends a key.
  if (bits & 0x80000000u) return;  // released
  if (bits & 0x40000000u) return;  // auto-repeat
  kv::backend().SendKeys(shift == 0 ? "{Enter}" : "{LEFT}", false);
}

}  // namespace SpreadGridOps
