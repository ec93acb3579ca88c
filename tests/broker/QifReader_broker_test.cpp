// The QIF reader in the broker edition: investment records are read, and every row gets the
// investment code of its kind of transaction.
#include "import/QifReader.h"

#include <gtest/gtest.h>

#include "import/RegisterFixture.h"
#include "import/StatementLoader.h"
#include "platform/runtime/Files.h"

namespace {

using Row = std::vector<std::string>;

class BrokerQif : public kvtest::RegisterTest {
 protected:
  BrokerQif() {
    TransactionCodes::OFXTrnTypeList();
    Register::SetBankAccountNumber("B-77");
  }
  ~BrokerQif() override { StatementLoader::reset(); }
  // Reads the bytes as a statement file of the QIF institution, through the load driver (a first
  // pass for the file's decimal mark, then every line).
  void read(const std::string& bytes) {
    dir.write("statement.qif", bytes);
    Register::SetBankId("QIF");
    StatementLoader::LoadFlags flags;
    StatementLoader::ReadTransactionFile(dir.file("statement.qif"), "B-77", flags);
  }
};

TEST_F(BrokerQif, InvestmentRecordsBecomeRowsWithTheirInvestmentCodes) {
  read("!Type:Invst\r\n"
       "D1/5'24\r\nNBuy\r\nYACME Corp\r\nI10.00\r\nQ100\r\nO9.95\r\nT1,009.95\r\nMopening\r\n^\r\n"
       "D1/6'24\r\nNsellx\r\nYACME Corp\r\nQ40\r\nT400\r\n^\r\n"
       "D1/7'24\r\nNDiv\r\nYACME Corp\r\nT12.50\r\n^\r\n"
       "D1/8'24\r\nNRtrnCap\r\nYACME Corp\r\nQ5\r\nT3\r\n^\r\n"
       "D1/9'24\r\nNShrsIn\r\nYBeta Fund\r\nQ7\r\n^\r\n"
       "D1/10'24\r\nNCGLong\r\nYBeta Fund\r\nT20\r\n^\r\n"
       "D1/11'24\r\nNXOut\r\nT-50\r\n^\r\n");
  EXPECT_EQ(grid.DataRowCnt(), 7);
  const std::vector<Row> expected = {
      {"B-77", "by", "01/05/2024", "", "", "", "1,009.95", "ACME Corp", "100.000", "Buy", "9.95", "", "", "opening"},
      {"B-77", "sl", "01/06/2024", "", "", "", "400.00", "ACME Corp", "40.000", "sellx", "", "", "", ""},
      {"B-77", "dv", "01/07/2024", "", "", "", "12.50", "ACME Corp", "", "Div", "", "", "", ""},
      {"B-77", "rc", "01/08/2024", "", "", "", "3.00", "ACME Corp", "0.000", "RtrnCap", "", "", "", ""},
      {"B-77", "by", "01/09/2024", "", "", "", "0.00", "Beta Fund", "7.000", "ShrsIn", "", "", "", ""},
      {"B-77", "by", "01/10/2024", "", "", "", "20.00", "Beta Fund", "", "CGLong", "", "", "", ""},
      {"B-77", "sl", "01/11/2024", "", "", "", "-50.00", "", "", "XOut", "", "", "", ""},
  };
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(imported(row), expected[static_cast<std::size_t>(row - 1)]) << row;
}

// An investment record's shares and commission are read as its amount is, a decimal comma where
// it is one, or the record is refused with a report; a bank record's are not taken.
TEST_F(BrokerQif, SharesAndCommissionAreReadWholeOrTheRecordIsRefused) {
  ui.expectMsgBox("Statement line whose quantity cannot be read skipped:\r\nDate 1/5/24, Amount 100, Number Buy, "
                  "Quantity 1,5,0\r\n\r\nContinue to receive messages?",
                  kv::mb::Yes);
  ui.expectMsgBox("Statement line whose commission cannot be read skipped:\r\nDate 1/5/24, Amount 100, Number Buy, "
                  "Quantity 10, Commission 9.95x\r\n\r\nContinue to receive messages?",
                  kv::mb::Yes);
  read("!Type:Invst\r\n"
       "D1/5/24\r\nNBuy\r\nQ1,5,0\r\nT100\r\n^\r\n"
       "D1/5/24\r\nNBuy\r\nQ10\r\nO9.95x\r\nT100\r\n^\r\n"
       "D1/6/24\r\nNBuy\r\nQ2,5\r\nO1,25\r\nT100\r\n^\r\n"
       "!Type:Bank\r\nD1/7/24\r\nT5\r\nQx\r\n^\r\n");
  ASSERT_EQ(grid.DataRowCnt(), 2);
  EXPECT_EQ(grid.GetText(9, 1), "2.500");
  EXPECT_EQ(grid.GetText(11, 1), "1.25");
}

// The file's decimal mark, shown by any record before or after, decides how a lone separator
// before three digits reads: Q12,345 is 12.345 shares in a file that writes T124,99 anywhere, and
// where it does a lone point groups thousands (Q1.500 is 1,500 shares beside T15.750,00). "0,500"
// groups nothing. A file that shows no mark reads a lone comma as grouping thousands.
TEST_F(BrokerQif, TheFilesDecimalMarkDecidesHowALoneSeparatorReads) {
  const struct {
    const char* name;
    std::string records;      // of a "!Type:Invst" file
    std::vector<Row> values;  // amount, quantity and commission of each row, as their cells hold them
  } cases[] = {
      {"decimal commas in the record", "D1/5/24\nNBuy\nI10,125\nQ12,345\nT124,99\nO0,50\n^\n",
       {{"124.99", "12.345", "0.5"}}},
      {"a zero before the comma", "D1/5/24\nNBuy\nQ0,500\nT5,00\n^\n", {{"5", "0.5", ""}}},
      {"a zero before the comma alone", "D1/5/24\nNBuy\nQ0,500\nT5\n^\n", {{"5", "0.5", ""}}},
      {"a decimal point in the record", "D1/5/24\nNBuy\nQ12,345\nT1,234.50\n^\n", {{"1234.5", "12345", ""}}},
      {"a record that shows nothing", "D1/5/24\nNBuy\nQ12,345\nT125\n^\n", {{"125", "12345", ""}}},
      {"after a record with decimal commas", "D1/5/24\nNBuy\nQ2,5\nT10\n^\nD1/6/24\nNBuy\nQ12,345\nT125\n^\n",
       {{"10", "2.5", ""}, {"125", "12.345", ""}}},
      {"after a record with a decimal point",
       "D1/5/24\nNBuy\nQ1,000\nT1,234.50\n^\nD1/6/24\nNBuy\nQ12,345\nT125\n^\n",
       {{"1234.5", "1000", ""}, {"125", "12345", ""}}},
      {"before and after a record with decimal commas",
       "D1/4/24\nNShrsIn\nQ12,345\n^\nD1/5/24\nNBuy\nI10,125\nQ2,000\nT20,25\n^\nD1/6/24\nNShrsIn\nQ12,345\n^\n",
       {{"0", "12.345", ""}, {"20.25", "2", ""}, {"0", "12.345", ""}}},
      {"thousands points beside decimal commas", "D1/5/24\nNBuy\nI10,50\nQ1.500\nT15.750,00\nO1.234\n^\n",
       {{"15750", "1500", "1234"}}},
      {"before a record with a decimal point", "D1/5/24\nNBuy\nQ1.500\nT15\n^\nD1/6/24\nNBuy\nQ2\nT20.25\n^\n",
       {{"15", "1.5", ""}, {"20.25", "2", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearGrid();
    read("!Type:Invst\n" + c.records);
    std::vector<Row> values;
    for (int row = 1; row <= grid.DataRowCnt(); ++row)
      values.push_back({grid.GetValue(7, row), grid.GetValue(9, row), grid.GetValue(11, row)});
    EXPECT_EQ(values, c.values);
  }
}

TEST_F(BrokerQif, AnUnknownActionIsFiledAsUncoded) {
  ui.expectMsgBox("undefined QIF Action: Gift\r\nFor determing Trncode. Assuming xx\r\n\r\nContinue to receive "
                  "messages?",
                  kv::mb::No);
  read("!Type:Invst\r\nD1/5/24\r\nNGift\r\n^\r\nD1/6/24\r\nNGift\r\n^\r\nD1/7/24\r\nNReminder\r\n^\r\n");
  ASSERT_EQ(grid.DataRowCnt(), 3);
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(grid.GetText(2, row), "xx");
}

// The cash account of a brokerage: money in is a deposit, money out (a check too) a withdrawal.
TEST_F(BrokerQif, BankRecordsAreDepositsAndWithdrawals) {
  read("!Type:Bank\r\nD1/5/24\r\nT100\r\n^\r\nD1/6/24\r\nT-25\r\nN1001\r\nPPlumber\r\n^\r\n");
  ASSERT_EQ(grid.DataRowCnt(), 2);
  EXPECT_EQ(grid.GetText(2, 1), "dp");
  EXPECT_EQ(imported(2), (Row{"B-77", "wd", "01/06/2024", "", "1001", "1001", "-25.00", "Plumber", "", "Bank", "", "",
                              "", ""}));
}

}  // namespace
