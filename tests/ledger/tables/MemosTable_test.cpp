/*
 * Tests the memos table, whose rows hold an investment transaction's memo keyed by entity, year
 * and memo number. A write looks the row up with a SELECT, then inserts it with the memo trimmed
 * or updates every column as given. A read fetches the row with SELECT * into a MemRecord.
 * taxBasis is in cents and is stored with two decimals, so 123456 is written as '1234.56'.
 */
#include "ledger/tables/MemosTable.h"

#include "ledger/LedgerTables.h"

namespace {

using kvtest::LedgerTables;
using namespace MemosTable;

// A record with only the number set, as a read needs.
MemRecord numbered(std::int32_t memoNo) {
  MemRecord rec;
  rec.memoNo = memoNo;
  return rec;
}

MemRecord exampleMemo() {
  return {.memoNo = 12, .invDate = kv::DateSerial(2024, 3, 15), .link = 3, .memoType = 7, .memo = "Bought Qty",
          .taxBasis = 123456, .symbol = "XYZ", .qty = 100};
}

class Memos : public LedgerTables {};

// The second write finds the row and updates it, keeping the memo's spaces; Amt_Currency is
// written as '$' though exampleMemo sets no currency.
TEST_P(Memos, WritingAMemoTwiceInsertsThenUpdatesOneRow) {
  MemRecord rec = exampleMemo();
  rec.memo = " Bought Qty ";
  ASSERT_TRUE(MEMInvTransSQLWrite(rec));
  ASSERT_TRUE(MEMInvTransSQLWrite(rec));
  const std::vector<std::string> expected = {
      "SELECT Memo_No FROM Memos WHERE Entity_No = 5 AND Yr = 2024 AND Memo_No = 12",
      "INSERT INTO Memos (Entity_No,Memo_No,Yr,Memos,Inv_Date,Tax_Basis,Amt_Currency,Memo_Type,Memo_Ptr,Symbol,Qty) "
      "VALUES ('5', '12', '2024', 'Bought Qty', '2024-03-15', '1234.56', '$', '7', '3', 'XYZ', '100')",
      "SELECT Memo_No FROM Memos WHERE Entity_No = 5 AND Yr = 2024 AND Memo_No = 12",
      "UPDATE Memos SET Entity_No='5', Memo_No='12', Yr='2024', Memos=' Bought Qty ', Inv_Date='2024-03-15', "
      "Tax_Basis='1234.56', Amt_Currency='$', Memo_Type='7', Memo_Ptr='3', Symbol='XYZ', Qty='100' WHERE Entity_No = 5 "
      "AND Yr = 2024 AND Memo_No = 12",
  };
  EXPECT_EQ(tracedStatements({"SELECT", "INSERT", "UPDATE"}), expected);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Memos WHERE Entity_No = 5"), 1);

  MemRecord back = numbered(12);
  ASSERT_TRUE(MEMInvTransSQLRead(back));
  EXPECT_EQ(back, rec);
  EXPECT_EQ(tracedStatements({"SELECT"}).back(), "SELECT *  FROM Memos WHERE Entity_No = 5 AND Yr = 2024 AND Memo_No = 12");
}

// A memo without a date is written with the zero date and reads back without one; the column the
// host keeps for itself (Inv_Trans) survives a rewrite.
TEST_P(Memos, NoDateRoundTripsAndInvTransIsLeftAlone) {
  MemRecord rec = exampleMemo();
  rec.invDate = kv::DateValue{};
  ASSERT_TRUE(MEMInvTransSQLWrite(rec));
  EXPECT_EQ(count("SELECT COUNT(*) FROM Memos WHERE Entity_No = 5 AND Inv_Date = '1899-12-30'"), 1);
  run("UPDATE Memos SET Inv_Trans = 44 WHERE Entity_No = 5");
  ASSERT_TRUE(MEMInvTransSQLWrite(rec));
  // count returns the first value of the first row, here the Inv_Trans value 44 kept across the
  // rewrite.
  EXPECT_EQ(count("SELECT Inv_Trans FROM Memos WHERE Entity_No = 5"), 44);
  MemRecord back = numbered(12);
  ASSERT_TRUE(MEMInvTransSQLRead(back));
  EXPECT_EQ(back, rec);
}

TEST_P(Memos, TaxBasisReadsHalfToEven) {
  run("INSERT INTO Memos (Entity_No, Memo_No, Yr, Memo_Type, Tax_Basis, Qty, Inv_Date) VALUES (5, 1, 2024, 14, 1.625, "
      "2.5, '1900-01-01')");
  run("INSERT INTO Memos (Entity_No, Memo_No, Yr, Memo_Type, Tax_Basis, Qty) VALUES (5, 2, 2024, 7, 1.875, 3)");
  MemRecord rec = numbered(1);
  ASSERT_TRUE(MEMInvTransSQLRead(rec));
  // Cents round half to even: 1.625 is 162.5 cents and reads as 162, while 1.875 is 187.5 and
  // reads as 188.
  EXPECT_EQ(rec.taxBasis, 162);
  EXPECT_EQ(rec.qty, 2.5);
  EXPECT_EQ(rec.invDate, kv::DateValue{}) << "1900-01-01 is no date";
  rec.memoNo = 2;
  ASSERT_TRUE(MEMInvTransSQLRead(rec));
  EXPECT_EQ(rec.taxBasis, 188);
}

TEST_P(Memos, AnInvalidMemoTypeIsWarnedAboutUntilSilenced) {
  run("INSERT INTO Memos (Entity_No, Memo_No, Yr, Memo_Type, Qty) VALUES (5, 12, 2024, 3, 1)");
  MemRecord rec = numbered(12);
  // Yes keeps the warning on; No silences it for later reads, which still succeed and keep type 3.
  ui->expectMsgBox("Invalid Memtype: 3 Memo No: 12\r\n\r\nContinue to receive messages?", kv::mb::Yes);
  EXPECT_TRUE(MEMInvTransSQLRead(rec));
  ui->expectMsgBox("Invalid Memtype: 3 Memo No: 12\r\n\r\nContinue to receive messages?", kv::mb::No);
  EXPECT_TRUE(MEMInvTransSQLRead(rec));
  EXPECT_TRUE(MEMInvTransSQLRead(rec)) << "silent after No";
  EXPECT_EQ(rec.memoType, 3);
}

TEST_P(Memos, AMissingMemoIsNotFound) {
  MemRecord rec = numbered(99);
  rec.qty = 4;
  // With no row the read first warns of memo type 0, then reports a type mismatch; after Ignore it
  // returns false and keeps the quantity set beforehand.
  ui->expectMsgBox("Invalid Memtype: 0 Memo No: 99\r\n\r\nContinue to receive messages?", kv::mb::Yes);
  ui->expectMsgBox("SQL Read Error 13\r\nType mismatch\r\nfor investment transaction memo: 99", kv::mb::Ignore,
                   kv::mb::AbortRetryIgnore);
  EXPECT_FALSE(MEMInvTransSQLRead(rec));
  EXPECT_EQ(rec.qty, 4) << "Ignore leaves the quantity";
  EXPECT_EQ(rec.taxBasis, 0);
}

TEST_P(Memos, NewNumbersAreReserved) {
  EXPECT_EQ(MAXMEMNo(Year), 0);
  EXPECT_EQ(tracedStatements({"SELECT"}).back(), "SELECT MAX(Memo_No)  FROM Memos WHERE Entity_No = 5 AND Yr = 2024");
  // Each call reserves a new number; writing memo 1 fills its reserved row, leaving two rows and a
  // maximum of 2.
  EXPECT_EQ(NextMEMNo(Year), 1);
  EXPECT_EQ(NextMEMNo(Year), 2);
  MemRecord rec = exampleMemo();
  rec.memoNo = 1;
  ASSERT_TRUE(MEMInvTransSQLWrite(rec));
  EXPECT_EQ(count("SELECT COUNT(*) FROM Memos WHERE Entity_No = 5"), 2);
  EXPECT_EQ(MAXMEMNo(Year), 2);
  ui->expectMsgBox("invalid Index 14 for MEMFieldName$()");
  EXPECT_EQ(MEMFieldName(14), "");
  EXPECT_EQ(MEMFieldName(12), "Memo_Ptr");
}

// A reserved number's row holds only its key: its first write stores the texts as a new memo's
// are stored (the memo trimmed, '' for an empty text); later writes store them as given.
TEST_P(Memos, TheFirstWriteOfAReservedNumberStoresTheTextsAsANewOne) {
  MemRecord rec = exampleMemo();
  rec.memoNo = NextMEMNo(Year);
  rec.memo = "  Bought Qty  ";
  rec.symbol = "";
  ASSERT_TRUE(MEMInvTransSQLWrite(rec));
  const auto texts = [&] {
    const auto row = run("SELECT Memos, Symbol IS NULL, Symbol FROM Memos WHERE Entity_No = 5 AND Memo_No = ?",
                         {static_cast<long long>(rec.memoNo)})
                         .rows.at(0);
    return row.at(0).toText() + "|" + row.at(1).toText() + "|" + row.at(2).toText();
  };
  // The first write trims the memo and stores the empty symbol as '' (IS NULL gives 0); the
  // rewrite stores the memo as given and the empty symbol as Null.
  EXPECT_EQ(texts(), "Bought Qty|0|");
  ASSERT_TRUE(MEMInvTransSQLWrite(rec));
  EXPECT_EQ(texts(), "  Bought Qty  |1|");
}

INSTANTIATE_TEST_SUITE_P(Engines, Memos, kvtest::AllEngines(), kvtest::EngineName);

TEST(TaxBasisMemo, Parse) {
  struct Case {
    const char* text;
    double cents;
  };
  // The Tax Basis prefix is optional but must match exactly, so lower case gives 0; commas are
  // dropped and the amount becomes cents, so -5 gives -500.
  const Case cases[] = {
      {"Tax Basis 1,234.56", 123456}, {"1,234.56", 123456}, {"Tax Basis", 0}, {"tax basis 5", 0},
      {"Tax Basis -5", -500},         {"Tax Basis 0.29", 29}, {"", 0},        {"Bought Qty", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseTaxBasisMemo(c.text), c.cents) << c.text;
}

TEST(TaxBasisMemo, Format) {
  // Type 14 builds the text from the cents with thousands commas and two decimals; type 7 returns
  // the memo unchanged, and type 9 with zero cents gives an empty text.
  EXPECT_EQ(FormatTaxBasisMemo(14, "any", 123456), "Tax Basis 1,234.56");
  EXPECT_EQ(FormatTaxBasisMemo(14, "any", -50), "Tax Basis -0.50");
  EXPECT_EQ(FormatTaxBasisMemo(7, "Bought Qty", 123456), "Bought Qty");
  EXPECT_EQ(FormatTaxBasisMemo(9, "Bought Qty", 0), "");
}

}  // namespace
