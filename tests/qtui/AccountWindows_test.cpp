// The account windows in the real desktop backend, offscreen, on the demo ledger with a few
// accounts of its own (qualified names, an account inactive in the ledger year): the account box,
// the pick list, the qualifier dialog, the qualifier-table list and the table editor open, take
// keys sent to their widgets from inside their own event loops, and hand back their answers. The
// pick list and the editor are saved as PNGs beside the test program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <string>

#include "accounts/AccountBoxDialog.h"
#include "accounts/AccountListCache.h"
#include "accounts/AccountListWindow.h"
#include "accounts/AccountLookup.h"
#include "accounts/AccountQualifier.h"
#include "accounts/AccountQualifierDialog.h"
#include "accounts/QualifierTableEditorWindow.h"
#include "accounts/QualifierTableFile.h"
#include "accounts/QualifierTableListWindow.h"
#include "dialogs/EnterSymbolDialog.h"
#include "base/Session.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Text.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace {

using kvtest::qt::pressKey;

// Runs the script once the active window is a shown window of type T: the next window of a
// sequence, asked for while the one before is about to hide.
template <typename T>
void whenNextShown(std::function<void(T&)> script) {
  auto* timer = new QTimer;
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [timer, script = std::move(script)] {
    auto* f = dynamic_cast<T*>(kv::ActiveForm());
    if (!f || !f->Visible()) return;
    timer->stop();
    timer->deleteLater();
    script(*f);
  });
  timer->start();
}

void typeText(QWidget* w, const std::string& text) {
  for (char c : text) pressKey(w, std::toupper(static_cast<unsigned char>(c)), Qt::NoModifier, QString(QChar(c)));
}

class QtAccountWindows : public testing::Test {
 protected:
  QtAccountWindows() : ledger(kv::Engine::SQLite, true) {
    kv::SetAppPath(ledger.folder().path());
    kv::SetWindowsFolder(windows.path());
    ledger.writeHvsqlIni();
    LedgerConnection::SetCurrentEntityNo(1);
    LedgerConnection::SetCurrentYear(2024);
    Session::SetCurrentEntity("Demo Household");
    Session::CurrentMonth() = 3;
    // Qualified accounts and one inactive in 2024, at the end of the name order.
    auto c = ledger.connect();
    c->execute("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code, Delete_Date) VALUES "
               "(1, 901, 'Zoo Fund/East', 1500, NULL), (1, 902, 'Zoo Fund/West', 1510, NULL), "
               "(1, 903, 'Zz Old Checking', 1040, '2019-12-31')",
               {});
    const std::int32_t count = std::stoi(c->execute("SELECT Account_No FROM AccountIdx WHERE Entity_No = 1 AND "
                                                    "Index_No = 0", {}).rows.at(0).at(0).toText());
    for (int i = 0; i < 3; ++i)
      c->execute("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (1, ?, ?)", {count + 1 + i, 901 + i});
    c->execute("UPDATE AccountIdx SET Account_No = ? WHERE Entity_No = 1 AND Index_No = 0", {count + 3});
    AccountIndexCache::AccountIndex().assign(101, 0);
    AccountRecords::LoadAccountIndex();
  }
  ~QtAccountWindows() override {
    AccountListCache::reset();
    AccountLookup::reset();
    AccountQualifier::reset();
    AccountRecords::reset();
    AccountIndexCache::reset();
    Session::reset();
    LedgerConnection::reset();
    QueryRunner::reset();
    kv::resetFolders();
  }
  QWidget* widgetOf(const kv::Control& c) { return kvtest::qt::widgetOf(ui, c); }
  // F2 on the first table's name in the qualifier table editor: the session's cell editor, null
  // when none opened.
  QLineEdit* editFirstTableName(QualifierTableEditorWindow& editor) {
    QWidget* tables = widgetOf(editor.grdTables);
    if (!tables) return nullptr;
    editor.grdTables.SetFocus();
    editor.grdTables.Row = 1;
    pressKey(tables, Qt::Key_F2);
    if (!editor.grdTables.Editing()) return nullptr;
    kvtest::qt::settle();
    return tables->findChild<QLineEdit*>();
  }
  // F2 on a cell of the focused grid (a table's name, a qualifier): the session's cell editor,
  // null when none opened.
  QLineEdit* editCell(kv::FlexGrid& grid, int row, int col) {
    QWidget* view = widgetOf(grid);
    if (!view) return nullptr;
    grid.SetFocus();
    grid.Row = row;
    grid.Col = col;
    kvtest::qt::settle();
    pressKey(view, Qt::Key_F2);
    kvtest::qt::settle();
    return grid.Editing() ? view->findChild<QLineEdit*>() : nullptr;
  }
  // The cell editor open over the grid now; null when none is.
  QLineEdit* openEditor(kv::FlexGrid& grid) {
    QWidget* view = widgetOf(grid);
    if (!view) return nullptr;
    for (QLineEdit* line : view->findChildren<QLineEdit*>())
      if (line->isVisible()) return line;
    return nullptr;
  }
  int indexCount() { return AccountIndexCache::AccountIndex()[0]; }
  // The account box shown by AccountBox under the title, the script run in it with its name box
  // focused in the active window; AccountBox's answer. A box never shown fails the test.
  bool inAccountBox(const std::string& title, const std::function<void(AccountBoxDialog&, QWidget* name)>& script) {
    bool shown = false;
    kvtest::qt::whenShown([&](kv::Form& f) {
      shown = true;
      auto& box = static_cast<AccountBoxDialog&>(f);
      QWidget* name = widgetOf(box.cboActBox);
      ASSERT_NE(name, nullptr);
      QApplication::setActiveWindow(name->window());
      box.cboActBox.SetFocus();
      kvtest::qt::settle();
      script(box, name);
    });
    const bool answer = AccountLookup::AccountBox("", title, 0);
    EXPECT_TRUE(shown);
    return answer;
  }
  // The qualifier-table list opened, its Edit button (by its letter) opening the table editor, in
  // which the script runs; the list is left with Escape.
  void inTableEditor(const std::function<void(QualifierTableEditorWindow&)>& script) {
    kvtest::qt::whenShown([&](kv::Form& f) {
      auto& list = static_cast<QualifierTableListWindow&>(f);
      kvtest::qt::whenShown([&](kv::Form& e) { script(static_cast<QualifierTableEditorWindow&>(e)); });
      list.cmdListBox(QualifierTableListWindow::EditButton).SetFocus();
      pressKey(widgetOf(list.cmdListBox(QualifierTableListWindow::EditButton)), Qt::Key_E, Qt::NoModifier, "e");
      pressKey(widgetOf(list.flexTableList), Qt::Key_Escape);
    });
    std::string name, expression;
    QualifierTableFile::SelectQualifierTable(name, expression);
  }

  QApplication& app = kvtest::qt::App();
  kvtest::TempLedger ledger;
  kvtest::TempFolder windows;
  kv::qt::QtBackend ui;
};

TEST_F(QtAccountWindows, TheAccountBoxTakesATypedNameWithF3) {
  EXPECT_TRUE(inAccountBox("Select Account", [&](AccountBoxDialog& box, QWidget* name) {
    typeText(name, "vis");
    EXPECT_EQ(box.cboActBox.Text(), "VIS") << "typed names are upper-cased";
    pressKey(name, Qt::Key_F3);
  }));
  EXPECT_EQ(kv::RTrim(AccountRecords::CurrentAccount().Name), "Visa Card");
}

// Add New Account with names upper-cased, so Initial Caps disabled: "toll road" typed, then its
// access key Alt+I, leaves the name TOLL ROAD, without the I; Escape then leaves the box.
TEST_F(QtAccountWindows, TheAccessKeyOfADisabledButtonTypesNothingIntoTheAccountBox) {
  inAccountBox("Add New Account", [&](AccountBoxDialog& box, QWidget* name) {
    ASSERT_TRUE(box.cmdActBox(AccountBoxDialog::CapsButton).Visible());
    ASSERT_FALSE(box.cmdActBox(AccountBoxDialog::CapsButton).Enabled());
    typeText(name, "toll road");
    kvtest::qt::pressShortcut(name, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(box.cboActBox.Text(), "TOLL ROAD");
    pressKey(name, Qt::Key_Escape);
    if (box.Visible()) pressKey(name, Qt::Key_Escape);
  });
}

TEST_F(QtAccountWindows, ThePickListFiltersRefreshesAndPicks) {
  bool first = false, second = false;
  kvtest::qt::whenShown([&](kv::Form& f) {
    first = true;
    auto& list = static_cast<AccountListWindow&>(f);
    QWidget* table = widgetOf(list.flexActList);
    ASSERT_NE(table, nullptr);
    pressKey(table, Qt::Key_1, Qt::ControlModifier, "1");
    int shown = 0, italic = 0;
    for (int r = 1; r < list.flexActList.Rows(); ++r) {
      if (list.flexActList.RowHidden(r)) continue;
      ++shown;
      EXPECT_EQ(list.flexActList.TextMatrix(r, AccountListWindow::ClassCol)(), "Asset");
      italic += list.flexActList.cellItalic(r, AccountListWindow::NameCol);
    }
    EXPECT_EQ(shown, 7) << "the assets, the inactive one too";
    EXPECT_EQ(italic, 1);
    kvtest::qt::settle();
    kvtest::qt::saveShot(ui, list, "qtui_accountlist.png");
    whenNextShown<AccountListWindow>([&](AccountListWindow& again) {
      second = true;
      QWidget* t = widgetOf(again.flexActList);
      EXPECT_EQ(again.flexActList.Row(), 3) << "a refreshed list opens at row 3";
      pressKey(t, Qt::Key_Down);
      pressKey(t, Qt::Key_Return);
    });
    pressKey(table, Qt::Key_F5);
  });
  std::int32_t position = 1;
  const std::int32_t chosen = AccountLookup::SelectAccount(position, "");
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  EXPECT_EQ(chosen, AccountIndexCache::AccountIndex()[4]);
  EXPECT_EQ(AccountRecords::CurrentAccount().AccountNo, chosen);
}

// Enter picks an account the list shows: after Ctrl+2 shows the liabilities only, the current row
// is one of them, Home and End pass over the accounts it hides, and so do letters typed: no
// liability begins with "a", and the row stays.
TEST_F(QtAccountWindows, EnterPicksAnAccountTheFilteredListShows) {
  const struct {
    Qt::Key key;        // after Ctrl+2; Qt::Key_unknown: none
    const char* typed;  // then
    const char* picked;
  } cases[] = {
      {Qt::Key_unknown, "", "Car Loan"}, {Qt::Key_Home, "", "Car Loan"}, {Qt::Key_End, "", "Visa Card"},
      {Qt::Key_End, "c", "Car Loan"},    {Qt::Key_unknown, "v", "Visa Card"}, {Qt::Key_unknown, "a", "Car Loan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key == Qt::Key_Home ? "Home" : c.key == Qt::Key_End ? "End" : "") + " typed " + c.typed);
    std::string shown;
    kvtest::qt::whenShown([&](kv::Form& f) {
      auto& list = static_cast<AccountListWindow&>(f);
      QWidget* table = widgetOf(list.flexActList);
      ASSERT_NE(table, nullptr);
      pressKey(table, Qt::Key_2, Qt::ControlModifier, "2");
      if (c.key != Qt::Key_unknown) pressKey(table, c.key);
      for (const char* t = c.typed; *t; ++t) pressKey(table, QChar(*t).toUpper().unicode(), Qt::NoModifier, QString(QChar(*t)));
      kvtest::qt::settle();
      const int row = list.flexActList.Row();
      EXPECT_FALSE(list.flexActList.RowHidden(row));
      EXPECT_EQ(list.flexActList.TextMatrix(row, AccountListWindow::ClassCol)(), "Liability");
      shown = list.flexActList.TextMatrix(row, AccountListWindow::NameCol)();
      pressKey(table, Qt::Key_Return);
    });
    std::int32_t position = 1;
    const std::int32_t chosen = AccountLookup::SelectAccount(position, "");
    EXPECT_NE(chosen, 0);
    EXPECT_EQ(shown, c.picked);
    EXPECT_EQ(kv::RTrim(AccountRecords::CurrentAccount().Name), c.picked);
  }
}

// A Show Only that hides every account (the demo holds no bonds: Ctrl+D) leaves nothing to pick:
// Enter answers as a list with no accounts does.
TEST_F(QtAccountWindows, EnterPicksNothingWhenTheFilterHidesEveryAccount) {
  int shown = -1;
  kvtest::qt::whenShown([&](kv::Form& f) {
    auto& list = static_cast<AccountListWindow&>(f);
    QWidget* table = widgetOf(list.flexActList);
    ASSERT_NE(table, nullptr);
    pressKey(table, Qt::Key_D, Qt::ControlModifier, "d");
    kvtest::qt::settle();
    shown = 0;
    for (int r = 1; r < list.flexActList.Rows(); ++r) shown += list.flexActList.RowHidden(r) ? 0 : 1;
    pressKey(table, Qt::Key_Return);
  });
  std::int32_t position = 1;
  EXPECT_EQ(AccountLookup::SelectAccount(position, ""), 0);
  EXPECT_EQ(shown, 0);
}

// The investment list through a run of symbols, as a user asks for them with Ctrl+Y and the
// Enter Symbol dialog: each showing draws the rows it keeps and its current row on the account the
// list holds there, and Enter picks the account the desktop shows.
TEST_F(QtAccountWindows, TheInvestmentListShowsWhatItPicks) {
  auto c = ledger.connect();
  c->execute("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code, Format_Type, Account_Desc, "
             "Date_Acquired) VALUES (1, 911, 'Acme Early', 1600, 7, 'ACME', '2001-06-01'), "
             "(1, 912, 'Acme Late', 1610, 7, 'ACME', '2003-02-01'), (1, 913, 'Beta Fund', 1620, 46, 'BETA', "
             "'2002-01-01')",
             {});
  std::int32_t count = AccountIndexCache::AccountIndex()[0];
  for (int i = 0; i < 3; ++i)
    c->execute("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (1, ?, ?)", {count + 1 + i, 911 + i});
  c->execute("UPDATE AccountIdx SET Account_No = ? WHERE Entity_No = 1 AND Index_No = 0", {count + 3});
  AccountIndexCache::AccountIndex().assign(101, 0);
  AccountRecords::LoadAccountIndex();

  // The account numbers the desktop shows: the rows not hidden, and the current row's.
  struct Shown {
    std::string caption;
    std::vector<std::string> rows;
    std::string current;
  };
  std::vector<Shown> shown;
  const auto noteShown = [&](AccountListWindow& list) {
    kvtest::qt::settle();
    auto* table = qobject_cast<QTableView*>(widgetOf(list.flexActList));
    ASSERT_NE(table, nullptr);
    Shown s{list.Caption(), {}, {}};
    const auto number = [&](int r) { return table->model()->index(r, AccountListWindow::NumberCol).data().toString().toStdString(); };
    for (int r = 1; r < table->model()->rowCount(); ++r)
      if (!table->isRowHidden(r)) s.rows.push_back(number(r));
    s.current = number(table->currentIndex().row());
    // The row Enter picks is on view.
    const QRect current = table->visualRect(table->currentIndex());
    EXPECT_TRUE(!current.isEmpty() && table->viewport()->rect().contains(current.center())) << s.caption;
    // What the program holds is what the desktop shows.
    std::vector<std::string> kept;
    for (int r = 1; r < list.flexActList.Rows(); ++r)
      if (!list.flexActList.RowHidden(r)) kept.push_back(kv::Trim(list.flexActList.TextMatrix(r, AccountListWindow::NumberCol)()));
    EXPECT_EQ(s.rows, kept) << s.caption;
    EXPECT_EQ(s.current, kv::Trim(list.flexActList.TextMatrix(list.flexActList.Row(), AccountListWindow::NumberCol)()))
        << s.caption;
    shown.push_back(s);
  };
  // In each list Ctrl+Y, the next symbol typed into the Enter Symbol dialog and Enter; Enter in
  // the last list.
  std::function<void(AccountListWindow&, std::vector<std::string>)> inList = [&](AccountListWindow& list,
                                                                                std::vector<std::string> symbols) {
    noteShown(list);
    QWidget* table = widgetOf(list.flexActList);
    if (symbols.empty()) {
      pressKey(table, Qt::Key_Return);
      return;
    }
    whenNextShown<EnterSymbolDialog>([&, symbols](EnterSymbolDialog& d) {
      QWidget* box = widgetOf(d.cboSym);
      ASSERT_NE(box, nullptr);
      d.cboSym.SetFocus();
      d.cboSym.Text = "";
      typeText(box, symbols.front());
      // The list after this one is a window of its own, shown once the dialog has closed.
      whenNextShown<AccountListWindow>([&, rest = std::vector<std::string>(symbols.begin() + 1, symbols.end())](
                                           AccountListWindow& next) { inList(next, rest); });
      pressKey(box, Qt::Key_Return);
    });
    pressKey(table, Qt::Key_Y, Qt::ControlModifier, "\x19");
  };
  kvtest::qt::whenShown(
      [&](kv::Form& f) { inList(static_cast<AccountListWindow&>(f), {"ZZZ", "BETA", "ZZZ", "ACME"}); });
  std::string symbol = "ACME";
  std::int16_t method = 1;  // FIFO: the earliest holding first
  std::int32_t position = AccountIndexCache::AccountIndex()[0];  // the last account, not a holding
  const std::int32_t picked = AccountLookup::ShowAccountList(position, "", symbol, method, "Select Investment");
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[2].caption, "Select Investment - Symbol BETA");
  EXPECT_EQ(shown[2].rows, std::vector<std::string>{"913"});
  EXPECT_EQ(shown[4].caption, "Select Investment - Symbol ACME");
  EXPECT_EQ(shown[0].current, "911") << "the earliest holding first";
  EXPECT_EQ(shown[4].current, "911") << "ordered again after a symbol not found";
  EXPECT_EQ(std::to_string(picked), shown[4].current);
}

TEST_F(QtAccountWindows, TheQualifierDialogStoresATypedExpression) {
  kvtest::qt::whenShown([&](kv::Form& f) {
    auto& d = static_cast<AccountQualifierDialog&>(f);
    QWidget* box = widgetOf(d.cboAcctQual(AccountQualifierDialog::ExpressionMode));
    ASSERT_NE(box, nullptr);
    typeText(box, "east");
    d.cmdAcctQual(AccountQualifierDialog::HelpButton).SetFocus();
    pressKey(widgetOf(d.cmdAcctQual(AccountQualifierDialog::HelpButton)), Qt::Key_X, Qt::NoModifier, "x");
    EXPECT_EQ(d.chkAcctQual.Value(), 1) << "X ticks Exclude";
    pressKey(widgetOf(d.chkAcctQual), Qt::Key_Return);
  });
  AccountQualifier::ShowAccountQualifierDialog();
  EXPECT_EQ(Session::QualifierExpression(), "EAST");
  EXPECT_EQ(AccountQualifier::CurrentQualifierText(), "/EAST (Exclude)");
}

// The ledger holds the qualifier East, which the box lists: an "e" typed and F3 store "E" (the
// accounts whose qualifier begins with it), not the qualifier the box would complete it to.
TEST_F(QtAccountWindows, TheQualifierBoxKeepsATypedLetter) {
  kvtest::qt::whenShown([&](kv::Form& f) {
    auto& d = static_cast<AccountQualifierDialog&>(f);
    kv::ComboBox& box = d.cboAcctQual(AccountQualifierDialog::ExpressionMode);
    ASSERT_GE(box.items().find("East", false), 0);
    box.Text = "";
    kvtest::qt::settle();
    typeText(widgetOf(box), "e");
    pressKey(widgetOf(box), Qt::Key_F3);
  });
  AccountQualifier::ShowAccountQualifierDialog();
  EXPECT_EQ(Session::QualifierExpression(), "E");
}

TEST_F(QtAccountWindows, TheTableListOpensTheEditorWhichRenamesInPlace) {
  ledger.folder().write("Demo Household.aqt", "HOUSE;RENT;WATER\rFUNDS;EAST;WEST\r");
  bool edited = false;
  kvtest::qt::whenShown([&](kv::Form& f) {
    auto& list = static_cast<QualifierTableListWindow&>(f);
    EXPECT_EQ(list.flexTableList.TextMatrix(1, 0)(), "FUNDS");
    kvtest::qt::whenShown([&](kv::Form& e) {
      edited = true;
      auto& editor = static_cast<QualifierTableEditorWindow&>(e);
      QLineEdit* line = editFirstTableName(editor);
      ASSERT_NE(line, nullptr) << "the cell editor is open";
      line->selectAll();
      typeText(line, "HOME");
      pressKey(line, Qt::Key_Down);
      EXPECT_FALSE(editor.grdTables.Editing());
      EXPECT_EQ(editor.grdTables.TextMatrix(1, 0)(), "HOME");
      kvtest::qt::settle();
      kvtest::qt::saveShot(ui, editor, "qtui_qualifiertables.png");
      QWidget* save = widgetOf(editor.cmdEditQualTable(QualifierTableEditorWindow::SaveButton));
      editor.cmdEditQualTable(QualifierTableEditorWindow::SaveButton).SetFocus();
      pressKey(save, Qt::Key_S, Qt::NoModifier, "s");
      EXPECT_FALSE(editor.TablesChanged());
      pressKey(save, Qt::Key_Escape);
    });
    list.cmdListBox(QualifierTableListWindow::EditButton).SetFocus();
    pressKey(widgetOf(list.cmdListBox(QualifierTableListWindow::EditButton)), Qt::Key_E, Qt::NoModifier, "e");
    EXPECT_EQ(list.flexTableList.TextMatrix(2, 0)(), "HOME") << "the list reads the saved file again";
    list.flexTableList.Row = 2;
    pressKey(widgetOf(list.flexTableList), Qt::Key_Return);
  });
  std::string name, expression;
  QualifierTableFile::SelectQualifierTable(name, expression);
  EXPECT_TRUE(edited);
  EXPECT_EQ(name, "HOME");
  EXPECT_EQ(expression, "RENT;WATER");
  EXPECT_EQ(ledger.folder().read("Demo Household.aqt"), "FUNDS;EAST;WEST\rHOME;RENT;WATER\r");
}

// A table name that ValidateEdit refuses with a box (a semicolon): the box comes once the cell's
// editor has closed, the name typed is in the editor again, and Escape leaves the table its name.
TEST_F(QtAccountWindows, ATableNameRefusedWithABoxShowsItOnceTheCellsEditorHasClosed) {
  ledger.folder().write("Demo Household.aqt", "HOUSE;RENT;WATER\rFUNDS;EAST;WEST\r");
  inTableEditor([&](QualifierTableEditorWindow& editor) {
    QPointer<QLineEdit> line = editFirstTableName(editor);
    ASSERT_NE(line, nullptr) << "the cell editor is open";
    line->selectAll();
    typeText(line, "a;b");
    kvtest::qt::BoxAnswers answers;
    answers.expect("A qualifier table cannot hold a semicolon or a line break.", QMessageBox::Ok,
                   [&line] { EXPECT_TRUE(!line || !line->isVisible()) << "the cell's editor is closed"; });
    pressKey(line, Qt::Key_Return);
    kvtest::qt::settle();
    kvtest::qt::settle();
    EXPECT_TRUE(editor.grdTables.Editing());
    EXPECT_EQ(editor.grdTables.EditText(), "a;b");
    QLineEdit* reopened = openEditor(editor.grdTables);
    EXPECT_NE(reopened, nullptr);
    if (reopened) {
      EXPECT_EQ(reopened->text().toStdString(), "a;b");
      pressKey(reopened, Qt::Key_Escape);
    }
    kvtest::qt::settle();
    EXPECT_FALSE(editor.grdTables.Editing());
    EXPECT_EQ(editor.grdTables.TextMatrix(1, 0)(), "HOUSE");
    EXPECT_FALSE(editor.TablesChanged());
    pressKey(widgetOf(editor.grdTables), Qt::Key_Escape);
  });
  EXPECT_EQ(ledger.folder().read("Demo Household.aqt"), "HOUSE;RENT;WATER\rFUNDS;EAST;WEST\r");
}

// Enter in a table's name editor ends the edit and saves nothing, Save enabled or not: HOUSE
// renamed HOME by Enter leaves the file as it was. A name refused (another table's, or blank) by
// Enter or by Save's access key (Alt+S) is told and stays in its editor, and nothing is saved;
// Escape then leaves it, and the table keeps the name it had.
TEST_F(QtAccountWindows, EnterInATableNamesEditorEndsTheEditOnly) {
  const std::string file = "HOUSE;RENT;WATER\rFUNDS;EAST;WEST\r";
  ledger.folder().write("Demo Household.aqt", file);
  inTableEditor([&](QualifierTableEditorWindow& editor) {
    QPointer<QLineEdit> line = editFirstTableName(editor);
    ASSERT_NE(line, nullptr) << "the cell editor is open";
    line->selectAll();
    typeText(line, "HOME");
    {
      kvtest::qt::NoBoxes noBoxes;
      pressKey(line, Qt::Key_Return);
      kvtest::qt::settle();
    }
    EXPECT_FALSE(editor.grdTables.Editing());
    EXPECT_EQ(editor.grdTables.TextMatrix(1, 0)(), "HOME");
    ASSERT_TRUE(editor.cmdEditQualTable(QualifierTableEditorWindow::SaveButton).Enabled());
    EXPECT_EQ(ledger.folder().read("Demo Household.aqt"), file);

    const struct Case {
      const char* name;
      Qt::Key key;
      Qt::KeyboardModifiers mods;
      std::string typed;
      std::string told;
    } cases[] = {
        {"Enter, another table's name", Qt::Key_Return, Qt::NoModifier, "FUNDS",
         "Duplicate table name:\r\n\tFUNDS\r\nEnter unique name."},
        {"Alt+S, another table's name", Qt::Key_S, Qt::AltModifier, "funds",
         "Duplicate table name:\r\n\tfunds\r\nEnter unique name."},
        {"Enter, a blank name", Qt::Key_Return, Qt::NoModifier, "", "Table name cannot be blank.\r\nEnter name for table."},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The window is the active one again after the box before, as the user's click makes it:
      // its access keys are its own.
      QApplication::setActiveWindow(widgetOf(editor.grdTables)->window());
      line = editFirstTableName(editor);
      ASSERT_NE(line, nullptr) << "the cell editor is open";
      line->selectAll();
      pressKey(line, Qt::Key_Backspace);
      typeText(line, c.typed);
      bool told = false;
      {
        kvtest::qt::BoxAnswers answers;
        answers.expect(c.told, QMessageBox::Ok, [&told] { told = true; });
        if (c.mods == Qt::AltModifier) kvtest::qt::pressShortcut(line, c.key, c.mods);
        else pressKey(line, c.key);
        EXPECT_TRUE(kvtest::qt::servedUntil([&told] { return told; }));
        kvtest::qt::settle();
      }
      EXPECT_TRUE(editor.grdTables.Editing()) << "the name stays in its editor";
      EXPECT_EQ(editor.grdTables.EditText(), c.typed);
      QLineEdit* reopened = openEditor(editor.grdTables);
      EXPECT_NE(reopened, nullptr);
      EXPECT_EQ(reopened ? reopened->text().toStdString() : "(no editor)", c.typed);
      EXPECT_EQ(ledger.folder().read("Demo Household.aqt"), file) << "nothing was saved";
      kvtest::qt::NoBoxes noBoxes;
      if (reopened) pressKey(reopened, Qt::Key_Escape);
      kvtest::qt::settle();
      EXPECT_FALSE(editor.grdTables.Editing());
      EXPECT_EQ(editor.grdTables.TextMatrix(1, 0)(), "HOME");
    }
    kvtest::qt::BoxAnswers answers;
    answers.expect("Save changes?", QMessageBox::No);
    pressKey(widgetOf(editor.grdTables), Qt::Key_Escape);
  });
  EXPECT_EQ(ledger.folder().read("Demo Household.aqt"), file);
}

// Escape in the editor of a table's name or of a qualifier closes the editor without what was
// typed: the editor window stays, asks nothing and has nothing to save; Escape then closes it
// without a question, and the file is as it was.
TEST_F(QtAccountWindows, EscapeInTheTableEditorsCellsTakesBackTheTypedText) {
  ledger.folder().write("Demo Household.aqt", "HOUSE;RENT;WATER\rFUNDS;EAST;WEST\r");
  for (const bool tableName : {true, false}) {
    SCOPED_TRACE(tableName ? "a table's name" : "a qualifier");
    inTableEditor([&](QualifierTableEditorWindow& editor) {
      kv::FlexGrid& grid = tableName ? editor.grdTables : editor.grdQualifiers;
      const int row = 1, col = tableName ? 0 : 1;
      const std::string before = grid.TextMatrix(row, col);
      QWidget* view = widgetOf(grid);
      QPointer<QLineEdit> line = editCell(grid, row, col);
      ASSERT_NE(line, nullptr) << "the cell editor is open";
      line->selectAll();
      typeText(line, "TYPED");
      {
        kvtest::qt::NoBoxes noBoxes;
        pressKey(line, Qt::Key_Escape);
        kvtest::qt::settle();
      }
      EXPECT_TRUE(editor.Visible());
      EXPECT_FALSE(grid.Editing());
      EXPECT_EQ(grid.TextMatrix(row, col)(), before);
      EXPECT_FALSE(editor.TablesChanged());
      kvtest::qt::NoBoxes noBoxes;
      pressKey(view, Qt::Key_Escape);
    });
    EXPECT_EQ(ledger.folder().read("Demo Household.aqt"), "HOUSE;RENT;WATER\rFUNDS;EAST;WEST\r");
  }
}

// The arrows in the editor of a table's name or of a qualifier move its cursor (they move the
// focus out of the grid only from a cell not being edited), and F2 there ends the edit with what
// was typed: "AB", Left twice, "X", F2 gives "XAB".
TEST_F(QtAccountWindows, ArrowsInTheTableEditorsCellsMoveTheCursor) {
  ledger.folder().write("Demo Household.aqt", "HOUSE;RENT;WATER\rFUNDS;EAST;WEST\r");
  for (const bool tableName : {true, false}) {
    SCOPED_TRACE(tableName ? "a table's name" : "a qualifier");
    inTableEditor([&](QualifierTableEditorWindow& editor) {
      kv::FlexGrid& grid = tableName ? editor.grdTables : editor.grdQualifiers;
      const int row = 1, col = tableName ? 0 : 1;
      QPointer<QLineEdit> line = editCell(grid, row, col);
      ASSERT_NE(line, nullptr) << "the cell editor is open";
      line->selectAll();
      typeText(line, "AB");
      pressKey(line, Qt::Key_Left);
      pressKey(line, Qt::Key_Left);
      kvtest::qt::settle();
      EXPECT_EQ(editor.ActiveControl(), &grid);
      if (line) typeText(line, "X");
      pressKey(QApplication::focusWidget(), Qt::Key_F2);
      kvtest::qt::settle();
      EXPECT_FALSE(grid.Editing());
      EXPECT_EQ(grid.TextMatrix(row, col)(), "XAB");
      kvtest::qt::BoxAnswers answers;
      answers.expect("Save changes?", QMessageBox::No);
      pressKey(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(ledger.folder().read("Demo Household.aqt"), "HOUSE;RENT;WATER\rFUNDS;EAST;WEST\r");
  }
}

// With HOUSE the current table, a right click on FUNDS and its pop-up's Delete: FUNDS is the table
// asked about and deleted, and Save (Yes on closing) keeps HOUSE.
TEST_F(QtAccountWindows, ARightClickDeletesTheTableClicked) {
  ledger.folder().write("Demo Household.aqt", "HOUSE;RENT;WATER\rFUNDS;EAST;WEST\r");
  inTableEditor([&](QualifierTableEditorWindow& editor) {
    auto* tables = qobject_cast<QTableView*>(widgetOf(editor.grdTables));
    ASSERT_NE(tables, nullptr);
    // The tables in name order: FUNDS, then HOUSE, the current one.
    editor.grdTables.SetFocus();
    editor.grdTables.Row = 1;
    kvtest::qt::settle();
    ASSERT_EQ(editor.grdTables.TextMatrix(0, 0)(), "FUNDS");
    kvtest::qt::BoxAnswers answers;
    answers.expect("Delete Qualifier Table:\r\n\tFUNDS", QMessageBox::Yes);
    kvtest::qt::PopupAnswer menu("&Delete...");
    kvtest::qt::rightClickAsUser(tables->viewport(), tables->visualRect(tables->model()->index(0, 0)).center());
    kvtest::qt::servedUntil([&answers] { return answers.answered(); });
    kvtest::qt::settle();
    EXPECT_TRUE(menu.came);
    ASSERT_EQ(editor.grdTables.Rows(), 1);
    EXPECT_EQ(editor.grdTables.TextMatrix(0, 0)(), "HOUSE");
    answers.expect("Save changes?", QMessageBox::Yes);
    pressKey(tables, Qt::Key_Escape);
  });
  EXPECT_EQ(ledger.folder().read("Demo Household.aqt"), "HOUSE;RENT;WATER\r");
}

// Bank's qualifiers 1010, 1020 and 1030 dragged over from 1010 to 1030, then a right click on 1020:
// the pop-up acts on 1020 (Move Down is offered, as for a qualifier with one below it), and the
// block stays selected for the copy; its Remove takes 1020 out, and the save keeps 1010 and 1030.
TEST_F(QtAccountWindows, ARightClickInsideADraggedBlockActsOnTheQualifierClicked) {
  ledger.folder().write("Demo Household.aqt", "BANK;1010;1020;1030\r");
  inTableEditor([&](QualifierTableEditorWindow& editor) {
    auto* grid = qobject_cast<QTableView*>(widgetOf(editor.grdQualifiers));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(editor.grdQualifiers.TextMatrix(2, 0)(), "1020");
    QApplication::setActiveWindow(grid->window());
    kvtest::qt::drag(grid, {grid->model()->index(1, 0), grid->model()->index(3, 0)});
    kvtest::qt::settle();
    ASSERT_EQ(editor.grdQualifiers.Row(), 3) << "the drag ends on 1030";
    const auto rightClick1020 = [&](const std::string& item) {
      kvtest::qt::PopupAnswer menu(item);
      kvtest::qt::rightClickAsUser(grid->viewport(), grid->visualRect(grid->model()->index(2, 0)).center());
      kvtest::qt::servedUntil([&menu] { return menu.came; });
      kvtest::qt::settle();
      EXPECT_TRUE(menu.came);
    };
    rightClick1020("");
    EXPECT_EQ(editor.grdQualifiers.Row(), 2);
    EXPECT_TRUE(editor.mnuMoveDown.Enabled());
    EXPECT_EQ(editor.grdQualifiers.Clip(), "1010\r\n1020\r\n1030");
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 3) << "the block stays drawn";
    rightClick1020("&Remove");
    EXPECT_EQ(editor.grdQualifiers.TextMatrix(2, 0)(), "1030");
    kvtest::qt::BoxAnswers answers;
    answers.expect("Save changes?", QMessageBox::Yes);
    pressKey(grid, Qt::Key_Escape);
  });
  EXPECT_EQ(ledger.folder().read("Demo Household.aqt"), "BANK;1010;1030;\r");
}

}  // namespace
