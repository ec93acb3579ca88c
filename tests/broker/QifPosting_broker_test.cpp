// A QIF investment statement written with decimal commas, loaded and posted by galdrin on the
// investor's demo ledger, on both engines: where the file writes "T15.750,00" a lone point before
// three digits groups thousands in every record, the records before the first decimal comma too,
// so the shares and amounts posted are those the file holds.
#include <gtest/gtest.h>

#include <string>

#include "broker/BrokerWindowFixture.h"
#include "register/RowAudit.h"

namespace {

class QifPosting : public kvtest::BrokerWindowTest {};

TEST_P(QifPosting, SharesAndAmountsWrittenWithDecimalCommasArePostedWhole) {
  // A buy before the first decimal comma and one beside it; ACME Securities takes every buy.
  RegisterWindow& w = loadStatement("QIF", "invest.qif",
                                    "!Type:Invst\r\n"
                                    "D3/14'24\r\nNBuy\r\nYACME\r\nQ2.000\r\nT21.000\r\n^\r\n"
                                    "D3/15'24\r\nNBuy\r\nYACME\r\nI10,50\r\nQ1.500\r\nT15.750,00\r\n^\r\n",
                                    {{"by", "ACME Securities"}});
  ASSERT_EQ(w.grdKVTrn.DataRowCnt(), 2);
  for (int row = 1; row <= 2; ++row) EXPECT_TRUE(Register::IsPostChecked(row)) << row;
  postMarkedRows(2);

  EXPECT_EQ(rows("SELECT Trans_Date, Amount FROM Transactions WHERE Journal_No = " + std::to_string(journal()) +
                 " AND Trans_Date >= '2024-03-14' ORDER BY Trans_Date"),
            "2024-03-14|21000\n2024-03-15|15750\n");
  EXPECT_EQ(rows("SELECT Memos, Qty, Symbol FROM Memos ORDER BY Memo_No"),
            "Bought Qty|2000|ACME\nBought Qty|1500|ACME\n");
  // ACME held 100 shares.
  EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name = 'ACME'"), "3600\n");
}

INSTANTIATE_TEST_SUITE_P(Engines, QifPosting, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
