// The split editor of the broker edition in the real desktop backend, offscreen, on the investor's
// demo: the sale of 40 ACME for 2,400.00 split by keys into 2,450.00 and the remainder shows each
// line's shares in its Qty column beside its amount, whole, and the user corrects them there by
// keys; the register's rows post what the window showed (saved as qtui_broker_split.png).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

#include <string>
#include <vector>

#include "HostLedger.h"
#include "posting/SplitTransactionDialog.h"
#include "program/RegisterWindow.h"
#include "qtui/FormWindow.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"
#include "qtui/WindowFit.h"
#include "register/RegisterGrid.h"
#include "support/TempFolder.h"
#include "support/TestLedger.h"

namespace {

using Register::col::Code;
using Register::col::SecQty;
constexpr int kAmount = SplitTransactionDialog::kAmountCol, kQty = SplitTransactionDialog::kQtyCol;

hostledger::DemoOptions investorIn2024() {
  hostledger::DemoOptions o;
  o.broker = true;
  o.year = 2024;
  return o;
}

// Keys to the focused widget, each with its text.
void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  kvtest::qt::pressKey(QApplication::focusWidget(), k, mods, text);
}
void typeKeys(const std::string& text) {
  for (const char c : text) key(c == '.' ? Qt::Key_Period : Qt::Key_0 + (c - '0'), Qt::NoModifier, QString(QChar(c)));
}

// The register row of the demo's sale of 40 ACME (past the last row when there is none).
int saleRow(const RegisterWindow& w) {
  int sale = 1;
  while (sale <= w.grdKVTrn.DataRowCnt() && w.grdKVTrn.GetText(Code, sale) != "sl") ++sale;
  return sale;
}

class QtBrokerSplit : public testing::Test {
 protected:
  QtBrokerSplit() { kvtest::qt::prepareDemoStart(ledger, windows, investorIn2024()); }
  ~QtBrokerSplit() override { kvtest::qt::endProgram(); }

  QApplication& app = kvtest::qt::App();
  kvtest::TempLedger ledger{kv::Engine::SQLite, true, investorIn2024()};
  kvtest::TempFolder windows;
  kv::qt::QtBackend ui;
};

TEST_F(QtBrokerSplit, EachLinesSharesShowBesideItsAmountAndTakeTheUsersCorrection) {
  RegisterWindow& w = kvtest::qt::startOnDemo(ui, ledger.demo().brokerage, "galdrin");
  const int sale = saleRow(w);
  ASSERT_LE(sale, w.grdKVTrn.DataRowCnt());
  bool shown = false;
  kvtest::qt::splitRow(ui, w, sale, shown, [&](SplitTransactionDialog& d) {
    auto* table = qobject_cast<QTableView*>(kvtest::qt::widgetOf(ui, d.grdSplit));
    ASSERT_NE(table, nullptr);
    if (table->isColumnHidden(kQty - 1)) {
      ADD_FAILURE() << "the lines' shares are not shown";
      d.cmdKVSplit(2).userClick();
      return;
    }
    // 2,450.00 on line 1, Enter on to its shares, Alt+2 and F4: line 2 takes the remainder.
    typeKeys("2450");
    key(Qt::Key_Return);
    kvtest::qt::settle();
    EXPECT_EQ(d.grdSplit.ActiveCol(), kQty);
    key(Qt::Key_2, Qt::AltModifier);
    key(Qt::Key_F4);
    kvtest::qt::settle();
    EXPECT_EQ(d.grdSplit.ActiveCol() * 100 + d.grdSplit.ActiveRow(), kQty * 100 + 2);
    const auto shownText = [&](int line, int col) {
      return table->model()->index(line - 1, col - 1).data(Qt::DisplayRole).toString().toStdString();
    };
    EXPECT_EQ(shownText(2, kAmount), "-50.00");
    // The commission, against the sale, sells none: the 40 are the 2,450.00's.
    EXPECT_EQ(shownText(1, kQty) + "|" + shownText(2, kQty), "40.0000|");
    EXPECT_EQ(kvtest::qt::WhatIsCutAtTheRight(ui, d.grdSplit), std::vector<std::string>{});
    EXPECT_EQ(kvtest::qt::WhatIsCut(ui, d), std::vector<std::string>{});
    // The user's own figures over the shares: 0 typed on line 2, 40 over line 1's.
    typeKeys("0");
    key(Qt::Key_Return);
    kvtest::qt::settle();
    key(Qt::Key_1, Qt::AltModifier);
    key(Qt::Key_Right);
    typeKeys("40");
    key(Qt::Key_Return);
    kvtest::qt::settle();
    EXPECT_EQ(shownText(1, kQty) + " " + shownText(2, kQty), "40.0000 0.0000");
    EXPECT_EQ(shownText(SplitTransactionDialog::kRemainingRow, kQty), "0.0000");
    kvtest::qt::saveShot(ui, d, "qtui_broker_split.png");
    // Tab on line 9 goes on to its shares, and from there to OK, which F3 presses.
    key(Qt::Key_9, Qt::AltModifier);
    ASSERT_EQ(d.grdSplit.ActiveCol() * 100 + d.grdSplit.ActiveRow(), kAmount * 100 + 9);
    key(Qt::Key_Tab);
    kvtest::qt::settle();
    EXPECT_EQ(d.grdSplit.ActiveCol() * 100 + d.grdSplit.ActiveRow(), kQty * 100 + 9);
    key(Qt::Key_Tab);
    kvtest::qt::settle();
    EXPECT_EQ(QApplication::focusWidget(), kvtest::qt::widgetOf(ui, d.cmdKVSplit(1)));
    key(Qt::Key_F3);
  });
  ASSERT_TRUE(shown);
  EXPECT_EQ(w.grdKVTrn.GetText(SecQty, sale) + " " + w.grdKVTrn.GetText(SecQty, sale + 1), "40.0000 0.0000");
}

// Shares typed in the split window stay the lines' own in the register: the sale of 40 ACME split
// by keys into 1,400.00 with 25 shares, 1,050.00 with 15 and the remainder (the commission, -50.00);
// the commission given "Interest Expense" in its account box, the two lines keep 25 and 15, where
// they took 22.8571 and 17.1429 by their amounts.
TEST_F(QtBrokerSplit, SharesTypedInTheSplitWindowStayTheLinesOwn) {
  RegisterWindow& w = kvtest::qt::startOnDemo(ui, ledger.demo().brokerage, "galdrin");
  const int sale = saleRow(w);
  ASSERT_LE(sale, w.grdKVTrn.DataRowCnt());
  bool shown = false;
  kvtest::qt::splitRow(ui, w, sale, shown, [&](SplitTransactionDialog& d) {
    // Each line's amount, Enter on to its shares, the shares typed, Enter on to the next line.
    for (const char* typed : {"1400", "25", "1050", "15"}) {
      typeKeys(typed);
      key(Qt::Key_Return);
      kvtest::qt::settle();
    }
    EXPECT_EQ(d.grdSplit.ActiveCol() * 100 + d.grdSplit.ActiveRow(), kAmount * 100 + 3);
    key(Qt::Key_F4);
    kvtest::qt::settle();
    EXPECT_EQ(d.grdSplit.GetText(kAmount, 3), "-50.00");
    EXPECT_EQ(d.grdSplit.GetText(kQty, 1) + "|" + d.grdSplit.GetText(kQty, 2) + "|" + d.grdSplit.GetText(kQty, 3),
              "25.0000|15.0000|");
    kvtest::qt::saveShot(ui, d, "qtui_broker_split_typed.png");
    key(Qt::Key_F3);
  });
  ASSERT_TRUE(shown);
  const int commission = sale + 2;
  ASSERT_EQ(w.grdKVTrn.GetText(Register::col::Charge, commission), "50.00");

  // The commission's account box, as the user reaches it: the register grid on its row, the box
  // focused, the name typed over what it shows and Enter.
  auto* table = qobject_cast<QTableView*>(kvtest::qt::widgetOf(ui, w.grdKVTrn));
  ASSERT_NE(table, nullptr);
  QApplication::setActiveWindow(ui.windowOf(w));
  table->setFocus();
  kvtest::qt::settle();
  while (w.grdKVTrn.ActiveRow() != commission) {
    kvtest::qt::pressKey(table, w.grdKVTrn.ActiveRow() < commission ? Qt::Key_Down : Qt::Key_Up);
    kvtest::qt::settle();
  }
  auto* box = qobject_cast<QComboBox*>(kvtest::qt::widgetOf(ui, w.cboAccount));
  ASSERT_NE(box, nullptr);
  box->setFocus();
  kvtest::qt::settle();
  ASSERT_EQ(w.ActiveControl(), &w.cboAccount);
  box->lineEdit()->selectAll();
  for (const QChar ch : QString("Interest Expense"))
    key(ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
  key(Qt::Key_Return);
  kvtest::qt::settle();
  EXPECT_EQ(w.grdKVTrn.GetText(Register::col::AccountName, commission), "Interest Expense");
  EXPECT_EQ(w.grdKVTrn.GetText(SecQty, sale) + "|" + w.grdKVTrn.GetText(SecQty, sale + 1) + "|" +
                w.grdKVTrn.GetText(SecQty, commission),
            "25.0000|15.0000|");
}

}  // namespace
