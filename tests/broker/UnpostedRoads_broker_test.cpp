// The broker edition's statements posted directly and through their unposted file (File > Save
// Unposted Transactions, File > Open of it, Post) leave the same ledger, on both engines: every
// transaction, holding, sold position, price, gain and the cash. The investor's demo (its
// reinvestment's buy and dividend rows one <REINVEST>), and one of every kind of line the OFX
// investment reader gives, with two buys and two sales of one security on one day, and a sale
// and a buy split by hand and a commission split out of a sale.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "broker/BrokerWindowFixture.h"
#include "platform/grids/CellValues.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/Values.h"
#include "register/PostingRoadsFixture.h"
#include "register/ArrivedTransactions.h"
#include "register/LineShares.h"
#include "register/RegisterGrid.h"
#include "register/RowAudit.h"
#include "support/PostingBoxes.h"

namespace {

namespace col = Register::col;
namespace mb = kv::mb;

class UnpostedRoads : public kvtest::PostingRoads<kvtest::BrokerWindowTest> {
 protected:
  // The row of the statement line whose Deposit or Charge shows the amount.
  int rowOfAmount(const char* amount) {
    const kv::SpreadGrid& grid = window().grdKVTrn;
    for (int r = 1; r <= grid.DataRowCnt(); ++r)
      if (grid.GetText(col::Charge, r) == amount || grid.GetText(col::Deposit, r) == amount) return r;
    ADD_FAILURE() << "no row of " << amount;
    return 1;
  }
  std::size_t rowsOfLine(int row) { return Register::RowsOfItsLine(row).size(); }
};

const UnpostedRoads::Box kBrokerAllPosted{"All transactions posted.\r\n\r\nExit Galdrin?", mb::No};

// The demo: its reinvestment's two rows post as two lines (BETA FUND 52.5 shares at 20), and the
// sale split by hand into 1,400.00 and the remainder is still one line when read back.
TEST_P(UnpostedRoads, TheInvestorsDemo) {
  expectTheSameLedger({.prepare = [&] { split(rowOfAmount("2,400.00"), {"1400"}); },
                       .readBack = [&] { EXPECT_EQ(rowsOfLine(rowOfAmount("1,400.00")), 2u); },
                       .afterPost = {kBrokerAllPosted}});
  EXPECT_EQ(rows("SELECT Qty, Price FROM Accounts WHERE Account_Name = 'BETA FUND'"), "52.5|20\n");
}

// The sale split into 1,400.00 and 1,000.00, its 1,400.00 posted in a block: the 1,000.00 is
// written as what is left of the line and read back as a line by itself, and posts the line's
// price (ACME and its second sold position at 60), not 1,000.00 over its 16.6667 shares.
TEST_P(UnpostedRoads, ASplitSalePartlyPostedPostsItsLinesPrice) {
  expectTheSameLedger({.prepare =
                           [&] {
                             const int sale = rowOfAmount("2,400.00");
                             split(sale, {"1400"});
                             postBlock(sale, sale);
                           },
                       .readBack = [&] { EXPECT_EQ(rowsOfLine(rowOfAmount("1,000.00")), 1u); },
                       .afterPost = {kBrokerAllPosted},
                       .posted = true});
  EXPECT_EQ(rows("SELECT Account_Name, Price FROM Accounts WHERE Account_Name LIKE 'ACME%' ORDER BY Account_Name"),
            "ACME|60\nACME_SLD#1|60\nACME_SLD#2|60\n");
}

// The same 1,000.00 row read back with its line's figures edited by hand: the figures are used only
// where the price they give is the row's own within the rounding of its shares, and otherwise the
// row posts its own price (as a row read without figures does) and a box before the post names the
// line with both prices. The quantity written a tenth posted ACME and its sold position at 600 a
// share, and the amount 100.00 at 2.5, with no word.
TEST_P(UnpostedRoads, ALinesFiguresAreUsedOnlyWhereTheyAgreeWithItsRows) {
  const struct {
    const char* name;
    const char* figures;  // in place of "2400.00 40.0000"; nullptr: none written
    const char* priced;   // the figures as the box tells them; nullptr: used, no box
  } cases[] = {
      {"no figures", nullptr, nullptr},
      {"as written", "2400.00 40.0000", nullptr},
      {"within the rounding of the shares", "2400.00 40.0010", nullptr},
      {"the quantity a tenth", "2400.00 4.0000", "2,400.00 for 4 shares, 600 a share"},
      {"the amount 100.00", "100.00 40.0000", "100.00 for 40 shares, 2.5 a share"},
      {"the amount on the other side", "-2400.00 40.0000", "-2,400.00 for 40 shares, 60 a share"},
      {"the quantity on the other side", "2400.00 -40.0000", "2,400.00 for -40 shares, 60 a share"},
  };
  std::string rowsOwnPrice;
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) this->freshLedger();
    first = false;
    start();
    const int sale = rowOfAmount("2,400.00");
    split(sale, {"1400"});
    postBlock(sale, sale);
    ASSERT_NO_FATAL_FAILURE(openUnposted([&](std::string text) {
      const std::string written = " line 2400.00 40.0000";
      const std::size_t at = text.find(written);
      EXPECT_NE(at, std::string::npos) << text;
      if (at != std::string::npos)
        text.replace(at, written.size(), c.figures ? std::string(" line ") + c.figures : std::string());
      return text;
    }));
    RegisterWindow& w = window();
    ASSERT_EQ(w.grdKVTrn.DataRowCnt(), 6);
    // The sale's row left (the buy of 10 ACME is of 1,000.00 too).
    int row = 1;
    while (row < w.grdKVTrn.DataRowCnt() && w.grdKVTrn.GetText(col::Deposit, row) != "1,000.00") ++row;
    ui->expectMsgBox("Post 6 Transactions for Mar?", mb::Yes);
    if (c.priced)
      ui->expectMsgBox("The figures an unposted file gave 1 split line do not agree with its rows, and are not "
                       "used: its rows post their own price.\r\n\r\n" +
                           Register::RowText(row) + ": its line " + c.priced +
                           "; its rows 1,000.00 for 16.6667 shares, 59.99988 a share",
                       mb::OK, mb::Exclamation);
    closeSummary();
    ui->expectMsgBox(kBrokerAllPosted.text, kBrokerAllPosted.answer);
    w.mnuFilePost.userClick();
    ASSERT_TRUE(ui->allAnswered());
    // The price of the sold position the row makes.
    const std::string price = rows("SELECT Price FROM Accounts WHERE Account_Name = 'ACME_SLD#2'");
    if (!c.figures) {
      rowsOwnPrice = price;
      EXPECT_NE(price, "60\n");
    } else if (c.priced) {
      EXPECT_EQ(price, rowsOwnPrice);
    } else {
      EXPECT_EQ(price, kv::GeneralNumber(2400 / kv::Val(std::string(c.figures).substr(8))) + "\n");
    }
    EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name = 'ACME_SLD#2'"), "16.6667\n");
  }
}

// The sale of 40 ACME for 2,400.00 as its unposted file keeps it, whatever it carries together:
// split into 1,400.00 and the remainder or not, its shares by amount or typed (25 and 15), a row of
// it waiting for the user's check (as one whose matched transaction another user changed) or none,
// or the sale split while it waits, and its first row given an expense before the save, its holding
// again after. Read back, each row is where it was in its line, waits as it did (unmarked) and holds
// its own shares; the user then marks each waiting row, told that the ledger may hold its line, and
// the post leaves the ledger the direct post leaves.
TEST_P(UnpostedRoads, ASaleRowKeepsItsLineItsSharesAndItsWaitThroughTheFile) {
  enum class Split { None, ByAmount, Typed, WhileWaiting };
  const auto saleRow = [&] {
    const kv::SpreadGrid& grid = window().grdKVTrn;
    int row = 1;
    while (row < grid.DataRowCnt() && grid.GetText(col::Code, row) != "sl") ++row;
    return row;
  };
  bool first = true;
  for (const Split how : {Split::None, Split::ByAmount, Split::Typed, Split::WhileWaiting}) {
    // The line's rows that wait (0 the first); split while it waits, every one.
    for (const std::vector<int>& waiting : {std::vector<int>{}, std::vector<int>{0}, std::vector<int>{1}}) {
      for (const bool slipped : {false, true}) {
        // A line by itself has no second row; split while it waits, its every row waits.
        if ((how == Split::None && waiting == std::vector<int>{1}) ||
            (how == Split::WhileWaiting && waiting != std::vector<int>{0}))
          continue;
        const std::vector<int> waits = how == Split::WhileWaiting ? std::vector<int>{0, 1} : waiting;
        SCOPED_TRACE(std::string(how == Split::None       ? "not split"
                                 : how == Split::Typed    ? "typed"
                                 : how == Split::ByAmount ? "by amount"
                                                          : "split while it waits") +
                     ", rows waiting " + std::to_string(waits.size()) + (waits.size() == 1 ? " (" + std::to_string(waits[0] + 1) + ")" : "") +
                     (slipped ? ", slipped" : ""));
        if (!first) this->freshLedger();
        first = false;
        const std::vector<std::int64_t> own = how == Split::None    ? std::vector<std::int64_t>{400000}
                                              : how == Split::Typed ? std::vector<std::int64_t>{250000, 150000}
                                                                    : std::vector<std::int64_t>{233333, 166667};
        const auto expectOwnShares = [&](bool read) {
          const int sale = saleRow();
          ASSERT_EQ(rowsOfLine(sale), own.size());
          for (std::size_t i = 0; i < own.size(); ++i) {
            const int r = sale + static_cast<int>(i);
            if (read && how != Split::None) {
              EXPECT_EQ(Register::ShownShares(r), own[i]) << r;
            }
            if (!read) {
              EXPECT_EQ(kv::cells::FixedUnits(window().grdKVTrn.GetNumber(col::SecQty, r).value_or(0), 4), own[i]) << r;
            }
          }
        };
        const auto expectWaiting = [&] {
          const int sale = saleRow();
          for (int r = 1; r <= window().grdKVTrn.DataRowCnt(); ++r) {
            const bool waitsNow = std::find(waits.begin(), waits.end(), r - sale) != waits.end();
            EXPECT_EQ(Register::RowWaitsForCheck(r), waitsNow) << r;
            if (waitsNow) {
              EXPECT_FALSE(Register::IsPostChecked(r)) << r;
            }
          }
        };
        const auto wait = [&](int r) {
          Register::UncheckPostFlag(r);
          Register::SetRowWaitsForCheck(r, true);
        };
        expectTheSameLedger(
            {.prepare =
                 [&] {
                   const int sale = saleRow();
                   if (how == Split::WhileWaiting) wait(sale);
                   if (how == Split::ByAmount || how == Split::WhileWaiting) split(sale, {"1400"});
                   if (how == Split::Typed) splitWithShares(sale, {{"1400", "25"}, {"1000", "15"}});
                   if (slipped) giveAccount(sale, "Interest Expense");
                   if (how != Split::WhileWaiting)
                     for (const int r : waits) wait(sale + r);
                   expectWaiting();
                 },
             .prepareAgain = [&] { kv::RunEvent([&] { window().activatedByUser(); }); },
             .readBack =
                 [&] {
                   ASSERT_EQ(window().grdKVTrn.DataRowCnt(), 5 + static_cast<int>(own.size()));
                   expectWaiting();
                   expectOwnShares(true);
                 },
             .beforePost =
                 [&] {
                   const int sale = saleRow();
                   if (slipped) giveAccount(sale, "ACME");
                   expectWaiting();
                   for (const int r : waits) {
                     // Marked, and told that the ledger may hold its line.
                     ui->expectMsgBox(kvtest::WaitingRowMarkedText, mb::OK, mb::Exclamation);
                     ASSERT_TRUE(window().grdKVTrn.userToggleCheck(col::Post, sale + r));
                     ASSERT_TRUE(ui->allAnswered());
                     ASSERT_TRUE(Register::IsPostChecked(sale + r));
                   }
                   expectOwnShares(false);
                 },
             .afterPost = {kBrokerAllPosted}});
        if (HasFatalFailure()) return;
        EXPECT_EQ(rows("SELECT Qty, Proceeds FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%' ORDER BY Qty"),
                  how == Split::None    ? "40|2400\n"
                  : how == Split::Typed ? "15|1000\n25|1400\n"
                                        : "16.6667|1000\n23.3333|1400\n");
      }
    }
  }
}

// An investment statement of the demo's brokerage account for March 2024, of the transactions given
// (each an OFX aggregate), with the securities ACME (a stock) and BETA (a fund).
std::string roadsInvestmentStatement(const std::vector<std::string>& transactions) {
  std::string ofx =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX>\r\n<INVSTMTMSGSRSV1>\r\n<INVSTMTTRNRS>\r\n"
      "<INVSTMTRS>\r\n<DTASOF>20240331\r\n<CURDEF>USD\r\n<INVACCTFROM>\r\n<BROKERID>broker.example.com\r\n"
      "<ACCTID>X0-1001\r\n</INVACCTFROM>\r\n<INVTRANLIST>\r\n<DTSTART>20240301\r\n<DTEND>20240331\r\n";
  for (const std::string& t : transactions) ofx += t;
  return ofx +
         "</INVTRANLIST>\r\n</INVSTMTRS>\r\n</INVSTMTTRNRS>\r\n</INVSTMTMSGSRSV1>\r\n<SECLISTMSGSRSV1>\r\n<SECLIST>\r\n"
         "<STOCKINFO>\r\n<SECINFO>\r\n<SECID>\r\n<UNIQUEID>000111AAA\r\n<UNIQUEIDTYPE>CUSIP\r\n</SECID>\r\n"
         "<SECNAME>Acme Corp Common\r\n<TICKER>ACME\r\n</SECINFO>\r\n</STOCKINFO>\r\n<MFINFO>\r\n<SECINFO>\r\n"
         "<SECID>\r\n<UNIQUEID>000222BBB\r\n<UNIQUEIDTYPE>CUSIP\r\n</SECID>\r\n<SECNAME>Beta Fund\r\n"
         "<TICKER>BETA\r\n</SECINFO>\r\n</MFINFO>\r\n</SECLIST>\r\n</SECLISTMSGSRSV1>\r\n</OFX>\r\n";
}

std::string roadsInvTran(const std::string& fitId, int day) {
  const std::string date = "202403" + std::string(day < 10 ? "0" : "") + std::to_string(day);
  return "<INVTRAN>\r\n<FITID>" + fitId + "\r\n<DTTRADE>" + date + "\r\n<DTSETTLE>" + date + "\r\n</INVTRAN>\r\n";
}
const std::string kRoadsAcme = "<SECID>\r\n<UNIQUEID>000111AAA\r\n<UNIQUEIDTYPE>CUSIP\r\n</SECID>\r\n";
const std::string kRoadsBeta = "<SECID>\r\n<UNIQUEID>000222BBB\r\n<UNIQUEIDTYPE>CUSIP\r\n</SECID>\r\n";

std::string roadsBuy(const std::string& fitId, int day, const char* units, const char* price, const char* total) {
  return "<BUYSTOCK>\r\n<INVBUY>\r\n" + roadsInvTran(fitId, day) + kRoadsAcme + "<UNITS>" + units + "\r\n<UNITPRICE>" + price +
         "\r\n<COMMISSION>0.00\r\n<TOTAL>" + total + "\r\n<SUBACCTSEC>CASH\r\n<SUBACCTFUND>CASH\r\n</INVBUY>\r\n"
         "<BUYTYPE>BUY\r\n</BUYSTOCK>\r\n";
}
std::string roadsSale(const std::string& fitId, int day, const char* units, const char* price, const char* total) {
  return "<SELLSTOCK>\r\n<INVSELL>\r\n" + roadsInvTran(fitId, day) + kRoadsAcme + "<UNITS>" + units + "\r\n<UNITPRICE>" + price +
         "\r\n<COMMISSION>0.00\r\n<TOTAL>" + total + "\r\n<SUBACCTSEC>CASH\r\n<SUBACCTFUND>CASH\r\n</INVSELL>\r\n"
         "<SELLTYPE>SELL\r\n</SELLSTOCK>\r\n";
}
std::string roadsIncome(const std::string& fitId, int day, const char* type, const char* total) {
  return "<INCOME>\r\n" + roadsInvTran(fitId, day) + kRoadsAcme + "<INCOMETYPE>" + type + "\r\n<TOTAL>" + total +
         "\r\n<SUBACCTSEC>CASH\r\n<SUBACCTFUND>CASH\r\n</INCOME>\r\n";
}
std::string roadsTransfer(const std::string& fitId, int day, const char* action, const char* units) {
  return "<TRANSFER>\r\n" + roadsInvTran(fitId, day) + kRoadsAcme + "<SUBACCTSEC>CASH\r\n<UNITS>" + units + "\r\n<TFERACTION>" +
         action + "\r\n<POSTYPE>LONG\r\n</TRANSFER>\r\n";
}

// Every kind of line, each given its payee by payee memory: cash in, two buys and two sales of ACME
// on one day, a buy split by hand into 600.00 and 400.00, a sale split into 1,400.00 and 1,000.00,
// a sale with its commission split out (-10.00 on Interest Expense), a dividend, interest, a
// reinvestment (a buy and a dividend row), shares transferred in and out, and a return of capital.
TEST_P(UnpostedRoads, AStatementOfEveryKindOfLine) {
  const std::vector<std::string> transactions = {
      "<INVBANKTRAN>\r\n<STMTTRN>\r\n<TRNTYPE>CREDIT\r\n<DTPOSTED>20240302\r\n<TRNAMT>5000.00\r\n<FITID>T0\r\n"
      "<NAME>TRANSFER FROM CHECKING\r\n</STMTTRN>\r\n<SUBACCTFUND>CASH\r\n</INVBANKTRAN>\r\n",
      roadsBuy("T1", 5, "5", "110.00", "-550.00"),
      roadsBuy("T2", 5, "1", "90.00", "-90.00"),
      roadsBuy("T3", 6, "10", "100.00", "-1000.00"),
      roadsTransfer("T4", 7, "IN", "10"),
      roadsSale("T5", 12, "-5", "60.00", "300.00"),
      roadsSale("T6", 12, "-3", "62.00", "186.00"),
      roadsSale("T7", 13, "-40", "60.00", "2400.00"),
      roadsSale("T8", 14, "-10", "61.00", "610.00"),
      roadsIncome("T9", 15, "DIV", "45.00"),
      roadsIncome("T10", 16, "INTEREST", "12.50"),
      "<REINVEST>\r\n" + roadsInvTran("T11", 20) + kRoadsBeta +
          "<INCOMETYPE>DIV\r\n<TOTAL>-50.00\r\n<SUBACCTSEC>CASH\r\n<UNITS>2.5\r\n<UNITPRICE>20.00\r\n</REINVEST>\r\n",
      roadsTransfer("T12", 21, "OUT", "5"),
      "<RETOFCAP>\r\n" + roadsInvTran("T13", 22) + kRoadsAcme + "<TOTAL>20.00\r\n<SUBACCTSEC>CASH\r\n<SUBACCTFUND>CASH\r\n"
          "</RETOFCAP>\r\n",
  };
  const auto ledgerBefore = [&] {
    const std::string options = ledger->folder().file("Demo Investor.gdo");
    for (const auto& [key, payee] : {std::pair{"in-stock", "ACME Dividends"}, std::pair{"rc-stock", "ACME Securities"},
                                     std::pair{"by-other", "ACME Securities"}, std::pair{"sl-other", "ACME Securities"}})
      ASSERT_NE(kv::WritePrivateProfileString("X0-1001", key, payee, options), 0) << key;
  };
  const auto commission = [&] { giveAccount(rowOfAmount("10.00"), "Interest Expense"); };
  expectTheSameLedger({.bytes = roadsInvestmentStatement(transactions),
                       .ledgerBefore = ledgerBefore,
                       .prepare =
                           [&] {
                             split(rowOfAmount("1,000.00"), {"600"});
                             split(rowOfAmount("2,400.00"), {"1400"});
                             split(rowOfAmount("610.00"), {"620"});
                             commission();
                           },
                       .prepareAgain =
                           [&] {
                             // The register is the active window again once the file window is
                             // gone, as on the desktop.
                             kv::RunEvent([&] { window().activatedByUser(); });
                             commission();
                           },
                       .readBack =
                           [&] {
                             for (const char* amount : {"600.00", "1,400.00", "620.00"})
                               EXPECT_EQ(rowsOfLine(rowOfAmount(amount)), 2u) << amount;
                             for (const char* amount : {"550.00", "90.00", "300.00", "186.00", "45.00", "50.00"})
                               EXPECT_EQ(rowsOfLine(rowOfAmount(amount)), 1u) << amount;
                           },
                       .afterPost = {kBrokerAllPosted}});
}

INSTANTIATE_TEST_SUITE_P(Engines, UnpostedRoads, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
