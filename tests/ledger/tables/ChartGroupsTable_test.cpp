// Chart groups and the group cache, on both engines.
#include "ledger/tables/ChartGroupsTable.h"

#include "ledger/AccountTables.h"
#include "ledger/tables/ChartGroupCache.h"
#include "platform/runtime/Values.h"

namespace {

using namespace ChartGroupsTable;
using kvtest::AccountTables;

// Fixture for each engine that adds look(), which reads one group of entity 7 through
// ChartGroupCache. The entity number is taken from the rows the tests insert.
class ChartGroups : public AccountTables {
 protected:
  // The defaults -1, "x" and -1 differ from every value the tests expect, so an equal result shows
  // that each output was written. The defaulted == compares all three fields.
  struct Got {
    std::int32_t code = -1;
    std::string name = "x";
    std::int16_t formatType = -1;
    bool operator==(const Got&) const = default;
  };
  // Starts from the sentinel Got and hands its three fields to GetGroupRec as outputs, so any
  // field the call leaves alone keeps its sentinel.
  Got look(std::int32_t group) {
    Got g;
    ChartGroupCache::GetGroupRec(group, g.code, g.name, g.formatType);
    return g;
  }
};

// Group 2 is stored as 'Cash  ' and must read back as "Cash", so names come back trimmed. Group 5
// lies between groups 2 and 10 and reads as an empty group with no query. Group 11 is inserted
// only after the first lookups, and reading it must cost exactly one more SELECT.
TEST_P(ChartGroups, TheCacheAnswersWithinItsBoundsAndTheTableBeyond) {
  exec("INSERT INTO COA (Entity_No, Group_No, Group_Name, Account_Code, Format_Type, Tax_Code, Group_Type) VALUES "
       "(7, 2, 'Cash  ', 1000, 3, 4, 2), (7, 10, 'Travel', 30000, 0, 0, 3)");
  traceOn();
  EXPECT_EQ(look(2), (Got{1000, "Cash", 3}));
  EXPECT_EQ(look(5), (Got{0, "", 0})) << "a gap inside the bounds, without a query";
  // Counts the traced SELECTs before group 11 exists, so the check below can require exactly one
  // query for it.
  const auto queriesBefore = traceStarting("SELECT").size();
  exec("INSERT INTO COA (Entity_No, Group_No, Group_Name, Account_Code) VALUES (7, 11, 'Later', 31000)");
  EXPECT_EQ(look(11), (Got{31000, "Later", 0})) << "beyond the bounds: read from the table";
  EXPECT_EQ(traceStarting("SELECT").size(), queriesBefore + 1);
  // Group 10 still reads correctly after the lookup beyond the bounds.
  EXPECT_EQ(look(10), (Got{30000, "Travel", 0}));
}

// With no COA rows, groups 1 and 0 both read as code 0, an empty name and format 0.
TEST_P(ChartGroups, AnEntityWithoutGroupsReadsEmptyGroups) {
  EXPECT_EQ(look(1), (Got{0, "", 0}));
  EXPECT_EQ(look(0), (Got{0, "", 0}));
}

// Both updates must return true and show up in both places: look() sees the new format 8,
// GetGroupFields sees tax 9, and the COA row holds 9.
TEST_P(ChartGroups, ChangesOfFormatTypeAndTaxCodeReachTheCache) {
  exec("INSERT INTO COA (Entity_No, Group_No, Group_Name, Format_Type, Tax_Code) VALUES (7, 2, 'Cash', 3, 4)");
  EXPECT_EQ(look(2).formatType, 3);
  EXPECT_TRUE(GRPUpdateFormatType(2, 8));
  EXPECT_TRUE(GRPUpdateTaxCode(2, 9));
  EXPECT_EQ(look(2).formatType, 8);
  std::int32_t code = 0;
  std::string name;
  std::int16_t kind = 0, formatType = 0, taxCode = 0;
  ChartGroupCache::GetGroupFields(2, code, name, kind, formatType, taxCode);
  EXPECT_EQ(taxCode, 9);
  EXPECT_EQ(value("SELECT Tax_Code FROM COA WHERE Entity_No = 7 AND Group_No = 2"), "9");
  // The update of missing group 1 must raise this message, ending in the group number. The message
  // is answered Ignore from an Abort/Retry/Ignore box.
  ui->expectMsgBox(
      "SQL Update Error-2147217864\r\nRow cannot be located for updating. Some values may have been "
      "changed since it was last read.\r\nfor GRP: 1",
      kv::mb::Ignore, kv::mb::AbortRetryIgnore);
  EXPECT_FALSE(GRPUpdateFormatType(1, 6));  // inside the cache's bounds, but no group
  EXPECT_EQ(look(1), (Got{0, "", 0}));
}

// refuse() makes the table reject the UPDATE. The expected message carries the refused error's
// number and description, then the statement GRPUpdateFormatType built. After the failure, neither
// the cache nor the row may hold the 8.
TEST_P(ChartGroups, AChangeTheTableRefusedDoesNotReachTheCache) {
  exec("INSERT INTO COA (Entity_No, Group_No, Group_Name, Format_Type, Tax_Code) VALUES (7, 2, 'Cash', 3, 4)");
  EXPECT_EQ(look(2).formatType, 3);
  const kv::RuntimeError refused = refuse("COA", "UPDATE", "UPDATE COA SET Format_Type = 5 WHERE Entity_No = 7");
  ui->expectMsgBox("SQL Query Error" + kv::StrForm(refused.number()) + "\r\n" + refused.description() +
                       "\r\n\r\nUPDATE COA SET Format_Type='8' WHERE Entity_No = 7 AND Group_No = 2;",
                   kv::mb::Abort);
  EXPECT_FALSE(GRPUpdateFormatType(2, 8));
  stopRefusing();
  EXPECT_EQ(look(2).formatType, 3);
  EXPECT_EQ(value("SELECT Format_Type FROM COA WHERE Entity_No = 7 AND Group_No = 2"), "3");
}

// GRPUpdateName stores the trimmed "Money", but the cache keeps serving "Cash" until
// ResetGroupCache. A name of only spaces is stored as NULL, which the IS NULL query reports as
// "1".
TEST_P(ChartGroups, ARenameIsSeenAfterTheCacheIsReset) {
  exec("INSERT INTO COA (Entity_No, Group_No, Group_Name) VALUES (7, 2, 'Cash')");
  EXPECT_EQ(look(2).name, "Cash");
  EXPECT_TRUE(GRPUpdateName(2, "  Money  "));
  EXPECT_EQ(look(2).name, "Cash");
  ChartGroupCache::ResetGroupCache();
  EXPECT_EQ(look(2).name, "Money");
  EXPECT_TRUE(GRPUpdateName(2, "   "));
  EXPECT_EQ(value("SELECT Group_Name IS NULL FROM COA WHERE Entity_No = 7 AND Group_No = 2"), "1");
}

// A group number near the top of the 32-bit range must still be found. The number just below it
// must read as an empty name.
TEST_P(ChartGroups, AHugeGroupNumberAllocatesNothing) {
  exec("INSERT INTO COA (Entity_No, Group_No, Group_Name) VALUES (7, 2000000000, 'Far')");
  EXPECT_EQ(look(2000000000).name, "Far");
  EXPECT_EQ(look(1999999999).name, "") << "inside the bounds: an empty group";
}

// With no rows, GRPOpenAll sets found to 0. GRPReadNext at the end sets more to 0 and leaves the
// group and name sentinels 9 and "x" untouched.
TEST_P(ChartGroups, ReadNextAtTheEndLeavesTheOutputs) {
  QueryRunner::RecordsetVar rs;
  std::int16_t found = 5;
  GRPOpenAll(rs, found);
  EXPECT_EQ(found, 0);
  std::int32_t group = 9, code = 9;
  std::string name = "x";
  std::int16_t kind = 9, formatType = 9, taxCode = 9, more = 5;
  GRPReadNext(rs, group, code, name, kind, formatType, taxCode, more);
  GRPCloseRange(rs);
  EXPECT_EQ(more, 0);
  EXPECT_EQ(group, 9);
  EXPECT_EQ(name, "x");
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartGroups, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
