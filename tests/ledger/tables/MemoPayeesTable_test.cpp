/*
 * Tests the memo payee table, whose rows are keyed by entity, year and number, on each engine. A
 * write first looks for the row with a SELECT, then inserts a trimmed name or updates with the
 * name as given. Reads and GetMemoPayeeName find a name by number and year, and NextMemoPayeeNo
 * claims a number by inserting a row that holds only its key. The traced SQL shows entity 5 and
 * year 2024.
 */
#include "ledger/tables/MemoPayeesTable.h"

#include "ledger/LedgerTables.h"

namespace {

using kvtest::LedgerTables;
using namespace MemoPayeesTable;

class MemoPayees : public LedgerTables {
 protected:
  // Returns "<no row>" or "<null>" so that a missing row, a Null name and an empty name all
  // compare differently.
  std::string storedName(long number, int year = Year) {
    const auto r = run("SELECT Memo_Pay_Name FROM MemoPayees WHERE Entity_No = 5 AND Yr = ? AND Memo_Pay_No = ?",
                       {year, static_cast<long long>(number)});
    return r.rows.empty() ? "<no row>" : r.rows.at(0).at(0).isNull() ? "<null>" : r.rows.at(0).at(0).toText();
  }
};

TEST_P(MemoPayees, InsertTrimsUpdateKeepsTheNameAsGiven) {
  ASSERT_TRUE(MemoPayeeSQLWrite(7, " Corner Bakery ", Year));
  EXPECT_EQ(storedName(7), "Corner Bakery");
  // The row now exists, so this write is an UPDATE: the spaces stay and each quote is doubled in
  // the traced SQL.
  ASSERT_TRUE(MemoPayeeSQLWrite(7, " O'Neil's Deli ", Year));
  EXPECT_EQ(storedName(7), " O'Neil's Deli ");
  const std::vector<std::string> expected = {
      "SELECT Memo_Pay_No FROM MemoPayees WHERE Entity_No = 5 AND Yr = 2024 AND Memo_Pay_No = 7",
      "INSERT INTO MemoPayees (Entity_No,Memo_Pay_No,Yr,Memo_Pay_Name) VALUES ('5', '7', '2024', 'Corner Bakery')",
      "SELECT Memo_Pay_No FROM MemoPayees WHERE Entity_No = 5 AND Yr = 2024 AND Memo_Pay_No = 7",
      "UPDATE MemoPayees SET Entity_No='5', Memo_Pay_No='7', Yr='2024', Memo_Pay_Name=' O''Neil''s Deli ' WHERE "
      "Entity_No = 5 AND Yr = 2024 AND Memo_Pay_No = 7",
  };
  EXPECT_EQ(tracedStatements({"SELECT", "INSERT", "UPDATE"}), expected);
  std::string name;
  EXPECT_TRUE(MemoPayeeSQLRead(7, Year, name));
  EXPECT_EQ(name, " O'Neil's Deli ");
  // An empty name in an update stores Null, unlike the first write of a reserved number, which
  // stores ''.
  ASSERT_TRUE(MemoPayeeSQLWrite(7, "", Year));
  EXPECT_EQ(storedName(7), "<null>");
}

TEST_P(MemoPayees, NamesOfNegativePayeeNumbers) {
  ASSERT_TRUE(MemoPayeeSQLWrite(7, "Corner Bakery", Year));
  ASSERT_TRUE(MemoPayeeSQLWrite(8, "", Year));
  // A negative number looks up the memo payee with the same positive number; an empty name, a
  // missing row or another year all give "Memo Payee".
  EXPECT_EQ(GetMemoPayeeName(-7, Year), "Corner Bakery");
  EXPECT_EQ(GetMemoPayeeName(-8, Year), "Memo Payee") << "an empty name";
  EXPECT_EQ(GetMemoPayeeName(-9, Year), "Memo Payee") << "no row";
  EXPECT_EQ(GetMemoPayeeName(-7, 2025), "Memo Payee") << "numbers are per year";
  std::string name = "kept?";
  // A missing row clears the output name and returns false.
  EXPECT_FALSE(MemoPayeeSQLRead(9, Year, name));
  EXPECT_EQ(name, "");
  ui->expectMsgBox("Memo Payee <0-3");
  EXPECT_FALSE(MemoPayeeSQLRead(-3, Year, name));
  ui->expectMsgBox("Invalid ITrnYear= 0 in MemoPayeeSQLRead for Memo Payee# 7");
  EXPECT_FALSE(MemoPayeeSQLRead(7, 0, name));
  ui->expectMsgBox("MemoPayeeNo < 0:-3");
  EXPECT_FALSE(MemoPayeeRecExist(-3, Year));
  ui->expectMsgBox("invalid Index 5 for MemoPayeeFieldName$()");
  EXPECT_EQ(MemoPayeeFieldName(5), "");
}

TEST_P(MemoPayees, NewNumbersAreReservedPerEntityAndYear) {
  EXPECT_EQ(MAXMemoPayeeNo(Year), 0);
  EXPECT_EQ(tracedStatements({"SELECT"}).back(),
            "SELECT MAX(Memo_Pay_No)  FROM MemoPayees WHERE Entity_No = 5 AND Yr = 2024");
  const std::int32_t first = NextMemoPayeeNo(Year);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(storedName(1), "<null>") << "the key-only row claims the number";
  EXPECT_EQ(NextMemoPayeeNo(Year), 2) << "a second posting before the first wrote its name";
  ASSERT_TRUE(MemoPayeeSQLWrite(first, "Corner Bakery", Year));
  EXPECT_EQ(storedName(1), "Corner Bakery");
  EXPECT_EQ(NextMemoPayeeNo(2025), 1);
  run("INSERT INTO MemoPayees (Entity_No, Memo_Pay_No, Yr) VALUES (6, 40, 2024)");
  // Entity 6's number 40 is not counted, so 2024 goes on from 2; entity 5 now has four rows: 1, 2
  // and 3 for 2024 and 1 for 2025.
  EXPECT_EQ(NextMemoPayeeNo(Year), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM MemoPayees WHERE Entity_No = 5"), 4);
  ui->expectMsgBox("Invalid ITrnYear= 0 in MAXMemoPayeeNo");
  EXPECT_EQ(MAXMemoPayeeNo(0), 0);
}

// A reserved number's row holds only its key: its first write stores the name as a new memo
// payee's is stored (trimmed, '' when empty); later writes store it as given.
TEST_P(MemoPayees, TheFirstWriteOfAReservedNumberStoresTheNameAsANewOne) {
  const std::int32_t named = NextMemoPayeeNo(Year);
  const std::int32_t unnamed = NextMemoPayeeNo(Year);
  ASSERT_TRUE(MemoPayeeSQLWrite(named, "  Corner Bakery  ", Year));
  ASSERT_TRUE(MemoPayeeSQLWrite(unnamed, "", Year));
  EXPECT_EQ(storedName(named), "Corner Bakery");
  EXPECT_EQ(storedName(unnamed), "") << "an empty name is stored empty, not Null";
  ASSERT_TRUE(MemoPayeeSQLWrite(named, "  Deli  ", Year));
  EXPECT_EQ(storedName(named), "  Deli  ");
}

INSTANTIATE_TEST_SUITE_P(Engines, MemoPayees, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
