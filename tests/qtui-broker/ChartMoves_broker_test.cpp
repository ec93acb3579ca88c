// The chart of accounts window of the broker edition in the real desktop backend, offscreen, on
// the investor's demo ledger: holdings reordered within their category by the tree's keys and by
// the mouse keep their formats.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidget>

#include <string>

#include "accounts/ChartWindow.h"
#include "qtui/DemoChartLedger.h"
#include "qtui/QtBackend.h"
#include "qtui/QtTestSupport.h"

namespace {

hostledger::DemoOptions investor() {
  hostledger::DemoOptions o;
  o.broker = true;
  return o;
}

// The chart window shown over the investor's demo ledger, unloaded with the test.
class QtBrokerChart : public testing::Test {
 protected:
  QtBrokerChart() {
    w.Show();
    kvtest::qt::settle();
  }
  ~QtBrokerChart() override {
    w.Unload();
    ChartWindow::release();
  }
  QTreeWidget* tree() { return dynamic_cast<QTreeWidget*>(kvtest::qt::widgetOf(ui, w.tvwCOA)); }
  QTreeWidgetItem* itemOf(const std::string& text) {
    const auto found = tree()->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  }
  // The names of the category's accounts, in the tree's order.
  std::vector<std::string> accountsOf(const std::string& category) {
    std::vector<std::string> names;
    if (QTreeWidgetItem* c = itemOf(category))
      for (int i = 0; i < c->childCount(); ++i) names.push_back(c->child(i)->text(0).toStdString());
    return names;
  }
  // The holding's format type as the ledger holds it.
  std::string formatOf(const std::string& account) {
    auto db = ledger.connect();
    return db->execute("SELECT Format_Type FROM Accounts WHERE Entity_No = 1 AND Account_Name = ?", {account})
        .rows.at(0).at(0).toText();
  }
  // The account selected in the focused tree, as a click selects it.
  void select(const std::string& account) {
    QTreeWidgetItem* item = itemOf(account);
    ASSERT_NE(item, nullptr);
    QApplication::setActiveWindow(tree()->window());
    tree()->setFocus();
    tree()->scrollToItem(item);
    kvtest::qt::settle();
    kvtest::qt::click(tree()->viewport(), tree()->visualItemRect(item).center());
    kvtest::qt::settle();
    ASSERT_EQ(w.tvwCOA.SelectedItem()->Text(), account);
  }
  void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QWidget* viewport = tree()->viewport();
    QMouseEvent e(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &e);
    kvtest::qt::settle();
  }

  kvtest::qt::DemoChartLedger demo{investor()};
  kvtest::TempLedger& ledger = demo.ledger;
  kv::qt::QtBackend ui;
  ChartWindow& w = ChartWindow::instance();
};

// ACME (a stock, format 7) and BETA FUND (a fund, 46) in Marketable Securities, a category of
// format "(none)": Ctrl+] moves ACME below BETA FUND, Ctrl+[ back, and ACME dragged onto BETA FUND
// goes after it again; both keep their formats in the ledger. Ctrl+[ from the category's first
// account moves it into the category above, whose format it takes.
TEST_F(QtBrokerChart, HoldingsReorderedWithinTheirCategoryKeepTheirFormats) {
  const std::string category = "Marketable Securities";
  ASSERT_EQ(accountsOf(category), (std::vector<std::string>{"ACME", "BETA FUND"}));
  ASSERT_EQ(formatOf("ACME"), "7");
  ASSERT_EQ(formatOf("BETA FUND"), "46");
  const auto formatsKept = [&](const char* when) {
    EXPECT_EQ(formatOf("ACME"), "7") << when;
    EXPECT_EQ(formatOf("BETA FUND"), "46") << when;
  };

  select("ACME");
  kvtest::qt::pressKey(tree(), Qt::Key_BracketRight, Qt::ControlModifier, "]");
  kvtest::qt::settle();
  EXPECT_EQ(accountsOf(category), (std::vector<std::string>{"BETA FUND", "ACME"}));
  formatsKept("Ctrl+]");
  kvtest::qt::pressKey(tree(), Qt::Key_BracketLeft, Qt::ControlModifier, "[");
  kvtest::qt::settle();
  EXPECT_EQ(accountsOf(category), (std::vector<std::string>{"ACME", "BETA FUND"}));
  formatsKept("Ctrl+[");

  select("ACME");
  const QPoint press = tree()->visualItemRect(itemOf("ACME")).center();
  const QPoint drop = tree()->visualItemRect(itemOf("BETA FUND")).center();
  mouse(QEvent::MouseButtonPress, press, Qt::LeftButton);
  mouse(QEvent::MouseMove, drop, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, drop, Qt::NoButton);
  EXPECT_EQ(accountsOf(category), (std::vector<std::string>{"BETA FUND", "ACME"}));
  formatsKept("dragged onto BETA FUND");

  // BETA FUND, now first, into the Brokerage category above: it takes that category's format.
  select("BETA FUND");
  kvtest::qt::pressKey(tree(), Qt::Key_BracketLeft, Qt::ControlModifier, "[");
  kvtest::qt::settle();
  EXPECT_EQ(accountsOf(category), (std::vector<std::string>{"ACME"}));
  EXPECT_EQ(formatOf("BETA FUND"), "0");
  EXPECT_EQ(formatOf("ACME"), "7");
}

}  // namespace
