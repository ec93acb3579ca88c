// The user windows in the real desktop backend, offscreen, as the host opens them: the Create
// Admin Password dialog, Manage User Profiles, and the Edit User window for a new user and for
// all users, driven by keys and clicks sent to their widgets from inside their own event loops.
// Each window is saved as a PNG beside the test program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <set>

#include "base/Base64.h"
#include "platform/runtime/Folders.h"
#include "program/StartUpUser.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "qtui/WidgetView.h"
#include "qtui/WindowFit.h"
#include "support/TempFolder.h"
#include "support/UserProfiles.h"
#include "users/AdminLogOnDialog.h"
#include "users/AdminPasswordDialog.h"
#include "users/CopyPermissionsDialog.h"
#include "users/EditUserWindow.h"
#include "users/ManageUsersWindow.h"
#include "users/PasswordHash.h"
#include "users/UserProfiles.h"

namespace {

using kvtest::qt::click;
using kvtest::qt::pressKey;
using kvtest::qt::typeInto;
using kvtest::qt::whenShown;


class QtUserWindows : public testing::Test {
 protected:
  QtUserWindows() {
    kv::SetWindowsFolder(dir.path());
    kv::SetAppPath(dir.path());
    kvtest::InstallFunctionList();
    PasswordHash::SetIterations(1000);
  }
  ~QtUserWindows() override {
    kvtest::ResetUserProfiles();
    kv::resetFolders();
  }
  QWidget* widgetOf(const kv::Control& c) { return kvtest::qt::widgetOf(ui, c); }
  void shoot(const kv::Form& form, const char* name) { kvtest::qt::saveShot(ui, form, name); }
  QApplication& app = kvtest::qt::App();
  kvtest::TempFolder dir;
  kv::qt::QtBackend ui;
};

TEST_F(QtUserWindows, TheAdministratorMakesAUserWhoThenLogsOn) {
  bool passwordShown = false, manageShown = false, editShown = false, allShown = false;
  whenShown([&](kv::Form& f) {
    passwordShown = true;
    auto& d = static_cast<AdminPasswordDialog&>(f);
    d.txtPassword(1).SetFocus();
    typeInto(widgetOf(d.txtPassword(1)), "Boss");
    pressKey(widgetOf(d.txtPassword(1)), Qt::Key_Down);
    ASSERT_EQ(d.ActiveControl(), &d.txtPassword(2));
    typeInto(widgetOf(d.txtPassword(2)), "boss");
    shoot(d, "qtui_adminpassword.png");
    pressKey(widgetOf(d.txtPassword(2)), Qt::Key_Return);
  });
  AdminPasswordDialog password;
  password.Show(kv::vbModal);
  ASSERT_TRUE(passwordShown);
  ASSERT_TRUE(password.Loaded()) << "accepted";
  password.Unload();

  ManageUsersWindow& manage = ManageUsersWindow::instance();
  whenShown([&](kv::Form& f) {
    manageShown = true;
    auto& m = static_cast<ManageUsersWindow&>(f);
    EXPECT_EQ(m.flexManageUser.TextMatrix(1, 1)(), "ADMIN");
    shoot(m, "qtui_manageusers.png");
    // New User: the Edit User window opens in its own loop.
    whenShown([&](kv::Form& e) {
      editShown = true;
      auto& w = static_cast<EditUserWindow&>(e);
      EXPECT_EQ(w.Caption(), "New User");
      ASSERT_EQ(w.ActiveControl(), &w.txtEditUser(1));
      typeInto(widgetOf(w.txtEditUser(1)), "Jane");
      pressKey(widgetOf(w.txtEditUser(1)), Qt::Key_Down);
      typeInto(widgetOf(w.txtEditUser(2)), "pw1");
      pressKey(widgetOf(w.txtEditUser(2)), Qt::Key_Down);
      typeInto(widgetOf(w.txtEditUser(3)), "PW1");
      // The About right cleared by the space bar on its box.
      kv::FlexGrid& g = w.flexPermissions;
      g.Outline(-1);
      g.Select(UserProfiles::FunctionRow(809), UserProfiles::EditUserColumn());
      g.SetFocus();
      QWidget* table = widgetOf(g);
      ASSERT_NE(table, nullptr);
      kvtest::qt::settle();
      pressKey(table, Qt::Key_Space, Qt::NoModifier, " ");
      EXPECT_EQ(g.cellCheck(UserProfiles::FunctionRow(809), UserProfiles::EditUserColumn()), kv::flex::Unchecked);
      EXPECT_TRUE(w.changed());
      shoot(w, "qtui_edituser.png");
      // Copy Permissions offers the users as they are; Esc copies nothing.
      whenShown([&](kv::Form& c) {
        EXPECT_EQ(c.Caption(), "Copy Permissions");
        shoot(c, "qtui_copypermissions.png");
        pressKey(widgetOf(static_cast<CopyPermissionsDialog&>(c).flexCopyPermissions), Qt::Key_Escape);
      });
      click(widgetOf(w.cmdEditUser(1)));
      EXPECT_TRUE(w.changed()) << "the change made before the dialog still counts";
      pressKey(table, Qt::Key_Return);
    });
    click(widgetOf(m.cmdManageUser(1)));
    EXPECT_EQ(m.flexManageUser.TextMatrix(2, 1)(), "Jane");
    // Edit All Users, then Cancel: nothing changed, no question.
    m.flexManageUser.Row = 2;
    whenShown([&](kv::Form& e) {
      allShown = true;
      auto& w = static_cast<EditUserWindow&>(e);
      EXPECT_EQ(w.Caption(), "Edit All Users");
      shoot(w, "qtui_editallusers.png");
      pressKey(widgetOf(w.cmdEditUser(4)), Qt::Key_Escape);
    });
    click(widgetOf(m.cmdManageUser(9)));
    shoot(m, "qtui_manageusers_jane.png");
    pressKey(widgetOf(m.flexManageUser), Qt::Key_W, Qt::ControlModifier, "\x17");
  });
  manage.Show(kv::vbModal);
  EXPECT_TRUE(manageShown);
  EXPECT_TRUE(editShown);
  EXPECT_TRUE(allShown);
  EXPECT_FALSE(ManageUsersWindow::isLoaded()) << "Ctrl+W closed it";

  // The host's next session asks for the administrator's password before the profiles open.
  bool logOnShown = false;
  whenShown([&](kv::Form& f) {
    logOnShown = true;
    auto& d = static_cast<AdminLogOnDialog&>(f);
    typeInto(widgetOf(d.txtPassword), "boss");
    shoot(d, "qtui_adminlogon.png");
    pressKey(widgetOf(d.txtPassword), Qt::Key_Return);
  });
  EXPECT_TRUE(AdminLogOnDialog::AskAdministrator());
  EXPECT_TRUE(logOnShown);

  // The program starts with Jane's name and password on its command line.
  UserProfiles::reset();
  StartUpUser::CheckStartUpUser("jane", Base64::DecodeStr64(Base64::EncodeStr64("pw1")), {});
  EXPECT_EQ(UserProfiles::CurrentUserViewCol(), 8);
  EXPECT_TRUE(UserProfiles::PermissionDenied(UserProfiles::CurrentUserViewCol(), 809));
  EXPECT_FALSE(UserProfiles::PermissionDenied(UserProfiles::CurrentUserViewCol(), 802));
}

// In the all-users view each user's Disabled box, in the heading rows, is ticked by the space bar
// on its cell and cleared by a click on the box; the user list then sorts by those boxes.
TEST_F(QtUserWindows, AllUsersTickTheDisabledBoxesAndTheListSortsByThem) {
  using UserProfiles::DisabledRow;
  kvtest::MakeUserProfiles({{.name = "CLERK", .password = "clerk pw", .cleared = {}},
                            {.name = "OWNER", .password = "owner pw", .cleared = {}, .disabled = true}});
  UserProfiles::reset();
  bool allShown = false;
  whenShown([&](kv::Form& f) {
    auto& m = static_cast<ManageUsersWindow&>(f);
    m.flexManageUser.Row = 2;
    whenShown([&](kv::Form& e) {
      allShown = true;
      auto& w = static_cast<EditUserWindow&>(e);
      kv::FlexGrid& g = w.flexPermissions;
      auto* table = static_cast<QTableView*>(widgetOf(g));
      ASSERT_NE(table, nullptr);
      ASSERT_EQ(g.FixedRows(), 4);
      g.Select(DisabledRow, 8);
      g.SetFocus();
      kvtest::qt::settle();
      pressKey(table, Qt::Key_Space, Qt::NoModifier, " ");
      EXPECT_EQ(g.cellCheck(DisabledRow, 8), kv::flex::Checked);
      // The owner's box, clicked where the desktop draws it.
      const QModelIndex box = table->model()->index(DisabledRow, 13);
      // The Disabled row is a fixed row: the frozen view above the table draws it.
      QTableView* shown = kvtest::qt::viewShowing(table, box);
      ASSERT_NE(shown, table);
      QStyleOptionViewItem option;
      option.initFrom(shown);
      option.rect = shown->visualRect(box);
      option.features = QStyleOptionViewItem::HasCheckIndicator;
      option.displayAlignment = Qt::Alignment(box.data(Qt::TextAlignmentRole).toInt());
      const QRect indicator = shown->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, shown);
      ASSERT_TRUE(indicator.isValid());
      click(shown->viewport(), indicator.center());
      EXPECT_EQ(g.cellCheck(DisabledRow, 13), kv::flex::Unchecked);
      EXPECT_TRUE(w.changed());
      pressKey(table, Qt::Key_Return);
    });
    click(widgetOf(m.cmdManageUser(9)));
    auto* list = static_cast<QTableView*>(widgetOf(m.flexManageUser));
    ASSERT_NE(list, nullptr);
    kvtest::qt::settle();
    QTableView* headings = kvtest::qt::viewShowing(list, list->model()->index(0, 3));
    click(headings->viewport(), headings->visualRect(list->model()->index(0, 3)).center());
    std::vector<std::string> order;
    for (int r = 1; r < m.flexManageUser.Rows(); ++r) order.push_back(m.flexManageUser.TextMatrix(r, 1));
    EXPECT_EQ(order, (std::vector<std::string>{"ADMIN", "OWNER", "CLERK"})) << "the disabled clerk last";
    pressKey(widgetOf(m.flexManageUser), Qt::Key_W, Qt::ControlModifier, "\x17");
  });
  ManageUsersWindow::instance().Show(kv::vbModal);
  EXPECT_TRUE(allShown);
  UserProfiles::reset();
  ASSERT_TRUE(UserProfiles::LoadUserProfiles());
  EXPECT_EQ(UserProfiles::UserDisabledAtColumn(8), kv::flex::Checked);
  EXPECT_EQ(UserProfiles::UserDisabledAtColumn(13), kv::flex::Unchecked);
}

// The permission grid's cells without a box take no text: F2 or a letter there opens no editor,
// so Escape is the window's Cancel and nothing else; a box cell still ticks by the space bar.
TEST_F(QtUserWindows, APermissionCellWithoutABoxOpensNoEditor) {
  kvtest::MakeUserProfiles({{.name = "CLERK", .password = "clerk pw", .cleared = {}}});
  UserProfiles::reset();
  bool editShown = false;
  whenShown([&](kv::Form& f) {
    auto& m = static_cast<ManageUsersWindow&>(f);
    m.flexManageUser.Row = 2;
    whenShown([&](kv::Form& e) {
      editShown = true;
      auto& w = static_cast<EditUserWindow&>(e);
      kv::FlexGrid& g = w.flexPermissions;
      g.Outline(-1);
      auto* table = static_cast<QTableView*>(widgetOf(g));
      ASSERT_NE(table, nullptr);
      int row = 0, col = 0;
      for (int r = g.FixedRows(); r < g.Rows() && !row; ++r)
        for (int c = UserProfiles::EditUserColumn(); c <= UserProfiles::EditUserColumn() + 4 && !row; ++c)
          if (g.cellCheck(r, c) == kv::flex::NoCheckbox && !g.RowHidden(r)) row = r, col = c;
      ASSERT_GT(row, 0) << "a function without one of the rights";
      g.Select(row, col);
      g.SetFocus();
      kvtest::qt::settle();
      for (const auto& [key, text] : {std::pair{Qt::Key_F2, QString()}, std::pair{Qt::Key_X, QString("x")}}) {
        pressKey(table, key, Qt::NoModifier, text);
        kvtest::qt::settle();
        EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << text.toStdString();
        EXPECT_FALSE(g.Editing());
      }
      EXPECT_EQ(g.TextMatrix(row, col)(), "");
      EXPECT_FALSE(w.changed());
      pressKey(table, Qt::Key_Escape);
    });
    click(widgetOf(m.cmdManageUser(2)));
    EXPECT_FALSE(EditUserWindow::isLoaded() && EditUserWindow::instance().Visible()) << "Escape cancelled it";
    pressKey(widgetOf(m.flexManageUser), Qt::Key_W, Qt::ControlModifier, "\x17");
  });
  ManageUsersWindow::instance().Show(kv::vbModal);
  EXPECT_TRUE(editShown);
}

// Copy Permissions from another user, then OK: the Edit User window opened again shows its
// headings whole, "View" included.
TEST_F(QtUserWindows, AfterCopyingPermissionsTheHeadingsShowWhole) {
  kvtest::MakeUserProfiles({{.name = "CLERK", .password = "clerk pw", .cleared = {{809, kvtest::RightView}}},
                            {.name = "OWNER", .password = "owner pw", .cleared = {}}});
  UserProfiles::reset();
  std::vector<std::string> cut;
  int copied = 0;
  // What the Edit User window shows cut, each finding named by the moment it was found.
  const auto lookAt = [&](EditUserWindow& w, const std::string& when) {
    kvtest::qt::settle();
    for (const std::string& finding : kvtest::qt::WhatIsCut(ui, w)) cut.push_back(when + ": " + finding);
  };
  // Copy Permissions from the user of the list row, then OK in Edit User.
  const auto copyFromAndConfirm = [&](EditUserWindow& w, int listRow) {
    whenShown([&, listRow](kv::Form& c) {
      auto& d = static_cast<CopyPermissionsDialog&>(c);
      d.flexCopyPermissions.Row = listRow;
      ++copied;
      click(widgetOf(d.cmdCopyPermissions(1)));
    });
    click(widgetOf(w.cmdEditUser(1)));
    lookAt(w, "copied");
    click(widgetOf(w.cmdEditUser(3)));
  };
  // Edit User opened on the list row again, looked at and cancelled.
  const auto reopen = [&](ManageUsersWindow& m, int listRow, const std::string& when) {
    m.flexManageUser.Row = listRow;
    whenShown([&, when](kv::Form& e) {
      auto& w = static_cast<EditUserWindow&>(e);
      lookAt(w, when);
      click(widgetOf(w.cmdEditUser(4)));
    });
    click(widgetOf(m.cmdManageUser(2)));
  };
  whenShown([&](kv::Form& f) {
    auto& m = static_cast<ManageUsersWindow&>(f);
    m.flexManageUser.Row = 2;
    whenShown([&](kv::Form& e) {
      auto& w = static_cast<EditUserWindow&>(e);
      lookAt(w, "first");
      copyFromAndConfirm(w, 3);
    });
    click(widgetOf(m.cmdManageUser(2)));
    // A new user made with the rights of another.
    whenShown([&](kv::Form& e) {
      auto& w = static_cast<EditUserWindow&>(e);
      typeInto(widgetOf(w.txtEditUser(1)), "Temp");
      typeInto(widgetOf(w.txtEditUser(2)), "pw");
      typeInto(widgetOf(w.txtEditUser(3)), "pw");
      copyFromAndConfirm(w, 2);
    });
    click(widgetOf(m.cmdManageUser(1)));
    reopen(m, 4, "the new user again");
    reopen(m, 2, "the clerk again");
    pressKey(widgetOf(m.flexManageUser), Qt::Key_W, Qt::ControlModifier, "\x17");
  });
  ManageUsersWindow::instance().Show(kv::vbModal);
  EXPECT_EQ(copied, 2);
  EXPECT_EQ(cut, std::vector<std::string>{});
  EXPECT_FALSE(UserProfiles::PermissionDenied(8, 809)) << "the owner's rights were copied to the clerk";
}

// ADMIN, ALICE and BOB dragged over from ADMIN to BOB, then a right click on ALICE and the pop-up's
// Delete User: ALICE is the user asked about and deleted, and BOB stays.
TEST_F(QtUserWindows, ARightClickInsideADraggedBlockDeletesTheUserClicked) {
  kvtest::MakeUserProfiles({{.name = "ALICE", .password = "alice pw", .cleared = {}},
                            {.name = "BOB", .password = "bob pw", .cleared = {}}});
  UserProfiles::reset();
  std::vector<std::string> left;
  whenShown([&](kv::Form& f) {
    auto& m = static_cast<ManageUsersWindow&>(f);
    auto* list = qobject_cast<QTableView*>(widgetOf(m.flexManageUser));
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    for (int r = 1; r < m.flexManageUser.Rows(); ++r) names.push_back(m.flexManageUser.TextMatrix(r, 1));
    ASSERT_EQ(names, (std::vector<std::string>{"ADMIN", "ALICE", "BOB"}));
    kvtest::qt::drag(list, {list->model()->index(1, 1), list->model()->index(3, 1)});
    kvtest::qt::settle();
    ASSERT_EQ(m.flexManageUser.Row(), 3) << "the drag ends on BOB";
    kvtest::qt::BoxAnswers answers;
    answers.expect("Delete user: ALICE?", QMessageBox::Yes);
    kvtest::qt::PopupAnswer menu("&Delete User...\tCtrl+D");
    kvtest::qt::rightClickAsUser(list->viewport(), list->visualRect(list->model()->index(2, 1)).center());
    kvtest::qt::servedUntil([&answers] { return answers.answered(); });
    kvtest::qt::settle();
    EXPECT_TRUE(menu.came);
    EXPECT_TRUE(answers.answered()) << ::testing::PrintToString(menu.shown);
    for (int r = 1; r < m.flexManageUser.Rows(); ++r) left.push_back(m.flexManageUser.TextMatrix(r, 1));
    pressKey(widgetOf(m.flexManageUser), Qt::Key_W, Qt::ControlModifier, "\x17");
  });
  ManageUsersWindow::instance().Show(kv::vbModal);
  EXPECT_EQ(left, (std::vector<std::string>{"ADMIN", "BOB"}));
}

}  // namespace
