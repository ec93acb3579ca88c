/*
 * Exercises the address records on every engine over the demo ledger's Address and Payee rows for
 * entity 3. The tests cover the mapping of fields to list columns and names, reserving address
 * numbers, writing an address and linking it to a payee, reading back and deleting. They also
 * cover a ledger without the Address table and the payee address list. Each test ends by resetting
 * the three modules' state so cached rows do not carry over.
 */
#include "ledger/records/AddressRecords.h"

#include "ledger/DataFixture.h"
#include "ledger/tables/PayeesTable.h"

namespace {

using namespace AddressRecords;
using namespace AddressTable;
using kvtest::DataFixture;

class Addresses : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    LedgerConnection::SetCurrentEntityNo(3);
  }
  void TearDown() override {
    AddressRecords::reset();
    AddressTable::reset();
    PayeesTable::reset();
    DataFixture::TearDown();
  }
  void exec(const std::string& sql) { ledger->connect()->execute(sql, {}); }
  // Returns an empty FieldValue when the query yields no row, so a missing row can be checked
  // without indexing past the end.
  kv::FieldValue value(const std::string& sql) {
    auto r = ledger->connect()->execute(sql, {});
    return r.rows.empty() ? kv::FieldValue() : r.rows[0][0];
  }
};

// Fields 0 and 8 map one to one, 9 and 10 swap, and 11 and 14 each move up by 2. Field 15 has no
// column, so it shows a message and gives 0. Name index 22 likewise shows a message and gives an
// empty string.
TEST(AddressColumns, FieldsToListColumns) {
  kv::test::TestBackend ui;
  const std::pair<int, int> cases[] = {{0, 0}, {8, 8}, {9, 10}, {10, 9}, {11, 13}, {14, 16}};
  for (auto [field, col] : cases) EXPECT_EQ(ADRtxttoCol(static_cast<std::int16_t>(field)), col) << field;
  ui.expectMsgBox("Undefined ADRtxttoCol 15");
  EXPECT_EQ(ADRtxttoCol(15), 0);
  EXPECT_EQ(ADRFieldName(21), "Tax_ID");
  ui.expectMsgBox("invalid Index 22 for ADRFieldName$()");
  EXPECT_EQ(ADRFieldName(22), "");
}

TEST_P(Addresses, WriteLinkAndReadBack) {
  exec("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name) VALUES (3, 5, 'Acme')");
  AddressRecord record;
  record[1] = "  Acme  ";
  record[2] = std::string("Acme") + '\0' + "Ltd";
  record[14] = "misc four";
  const std::int32_t number = NextADRNo();
  EXPECT_EQ(number, 3) << "the demo holds addresses 1 and 2";
  // The number is taken at once: a second user gets the next one.
  EXPECT_EQ(NextADRNo(), 4);
  EXPECT_TRUE(WriteAddressForPayee(number, record, 5));  // the reserved row's first write: trimmed, NUL as blank
  EXPECT_EQ(value("SELECT Address_No FROM Payee WHERE Entity_No = 3 AND Pay_No = 5").toInteger(), 3);
  AddressRecord back;
  ReadAddressRecord(number, back);
  EXPECT_EQ(back[1], "Acme");
  EXPECT_EQ(back[2], "Acme Ltd");
  EXPECT_EQ(back[14], "misc four");
  EXPECT_TRUE(WriteAddressForPayee(number, record, 5));  // an existing row: stored as given
  ReadAddressRecord(number, back);
  EXPECT_EQ(back[1], "  Acme  ");

  EXPECT_TRUE(ADRSQLDelete(number));
  // After the delete, a read clears every field, including the stale one set just here.
  back[1] = "stale";
  ReadAddressRecord(number, back);
  EXPECT_EQ(back, AddressRecord{});
}

TEST_P(Addresses, AnEmptyTableStartsAtOne) {
  exec("DELETE FROM Address");
  EXPECT_EQ(MAXADRNo(), 0);
  EXPECT_EQ(NextADRNo(), 1);
  EXPECT_EQ(NextADRNo(), 2);
}

TEST_P(Addresses, ADatabaseWithoutTheTable) {
  exec("DROP TABLE Address");
  AddressRecord record;
  record[1] = "kept?";
  ReadAddressRecord(1, record);
  EXPECT_EQ(record, AddressRecord{});
  ui->expectMsgBox("Address Table does not exist.");
  EXPECT_FALSE(WriteAddressForPayee(1, record, 5));
}

// Payees 1 to 60 hold addresses 101 to 160. Slot 0 of the list holds the count (60), and the
// entries follow from slot 1. When only payees 1 to 3 keep an address, the count is 3, yet the
// list keeps 51 slots with zeros past the entries. Sums check the entries without fixing their
// order.
TEST_P(Addresses, ThePayeeAddressListGrowsBeyondFifty) {
  std::string values;
  for (int p = 1; p <= 60; ++p)
    values += (p > 1 ? ", " : "") + std::string("(3, ") + std::to_string(p) + ", 'p', " + std::to_string(100 + p) + ")";
  exec("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Address_No) VALUES " + values);
  ReadPayeeAddressList();
  EXPECT_EQ(PayeeAddressNos().size(), 61u);
  EXPECT_EQ(PayeeAddressNos()[0], 60);
  exec("UPDATE Payee SET Address_No = 0 WHERE Entity_No = 3 AND Pay_No > 3");
  ReadPayeeAddressList();
  EXPECT_EQ(PayeeAddressNos().size(), 51u);
  EXPECT_EQ(PayeeAddressNos()[0], 3);
  EXPECT_EQ(PayeeAddressNos()[1] + PayeeAddressNos()[2] + PayeeAddressNos()[3], 306);
  EXPECT_EQ(PayeePayNos()[1] + PayeePayNos()[2] + PayeePayNos()[3], 6);
  for (size_t i = 4; i <= 50; ++i) EXPECT_EQ(PayeeAddressNos()[i], 0) << i;
}

INSTANTIATE_TEST_SUITE_P(Engines, Addresses, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
