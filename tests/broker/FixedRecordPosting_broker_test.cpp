// A broker's fixed-record statement loaded and posted by galdrin on the investor's demo ledger, on
// both engines: a letter of two UTF-8 bytes (or its one Windows-1252 byte) before a field moves none
// of the numbers after it, so the figures posted are the figures of the record, and the letter
// reaches the ledger whole.
#include <gtest/gtest.h>

#include <string>

#include "broker/BrokerWindowFixture.h"
#include "import/FixedColumns.h"
#include "platform/runtime/Text.h"
#include "register/RowAudit.h"

namespace {

using kvtest::at;

class FixedRecordPosting : public kvtest::BrokerWindowTest {};

// A dividend whose symbol holds "É" and a buy of ACME whose name does, the first line written in
// Windows-1252 and the second in UTF-8, in the TA broker's fixed records of the brokerage account.
TEST_P(FixedRecordPosting, TheFiguresOfTheRecordAreTheFiguresPosted) {
  const std::string dividend = at({{1, "X0-1001"}, {10, "DV"}, {13, "031424"}, {20, "cs"}, {23, "  NESTL\xC9 "},
                                   {32, "     1500.05"}, {44, "NESTL\xC9 "}, {52, "            "}, {64, "TA"}});
  const std::string buy = at({{1, "X0-1001"}, {10, "BY"}, {13, "031524"}, {20, "cs"}, {23, "  ACME   "},
                              {32, "    -1012.50"}, {44, "ACM\xC9 CO"}, {52, "      10.125"}, {64, "TA"},
                              {72, "    1.25"}});
  RegisterWindow& w = loadStatement("TA", "ta031524.txt", dividend + "\r\n" + kv::Cp1252ToUtf8(buy) + "\r\n",
                                     {{"dv-cs", "ACME Dividends"}, {"by-cs", "ACME Securities"}});
  ASSERT_EQ(w.grdKVTrn.DataRowCnt(), 2);
  EXPECT_EQ(w.grdKVTrn.GetText(Register::col::CheckNo, 1), "NESTL\xC3\x89");
  for (int row = 1; row <= 2; ++row) EXPECT_TRUE(Register::IsPostChecked(row)) << row;
  postMarkedRows(2);

  const std::string journalNo = std::to_string(journal());
  EXPECT_EQ(rows("SELECT Trans_Date, Amount FROM Transactions WHERE Journal_No = " + journalNo +
                 " AND Trans_Date >= '2024-03-14' ORDER BY Trans_Date"),
            "2024-03-14|1500.05\n2024-03-15|1012.5\n");
  // ACME held 100 shares; the buy's memo carries its quantity, the dividend's line its name.
  EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name = 'ACME'"), "110.125\n");
  EXPECT_EQ(rows("SELECT Memos, Qty, Symbol FROM Memos"), "Bought Qty|10.125|ACME\n");
  EXPECT_EQ(rows("SELECT Memos FROM Distributions WHERE Memos <> ''"), "NESTL\xC3\x89\n");
}

INSTANTIATE_TEST_SUITE_P(Engines, FixedRecordPosting, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
