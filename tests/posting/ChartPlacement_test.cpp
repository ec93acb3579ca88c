// Chart placement of new accounts on a small chart of entity 7, on both engines.
#include "posting/ChartPlacement.h"

#include <gtest/gtest.h>

#include <string>

#include "ledger/DataFixture.h"
#include "ledger/TableSupport.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/tables/ChartIndexTable.h"
#include "platform/db/DbErrors.h"
#include "register/DownloadContext.h"
#include "support/TwoPrograms.h"

namespace {

using ChartPlacement::AccountCodeCache;
using ChartPlacement::PlaceNewAccounts;

// The chart: the asset class; the investments group (code 2701, tax 5, section 3); the other
// income group (code 22701, tax 9, section 4) with two accounts of its code after it.
class ChartPlacement : public kvtest::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    reset();
    LedgerConnection::SetCurrentEntityNo(7);
    db = ledger->connect();
    const char* entry =
        "INSERT INTO COAIdx (Entity_No, Index_No, Account_Code, Tax_Code, Group_Type, Pass, Group_No) "
        "VALUES (7, ?, ?, ?, ?, ?, ?)";
    db->execute(entry, {0L, 5L, 0, 0, 0, 0L});
    db->execute(entry, {1L, 0L, 0, 1, 0, 1L});
    db->execute(entry, {2L, 2701L, 5, 2, 3, 2L});
    db->execute(entry, {3L, 22701L, 9, 2, 4, 3L});
    db->execute(entry, {4L, 22701L, 9, 4, 4, 10L});
    db->execute(entry, {5L, 22701L, 9, 4, 4, 11L});
    const char* account = "INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Code, Format_Type) "
                          "VALUES (7, ?, ?, ?, ?)";
    db->execute(account, {20L, "Stocks", 2701L, 11});
    db->execute(account, {21L, "Savings Bonds", 2701L, 1});
    db->execute(account, {22L, "Rebates", 22701L, 0});
    db->execute(account, {23L, "Lost", 99999L, 0});
  }
  void TearDown() override {
    reset();
    DataFixture::TearDown();
  }
  static void reset() {
    AccountIndexCache::reset();
    ChartIndexTable::reset();
    Register::reset();
  }
  // Index_No|Account_Code|Tax_Code|Group_Type|Pass|Group_No per line.
  std::string chart() {
    std::string out;
    for (const auto& row : db->execute("SELECT Index_No, Account_Code, Tax_Code, Group_Type, Pass, Group_No FROM "
                                       "COAIdx WHERE Entity_No = 7 ORDER BY Index_No", {}).rows) {
      std::string line;
      for (const auto& v : row) {
        if (!line.empty()) line += '|';
        line += v.toText();
      }
      out += line + "\n";
    }
    return out;
  }
  // Accounts 10 and 11 are placed; 20 to 23 are new, unplaced, and the index holds their names.
  void newAccounts() {
    AccountIndexCache::AccountIndex() = {6, 10, -20, 11, 21, 22, 23};
    AccountCodeCache().clear();
    for (auto [a, code] : {std::pair{10, 22701}, {11, 22701}, {20, -2701}, {21, -2701}, {22, -22701}, {23, -99999}})
      AccountCodeCache()[a] = code;
  }

  std::shared_ptr<kv::Connection> db;
};

// Each account follows the last entry of its code, so it comes after the accounts of that code
// placed before it; under 2701 a marketable investment takes tax code 127 and another format 0;
// other codes copy the tax code and section of the entry they follow. A code without an entry
// leaves its account unplaced.
TEST_P(ChartPlacement, NewAccountsFollowTheLastEntryOfTheirCode) {
  newAccounts();
  std::int32_t count = 2;
  ASSERT_TRUE(PlaceNewAccounts(count));
  EXPECT_EQ(count, 6);
  EXPECT_EQ(chart(),
            "0|8|0|0|0|0\n"
            "1|0|0|1|0|1\n"
            "2|2701|5|2|3|2\n"
            "3|2701|127|4|3|20\n"
            "4|2701|0|4|3|21\n"
            "5|22701|9|2|4|3\n"
            "6|22701|9|4|4|10\n"
            "7|22701|9|4|4|11\n"
            "8|22701|9|4|4|22\n");
  EXPECT_EQ(AccountIndexCache::AccountIndex(), (OrderedIndex::IndexArray{6, 10, 20, 11, 21, 22, 23}));
  std::vector<std::int32_t> cached;
  for (std::int32_t a = 20; a <= 23; ++a) cached.push_back(AccountCodeCache()[a]);
  EXPECT_EQ(cached, (std::vector<std::int32_t>{2701, 2701, 22701, -99999}));
  const ChartIndexTable::ChartArrays& arrays = ChartIndexTable::COAIndexArrays();
  EXPECT_EQ(arrays.codes[0], 8);
  EXPECT_EQ(arrays.groups[8], 22);

  // The index did not grow: nothing is read or written.
  db->execute("UPDATE COAIdx SET Account_Code = 2701 WHERE Entity_No = 7 AND Index_No = 0", {});
  AccountCodeCache()[23] = -2701;
  ASSERT_TRUE(PlaceNewAccounts(count));
  EXPECT_EQ(AccountCodeCache()[23], -2701);
}

// A chart write that fails leaves the account unplaced and says so; inside a row's transaction the
// rollback takes every placement of it away.
TEST_P(ChartPlacement, AFailedWriteLeavesTheAccountUnplaced) {
  newAccounts();
  const std::string before = chart();
  kvtest::UnattendedBackend unattended;
  kv::Backend* scripted = &kv::backend();
  kv::setBackend(&unattended);
  auto connection = TableSupport::OwnConnection();
  ASSERT_TRUE(connection);
  connection->BeginTrans();
  connection->SetFaultHook(kv::FailWhere([](const std::string& sql) { return sql.find("COAIdx") != std::string::npos &&
                                                                          sql.find("INSERT") == 0; },
                                         kv::RuntimeError(kv::dberr::CommandError, "injected")));
  std::int32_t count = 2;
  EXPECT_FALSE(PlaceNewAccounts(count));
  connection->SetFaultHook(nullptr);
  connection->RollbackTrans();
  kv::setBackend(scripted);
  EXPECT_EQ(chart(), before);
  EXPECT_EQ(AccountCodeCache()[20], -2701);
  EXPECT_EQ(AccountCodeCache()[22], -22701);
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartPlacement, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace

TEST(IsUnplacedCode, NegativeButTheNoneMark) {
  EXPECT_TRUE(ChartPlacement::IsUnplacedCode(-2701));
  EXPECT_TRUE(ChartPlacement::IsUnplacedCode(-1));
  EXPECT_FALSE(ChartPlacement::IsUnplacedCode(-32767));
  EXPECT_FALSE(ChartPlacement::IsUnplacedCode(0));
  EXPECT_FALSE(ChartPlacement::IsUnplacedCode(2701));
}
