// The transaction summary window (frmKVSum): six title lines over the summary grid, with O&K,
// &Help and &Print below. The user reads, copies, totals and prints the figures and reorders the
// summary rows by dragging a row's handle (column 0) or through the pop-up's Move Row After;
// the group subtotals follow every move. TransactionSummary fills it and shows it modally;
// nothing is returned. Keeps its position under "Korvane Transactions Summary" in HVWIN.INI.
//
// Life: loaded and filled by ViewTransactionSummary --shown modally--> the user works in it
// --O&K, Enter, Escape or the close box--> unloaded (its position saved). Row moves last as long
// as the window.
#pragma once

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/grids/FlexGrid.h"

class SummaryWindow : public kv::Form {
 public:
  SummaryWindow();

  kv::ControlArray<kv::Label> lblRecTitle{*this, "lblRecTitle"};  // 1..6
  kv::FlexGrid flexKVSum{*this, "flexKVSum"};
  kv::ControlArray<kv::CommandButton> cmdKVSum{*this, "cmdKVSum"};  // 1 O&K, 2 &Help, 3 &Print

  kv::Menu mnuPU{*this, "mnuPU"};
  kv::Menu mnuPUCopy{*this, "mnuPUCopy", -1, &mnuPU};
  kv::Menu mnuPUCopyAll{*this, "mnuPUCopyAll", -1, &mnuPU};
  kv::Menu mnuPUTotal{*this, "mnuPUTotal", -1, &mnuPU};
  kv::Menu mnuPUCalculator{*this, "mnuPUCalculator", -1, &mnuPU};
  kv::Menu mnuPUline1{*this, "mnuPUline1", -1, &mnuPU};
  kv::Menu mnuPUMoveRow{*this, "mnuPUMoveRow", -1, &mnuPU};
  kv::ControlArray<kv::Menu> mnuPURow{*this, "mnuPURow"};  // 1..25 "Row 1" .. "Row 25"

  static constexpr int kMoveRowItems = 25;

  // Widens the window, when it is narrower, to what the grid's shown columns, its frame and a
  // vertical scroll bar take: a summary long enough to scroll still shows every column whole.
  void FitGridColumns();
  // Whether a summary row may be moved: above the grand-total row and not a subtotal row.
  bool IsMovableRow(int row) const;
  // The pop-up menu as it opens: Total, Move Row After and its items.
  void PrepareMenu();
  // Move Row After, item i, for the selected row.
  void MoveRowAfter(int item);
  void PrintSummary();

  void Form_Load() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void buttonClicked(int index);
  void gridKeyDown(int& keyCode, int shift);
  void gridMouseDown(int button);
};
