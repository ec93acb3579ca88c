// The pick list: a modal window with a list and the buttons OK, Cancel, Help and Print. The list
// searches as the user types (TypeAheadSearch), accepts on a double click, copies the selected row
// with Ctrl+C and prints all its rows. ShowListBox (PickList) fills, places and shows it.
//
// Life: loaded by ShowListBox --Show modal--> shown --OK/Cancel--> hidden, outcome in the Tag of
// cmdListBox(1): "1" after OK, "True" after Cancel --ShowListBox unloads it--> gone. Closing it by
// the close box unloads it at once; the caller then finds no choice.
#pragma once

#include <vector>

#include "dialogs/TypeAheadSearch.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/ListControls.h"

class PickListDialog : public kv::Form {
 public:
  PickListDialog();

  kv::ListBox lstListBox{*this, "lstListBox"};
  kv::ControlArray<kv::CommandButton> cmdListBox{*this, "cmdListBox"};

  // The caller's row number of each list entry: a row that failed to load leaves no entry, so
  // the list's positions are not the rows.
  std::vector<long> rowOfEntry;

  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_Unload(int& Cancel) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;

 private:
  void cmdListBox_Click(int index);
  void cmdListBox_KeyPress(int index, int& keyAscii);
  void control_KeyDown(int& keyCode, int shift);
  void lstListBox_KeyDown(int& keyCode, int shift);
  void lstListBox_DblClick();
  void showHelp();
  void printList();
  TypeAheadSearch search_;
};
