// The shared dialogs in the real desktop backend, offscreen: each opens modally, takes keys sent
// to its widgets as a user's would be, draws something, and returns its answer. The windows are
// driven from a zero-time timer that runs inside the dialog's own event loop, and the message
// boxes they raise are answered by a polling timer as a user would; each window is saved as a PNG
// beside the test program.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <set>

#include "accounts/AccountClassChoice.h"
#include "base/FiscalMonths.h"
#include "base/DataFileSpecs.h"
#include "controls/ToolbarModel.h"
#include "desktop/ProgramSettings.h"
#include "desktop/ThreeButtonQuestion.h"
#include "dialogs/Calendar.h"
#include "dialogs/CalendarWindow.h"
#include "dialogs/EditBoxDialog.h"
#include "dialogs/EnterSymbolDialog.h"
#include "dialogs/FindCommand.h"
#include "dialogs/FindDialog.h"
#include "dialogs/FlexGridFind.h"
#include "dialogs/FlexGridReplace.h"
#include "dialogs/FontDialog.h"
#include "dialogs/FontPreference.h"
#include "dialogs/OptionBox.h"
#include "dialogs/OptionBoxDialog.h"
#include "dialogs/PickList.h"
#include "dialogs/PickListDialog.h"
#include "dialogs/PrintPreviewWindow.h"
#include "dialogs/ReplaceDialog.h"
#include "dialogs/SymbolEntry.h"
#include "dialogs/ToolbarCustomization.h"
#include "dialogs/ToolbarCustomizationWindow.h"
#include "dialogs/UpdateChangesWindow.h"
#include "platform/forms/Backend.h"
#include "platform/forms/CommonControls.h"
#include "platform/forms/Form.h"
#include "platform/grids/FlexGrid.h"
#include "platform/runtime/Folders.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "qtui/WidgetView.h"
#include "support/TempFolder.h"

namespace {

using kv::qt::QtBackend;
using kvtest::qt::App;
using kvtest::qt::pressKey;
using kvtest::qt::typeInto;
using kvtest::qt::whenShown;

// A window holding a flexible grid, as the qualifier-table editor holds its table.
class DialogGridForm : public kv::Form {
 public:
  DialogGridForm() : kv::Form("frmTable") {
    Caption = "Qualifiers";
    Width = 6000;
    Height = 3000;
    flex.Move(0, 0, 5800, 2500);
    flex.Rows = 5;
    flex.Cols = 2;
    flex.FixedRows = 1;
    flex.FixedCols = 0;
    const char* cells[5][2] = {{"Pattern", "Account"}, {"ab one", "x"}, {"cab", "1234"}, {"zz", "AB ab"}, {"q", ""}};
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 2; ++c) flex.TextMatrix(r, c) = cells[r][c];
  }
  kv::FlexGrid flex{*this, "flexTable"};
};

class QtDialogs : public testing::Test {
 protected:
  QtDialogs() {
    kv::SetWindowsFolder(dir.path());
    kv::SetAppPath(dir.path());
  }
  ~QtDialogs() override { kv::resetFolders(); }
  QWidget* widgetOf(const kv::Control& c) { return kvtest::qt::widgetOf(ui, c); }
  void shoot(const kv::Form& form, const char* name) { kvtest::qt::saveShot(ui, form, name); }
  QApplication& app = App();  // before the backend, which needs it
  kvtest::TempFolder dir;
  QtBackend ui;
};

TEST_F(QtDialogs, PickListSearchesAsTypedAndAnswers) {
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<PickListDialog&>(f);
    QWidget* list = widgetOf(w.lstListBox);
    ASSERT_NE(list, nullptr);
    pressKey(list, Qt::Key_B, Qt::NoModifier, "b");
    pressKey(list, Qt::Key_L, Qt::NoModifier, "l");
    EXPECT_EQ(w.lstListBox.Text(), "Blueberry");
    shoot(w, "qtui_picklist.png");
    pressKey(list, Qt::Key_Return);
  });
  std::vector<std::string> items = {"Fruit", "Apple", "Banana", "Blueberry", "Cherry"};
  std::vector<long> order = {0, 1, 2, 3, 4};
  int width = 30, top = 0, left = 0, bottom = 0;
  EXPECT_EQ(PickList::ShowListBox(items, order, 4, 1, width, top, left, bottom), 3);
}

// A question quotes a name as it was typed: "&" in its text is no access key. Its buttons keep
// theirs.
TEST_F(QtDialogs, AQuestionShowsTheNamesItQuotesAsTyped) {
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<ThreeButtonQuestionWindow&>(f);
    auto* label = qobject_cast<QLabel*>(widgetOf(w.lblAlertB3));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(),
              "Payee or Payor:\nCaf\xc3\xa9 D\xc3\xa9p\xc3\xb4t & Co\nis not in the payee or payor list.\n\n"
              "Add new payee or payor?");
    EXPECT_EQ(label->buddy(), nullptr);
    EXPECT_EQ(qobject_cast<QAbstractButton*>(widgetOf(w.cmdAlertB3(3)))->text(), "&Memo payee");
    shoot(w, "qtui_question.png");
    kvtest::qt::click(widgetOf(w.cmdAlertB3(2)));
  });
  EXPECT_EQ(ThreeButtonQuestion::AlertB3("Payee or Payor:\r\nCaf\xc3\xa9 D\xc3\xa9p\xc3\xb4t & Co\r\nis not in the payee or "
                                         "payor list.\r\n\r\nAdd new payee or payor?",
                                         "&Memo payee"),
            2);
}

TEST_F(QtDialogs, CalendarMovesByKeysAndAnswers) {
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<CalendarWindow&>(f);
    QWidget* grid = widgetOf(w.Picture2);
    ASSERT_NE(grid, nullptr);
    pressKey(grid, Qt::Key_Right);  // past the month's end
    pressKey(grid, Qt::Key_Right);
    pressKey(grid, Qt::Key_Left);
    EXPECT_EQ(w.Caption(), "February, 2024");
    shoot(w, "qtui_calendar.png");
    pressKey(grid, Qt::Key_Return);
  });
  int month = 1, day = 31, year = 24;
  EXPECT_TRUE(Calendar::PickDateFromCalendar(month, day, year));
  EXPECT_EQ(month, 2);
  EXPECT_EQ(day, 1);
  EXPECT_EQ(year, 2024);
}

// The month as drawn: every day's number centred in its cell (one digit or two, the selected
// day's inside its fill), the grid closed after Sat with nothing beside it, and the sixth week's
// cells closed below. March 2024 runs over six weeks, its 1st a Friday; the 15th is selected.
TEST_F(QtDialogs, TheCalendarDrawsEachDayCentredInAClosedGrid) {
  bool drawn = false;
  whenShown([&](kv::Form& f) {
    auto& w = static_cast<CalendarWindow&>(f);
    kvtest::qt::settle();
    QWidget* grid = widgetOf(w.Picture2);
    ASSERT_NE(grid, nullptr);
    // Checked apart, so that the calendar closes whatever they find.
    const auto check = [&] {
      const QImage image = grid->grab().toImage();
      const double unitX = image.width() / w.Picture2.ScaleWidth(), unitY = image.height() / w.Picture2.ScaleHeight();
      const double cellX = 2 * unitX, cellY = 2 * unitY;  // a cell is two units square
      const auto ink = [&](int x, int y) { return qGray(image.pixel(x, y)) < 96; };
      // The dark pixels inside a cell (its grid lines left out): their middle, or -1 without any.
      const auto inkMiddle = [&](int col, int row) {
        int left = image.width(), right = -1;
        for (int y = static_cast<int>(row * cellY) + 3; y < static_cast<int>((row + 1) * cellY) - 2; ++y)
          for (int x = static_cast<int>(col * cellX) + 3; x < static_cast<int>((col + 1) * cellX) - 2; ++x)
            if (ink(x, y)) left = std::min(left, x), right = std::max(right, x);
        return right < 0 ? -1.0 : (left + right) / 2.0;
      };
      for (const auto& [day, col, row] : {std::tuple{1, 5, 1}, std::tuple{9, 6, 2}, std::tuple{10, 0, 3},
                                          std::tuple{15, 5, 3}, std::tuple{31, 0, 6}}) {
        SCOPED_TRACE(day);
        const double middle = inkMiddle(col, row);
        ASSERT_GE(middle, 0);
        EXPECT_NEAR(middle, (col + 0.5) * cellX, 2.5);
      }
      // The selected day's fill reaches round its number.
      EXPECT_EQ(qGray(image.pixel(static_cast<int>(5 * cellX) + 3, static_cast<int>(3 * cellY) + 3)), 128);
      // Nothing right of Sat: the margin beside the grid is white from top to bottom.
      for (int y = 0; y < image.height(); ++y)
        for (int x = static_cast<int>(7 * cellX) + 2; x < image.width(); ++x) ASSERT_FALSE(ink(x, y)) << x << "," << y;
      // The sixth week's cells have their side lines: the line between Sun and Mon reaches down to it.
      bool closed = false;
      for (int x = static_cast<int>(cellX) - 1; x <= static_cast<int>(cellX) + 1; ++x)
        closed = closed || ink(x, static_cast<int>(6.5 * cellY));
      EXPECT_TRUE(closed);
      shoot(w, "qtui_calendar_month.png");
      drawn = true;
    };
    check();
    pressKey(grid, Qt::Key_Escape);
  });
  int month = 3, day = 15, year = 2024;
  EXPECT_FALSE(Calendar::PickDateFromCalendar(month, day, year));
  EXPECT_TRUE(drawn);
}

TEST_F(QtDialogs, PrintPreviewShowsPagesAndClosesByKey) {
  PrintPreviewWindow& preview = PrintPreviewWindow::instance();
  preview.SetHeader("Latest Software Update Information for Korvane");
  preview.SetFooter("Printed: 1/15/2024||Page %d");
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<PrintPreviewWindow&>(f);
    EXPECT_EQ(w.VSPrinter1.PageCount(), 1);
    EXPECT_NE(w.txtPrinter.Text().find("Current Printer: "), std::string::npos);
    shoot(w, "qtui_printpreview.png");
    pressKey(widgetOf(w.VSPrinter1), Qt::Key_C);
  });
  preview.PrintPreview("Version 9.1 is available.\r\nIt fixes the statement import.", "update.txt");
  EXPECT_FALSE(preview.Visible());
  preview.Unload();
}

// The "Software Update Changes" question: its list shows the changes, Ctrl+C there copies the
// selected one, and an access letter typed on a button answers.
TEST_F(QtDialogs, UpdateChangesCopiesALineAndAnswersByItsLetters) {
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<UpdateChangesWindow&>(f);
    EXPECT_EQ(w.lstSUList.ListCount(), 2);
    kv::RunEvent([&] { w.lstSUList.userSelect(1); });
    pressKey(widgetOf(w.lstSUList), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(kv::backend().ClipboardGetText(), "New reports.");
    shoot(w, "qtui_update_changes.png");
    w.cmdSUList(UpdateChangesWindow::Print).SetFocus();
    pressKey(widgetOf(w.cmdSUList(UpdateChangesWindow::Print)), Qt::Key_N, Qt::NoModifier, "n");
  });
  EXPECT_FALSE(UpdateChangesWindow::Ask("Install?", {"Faster matching.", "New reports."}, false));
}

TEST_F(QtDialogs, OptionBoxTakesAccessLetters) {
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<OptionBoxDialog&>(f);
    pressKey(widgetOf(w.optButton(0)), Qt::Key_Down);
    pressKey(widgetOf(*w.ActiveControl()), Qt::Key_Space, Qt::NoModifier, " ");
    shoot(w, "qtui_optionbox.png");
    pressKey(widgetOf(*w.ActiveControl()), Qt::Key_Return);
  });
  int selected = 1, width = 0, top = 0, left = 0;
  int chosen = OptionBox::ShowOptionBox({"Pick", "&One", "&Two", "T&hree"}, {0, 0, 0, 0}, 3, selected, width, top,
                                          left, 1);
  EXPECT_GE(chosen, 1);
}

// Select Class opened on Income: E, the Down arrow and Alt+E each take the focus to Expense and
// choose it, and Enter pressed at once creates the account in the class the box shows chosen.
TEST_F(QtDialogs, TheClassAKeyReachesIsTheOneEnterTakes) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString text;
  } keys[] = {{"E", Qt::Key_E, Qt::NoModifier, "e"},
              {"Down", Qt::Key_Down, Qt::NoModifier, {}},
              {"Alt+E", Qt::Key_E, Qt::AltModifier, {}}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    bool shownChosen = false;
    whenShown([&](kv::Form& f) {
      auto& w = static_cast<OptionBoxDialog&>(f);
      kvtest::qt::settle();
      ASSERT_EQ(w.ActiveControl(), &w.optButton(3));
      QWidget* income = widgetOf(w.optButton(3));
      // Active, as the desktop makes the box, so that the access key reaches its option.
      QApplication::setActiveWindow(income->window());
      kvtest::qt::settle();
      if (k.mods & Qt::AltModifier) kvtest::qt::pressShortcut(income, k.key, k.mods);
      else pressKey(income, k.key, k.mods, k.text);
      auto* expense = qobject_cast<QAbstractButton*>(widgetOf(w.optButton(4)));
      shownChosen = w.ActiveControl() == &w.optButton(4) && expense && expense->isChecked() &&
                    !qobject_cast<QAbstractButton*>(income)->isChecked();
      pressKey(widgetOf(*w.ActiveControl()), Qt::Key_Return);
    });
    std::string text;
    int cls = 4;
    AccountClassChoice::SelectClass(text, cls);
    EXPECT_TRUE(shownChosen);
    EXPECT_EQ(cls, 4) << "Expense";
  }
}

TEST_F(QtDialogs, EditBoxFiltersNumbersMovesByArrowsAndAsksBeforeLeaving) {
  EditBoxDialog box;
  box.Load();
  box.Caption = "Use Set Number - Smith";
  const char* prompts[] = {"&From:", "&Name:"};
  for (int k = 0; k < 2; ++k) {
    if (k > 0) {
      box.lblPrompt.Load(k);
      box.txtEditField.Load(k);
    }
    box.lblPrompt(k).Caption = prompts[k];
    box.lblPrompt(k).Move(0, 240 + 360 * k, 1296, 240);
    box.lblPrompt(k).Alignment = kv::align::Right;
    box.lblPrompt(k).Visible = true;
    box.txtEditField(k).Move(1320, 240 + 360 * k, 1296, 288);
    box.txtEditField(k).MaxLength = 4;
    box.txtEditField(k).Visible = true;
    box.txtEditField(k).TabIndex = k;
  }
  box.lblPrompt(0).Tag = "Number";
  box.txtEditField(0).Text = "12";
  box.txtEditField(0).Tag = "2";
  box.Height = 1455 + 360;

  whenShown([this](kv::Form& f) {
    auto& w = static_cast<EditBoxDialog&>(f);
    ASSERT_EQ(w.ActiveControl(), &w.txtEditField(0));
    QWidget* from = widgetOf(w.txtEditField(0));
    pressKey(from, Qt::Key_Plus, Qt::NoModifier, "+");
    EXPECT_EQ(w.txtEditField(0).Text(), "13");
    typeInto(from, "x");  // refused by the number filter
    EXPECT_EQ(w.txtEditField(0).Text(), "13");
    pressKey(from, Qt::Key_Down);
    ASSERT_EQ(w.ActiveControl(), &w.txtEditField(1));
    typeInto(widgetOf(w.txtEditField(1)), "Ann");
    shoot(w, "qtui_editbox.png");
    pressKey(widgetOf(w.txtEditField(1)), Qt::Key_Return);
  });
  box.Show(kv::vbModal);
  EXPECT_EQ(box.cmdEditBox(1).Tag(), "OK");
  EXPECT_EQ(box.txtEditField(0).Text(), "13");
  EXPECT_EQ(box.txtEditField(1).Text(), "Ann");

  // Shown again: an edit, Esc restoring it (a change too), then Esc asking before leaving.
  kvtest::qt::BoxAnswers boxes;
  boxes.expect("Save changes before exiting?", QMessageBox::No);
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<EditBoxDialog&>(f);
    QWidget* name = widgetOf(w.txtEditField(1));
    w.txtEditField(1).SetFocus();
    typeInto(name, "Bo");
    pressKey(name, Qt::Key_Escape);
    EXPECT_EQ(w.txtEditField(1).Text(), "Ann");
    pressKey(name, Qt::Key_Escape);
  });
  box.Show(kv::vbModal);
  EXPECT_EQ(box.cmdEditBox(1).Tag(), "Cancel");
  box.Unload();
}

TEST_F(QtDialogs, FindTakesTheTextAndOptionsByKeysAndMovesToTheMatch) {
  DialogGridForm table;
  table.Show();
  std::string text;
  std::vector<std::string> history(5);
  bool whole = false, matchCase = false;
  long firstCol = 0, lastCol = 1, foundCol = 0, firstRow = 1, lastRow = 4, foundRow = 0;
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<FindDialog&>(f);
    ASSERT_EQ(w.ActiveControl(), &w.cboFind);
    EXPECT_FALSE(w.cmdFind(0).Enabled());
    QWidget* combo = widgetOf(w.cboFind);
    typeInto(combo, "ab");
    EXPECT_EQ(w.cboFind.Text(), "ab");
    EXPECT_TRUE(w.cmdFind(0).Enabled());
    pressKey(combo, Qt::Key_Down);
    ASSERT_EQ(w.ActiveControl(), &w.chkFind(1));
    typeInto(widgetOf(w.chkFind(1)), "w");  // the access letter of whole word
    EXPECT_EQ(w.chkFind(1).Value(), 1);
    shoot(w, "qtui_find.png");
    pressKey(widgetOf(*w.ActiveControl()), Qt::Key_F3);  // acts when released
  });
  FlexGridFind::FindInFlexGrid(table.flex, text, history, whole, matchCase, firstCol, lastCol, foundCol, firstRow, lastRow,
                           foundRow, "Find", true);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(history[0], "ab");
  EXPECT_TRUE(whole);
  EXPECT_FALSE(matchCase);
  // "ab one" holds the word; "cab" does not.
  EXPECT_EQ(foundRow, 1);
  EXPECT_EQ(foundCol, 0);
  EXPECT_EQ(table.flex.Row(), 1);
  table.Unload();
}

// After a search for "Loan" the box holds and lists it: an "L" typed over it stays "L" on the
// screen too, the first Escape puts "Loan" back (the box's own rule for a changed text) and the
// second closes the window without a search.
TEST_F(QtDialogs, FindKeepsTheTypedTextBesideAnEarlierSearch) {
  DialogGridForm table;
  table.Show();
  std::string text = "Loan";
  std::vector<std::string> history{"Loan", "", "", "", ""};
  bool whole = false, matchCase = false;
  long firstCol = 0, lastCol = 1, foundCol = 0, firstRow = 1, lastRow = 4, foundRow = 0;
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<FindDialog&>(f);
    ASSERT_GE(w.cboFind.items().find("Loan", false), 0);
    auto* combo = qobject_cast<QComboBox*>(widgetOf(w.cboFind));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(w.cboFind.Text(), "Loan");
    w.cboFind.SelStart(0);
    w.cboFind.SelLength(4);
    kvtest::qt::settle();
    typeInto(combo, "L");
    EXPECT_EQ(w.cboFind.Text(), "L");
    EXPECT_EQ(combo->lineEdit()->text().toStdString(), "L");
    pressKey(combo, Qt::Key_Escape);
    EXPECT_EQ(w.cboFind.Text(), "Loan");
    EXPECT_TRUE(w.Visible());
    pressKey(combo, Qt::Key_Escape);
    if (w.Visible()) {
      ADD_FAILURE() << "the second Escape did not close the window";
      w.cmdFind(1).userClick();
    }
  });
  FlexGridFind::FindInFlexGrid(table.flex, text, history, whole, matchCase, firstCol, lastCol, foundCol, firstRow,
                               lastRow, foundRow, "Find", true);
  EXPECT_EQ(foundRow, 0);
  table.Unload();
}

TEST_F(QtDialogs, ReplaceAllFromTheKeyboardAsksAndCounts) {
  DialogGridForm table;
  table.Show();
  std::string text, with;
  std::vector<std::string> history(5), withHistory(5);
  bool whole = false, matchCase = false, changed = false;
  long firstCol = 0, lastCol = 1, foundCol = 1, firstRow = 1, lastRow = 4, foundRow = 0;
  kvtest::qt::BoxAnswers boxes;
  boxes.expect("Replace all occurences of:\r\n     ab\r\nwith:\r\n     X", QMessageBox::Yes)
      .expect(" 3 replacements made.", QMessageBox::Ok);
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<ReplaceDialog&>(f);
    ASSERT_EQ(w.ActiveControl(), &w.cboReplace(0));
    typeInto(widgetOf(w.cboReplace(0)), "ab");
    pressKey(widgetOf(w.cboReplace(0)), Qt::Key_Down);
    ASSERT_EQ(w.ActiveControl(), &w.cboReplace(1));
    typeInto(widgetOf(w.cboReplace(1)), "X");
    pressKey(widgetOf(w.cboReplace(1)), Qt::Key_Down);
    ASSERT_EQ(w.ActiveControl(), &w.chkReplace(1));
    shoot(w, "qtui_replace.png");
    typeInto(widgetOf(w.chkReplace(1)), "a");  // Replace All
  });
  FlexGridReplace::ReplaceInFlexGrid(table.flex, text, history, with, withHistory, whole, matchCase, firstCol, lastCol,
                             foundCol, firstRow, lastRow, foundRow, "", changed, false);
  EXPECT_EQ(table.flex.TextMatrix(1, 0)(), "X one");
  EXPECT_EQ(table.flex.TextMatrix(2, 0)(), "cX");
  EXPECT_EQ(table.flex.TextMatrix(3, 1)(), "X ab");
  EXPECT_TRUE(changed);
  EXPECT_EQ(withHistory[0], "X");
  table.Unload();
}

TEST_F(QtDialogs, FontDialogTakesASizeAndAStyleAndStoresThem) {
  FontPreference::reset();
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<FontDialog&>(f);
    EXPECT_GT(w.lstFont(1).ListCount(), 0);  // the printer's fonts
    w.txtFont(3).SetFocus();
    typeInto(widgetOf(w.txtFont(3)), "12");
    EXPECT_EQ(w.lstFont(3).Text(), "12");
    EXPECT_EQ(w.lblSample.FontSize(), 12);
    w.lstFont(2).SetFocus();
    QWidget* styles = widgetOf(w.lstFont(2));
    pressKey(styles, Qt::Key_Down);
    pressKey(styles, Qt::Key_Down);
    EXPECT_EQ(w.txtFont(2).Text(), "Bold");
    EXPECT_TRUE(w.lblSample.FontBold());
    shoot(w, "qtui_font.png");
    pressKey(styles, Qt::Key_Return);
  });
  EXPECT_TRUE(FontPreference::ShowFontDialog("Korvane"));
  EXPECT_EQ(ProgramSettings::GetHVWinIniLong("Korvane", "FontSize", 0), 12);
  EXPECT_EQ(ProgramSettings::GetHVWinIni("Korvane", "FontBold"), "1");
  EXPECT_EQ(ProgramSettings::GetHVWinIni("Korvane", "FontItalic"), "0");
}

TEST_F(QtDialogs, ToolbarCustomisationByKeysRebuildsTheOwnersToolbar) {
  class Owner : public kv::Form {
   public:
    Owner() : kv::Form("frmOwner") {
      Width = 6000;
      Height = 2000;
      tbr.Move(0, 0, 6000, 630);
      for (int i = 1; i <= 5; ++i) {
        small.ListImages.Add(i, {}, 's' + std::to_string(i));
        large.ListImages.Add(i, {}, 'l' + std::to_string(i));
      }
      ToolbarModel::ParseButtonDefinitions("Post:Split:Open:Help:Save:", keys, tooltips);
      ToolbarModel::LoadToolbarImageKeys(tbr, small, large, keys, tooltips);
      ToolbarModel::BuildToolbar(tbr, large, "Post:Open", true);
    }
    kv::Toolbar tbr{*this, "tbrToolbar"};
    kv::ImageList small{*this, "imlSmall"}, large{*this, "imlLarge"};
    std::vector<std::string> keys, tooltips;
  } owner;
  owner.Show();
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<ToolbarCustomizationWindow&>(f);
    QWidget* available = widgetOf(w.ListView1);
    w.ListView1.SetFocus();
    kvtest::qt::settle();  // the lists fill from the event loop, before a user's first key
    pressKey(available, Qt::Key_Down);  // Separator, Split, Help: onto Help
    pressKey(available, Qt::Key_Down);
    ASSERT_NE(w.ListView1.SelectedItem(), nullptr);
    EXPECT_EQ(w.ListView1.SelectedItem()->Key(), "Help");
    pressKey(available, Qt::Key_A, Qt::NoModifier, "a");  // Add, before the highlighted Post
    EXPECT_EQ(w.GetCurrent(), "Help:Post:Open");
    pressKey(available, Qt::Key_W, Qt::NoModifier, "w");  // to the display choice
    ASSERT_EQ(w.ActiveControl(), &w.cboDisplay);
    pressKey(widgetOf(w.cboDisplay), Qt::Key_Down);  // " Icons & Text"
    EXPECT_TRUE(w.GetText());
    pressKey(widgetOf(w.cboDisplay), Qt::Key_I, Qt::NoModifier, "i");
    ASSERT_EQ(w.ActiveControl(), &w.chkSize);
    pressKey(widgetOf(w.chkSize), Qt::Key_Space, Qt::NoModifier, " ");  // large pictures
    EXPECT_EQ(w.GetIcon(), "False");
    kvtest::qt::settle();
    shoot(w, "qtui_customize.png");
    pressKey(widgetOf(w.chkSize), Qt::Key_Escape);
  });
  bool smallPictures = true, captions = false;
  std::string current;
  ToolbarCustomization::CustomizeToolbar(owner.tbr, "Post:Split:Open:Help:Save", "Post:Open", "Post:Open:Help",
                                        owner.large, owner.small, smallPictures, captions, current);
  EXPECT_EQ(current, "Help:Post:Open");
  EXPECT_TRUE(captions);
  EXPECT_FALSE(smallPictures);
  ASSERT_EQ(owner.tbr.Buttons.Count(), 3);
  EXPECT_EQ(owner.tbr.Buttons(1).Key(), "Help");
  EXPECT_EQ(owner.tbr.Buttons(1).Caption(), "Help");
  owner.Unload();
}

// Enter Symbol: typed letters arrive in upper case, the list drops with the symbol file's symbols,
// Down picks the first, and F3 (its press and release both seen) confirms; Escape answers False.
TEST_F(QtDialogs, EnterSymbolTakesTypedAndListedSymbols) {
  DataFileSpecs::FileSpecs()[48] = dir.file("SYM2.PRN");
  dir.write("SYM2.PRN", "acme,Acme Corporation\r\nbeta\r\n");
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<EnterSymbolDialog&>(f);
    QWidget* box = widgetOf(w.cboSym);
    ASSERT_NE(box, nullptr);
    typeInto(box, "gmx");
    EXPECT_EQ(w.cboSym.Text(), "GMX");
    pressKey(box, Qt::Key_F3);
  });
  std::string symbol;
  EXPECT_TRUE(SymbolEntry::EnterSymbol(symbol));
  EXPECT_EQ(symbol, "GMX");

  whenShown([this](kv::Form& f) {
    auto& w = static_cast<EnterSymbolDialog&>(f);
    QWidget* box = widgetOf(w.cboSym);
    pressKey(box, Qt::Key_Down);
    EXPECT_TRUE(w.listLoaded());
    EXPECT_EQ(w.cboSym.ListCount(), 2);
    EXPECT_EQ(w.cboSym.Text(), "ACME");
    shoot(w, "qtui_entersymbol.png");
    pressKey(box, Qt::Key_Escape);
  });
  EXPECT_FALSE(SymbolEntry::EnterSymbol(symbol));
  EXPECT_EQ(symbol, "GMX");

  // With the symbols listed, a letter that begins one of them stays the letter.
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<EnterSymbolDialog&>(f);
    QWidget* box = widgetOf(w.cboSym);
    pressKey(box, Qt::Key_Down);
    ASSERT_TRUE(w.listLoaded());
    w.cboSym.Text = "";
    kvtest::qt::settle();
    typeInto(box, "b");
    EXPECT_EQ(w.cboSym.Text(), "B");
    pressKey(box, Qt::Key_F3);
  });
  EXPECT_TRUE(SymbolEntry::EnterSymbol(symbol));
  EXPECT_EQ(symbol, "B");
  DataFileSpecs::reset();
}

// The dialog opens with the proposed symbol selected, as every box that proposes a value: letters
// typed replace it, and F3 confirms what was typed.
TEST_F(QtDialogs, EnterSymbolOpensWithTheProposedSymbolSelected) {
  whenShown([this](kv::Form& f) {
    auto& w = static_cast<EnterSymbolDialog&>(f);
    kvtest::qt::settle();
    QWidget* box = QApplication::focusWidget();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(w.ActiveControl(), &w.cboSym);
    typeInto(box, "acme");
    EXPECT_EQ(w.cboSym.Text(), "ACME");
    pressKey(box, Qt::Key_F3);
  });
  std::string symbol = "GMX";
  EXPECT_TRUE(SymbolEntry::EnterSymbol(symbol));
  EXPECT_EQ(symbol, "ACME");
}

}  // namespace
