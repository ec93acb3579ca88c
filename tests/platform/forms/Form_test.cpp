// A sample dialog driven through the test backend as the program's windows are: the caller loads
// it, shows it modally, a script types and clicks, a message box is answered by its exact text,
// and the caller reads the result from Tag.
#include "platform/forms/Form.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Menu.h"
#include "platform/grids/FlexGrid.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/RuntimeError.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

using namespace kv;
using kv::test::TestBackend;

// A name dialog: OK refuses an empty name with a message, Cancel gives up.
class SampleWindow : public Form {
 public:
  SampleWindow() : Form("frmSample") {
    Caption = "Sample";
    txtName.Move(120, 120, 3000, 300);
    txtName.TabIndex = 0;
    chkKeep.Caption = "&Keep";
    chkKeep.TabIndex = 1;
    cmdOK.Caption = "O&K";
    cmdOK.Default = true;
    cmdOK.TabIndex = 2;
    cmdCancel.Caption = "Cancel";
    cmdCancel.Cancel = true;
    cmdCancel.TabIndex = 3;
    lblNote.Caption = "Name";
    cmdOK.Click = [this] {
      if (txtName.Text().empty()) {
        MsgBox("Please enter a name.", mb::Exclamation);
        txtName.SetFocus();
        return;
      }
      Tag = "OK:" + txtName.Text();
      Hide();
    };
    cmdCancel.Click = [this] {
      Tag = "Cancel";
      Hide();
    };
    txtName.Change = [this] { ++changes; };
    txtName.KeyPress = [](int& k) {
      if (k >= 'a' && k <= 'z') k -= 32;  // names are typed in capitals
    };
  }
  void Form_Load() override { Tag = ""; }

  TextBox txtName{*this, "txtName"};
  CheckBox chkKeep{*this, "chkKeep"};
  CommandButton cmdOK{*this, "cmdOK"};
  CommandButton cmdCancel{*this, "cmdCancel"};
  Label lblNote{*this, "lblNote"};
  int changes = 0;
};

std::string askName() {
  SampleWindow dlg;
  dlg.Load();
  dlg.Show(vbModal);
  std::string answer = dlg.Tag();
  dlg.Unload();
  return answer;
}

TEST(SampleForm, TypeClickAnswerTheMessageAndReadTag) {
  TestBackend ui;
  ui.expectMsgBox("Please enter a name.", mb::OK, mb::Exclamation, std::string("Korvane"));
  ui.onModal("frmSample", [](Form& f) {
    auto& dlg = static_cast<SampleWindow&>(f);
    test::click(dlg.cmdOK);  // empty: the message, and the focus goes back to the name
    EXPECT_EQ(dlg.ActiveControl(), &dlg.txtName);
    test::type(dlg.txtName, "smith");
    EXPECT_EQ(dlg.changes, 5);
    test::click(dlg.cmdOK);
  });
  EXPECT_EQ(askName(), "OK:SMITH");
}

TEST(SampleForm, EnterPressesDefaultAndEscCancel) {
  TestBackend ui;
  ui.onModal("frmSample", [](Form& f) {
    auto& dlg = static_cast<SampleWindow&>(f);
    test::type(dlg.txtName, "x");
    test::pressKey(dlg, key::Return);
  });
  EXPECT_EQ(askName(), "OK:X");
  ui.onModal("frmSample", [](Form& f) {
    auto& dlg = static_cast<SampleWindow&>(f);
    test::type(dlg.txtName, "x");
    test::pressKey(dlg, key::Escape);
  });
  EXPECT_EQ(askName(), "Cancel");
}

// A grid's open cell editor keeps Escape, which closes it without its text: Cancel is not pressed
// and no key handler sees the key. Enter pressing the Default button hands the editor's text to
// its cell first, as a click on the button would.
TEST(SampleForm, AnOpenCellEditorKeepsEscapeAndTheDefaultButtonTakesItsText) {
  TestBackend ui;
  SampleWindow dlg;
  SpreadGrid grid{dlg, "grdLines"};
  grid.MaxRows = 3;
  grid.MaxCols = 2;
  int escapes = 0;
  grid.KeyDown = [&](int& k, int) { escapes += k == key::Escape; };
  dlg.KeyPreview = true;
  dlg.cmdOK.Click = [&] { dlg.Tag = "OK:" + grid.GetText(1, 1); };
  dlg.Show();
  grid.SetFocus();
  grid.SetActiveCell(1, 1);
  test::typeChar(dlg, '7');
  ASSERT_TRUE(grid.Editing());
  test::pressKey(dlg, key::Escape);
  EXPECT_FALSE(grid.Editing());
  EXPECT_EQ(grid.GetText(1, 1), "");
  EXPECT_EQ(dlg.Tag(), "");
  EXPECT_EQ(escapes, 0);
  test::typeChar(dlg, '7');
  test::pressKey(dlg, key::Return);
  EXPECT_EQ(dlg.Tag(), "OK:7");
  EXPECT_FALSE(grid.Editing());
  // With no editor open, Escape is Cancel's again.
  test::pressKey(dlg, key::Escape);
  EXPECT_EQ(dlg.Tag(), "Cancel");
}

// A figure the cell refuses (past its limit of 5) stops what its text goes to first: Enter leaves
// the Default button unpressed, and the user's close of the window (the close box) leaves it
// loaded. A figure the cell takes reaches it, and the window closes.
TEST(SampleForm, ARefusedCellTextStopsTheDefaultButtonAndTheUsersClose) {
  TestBackend ui;
  SampleWindow dlg;
  SpreadGrid grid{dlg, "grdLines"};
  grid.MaxRows = 3;
  grid.MaxCols = 2;
  grid.Col = 1;
  grid.Row = 1;
  grid.CellType = spread::TypeFloat;
  grid.TypeFloatMax = "5";
  int pastLimit = 0;
  grid.NumberOutOfRange = [&](int, int, const std::string&) { ++pastLimit; };
  dlg.cmdOK.Click = [&] { dlg.Tag = "OK"; };
  dlg.Show();
  grid.SetFocus();
  grid.SetActiveCell(1, 1);
  test::typeChar(dlg, '7');
  test::pressKey(dlg, key::Return);
  EXPECT_EQ(pastLimit, 1);
  EXPECT_EQ(dlg.Tag(), "");
  EXPECT_EQ(grid.GetText(1, 1), "");
  test::typeChar(dlg, '9');
  test::closeWindow(dlg);
  EXPECT_EQ(pastLimit, 2);
  EXPECT_TRUE(dlg.Loaded());
  test::typeChar(dlg, '3');
  ASSERT_TRUE(grid.Editing());
  test::closeWindow(dlg);
  EXPECT_FALSE(dlg.Loaded());
  EXPECT_EQ(grid.GetText(1, 1), "3.00");
}

// Keys typed into a flexible grid's cell editor are the editor's: the grid's KeyDown sees none of
// them but F1 (help wherever it is pressed); once the edit has ended, KeyDown sees them again.
TEST(SampleForm, AFlexibleGridsCellEditorTakesTheKeysTypedIntoIt) {
  TestBackend ui;
  SampleWindow dlg;
  FlexGrid grid{dlg, "flexLines"};
  grid.Rows = 3;
  grid.Cols = 2;
  std::vector<int> grids;
  grid.KeyDown = [&](int& k, int) { grids.push_back(k); };
  dlg.Show();
  grid.SetFocus();
  grid.Row = 1;
  grid.Col = 1;
  grid.EditCell();
  ASSERT_TRUE(grid.Editing());
  for (const int k : {key::Delete, key::Left, key::F1}) test::pressKey(dlg, k);
  EXPECT_EQ(grids, std::vector<int>{key::F1});
  grid.FinishEditing();
  test::pressKey(dlg, key::Delete);
  EXPECT_EQ(grids, (std::vector<int>{key::F1, key::Delete}));
}

// A box that keeps coming back ends the test: a loop that shows one box unexpected, or answered
// Retry, again and again fails past a small bound (the box raises into the loop), where it would
// have been answered until ctest's time limit; boxes that differ, or are answered otherwise, run on.
TEST(SampleForm, ABoxThatKeepsComingBackFailsWithinABound) {
  int shown = 0;
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    TestBackend ui;
    try {
      for (;;) {
        ++shown;
        if (MsgBox("SQL Query Error", mb::AbortRetryIgnore) == mb::Abort && shown > 1000) break;
      }
    } catch (const TestBackend::BoxWithoutEnd&) {
    }
  }
  EXPECT_EQ(shown, TestBackend::kBoxRepeatBound + 1);
  ASSERT_GT(failures.size(), 0);
  EXPECT_NE(std::string(failures.GetTestPartResult(failures.size() - 1).message()).find("shown 11 times"),
            std::string::npos);
  shown = 0;
  EXPECT_NONFATAL_FAILURE(
      {
        TestBackend ui;
        ui.answerUnexpectedBoxes(mb::Retry);
        try {
          while (MsgBox("Error 1205", mb::RetryCancel) == mb::Retry) ++shown;
        } catch (const TestBackend::BoxWithoutEnd&) {
        }
      },
      "answered Retry: \"Error 1205\"");
  EXPECT_EQ(shown, TestBackend::kBoxRepeatBound);
  // Two unexpected boxes in turn, as a retried read and its caller's question.
  shown = 0;
  ::testing::TestPartResultArray turns;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &turns);
    TestBackend ui;
    try {
      for (;;) {
        ++shown;
        MsgBox("Application-defined or object-defined error", mb::RetryCancel);
        MsgBox("Return to Windows?", mb::YesNo);
      }
    } catch (const TestBackend::BoxWithoutEnd&) {
    }
  }
  EXPECT_EQ(shown, TestBackend::kBoxRepeatBound + 1);
  TestBackend ui;
  ui.answerUnexpectedBoxes(mb::OK);
  for (int i = 0; i < 100; ++i) MsgBox("Line skipped", mb::OKOnly);
  ui.answerUnexpectedBoxes(mb::Retry);
  for (int i = 0; i < 100; ++i) MsgBox("Busy " + std::to_string(i), mb::RetryCancel);
}

TEST(SampleForm, UnexpectedMessageFailsQuotingItsText) {
  EXPECT_NONFATAL_FAILURE(
      {
        TestBackend ui;
        ui.onModal("frmSample", [](Form& f) {
          test::click(static_cast<SampleWindow&>(f).cmdOK);
          test::click(static_cast<SampleWindow&>(f).cmdCancel);
        });
        askName();
      },
      "unexpected message box: \"Please enter a name.\"");
}

TEST(SampleForm, AnErrorLeftInAnEventShowsTheErrorBoxAndNeverEscapes) {
  TestBackend ui;
  SampleWindow dlg;
  dlg.Show();
  int clicks = 0;
  dlg.cmdOK.Click = [&] {
    ++clicks;
    throw std::out_of_range("row 7");
  };
  dlg.cmdCancel.Click = [&] { throw RuntimeError(53, "File not found", "while reading file a.qif"); };
  dlg.txtName.KeyPress = [](int&) { throw std::bad_alloc(); };
  const int box = mb::AbortRetryIgnore + mb::DefaultButton3;
  const std::string outOfRange = "Error:  51\r\nrow 7";
  ui.expectMsgBox(outOfRange, mb::Retry, box)  // Retry runs the event again
      .expectMsgBox(outOfRange, mb::Ignore, box)
      .expectMsgBox("while reading file a.qif\r\nError:  53\r\nFile not found", mb::Abort, box)
      .expectMsgBox("Error:  7\r\nOut of memory", mb::Abort, box);
  test::click(dlg.cmdOK);
  EXPECT_EQ(clicks, 2);
  test::click(dlg.cmdCancel);
  test::type(dlg.txtName, "a");
  EXPECT_EQ(dlg.txtName.Text(), "") << "a key whose handler failed goes no further";
}

TEST(SampleForm, TabMovesFocusInTabOrderSkippingDisabledAndLabels) {
  TestBackend ui;
  SampleWindow dlg;
  dlg.Show();
  dlg.txtName.SetFocus();
  dlg.chkKeep.Enabled = false;
  test::pressKey(dlg, key::Tab);
  EXPECT_EQ(dlg.ActiveControl(), &dlg.cmdOK);
  test::pressKey(dlg, key::Tab);
  EXPECT_EQ(dlg.ActiveControl(), &dlg.cmdCancel);
  test::pressKey(dlg, key::Tab);
  EXPECT_EQ(dlg.ActiveControl(), &dlg.txtName);
  test::pressKey(dlg, key::Tab, shiftmask::Shift);
  EXPECT_EQ(dlg.ActiveControl(), &dlg.cmdCancel);
  EXPECT_THROW(dlg.chkKeep.SetFocus(), RuntimeError);
}

TEST(SampleForm, FocusEventsFollowTheFocus) {
  TestBackend ui;
  SampleWindow dlg;
  std::string log;
  dlg.cmdOK.GotFocus = [&] { log += "okIn "; };
  dlg.cmdOK.LostFocus = [&] { log += "okOut "; };
  dlg.Show();
  dlg.cmdOK.SetFocus();
  dlg.txtName.SetFocus();
  EXPECT_EQ(log, "okIn okOut ");
}

// The window events arrive in the order the desktop backend gives them: Load, the first Resize,
// then Activate; shown again at the same size the window hears no Resize, at another size it does.
class EventsWindow : public Form {
 public:
  EventsWindow() : Form("frmEvents") {}
  void Form_Load() override { log += "Load "; }
  void Form_Resize() override { log += "Resize" + std::to_string(ScaleWidth()) + " "; }
  void Form_Activate() override { log += "Activate "; }
  std::string log;
};

TEST(FormEvents, FirstResizeBeforeActivateAndNoneOnAnUnchangedShow) {
  TestBackend ui;
  EventsWindow f;
  f.Move(0, 0, 3120, 2000);
  f.Show();
  EXPECT_EQ(f.log, "Load Resize3000 Activate ");
  f.Hide();
  f.log.clear();
  f.Show();
  EXPECT_EQ(f.log, "Activate ");
  f.Hide();
  f.Width = 4120;  // changed while hidden: heard when shown again
  f.log.clear();
  f.Show();
  EXPECT_EQ(f.log, "Resize4000 Activate ");
  f.Unload();
  f.log.clear();
  f.Show();
  EXPECT_EQ(f.log, "Load Resize4000 Activate ");
}

// Keys reach the window first with KeyPreview, which may swallow them; a menu shortcut runs its
// item before anything sees the key.
class KeysWindow : public Form {
 public:
  KeysWindow() : Form("frmKeys") {
    KeyPreview = true;
    mnuEdit.Caption = "&Edit";
    mnuFind.Caption = "&Find\tCtrl+F";
    mnuFind.Shortcut = KeyChord{'F', shiftmask::Ctrl};
    mnuFind.Click = [this] { log += "find "; };
    txt.KeyDown = [this](int& k, int) { log += "txt" + std::to_string(k) + " "; };
  }
  void Form_KeyDown(int& k, int shift) override {
    log += "form" + std::to_string(k) + " ";
    if (k == key::F3 && shift == 0) k = 0;
  }
  Menu mnuEdit{*this, "mnuEdit"};
  Menu mnuFind{*this, "mnuFind", -1, &mnuEdit};
  TextBox txt{*this, "txt"};
  std::string log;
};

TEST(FormKeys, PreviewSwallowAndMenuShortcut) {
  TestBackend ui;
  KeysWindow f;
  f.Show();
  f.txt.SetFocus();
  test::pressKey(f, key::F2);
  test::pressKey(f, key::F3);
  test::pressKey(f, 'F', shiftmask::Ctrl);
  EXPECT_EQ(f.log, "form113 txt113 form114 find ");
  f.mnuFind.Enabled = false;
  f.log.clear();
  test::pressKey(f, 'F', shiftmask::Ctrl);
  EXPECT_EQ(f.log, "form70 txt70 ");
  EXPECT_EQ(f.menuBar(), std::vector<Menu*>{&f.mnuEdit});
  EXPECT_EQ(shortcutText(f.mnuFind.Shortcut()), "Ctrl+F");
}

}  // namespace

namespace {

using namespace kv;

// A pop-up menu with an item array loaded at run time, as the register's "Row n" menu.
class PopupWindow : public Form {
 public:
  PopupWindow() : Form("frmPopup") {
    mnuPopup.Visible = false;  // pop-up only
    mnuRow.add(0).setParent(&mnuPopup);
    mnuRow(0).Caption = "Row 1";
    mnuRow.wire([this](Menu& m, int index) { m.Click = [this, index] { chosen = index; }; });
    mnuSep.Caption = "-";
    mnuSep.setParent(&mnuPopup);  // after the rows: items join their menu in the order given
  }
  Menu mnuPopup{*this, "mnuPopup"};
  ControlArray<Menu> mnuRow{*this, "mnuRow"};
  Menu mnuSep{*this, "mnuSep"};
  int chosen = -1;
};

TEST(Menus, ItemArraysLoadAfterTheirArrayAndPopupRunsTheChoice) {
  test::TestBackend ui;
  PopupWindow f;
  f.Show();
  for (int i = 1; i < 3; ++i) {
    Menu& m = f.mnuRow.Load(i);
    m.Caption = "Row " + std::to_string(i + 1);
    m.Visible = true;
  }
  ASSERT_EQ(f.mnuPopup.items().size(), 4u);
  EXPECT_EQ(f.mnuPopup.items()[2], &f.mnuRow(2));
  EXPECT_TRUE(f.mnuPopup.items()[3]->isSeparator());
  ui.expectPopup("mnuPopup", [&](Menu& m) { return m.items()[1]; });
  f.PopupMenu(f.mnuPopup, 0, 100, 100, &f.mnuRow(0));
  EXPECT_EQ(f.chosen, 1);
  ui.expectPopup("mnuPopup", [](Menu&) { return nullptr; });
  f.PopupMenu(f.mnuPopup);
  EXPECT_EQ(f.chosen, 1);
}

}  // namespace
