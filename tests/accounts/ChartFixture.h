// A fixture for the chart of accounts window: the data layer's fixture on entity 7 and year 2004
// with journal month 3 (March, a calendar fiscal year), HVWIN.INI in a folder of the test, every
// module the window reads reset, and a small chart seeded into COA, COAIdx, Accounts, AccountIdx
// and Balances. open() loads and shows the window through the test backend.
//
// The standard chart (positions; folders by group number, accounts by account number):
//   1 Assets (7)            class 0           11 Visa (5)                  10110
//   2 Cash (8)              group 1000        12 Equity (14)        class 13000
//   3 Bank (9)              category 1000     13 Income (15)        class 20000
//   4 Checking (2)          1010              14 Earned (16)        group 20100
//   5 Savings (3)           1020              15 Wages (17)      category 20100
//   6 Petty Cash (4)        1030              16 Salary (6)                 20110
//   7 Empty Category (10)   category 1100     17 Expenses (18)      class 30000
//   8 Liabilities (11)      class 10000       18 Home (19)          group 30100
//   9 Cards (12)            group 10100       19 Repairs (20)    category 30100
//  10 Credit Cards (13)     category 10100
#pragma once

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "accounts/AccountBoxDialog.h"
#include "accounts/AccountQualifier.h"
#include "accounts/CashFlowSections.h"
#include "accounts/ChartWindow.h"
#include "base/Session.h"
#include "ledger/EntityFixture.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/BalancesTable.h"
#include "ledger/tables/ChartGroupCache.h"
#include "ledger/tables/ChartGroupsTable.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/db/Connection.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Ini.h"
#include "support/UserProfiles.h"
#include "testui/Drivers.h"

namespace kvtest {

class ChartFixture : public EntityFixture {
 public:
  struct Entry {
    std::int16_t type;  // 1 class, 2 group, 3 category, 4 account (0 or 5: a damaged entry)
    std::int32_t code;
    std::int32_t number;  // group number of a folder, account number of an account
    std::string name;
    std::int16_t taxCode = 0;
    std::int16_t section = 0;
  };

 protected:
  static constexpr std::int16_t Year = 2004;

  void SetUp() override {
    EntityFixture::SetUp();
    if (IsSkipped()) return;
    LedgerConnection::SetCurrentYear(Year);
    Session::InitProgramWideValues();
    Session::CurrentMonth() = 3;
    kv::SetWindowsFolder(ledger->folder().path());
    exec("INSERT INTO Entity (Entity_No, Entity_Name, Year_List) VALUES (7, 'Test Entity', '2003|2004')");
  }
  void TearDown() override {
    ChartWindow::release();
    EntityFixture::TearDown();
  }
  void resetModules() override {
    ChartWindow::release();
    AccountsTable::reset();
    AccountIndexTable::reset();
    AccountIndexCache::reset();
    AccountRecords::reset();
    AccountQualifier::reset();
    BalancesTable::reset();
    ChartGroupsTable::reset();
    ChartGroupCache::reset();
    ChartIndexTable::reset();
    CashFlowSections::reset();
    ResetUserProfiles();
    Session::reset();
  }

  static std::vector<Entry> standardChart() {
    return {
        {1, 0, 7, "Assets"},          {2, 1000, 8, "Cash"},        {3, 1000, 9, "Bank"},
        {4, 1010, 2, "Checking"},     {4, 1020, 3, "Savings"},     {4, 1030, 4, "Petty Cash"},
        {3, 1100, 10, "Empty Category"}, {1, 10000, 11, "Liabilities"}, {2, 10100, 12, "Cards"},
        {3, 10100, 13, "Credit Cards"}, {4, 10110, 5, "Visa"},     {1, 13000, 14, "Equity"},
        {1, 20000, 15, "Income"},     {2, 20100, 16, "Earned"},    {3, 20100, 17, "Wages"},
        {4, 20110, 6, "Salary", 1, 3}, {1, 30000, 18, "Expenses"}, {2, 30100, 19, "Home"},
        {3, 30100, 20, "Repairs"},
    };
  }

  // The standard chart with its accounts named in upper case, as the window names them. Name
  // order: CHECKING (2), PETTY CASH (4), SALARY (6), SAVINGS (3), VISA (5).
  static std::vector<Entry> upperChart() {
    std::vector<Entry> chart = standardChart();
    for (Entry& e : chart)
      if (e.type == 4)
        for (char& c : e.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return chart;
  }
  // Makes every write fail, so a test shows that an edit wrote nothing.
  static void failEveryWrite() {
    LedgerConnection::SQLConnection()->SetFaultHook(kv::FailWhere(
        [](const std::string& sql) {
          for (const char* verb : {"INSERT", "UPDATE", "DELETE", "REPLACE"})
            if (sql.rfind(verb, 0) == 0) return true;
          return false;
        },
        kv::RuntimeError(3146, "no write expected")));
  }

  // The chart into COA (folders), Accounts (accounts), COAIdx (all, in order) and AccountIdx
  // (accounts by name); the program-wide AccountIndex loaded as the register loads it.
  void seed(const std::vector<Entry>& chart) {
    std::vector<std::pair<std::string, std::int32_t>> names;
    std::set<std::int32_t> groups;
    std::int32_t position = 0;
    for (const Entry& e : chart) {
      if (e.type == 4) {
        exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code, Start_Date, Delete_Date) "
             "VALUES (7, ?, ?, ?, '1801-01-01', '1801-01-01')",
             {e.number, e.name, e.code});
        names.emplace_back(e.name, e.number);
      } else if (e.type >= 1 && e.type <= 3 && groups.insert(e.number).second) {
        exec("INSERT INTO COA (Entity_No, Group_No, Group_Name, Account_Code, Group_Type) VALUES (7, ?, ?, ?, ?)",
             {e.number, e.name, e.code, e.type});
      }
      exec("INSERT INTO COAIdx (Entity_No, Index_No, Account_Code, Tax_Code, Group_Type, Pass, Group_No) "
           "VALUES (7, ?, ?, ?, ?, ?, ?)",
           {++position, e.code, e.taxCode, e.type, e.section, e.number});
    }
    exec("INSERT INTO COAIdx (Entity_No, Index_No, Account_Code) VALUES (7, 0, ?)", {position});
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    exec("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, 0, ?)",
         {static_cast<std::int32_t>(names.size())});
    for (std::size_t i = 0; i < names.size(); ++i)
      exec("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, ?, ?)",
           {static_cast<std::int32_t>(i + 1), names[i].second});
    AccountIndexCache::AccountIndex().assign(101, 0);
    AccountRecords::LoadAccountIndex();
  }
  // The chart seeded afresh for the next case of a table, the window closed.
  void reseed(const std::vector<Entry>& chart) {
    ChartWindow::release();
    for (const char* table : {"Accounts", "AccountIdx", "COAIdx", "COA"}) exec(std::string("DELETE FROM ") + table + " WHERE Entity_No = 7");
    seed(chart);
  }
  // Another user's changes of the stored chart, made on the other connection as that user's
  // program leaves them. Inserts and removes shift the rows after the position and count one
  // more or one less; positions are Index_No.
  void otherInsertsRow(const std::string& table, std::int32_t position, const std::string& columns,
                       const std::vector<kv::FieldValue>& values) {
    const std::string count = table == "COAIdx" ? "Account_Code" : "Account_No";
    exec("UPDATE " + table + " SET Index_No = -(Index_No + 1) WHERE Entity_No = 7 AND Index_No >= ?", {position});
    exec("UPDATE " + table + " SET Index_No = -Index_No WHERE Entity_No = 7 AND Index_No < 0");
    std::string marks;
    for (std::size_t i = 0; i < values.size(); ++i) marks += ", ?";
    std::vector<kv::FieldValue> all{position};
    all.insert(all.end(), values.begin(), values.end());
    exec("INSERT INTO " + table + " (Entity_No, Index_No, " + columns + ") VALUES (7, ?" + marks + ")", all);
    exec("UPDATE " + table + " SET " + count + " = " + count + " + 1 WHERE Entity_No = 7 AND Index_No = 0");
  }
  // Moves the row at `from` to `to`, the rows between closing up.
  void otherMovesRow(const std::string& table, std::int32_t from, std::int32_t to) {
    exec("UPDATE " + table + " SET Index_No = -999999 WHERE Entity_No = 7 AND Index_No = ?", {from});
    if (from < to)
      exec("UPDATE " + table + " SET Index_No = -(Index_No - 1) WHERE Entity_No = 7 AND Index_No > ? AND Index_No <= ?",
           {from, to});
    else
      exec("UPDATE " + table + " SET Index_No = -(Index_No + 1) WHERE Entity_No = 7 AND Index_No >= ? AND Index_No < ?",
           {to, from});
    exec("UPDATE " + table + " SET Index_No = ? WHERE Entity_No = 7 AND Index_No = -999999", {to});
    exec("UPDATE " + table + " SET Index_No = -Index_No WHERE Entity_No = 7 AND Index_No < 0");
  }
  // Another user adds an account: its row, its place in name order and its place in the chart.
  void otherAddsAccount(std::int32_t account, const std::string& name, std::int32_t code, std::int32_t namePosition,
                        std::int32_t chartPosition) {
    exec("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code, Start_Date, Delete_Date) "
         "VALUES (7, ?, ?, ?, '1801-01-01', '1801-01-01')",
         {account, name, code});
    otherInsertsRow("AccountIdx", namePosition, "Account_No", {account});
    otherInsertsRow("COAIdx", chartPosition, "Account_Code, Tax_Code, Group_Type, Pass, Group_No",
                    {code, 0, 4, 0, account});
  }
  // The stored names in the stored name order: what the account index lists.
  std::vector<std::string> namesInIndexOrder() {
    std::vector<std::string> out;
    for (const auto& r : rows("SELECT a.Account_Name FROM AccountIdx i JOIN Accounts a ON a.Entity_No = i.Entity_No "
                              "AND a.Account_No = i.Account_No WHERE i.Entity_No = 7 AND i.Index_No > 0 "
                              "ORDER BY i.Index_No"))
      out.push_back(r[0]);
    return out;
  }
  // The account numbers (and folder numbers) in chart order, as memory and as the ledger hold them.
  static std::vector<std::int32_t> memoryChartOrder() {
    const auto& a = ChartIndexTable::COAIndexArrays();
    return {a.groups.begin() + 1, a.groups.begin() + 1 + a.codes[0]};
  }
  std::vector<std::int32_t> storedChartOrder() {
    std::vector<std::int32_t> out;
    for (const auto& r : rows("SELECT Group_No FROM COAIdx WHERE Entity_No = 7 AND Index_No > 0 ORDER BY Index_No"))
      out.push_back(std::stoi(r[0]));
    return out;
  }
  std::vector<std::int32_t> memoryNameOrder() {
    const auto& index = AccountIndexCache::AccountIndex();
    return {index.begin() + 1, index.begin() + 1 + index[0]};
  }
  std::vector<std::int32_t> storedNameOrder() {
    std::vector<std::int32_t> out;
    for (const auto& r : rows("SELECT Account_No FROM AccountIdx WHERE Entity_No = 7 AND Index_No > 0 ORDER BY Index_No"))
      out.push_back(std::stoi(r[0]));
    return out;
  }

  // A Balances row of the year: Balance0 and the balance of March (the journal month), as stored.
  void balance(std::int32_t account, double opening, double march, double payment = 0) {
    exec("INSERT INTO Balances (Entity_No, Account_No, Yr, Balance0, Balance3, Payment) VALUES (7, ?, ?, ?, ?, ?)",
         {account, Year, opening, march, payment});
  }

  // The user picks the list entry of the text in the grid's cell.
  static void pick(kv::SpreadGrid& g, int col, int row, const std::string& text) {
    g.SetActiveCell(col, row);
    g.Row = row;
    g.Col = col;
    const std::string list = g.TypeComboBoxList();
    std::vector<std::string> items;
    for (std::size_t start = 0;;) {
      const std::size_t tab = list.find('\t', start);
      items.push_back(list.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    const auto it = std::find(items.begin(), items.end(), text);
    ASSERT_NE(it, items.end()) << text;
    ASSERT_TRUE(g.userPickComboItem(col, row, static_cast<int>(it - items.begin())));
  }

  ChartWindow& open() {
    ChartWindow& w = ChartWindow::instance();
    w.Show();
    return w;
  }
  // The account box of Add answered with the name typed and Enter; meanwhile runs first.
  void answerAddBox(const std::string& name, const std::function<void()>& meanwhile = nullptr) {
    ui->onModal("frmActBox", [name, meanwhile](kv::Form& f) {
      if (meanwhile) meanwhile();
      auto& box = static_cast<AccountBoxDialog&>(f);
      box.cboActBox.SetFocus();
      kv::test::type(box.cboActBox, name);
      kv::test::pressKey(box, kv::key::Return);
    });
  }
  // Two programs on the chart's ledger at once, for entity 7 and the year (DataFixture::twoPrograms).
  TwoOutputs twoPrograms(std::optional<LockWaitWatch>& watch, const std::string& watched,
                         const std::function<std::string(const std::string& who, OtherProgram&)>& work) {
    other.reset();
    const TwoOutputs outputs = DataFixture::twoPrograms(7, Year, watch, watched, work);
    other = ledger->connect();
    return outputs;
  }
  std::string settingsFile() const { return ledger->folder().path() + "/HVWIN.INI"; }
  std::string setting(const std::string& key) const {
    std::string buffer(256, ' ');
    const long n = kv::GetPrivateProfileString("Chart of Accounts", key, "", buffer, 256, settingsFile());
    return buffer.substr(0, static_cast<std::size_t>(n));
  }
  void setSetting(const std::string& key, const std::string& value) {
    ASSERT_NE(kv::WritePrivateProfileString("Chart of Accounts", key, value, settingsFile()), 0);
  }

  // Runs the edit once with each of its writes failing in turn (the failing write's error box
  // answered Abort, then "The change was not saved."), checking after each that it left the
  // transaction closed and what `unchanged` checks as it was; then once without a fault. The
  // number of writes the edit made.
  int eachWriteFails(const std::function<void()>& edit, const std::function<void()>& unchanged) {
    const auto connection = LedgerConnection::SQLConnection();
    for (int n = 1;; ++n) {
      SCOPED_TRACE("write " + std::to_string(n));
      bool failed = false;
      connection->SetFaultHook([&, hook = kv::FailNthWrite(n, kv::RuntimeError(3146, "ODBC--call failed."))](
                                   const std::string& sql) {
        auto fault = hook(sql);
        if (fault && !failed) ui->expectMsgBoxStartingWith("", kv::mb::Abort).expectMsgBox("The change was not saved.");
        if (fault) failed = true;
        return fault;
      });
      edit();
      connection->SetFaultHook(nullptr);
      if (!failed) return n - 1;
      EXPECT_EQ(connection->transactionDepth(), 0);
      unchanged();
      if (n >= 40) {
        ADD_FAILURE() << "the edit did not end";
        return n;
      }
    }
  }

  // The tree as text: one line per node in display order, indented by depth, "key|text".
  static std::string outline(const kv::TreeView& tree) {
    std::string out;
    const std::function<void(const kv::Node&, int)> visit = [&](const kv::Node& n, int depth) {
      out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + n.Key() + "|" + n.Text() + "\n";
      for (const kv::Node* c : n.children()) visit(*c, depth + 1);
    };
    for (const kv::Node* root : tree.Nodes.roots()) visit(*root, 0);
    return out;
  }
};

}  // namespace kvtest
