/*
 * Tests the ledger table source that feeds a grid from a sorted Address query. The fixture seeds
 * six addresses, and each test opens a recordset on them, reads cells by field and record, and
 * writes edits back. Checks go straight to the database through a separate connection. A source
 * with no recordset open answers empty. Reads move the recordset only when they ask for another
 * record. A failed write or move is reported and changes no row. The last test binds a grid to the
 * source and drives edits, header sorts, a refresh and unbinding.
 */
#include "ledger/LedgerTableSource.h"

#include "ledger/DataFixture.h"
#include "ledger/tables/AddressTable.h"
#include "platform/forms/Form.h"
#include "platform/grids/FlexGrid.h"

namespace {

using kvtest::DataFixture;

// Column position equals field number, because the columns are the 22 names for fields 0 to 21,
// added in order.
LedgerTableSource::Table addressTable() {
  LedgerTableSource::Table t{"Address", {}};
  for (std::int16_t f = 0; f <= 21; ++f) t.columns.push_back(AddressTable::ADRFieldName(f));
  return t;
}

// Seeds addresses 1 to 6 named "Name n", each with City 'City' except address 2, whose City is
// NULL.
class GridSource : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    // On a skipped engine there is no database to seed.
    if (IsSkipped()) return;
    auto c = ledger->connect();
    // Clearing the table first leaves exactly these six rows.
    c->execute("DELETE FROM Address", {});
    for (int n = 1; n <= 6; ++n)
      c->execute("INSERT INTO Address (Address_No, Name, City) VALUES (" + std::to_string(n) + ", 'Name " +
                     std::to_string(n) + "', " + (n == 2 ? std::string("NULL") : "'City'") + ")",
                 {});
  }
  std::string stored(const std::string& column, int address) {
    auto r = ledger->connect()->execute(
        "SELECT " + column + " FROM Address WHERE Address_No = " + std::to_string(address), {});
    return r.rows.empty() ? "<none>" : r.rows[0][0].toText();
  }
  // Starts unopened in every test.
  LedgerTableSource source;
};

TEST_P(GridSource, BeforeOpeningThereIsNothing) {
  EXPECT_EQ(source.GetFieldCount(), 0);
  EXPECT_EQ(source.GetRecordCount(), 0);
  EXPECT_EQ(source.GetFieldName(0), "");
  EXPECT_EQ(source.GetData(0, 0), "");
  // An edit with nothing open is accepted without throwing.
  source.SetData(1, 0, "x");
}

TEST_P(GridSource, ReadsRecordsFromZeroAndMovesOnlyWhenAskedForAnother) {
  // Sorted by Name descending, record 0 is address 6, record 4 is address 2 and record 5 is
  // address 1.
  source.OpenRecordset(addressTable(), 1, true, 3);  // by Name, descending
  EXPECT_EQ(source.GetFieldCount(), 22);
  EXPECT_EQ(source.GetRecordCount(), 6);
  EXPECT_EQ(source.GetFieldName(0), "Address_No");
  EXPECT_EQ(source.GetData(1, 0), "Name 6");
  EXPECT_EQ(source.moves(), 0) << "record 0 is where the recordset stands";
  // The second read of record 4 adds no move, so moves() stays at one.
  EXPECT_EQ(source.GetData(1, 4), "Name 2");
  // Field 5 is City, and record 4 is address 2 with the NULL City.
  EXPECT_EQ(source.GetData(5, 4), "") << "Null reads as empty text";
  EXPECT_EQ(source.moves(), 1);
  EXPECT_EQ(source.position(), 5);
  // Records run 0 to 5, so record 6 is out of range.
  EXPECT_THROW(source.GetData(0, 6), kv::RuntimeError);
}

TEST_P(GridSource, AnEditIsWrittenToItsRowByKey) {
  // In ascending Address_No order, record 2 is address 3.
  source.OpenRecordset(addressTable(), 0, false, 3);
  // The text is stored as typed, with quotes and the semicolon, and only address 3 changes.
  source.SetData(1, 2, "O'Neil's; DROP TABLE Address");
  EXPECT_EQ(stored("Name", 3), "O'Neil's; DROP TABLE Address");
  EXPECT_EQ(stored("Name", 2), "Name 2");
  EXPECT_EQ(source.GetData(1, 2), "O'Neil's; DROP TABLE Address");
}

TEST_P(GridSource, ATextTheFieldCannotTakeIsReportedAndIgnoreLeavesTheRow) {
  source.OpenRecordset(addressTable(), 0, false, 3);
  // The box is answered Ignore and offers Abort, Retry and Ignore, with the second button as
  // default.
  ui->expectMsgBox("Error:Type mismatch", kv::mb::Ignore, kv::mb::AbortRetryIgnore | kv::mb::DefaultButton2);
  // Field 0 is Address_No, and record 1 is address 2.
  source.SetData(0, 1, "abc");
  EXPECT_EQ(stored("Address_No", 2), "2");
  EXPECT_EQ(source.GetData(0, 1), "2");
}

// A record that cannot be moved to is never written: not even into the record the recordset
// stands on.
TEST_P(GridSource, AFailedMoveWritesNothing) {
  source.OpenRecordset(addressTable(), 0, false, 3);
  ui->expectMsgBox("Error:Overflow", kv::mb::Ignore);
  // The largest int cannot be moved to. The same Overflow box comes again on the second try.
  source.SetData(1, 2147483647, "lost");
  ui->expectMsgBox("Error:Overflow", kv::mb::Ignore);
  source.SetData(1, 2147483647, "lost");
  ui->expectMsgBox("Error:" + kv::ErrorDescription(kv::err::NoCurrentRecord), kv::mb::Ignore);
  // Record 6 is one past the last, so there is no current record.
  source.SetData(1, 6, "lost");
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(stored("Name", n), "Name " + std::to_string(n));
  EXPECT_EQ(source.position(), 0);
  EXPECT_EQ(source.GetData(1, 0), "Name 1");
}

TEST_P(GridSource, TheOrderComesOnlyFromTheTablesColumns) {
  // There are only 22 columns (0 to 21), so order column 22 is refused and nothing is left open.
  EXPECT_THROW(source.OpenRecordset(addressTable(), 22, false, 3), kv::RuntimeError);
  EXPECT_EQ(source.GetRecordCount(), 0);
}

// The address list's grid bound to the source: shape and headings from the query, cells read
// from the records, an edit written to its row, a heading click ordering the query itself.
TEST_P(GridSource, AFlexibleGridShowsEditsAndSortsTheSourcesRows) {
  kv::Form form{"frmTest"};
  kv::FlexGrid grid{form, "flexTest"};
  // A cell of the grid's own, hidden while bound and shown again after unbinding.
  grid.TextMatrix(1, 1) = "own";
  source.OpenRecordset(addressTable(), 0, false, 3);
  grid.setDataSource(&source);
  // One heading row plus the six records.
  EXPECT_EQ(grid.Rows(), 7);
  EXPECT_EQ(grid.Cols(), 23) << "one heading column besides the 22 fields";
  EXPECT_EQ(grid.TextMatrix(0, 1)(), "Address_No");
  EXPECT_EQ(grid.TextMatrix(0, 2)(), "Name");
  EXPECT_EQ(grid.TextMatrix(1, 2)(), "Name 1");
  EXPECT_EQ(grid.TextDisplay(6, 1), "6");
  // Row 2 is address 2; grid column 6 is field 5, City.
  EXPECT_EQ(grid.TextMatrix(2, 6)(), "") << "Null City";

  grid.Editable = kv::flex::EDKbdMouse;
  std::vector<std::pair<int, int>> edited;
  grid.AfterEdit = [&](int r, int c) { edited.emplace_back(r, c); };
  // A user edit of row 3, column 2 writes Name of address 3 and fires AfterEdit once with that
  // cell.
  ASSERT_TRUE(grid.userEditCell(3, 2, "O'Neil"));
  EXPECT_EQ(stored("Name", 3), "O'Neil");
  EXPECT_EQ(grid.TextMatrix(3, 2)(), "O'Neil");
  EXPECT_EQ(edited, (std::vector<std::pair<int, int>>{{3, 2}}));
  // Assigning a cell in code writes through to the database as well.
  grid.TextMatrix(4, 6) = "Oslo";
  EXPECT_EQ(stored("City", 4), "Oslo");

  std::vector<std::pair<int, int>> sorts;
  grid.AfterSort = [&](int col, int order) { sorts.emplace_back(col, order); };
  grid.ExplorerBar = true;
  // The first click sorts ascending and the second descending; in descending Name order "O'Neil"
  // comes before "Name 6".
  grid.userHeaderClick(2);
  grid.userHeaderClick(2);
  EXPECT_EQ(sorts, (std::vector<std::pair<int, int>>{{2, kv::flex::SortGenericAscending},
                                                     {2, kv::flex::SortGenericDescending}}));
  EXPECT_EQ(grid.TextMatrix(1, 2)(), "O'Neil");
  EXPECT_EQ(grid.TextMatrix(2, 2)(), "Name 6");
  EXPECT_EQ(grid.TextMatrix(1, 1)(), "3");
  grid.Select(1, 1);
  // With column 1 selected, a numeric descending sort puts address 6 first without changing the
  // row count.
  grid.Sort = kv::flex::SortNumericDescending;
  EXPECT_EQ(grid.TextMatrix(1, 1)(), "6");
  EXPECT_EQ(grid.Rows(), 7);

  // A query with fewer rows changes the shape; unbinding shows the grid's own cells again.
  ledger->connect()->execute("DELETE FROM Address WHERE Address_No > 2", {});
  source.OpenRecordset(addressTable(), 0, false, 3);
  // After the recordset is reopened, the refresh takes its new shape: a heading row plus two
  // records.
  grid.DataRefresh();
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_EQ(grid.TextMatrix(2, 2)(), "Name 2");
  grid.setDataSource(nullptr);
  EXPECT_EQ(grid.TextMatrix(1, 1)(), "own");
  EXPECT_EQ(grid.TextMatrix(0, 1)(), "");
}

// Each test runs once for every engine in AllEngines, named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, GridSource, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
