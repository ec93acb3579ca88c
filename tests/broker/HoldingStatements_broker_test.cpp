// Statements of the demo's brokerage account in the formats galdrin reads, loaded and posted into
// the investor's ledger on both engines: every row changes the holding of its own security, by the
// shares it names. The demo holds 100 ACME (basis 5,000.00, acquired 2022) and 50 BETA FUND (basis
// 1,000.00); "ACME Securities" posts into ACME, "Beta Fund Shares" into BETA FUND.
#include <gtest/gtest.h>

#include <string>

#include "broker/BrokerWindowFixture.h"
#include "desktop/ThreeButtonQuestion.h"
#include "dialogs/OptionBoxDialog.h"
#include "import/FixedColumns.h"
#include "import/StatementLoader.h"
#include "platform/runtime/Ini.h"
#include "register/RowAudit.h"
#include "testui/Drivers.h"

namespace {

using kvtest::at;
namespace col = Register::col;

class HoldingStatements : public kvtest::BrokerWindowTest {
 protected:
  // The brokerage account's remembered payee under a key of the options file.
  void remember(const char* key, const char* payee) {
    ASSERT_NE(kv::WritePrivateProfileString("X0-1001", key, payee, ledger->folder().file("Demo Investor.gdo")), 0);
  }
  // Galdrin started on the statement file of that institution, its load summary closed.
  void load(const std::string& bank, const std::string& name, const std::string& text) {
    statements.write(name, text);
    StatementLoader::SetFileSelectionWindow([this, bank, name] {
      Register::SetBankId(bank);
      Register::SetTransactionFileName(statements.file(name));
    });
    closeSummary();
    ProgramStart::Main(std::to_string(journal()) + " 3 1 2024", "galdrin");
  }
  // File > Post of the marked rows, its question answered, the summary closed, and, where the post
  // leaves no row in the register, the question that all was posted answered No.
  void post(int marked, bool noRowLeft = true) {
    ui->expectMsgBox("Post " + std::to_string(marked) + " Transactions for Mar?", kv::mb::Yes);
    closeSummary();
    if (noRowLeft) ui->expectMsgBox("All transactions posted.\r\n\r\nExit Galdrin?", kv::mb::No);
    window().mnuFilePost.userClick();
    EXPECT_TRUE(ui->allAnswered());
  }
  // An OFX investment statement of the brokerage account for March with its transactions and the
  // security list's entries.
  static std::string ofxStatement(const std::string& transactions, const std::string& securities) {
    return "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX><INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><INVACCTFROM>"
           "<BROKERID>broker.example.com<ACCTID>X0-1001</INVACCTFROM><INVTRANLIST><DTSTART>20240301<DTEND>20240331\r\n" +
           transactions + "</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1><SECLISTMSGSRSV1><SECLIST>" +
           securities + "</SECLIST></SECLISTMSGSRSV1></OFX>\r\n";
  }
  static constexpr const char* kZzzStock =
      "<STOCKINFO><SECINFO><SECID><UNIQUEID>000999ZZZ<UNIQUEIDTYPE>CUSIP</SECID><SECNAME>Zed Corp<TICKER>ZZZ"
      "</SECINFO></STOCKINFO>";
  // The row took the payee remembered for it, "ACME Securities", but not its account: its account
  // cell is left for the user, and it is not marked.
  void expectPayeeWithoutAccount(int row) {
    SCOPED_TRACE(row);
    const kv::SpreadGrid& grid = window().grdKVTrn;
    EXPECT_EQ(grid.GetText(col::Payee, row), "ACME Securities");
    EXPECT_EQ(grid.GetText(col::AccountName, row), "");
    EXPECT_FALSE(Register::IsPostChecked(row));
  }
  int markedRows() {
    int marked = 0;
    for (int r = 1; r <= window().grdKVTrn.DataRowCnt(); ++r) marked += Register::IsPostChecked(r);
    return marked;
  }
  // Format, quantity, tax and cost basis and proceeds of an account by its name.
  std::string holding(const std::string& name) {
    return rows("SELECT Format_Type, Qty, Tax_Basis, Cost_Basis, Proceeds FROM Accounts WHERE Account_Name = '" + name +
                "'");
  }
  std::string gains(const char* account) {
    return rows("SELECT SUM(d.Amount) FROM Distributions d JOIN Accounts a ON a.Entity_No = d.Entity_No AND "
                "a.Account_No = d.Account_No WHERE a.Account_Name = '" + std::string(account) + "'");
  }
};

// A QIF sale written with a negative quantity sells 40 of the 100 ACME: 60 stay with 60% of the
// basis, ACME_SLD#1 holds the 40 sold with their basis and proceeds, and the long-term gain is the
// proceeds less that basis.
TEST_P(HoldingStatements, AQifSaleOfMinusFortySellsForty) {
  remember("sl", "ACME Securities");
  load("QIF", "acme.qif", "!Type:Invst\r\nD3/12'24\r\nNSell\r\nYACME\r\nI60\r\nQ-40\r\nT2400\r\n^\r\n");
  ASSERT_EQ(window().grdKVTrn.DataRowCnt(), 1);
  EXPECT_EQ(window().grdKVTrn.GetValue(col::Shares, 1), "40");
  post(1);
  EXPECT_EQ(holding("ACME"), "7|60|3000|3000|0\n");
  EXPECT_EQ(holding("ACME_SLD#1"), "48|40|2000|2000|2400\n");
  EXPECT_EQ(gains("Capital Gains Long Term"), "-400\n");
  EXPECT_EQ(rows("SELECT Memos, Qty FROM Memos"), "Sold Qty|40\n");
}

// A TA file's sales of -40, -30 and -5 sell 40, then 30, then 5: 25 ACME stay, and each sale is a
// sold part of its own with its share of the basis and its gain.
TEST_P(HoldingStatements, ATaFilesNegativeSalesSellTheirShares) {
  remember("sl-cs", "ACME Securities");
  std::string file;
  for (const auto& [day, amount, quantity] : {std::tuple{"031124", "     2400.00", "         -40"},
                                              std::tuple{"031224", "     1800.00", "         -30"},
                                              std::tuple{"031324", "      300.00", "          -5"}})
    file += at({{1, "X0-1001"}, {10, "sl"}, {13, day}, {20, "cs"}, {23, "ACME"}, {32, amount}, {44, "ACME"},
                {52, quantity}, {64, "TA"}}) +
            "\r\n";
  load("TA", "ta031324.txt", file);
  ASSERT_EQ(window().grdKVTrn.DataRowCnt(), 3);
  post(3);
  EXPECT_EQ(holding("ACME"), "7|25|1250|1250|0\n");
  EXPECT_EQ(holding("ACME_SLD#1"), "48|40|2000|2000|2400\n");
  EXPECT_EQ(holding("ACME_SLD#2"), "48|30|1500|1500|1800\n");
  EXPECT_EQ(holding("ACME_SLD#3"), "48|5|250|250|300\n");
  EXPECT_EQ(gains("Capital Gains Long Term"), "-750\n");
}

// An OFX sale of 5 ZZZ, which the ledger does not hold, takes the payee remembered for sales of
// stock but not its account, ACME: the row is not marked and nothing of ACME changes when the
// statement's sale of 40 ACME posts beside it.
TEST_P(HoldingStatements, AnOfxSaleOfAnotherSecurityIsNotPostedIntoAcme) {
  const std::string sale = [] {
    std::string text;
    for (const auto& [fitid, security, units, total] :
         {std::tuple{"S1", "000999ZZZ", "-5", "277.27"}, std::tuple{"S2", "000111AAA", "-40", "2400.00"}})
      text += std::string("<SELLSTOCK><INVSELL><INVTRAN><FITID>") + fitid +
              "<DTTRADE>20240312<DTSETTLE>20240312</INVTRAN><SECID><UNIQUEID>" + security +
              "<UNIQUEIDTYPE>CUSIP</SECID><UNITS>" + units + "<TOTAL>" + total +
              "<SUBACCTSEC>CASH<SUBACCTFUND>CASH</INVSELL><SELLTYPE>SELL</SELLSTOCK>\r\n";
    return text;
  }();
  load("OFX", "zzz.ofx",
       ofxStatement(sale, std::string(kZzzStock) +
                              "<STOCKINFO><SECINFO><SECID><UNIQUEID>000111AAA<UNIQUEIDTYPE>CUSIP</SECID>"
                              "<SECNAME>Acme Corp Common<TICKER>ACME</SECINFO></STOCKINFO>"));
  kv::SpreadGrid& grid = window().grdKVTrn;
  ASSERT_EQ(grid.DataRowCnt(), 2);
  const int zzz = grid.GetText(col::CheckNo, 1) == "ZZZ" ? 1 : 2;
  EXPECT_EQ(grid.GetText(col::Payee, zzz), "ACME Securities");
  EXPECT_EQ(grid.GetText(col::AccountName, zzz), "");
  EXPECT_FALSE(Register::IsPostChecked(zzz));
  EXPECT_EQ(markedRows(), 1);
  post(1, false);
  EXPECT_EQ(holding("ACME"), "7|60|3000|3000|0\n");
  EXPECT_EQ(holding("ACME_SLD#1"), "48|40|2000|2000|2400\n");
  EXPECT_EQ(gains("Capital Gains Long Term"), "-400\n");
  EXPECT_EQ(rows("SELECT Memos, Qty FROM Memos"), "Sold Qty|40\n");
}

// In QIF, whose rows carry no security type, one payee remembered for every buy routes only the
// ACME buy into ACME: the BETA transfer in and the BETA reinvestment keep their account cell for
// the user, and neither ACME nor BETA FUND takes their shares.
TEST_P(HoldingStatements, AQifBuyPayeeRoutesOnlyItsOwnSecurityIntoItsHolding) {
  remember("by", "ACME Securities");
  load("QIF", "buys.qif",
       "!Type:Invst\r\n"
       "D3/5'24\r\nNBuy\r\nYACME\r\nI100\r\nQ10\r\nT1000\r\n^\r\n"
       "D3/6'24\r\nNShrsIn\r\nYBETA\r\nQ5\r\nT0\r\n^\r\n"
       "D3/20'24\r\nNReinvDiv\r\nYBETA\r\nI20\r\nQ2.5\r\nT50\r\n^\r\n");
  kv::SpreadGrid& grid = window().grdKVTrn;
  ASSERT_EQ(grid.DataRowCnt(), 3);
  for (int row = 1; row <= 3; ++row) {
    SCOPED_TRACE(grid.GetText(col::Name, row));
    const bool acme = grid.GetText(col::Name, row) == "ACME";
    EXPECT_EQ(grid.GetText(col::AccountName, row), acme ? "ACME" : "");
    EXPECT_EQ(Register::IsPostChecked(row), acme);
  }
  post(1, false);
  EXPECT_EQ(holding("ACME"), "7|110|6000|6000|0\n");
  EXPECT_EQ(holding("BETA FUND"), "46|50|1000|1000|0\n");
  EXPECT_EQ(rows("SELECT Memos, Qty, Symbol FROM Memos"), "Bought Qty|10|ACME\n");
}

// A dividend or interest of ZZZ, which the ledger does not hold, takes the payee remembered for
// its code but not that payee's account, ACME: ACME holds another security, and the row is left
// unmarked for the user, whichever reader gave it. In QIF one payee remembered for "dv" covers the
// dividends of every security: ACME's own dividend still takes ACME.
TEST_P(HoldingStatements, IncomeOfAnotherSecurityIsNotPostedIntoAcme) {
  remember("dv", "ACME Securities");
  remember("in", "ACME Securities");
  load("QIF", "income.qif",
       "!Type:Invst\r\n"
       "D3/15'24\r\nNDiv\r\nYZZZ\r\nT45\r\n^\r\n"
       "D3/18'24\r\nNIntInc\r\nYZZZ\r\nT12.50\r\n^\r\n"
       "D3/20'24\r\nNDiv\r\nYACME\r\nT30\r\n^\r\n");
  kv::SpreadGrid& grid = window().grdKVTrn;
  ASSERT_EQ(grid.DataRowCnt(), 3);
  for (int row : {1, 2}) EXPECT_EQ(grid.GetText(col::SecText, row), "ZZZ");
  expectPayeeWithoutAccount(1);
  expectPayeeWithoutAccount(2);
  EXPECT_EQ(grid.GetText(col::AccountName, 3), "ACME");
  EXPECT_TRUE(Register::IsPostChecked(3));
}

TEST_P(HoldingStatements, AnOfxIncomeOfAnotherSecurityIsNotPostedIntoAcme) {
  remember("dv-stock", "ACME Securities");
  load("OFX", "income.ofx",
       ofxStatement("<INCOME><INVTRAN><FITID>I1<DTTRADE>20240315<DTSETTLE>20240315</INVTRAN><SECID><UNIQUEID>"
                    "000999ZZZ<UNIQUEIDTYPE>CUSIP</SECID><INCOMETYPE>DIV<TOTAL>45.00<SUBACCTSEC>CASH<SUBACCTFUND>CASH"
                    "</INCOME>\r\n",
                    kZzzStock));
  ASSERT_EQ(window().grdKVTrn.DataRowCnt(), 1);
  EXPECT_EQ(window().grdKVTrn.GetText(col::SecText, 1), "ZZZ");
  expectPayeeWithoutAccount(1);
}

TEST_P(HoldingStatements, ATaDividendOfAnotherSecurityIsNotPostedIntoAcme) {
  remember("dv-cs", "ACME Securities");
  load("TA", "ta031524.txt",
       at({{1, "X0-1001"}, {10, "dv"}, {13, "031524"}, {20, "cs"}, {23, "ZZZ"}, {32, "       45.00"}, {44, "ZZZ"},
           {52, "           0"}, {64, "TA"}}) +
           "\r\n");
  ASSERT_EQ(window().grdKVTrn.DataRowCnt(), 1);
  EXPECT_EQ(window().grdKVTrn.GetText(col::SecText, 1), "ZZZ");
  expectPayeeWithoutAccount(1);
}

// ACME sold whole on 03/01/2024 records a sale and holds no shares: a sale and a buy of ACME take
// the payee remembered for them but not its account, ACME, and stay unmarked; the user who gives a
// row ACME is told so, with the next step, and the row stays as it was.
TEST_P(HoldingStatements, AHoldingSoldWholeTakesNoRow) {
  ASSERT_EQ(rows("SELECT COUNT(*) FROM Accounts WHERE Account_Name = 'ACME'"), "1\n");
  ledger->connect()->execute("UPDATE Accounts SET Format_Type = 48, Date_Sold = '2024-03-01' WHERE "
                             "Account_Name = 'ACME'", {});
  remember("sl", "ACME Securities");
  remember("by", "ACME Securities");
  load("QIF", "acme.qif",
       "!Type:Invst\r\n"
       "D3/12'24\r\nNSell\r\nYACME\r\nI60\r\nQ10\r\nT600\r\n^\r\n"
       "D3/14'24\r\nNBuy\r\nYACME\r\nI70\r\nQ50\r\nT3500\r\n^\r\n");
  RegisterWindow& w = window();
  ui->deliverSentKeys(true);
  ASSERT_EQ(w.grdKVTrn.DataRowCnt(), 2);
  expectPayeeWithoutAccount(1);
  expectPayeeWithoutAccount(2);
  kv::RunEvent([&] { w.grdKVTrn.userMoveTo(col::AccountName, 1); });
  ASSERT_EQ(w.ActiveControl(), &w.cboAccount);
  kv::test::type(w.cboAccount, "acme");
  ui->expectMsgBox("Account:\r\n     ACME\r\nrecords a sale made on 03/01/2024 and holds no shares.\r\n\r\nGive "
                   "the row another account, or type a new account name to create a holding for ACME.");
  kv::test::pressKey(w, kv::key::Return);
  EXPECT_TRUE(ui->allAnswered());
  expectPayeeWithoutAccount(1);
  EXPECT_EQ(w.cboAccount.Text(), "");
}

// The refusal's advice followed: BETA FUND sold whole, the buy of 5 BETA for 105.00 left without
// its account; the user types a new account name there. The class box opens on Asset, the class
// of a security's holding, without calling the buy's code undefined; the account made is BETA's
// new holding, which the buy posts into with its 5 shares and its memo, where it was an expense
// of 105.00 with no shares.
TEST_P(HoldingStatements, ANewAccountTypedForARefusedBuyBecomesItsHolding) {
  ledger->connect()->execute("UPDATE Accounts SET Format_Type = 51, Date_Sold = '2024-03-01' WHERE "
                             "Account_Name = 'BETA FUND'", {});
  remember("by", "Beta Fund Shares");
  load("QIF", "beta.qif", "!Type:Invst\r\nD3/14'24\r\nNBuy\r\nYBETA\r\nI21\r\nQ5\r\nT105\r\n^\r\n");
  RegisterWindow& w = window();
  ui->deliverSentKeys(true);
  ASSERT_EQ(w.grdKVTrn.DataRowCnt(), 1);
  ASSERT_EQ(w.grdKVTrn.GetText(col::AccountName, 1), "");
  ui->onModal("frmAlertB3", [](kv::Form& f) {
    auto& box = static_cast<ThreeButtonQuestionWindow&>(f);
    EXPECT_EQ(box.lblAlertB3.Caption(), "Account:\r\n     BETA FUND 2\r\nnot found.\r\n\r\nAdd new account?");
    kv::test::click(box.cmdAlertB3(1));
  });
  ui->onModal("frmOptionBox", [](kv::Form& f) {
    auto& box = static_cast<OptionBoxDialog&>(f);
    EXPECT_TRUE(box.optButton(0).Value()) << "Asset";
    kv::test::click(box.cmdOptionBox(1));
  });
  kv::RunEvent([&] { w.grdKVTrn.userMoveTo(col::AccountName, 1); });
  ASSERT_EQ(w.ActiveControl(), &w.cboAccount);
  kv::test::type(w.cboAccount, "BETA FUND 2");
  kv::test::pressKey(w, kv::key::Return);
  EXPECT_TRUE(ui->allAnswered());
  EXPECT_EQ(w.grdKVTrn.GetText(col::AccountName, 1), "BETA FUND 2");
  post(1);

  EXPECT_EQ(holding("BETA FUND 2"), "11|5|105|105|0\n");
  EXPECT_EQ(rows("SELECT Account_Code, Account_Desc FROM Accounts WHERE Account_Name = 'BETA FUND 2'"), "2701|BETA\n");
  EXPECT_EQ(rows("SELECT Memos, Qty, Symbol FROM Memos"), "Bought Qty|5|BETA\n");
}

// The user who gives a row of ZZZ the account ACME is asked, with both names: No leaves the row as
// it was; Yes makes the row ACME's, and it is marked.
TEST_P(HoldingStatements, GivingARowAHoldingOfAnotherSecurityAsksWithBothNames) {
  remember("sl", "ACME Securities");
  load("QIF", "zzz.qif", "!Type:Invst\r\nD3/12'24\r\nNSell\r\nYZZZ\r\nQ5\r\nT277.27\r\n^\r\n");
  RegisterWindow& w = window();
  ui->deliverSentKeys(true);
  ASSERT_EQ(w.grdKVTrn.DataRowCnt(), 1);
  EXPECT_EQ(w.grdKVTrn.GetText(col::AccountName, 1), "");
  const std::string question =
      "Account:\r\n     ACME\r\nholds ACME; the row is of ZZZ.\r\n\r\nPost the row as ACME?";
  for (const int answer : {kv::mb::No, kv::mb::Yes}) {
    SCOPED_TRACE(answer);
    kv::RunEvent([&] { w.grdKVTrn.userMoveTo(col::AccountName, 1); });
    ASSERT_EQ(w.ActiveControl(), &w.cboAccount);
    kv::test::type(w.cboAccount, "acme");
    ui->expectMsgBox(question, answer);
    kv::test::pressKey(w, kv::key::Return);
    EXPECT_TRUE(ui->allAnswered());
    const bool yes = answer == kv::mb::Yes;
    EXPECT_EQ(w.grdKVTrn.GetText(col::AccountName, 1), yes ? "ACME" : "");
    EXPECT_EQ(w.cboAccount.Text(), yes ? "ACME" : "");
    EXPECT_EQ(w.grdKVTrn.GetText(col::SecText, 1), yes ? "ACME" : "ZZZ");
    EXPECT_EQ(Register::IsPostChecked(1), yes);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, HoldingStatements, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
