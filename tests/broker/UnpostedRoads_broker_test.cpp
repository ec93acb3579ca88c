// The broker edition's statements posted directly and through their unposted file (File > Save
// Unposted Transactions, File > Open of it, Post) leave the same ledger, on both engines: every
// transaction, holding, sold position, price, gain and the cash. The investor's demo (its
// reinvestment's buy and dividend rows one <REINVEST>), and one of every kind of line the OFX
// investment reader gives, with two buys and two sales of one security on one day, and a sale
// and a buy split by hand and a commission split out of a sale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "broker/BrokerWindowFixture.h"
#include "platform/grids/CellValues.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/Values.h"
#include "register/PostingRoadsFixture.h"
#include "import/UnpostedFile.h"
#include "ledger/BoxHook.h"
#include "platform/runtime/Files.h"
#include "register/ArrivedTransactions.h"
#include "register/LineShares.h"
#include "register/RegisterGrid.h"
#include "register/RowAudit.h"
#include "register/RowCells.h"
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
  // A second holding of ACME's security, ZZ ACME (its description the symbol, no shares yet), last
  // in the account index by its name: a row the user puts there is not on the holding payee memory
  // gives its line.
  void addSecondAcmeHolding() {
    const auto db = ledger->connect();
    const auto number = [&](const char* select) {
      return static_cast<std::int64_t>(kv::Val(db->execute(select, {}).rows.at(0).at(0).toText()));
    };
    const std::int64_t account = number("SELECT MAX(Account_No) FROM Accounts WHERE Entity_No = 1") + 1;
    const std::int64_t place = number("SELECT Account_No FROM AccountIdx WHERE Entity_No = 1 AND Index_No = 0") + 1;
    db->execute("INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Class, Start_Date, Delete_Date, "
                "Account_Code, Amt_Currency, Cash_Flow, Format_Type, Date_Acquired, Date_Sold, Account_Desc, "
                "Evaluation_Date, Last_Check_No) VALUES (1, ?, 'ZZ ACME', 0, '1801-01-01', '1801-01-01', 2701, '$', 0, "
                "7, '1801-01-01', '1801-01-01', 'ACME', '1801-01-01', 0)",
                {account});
    db->execute("INSERT INTO Balances (Entity_No, Account_No, Yr) VALUES (1, ?, 2024)", {account});
    db->execute("INSERT INTO AccountIdx (Entity_No, Account_No, Index_No) VALUES (1, ?, ?)", {account, place});
    db->execute("UPDATE AccountIdx SET Account_No = ? WHERE Entity_No = 1 AND Index_No = 0", {place});
  }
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

// The sale split into 1,400.00 and 1,000.00 read back with its line's figures edited by hand, the
// line whole (both rows saved, holding all its shares) or its 1,000.00 alone (the 1,400.00 posted in
// a block before): the amount, the shares or both by a factor, either to the other side, the shares
// 0. The figures are used only where the price they give is the rows' own within the rounding of
// their shares, and otherwise the rows post their own price (as rows read without figures do) and a
// box before the post names the line with both prices. The quantity written a tenth posted ACME and
// its sold position at 600 a share, and the amount 100.00 at 2.5, with no word; the whole line's
// amount written 240,000.00 priced both sold positions at 6,000, with no word. The sale split into
// 1,400.00 with 25 shares typed, 1,050.00 with 15 and -50.00, its 1,400.00 posted: typed shares need
// not be at the line's price, and the rows left (1,050.00 for 15 and the commission) with the rows
// posted, whose figures the file gives beside the line's, are the line: they post its price, 60.
TEST_P(UnpostedRoads, ALinesFiguresAreUsedOnlyWhereTheyAgreeWithItsRows) {
  const struct {
    const char* name;
    bool whole;           // both rows saved; else the 1,000.00 alone (the 1,050.00 and the commission
                          // where the line is "typed")
    const char* figures;  // in place of "2400.00 40.0000"; nullptr: none written
    const char* priced;   // the figures as the box tells them; nullptr: used, no box
  } cases[] = {
      {"no figures", false, nullptr, nullptr},
      {"as written", false, "2400.00 40.0000", nullptr},
      {"within the rounding of the shares", false, "2400.00 40.0010", nullptr},
      {"the quantity a tenth", false, "2400.00 4.0000", "2,400.00 for 4 shares, 600 a share"},
      {"the amount 100.00", false, "100.00 40.0000", "100.00 for 40 shares, 2.5 a share"},
      {"the amount on the other side", false, "-2400.00 40.0000", "-2,400.00 for 40 shares, 60 a share"},
      {"the quantity on the other side", false, "2400.00 -40.0000", "2,400.00 for -40 shares, 60 a share"},
      {"both ten times", false, "24000.00 400.0000", nullptr},
      {"no shares", false, "2400.00 0.0000", "2,400.00 for no shares"},
      {"whole, no figures", true, nullptr, nullptr},
      {"whole, as written", true, "2400.00 40.0000", nullptr},
      {"whole, the amount a hundred times", true, "240000.00 40.0000", "240,000.00 for 40 shares, 6,000 a share"},
      {"whole, the amount half", true, "1200.00 40.0000", "1,200.00 for 40 shares, 30 a share"},
      {"whole, the shares ten times", true, "2400.00 400.0000", "2,400.00 for 400 shares, 6 a share"},
      {"whole, both ten times", true, "24000.00 400.0000", nullptr},
      {"whole, both on the other side", true, "-2400.00 -40.0000", "-2,400.00 for -40 shares, 60 a share"},
      {"whole, no shares", true, "2400.00 0.0000", "2,400.00 for no shares"},
      {"typed", false, "2400.00 40.0000", nullptr},
  };
  // The price figures give: their amount over their shares.
  const auto priceOf = [](const std::string& figures) {
    const std::size_t blank = figures.find(' ');
    return kv::GeneralNumber(kv::Val(figures.substr(0, blank)) / kv::Val(figures.substr(blank + 1)));
  };
  std::string rowsOwnPrice;
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) this->freshLedger();
    first = false;
    start();
    const bool typed = std::string(c.name) == "typed";
    const int sale = rowOfAmount("2,400.00");
    if (typed)
      splitWithShares(sale, {{"1400", "25"}, {"1050", "15"}});
    else
      split(sale, {"1400"});
    const auto edit = [&](std::string text) {
      const std::string written = " line 2400.00 40.0000";
      std::size_t at = text.find(written);
      EXPECT_NE(at, std::string::npos) << text;
      for (; at != std::string::npos; at = text.find(written, at + 1))
        text.replace(at, written.size(), c.figures ? std::string(" line ") + c.figures : std::string());
      return text;
    };
    // The commission comes back without an account, told.
    const auto told = [&] {
      if (typed) expectRowsBackWithoutAccount({"03/12/2024  charge 50.00  ACME Securities"});
    };
    if (c.whole) {
      ASSERT_NO_FATAL_FAILURE(saveAndOpenUnposted(edit, told));
    } else {
      postBlock(sale, sale);
      ASSERT_NO_FATAL_FAILURE(openUnposted(edit, told));
    }
    RegisterWindow& w = window();
    const int count = c.whole || typed ? 7 : 6;
    ASSERT_EQ(w.grdKVTrn.DataRowCnt(), count);
    // The sale's first row left (the buy of 10 ACME is of 1,000.00 too).
    int row = 1;
    const char* const first = c.whole ? "1,400.00" : typed ? "1,050.00" : "1,000.00";
    while (row < w.grdKVTrn.DataRowCnt() && w.grdKVTrn.GetText(col::Deposit, row) != first) ++row;
    if (typed) {
      // The commission below it is given its expense again: the file keeps no account.
      kv::RunEvent([&] { w.activatedByUser(); });
      ASSERT_EQ(w.grdKVTrn.GetText(col::Charge, row + 1), "50.00");
      giveAccount(row + 1, "Interest Expense");
    }
    ui->expectMsgBox("Post " + std::to_string(count) + " Transactions for Mar?", mb::Yes);
    if (c.priced)
      ui->expectMsgBox("The figures an unposted file gave 1 split line do not agree with its rows, and are not "
                       "used: its rows post their own price.\r\n\r\n" +
                           Register::RowText(row) + ": its line " + c.priced + "; its rows " +
                           (c.whole ? "2,400.00 for 40 shares, 60 a share"
                            : typed ? "1,000.00 for 15 shares, 66.666667 a share"
                                    : "1,000.00 for 16.6667 shares, 59.99988 a share"),
                       mb::OK, mb::Exclamation);
    closeSummary();
    ui->expectMsgBox(kBrokerAllPosted.text, kBrokerAllPosted.answer);
    w.mnuFilePost.userClick();
    ASSERT_TRUE(ui->allAnswered());
    // The price of the sold positions the rows make.
    const std::string price = rows("SELECT Price FROM Accounts WHERE Account_Name = 'ACME_SLD#2'");
    if (c.whole) {
      const std::string linePrice =
          c.figures && !c.priced ? priceOf(c.figures) : std::string("60");
      EXPECT_EQ(rows("SELECT Price FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%' ORDER BY Account_Name"),
                linePrice + "\n" + linePrice + "\n");
      EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%' ORDER BY Account_Name"),
                "23.3333\n16.6667\n");
      continue;
    }
    if (typed) {
      EXPECT_EQ(price, "60\n");
      continue;
    }
    if (!c.figures) {
      rowsOwnPrice = price;
      EXPECT_NE(price, "60\n");
    } else if (c.priced) {
      EXPECT_EQ(price, rowsOwnPrice);
    } else {
      EXPECT_EQ(price, priceOf(c.figures) + "\n");
    }
    EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name = 'ACME_SLD#2'"), "16.6667\n");
  }
}

// The demo's sale of 40 ACME for 2,400.00 with its commission of 50.00 in the statement's own field
// (61.25 a share before it), posted as it comes, and split into 1,400.00, 1,050.00 and the
// commission taken out of it (-50.00, on Interest Expense), the shares by amount or 25 and 15
// typed: directly, through the unposted file whole, and with the 1,400.00 posted in a block before
// the file was written. Every sold position and ACME post the price the line posts unsplit, its
// 2,400.00 over its 40 shares (60): the rows left of a line partly posted, the commission among
// them, are the line with the rows posted, whose figures the file gives beside the line's (it
// posted 58.33 with a box, and the direct post of the split line 61.25 where the line unsplit posts
// 60; the typed rows left posted 66.67 with a box).
TEST_P(UnpostedRoads, ASplitSalePostsThePriceItsLinePostsUnsplit) {
  enum class How { Unsplit, ByAmount, Typed };
  enum class Road { Direct, ThroughTheFile, PartlyPostedFirst };
  const std::string statement = [&] {
    std::string text = kv::ReadWholeFile(statementFile);
    const std::string sale = "<UNITPRICE>60.00\r\n<COMMISSION>0.00\r\n<TOTAL>2400.00";
    const std::size_t at = text.find(sale);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, sale.size(), "<UNITPRICE>61.25\r\n<COMMISSION>50.00\r\n<TOTAL>2400.00");
    return text;
  }();
  bool first = true;
  for (const How how : {How::Unsplit, How::ByAmount, How::Typed}) {
    for (const Road road : {Road::Direct, Road::ThroughTheFile, Road::PartlyPostedFirst}) {
      if (how == How::Unsplit && road == Road::PartlyPostedFirst) continue;
      SCOPED_TRACE(std::string(how == How::Unsplit ? "unsplit" : how == How::ByAmount ? "by amount" : "typed") +
                   (road == Road::Direct           ? ", directly"
                    : road == Road::ThroughTheFile ? ", through the file"
                                                   : ", its 1,400.00 posted first"));
      if (!first) this->freshLedger();
      first = false;
      kv::WriteWholeFile(statementFile, statement);
      start();
      RegisterWindow& w = window();
      const int sale = rowOfAmount("2,400.00");
      EXPECT_EQ(w.grdKVTrn.GetText(col::Commission, sale), "50.00");
      if (how == How::ByAmount) split(sale, {"1400", "1050"});
      if (how == How::Typed) splitWithShares(sale, {{"1400", "25"}, {"1050", "15"}});
      const auto commission = [&] {
        if (how != How::Unsplit) giveAccount(rowOfAmount("50.00"), "Interest Expense");
      };
      commission();
      // The file keeps no account: the commission comes back without one, told.
      const auto told = [&] {
        if (how != How::Unsplit) expectRowsBackWithoutAccount({"03/12/2024  charge 50.00  ACME Securities"});
      };
      if (road == Road::ThroughTheFile) {
        ASSERT_NO_FATAL_FAILURE(saveAndOpenUnposted({}, told));
      }
      if (road == Road::PartlyPostedFirst) {
        postBlock(sale, sale);
        ASSERT_NO_FATAL_FAILURE(openUnposted({}, told));
      }
      if (road != Road::Direct) {
        // It is given its expense again.
        kv::RunEvent([&] { w.activatedByUser(); });
        commission();
      }
      ui->expectMsgBox("Post " + std::to_string(w.CountRowsToPost(1, w.grdKVTrn.DataRowCnt())) +
                           " Transactions for Mar?",
                       mb::Yes);
      closeSummary();
      ui->expectMsgBox(kBrokerAllPosted.text, kBrokerAllPosted.answer);
      w.mnuFilePost.userClick();
      ASSERT_TRUE(ui->allAnswered());
      EXPECT_EQ(rows("SELECT Account_Name, Qty, Proceeds, Price FROM Accounts WHERE Account_Name LIKE 'ACME%' "
                     "ORDER BY Account_Name"),
                how == How::Unsplit ? "ACME|70|0|60\nACME_SLD#1|40|2400|60\n"
                : how == How::ByAmount
                    ? "ACME|70|0|60\nACME_SLD#1|22.8571|1400|60\nACME_SLD#2|17.1429|1050|60\n"
                    : "ACME|70|0|60\nACME_SLD#1|25|1400|60\nACME_SLD#2|15|1050|60\n");
      EXPECT_EQ(rows("SELECT t.Amount FROM Transactions t JOIN Accounts a ON a.Account_No = t.Account_No WHERE "
                     "a.Account_Name = 'Interest Expense'"),
                how == How::Unsplit ? "" : "50\n");
    }
  }
}

// Figures edited by hand in the rows of one line as the file gives them, each row's its own: the
// sale split 1,400.00 and 1,000.00 saved whole, its 1,000.00's line figures alone a hundred times;
// and split 1,400.00 with 25 shares typed, 1,050.00 with 15 and the commission, the 1,400.00 posted,
// the 1,050.00's line figures a hundred times and its posted figures taking its 15 shares off
// (negative). Either is told, and the rows post their own price. The first row's figures alone were
// checked, and the posted figures' shares cancelled the rows' as if they held none: the 1,000.00
// and the 1,050.00 priced their sold positions at 6,000 with no word.
TEST_P(UnpostedRoads, AFigureEditedOnAnyRowOfALineIsTold) {
  const struct {
    const char* name;
    bool typed;
    const char* from;  // the text edited, its last time in the file
    const char* to;
    const char* row;   // the line's first row, as the box names it
    const char* own;   // the rows' figures as the box tells them
    const char* prices;  // the sold positions' prices
  } cases[] = {
      {"the second row's line figures", false, "split 1/2 line 2400.00 40.0000\"", "split 1/2 line 240000.00 40.0000\"",
       "03/12/2024  deposit 1,400.00  ACME Securities", "2,400.00 for 40 shares, 60 a share", "60\n60\n"},
      {"the line figures, the posted shares taking the rows' off", true,
       "line 2400.00 40.0000\" posted 1400.00 25.0000", "line 240000.00 40.0000\" posted 0.00 -15.0000",
       "03/12/2024  deposit 1,050.00  ACME Securities", "1,000.00 for 15 shares, 66.666667 a share", "60\n66.6666666666667\n"},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) freshLedger();
    first = false;
    start();
    const int sale = rowOfAmount("2,400.00");
    const auto edit = [&](std::string text) {
      const std::size_t at = text.rfind(c.from);
      EXPECT_NE(at, std::string::npos) << text;
      if (at != std::string::npos) text.replace(at, std::string(c.from).size(), c.to);
      return text;
    };
    if (c.typed) {
      splitWithShares(sale, {{"1400", "25"}, {"1050", "15"}});
      giveAccount(sale + 2, "Interest Expense");
      postBlock(sale, sale);
      ASSERT_NO_FATAL_FAILURE(
          openUnposted(edit, [&] { expectRowsBackWithoutAccount({"03/12/2024  charge 50.00  ACME Securities"}); }));
      kv::RunEvent([&] { window().activatedByUser(); });
      giveAccount(rowOfAmount("50.00"), "Interest Expense");
    } else {
      split(sale, {"1400"});
      ASSERT_NO_FATAL_FAILURE(saveAndOpenUnposted(edit));
    }
    RegisterWindow& w = window();
    ui->expectMsgBox("Post " + std::to_string(w.CountRowsToPost(1, w.grdKVTrn.DataRowCnt())) + " Transactions for Mar?",
                     mb::Yes);
    ui->expectMsgBox("The figures an unposted file gave 1 split line do not agree with its rows, and are not used: "
                     "its rows post their own price.\r\n\r\n" +
                         std::string(c.row) + ": its line 240,000.00 for 40 shares, 6,000 a share; its rows " + c.own,
                     mb::OK, mb::Exclamation);
    closeSummary();
    ui->expectMsgBox(kBrokerAllPosted.text, kBrokerAllPosted.answer);
    w.mnuFilePost.userClick();
    ASSERT_TRUE(ui->allAnswered());
    EXPECT_EQ(rows("SELECT Price FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%' ORDER BY Account_Name"), c.prices);
  }
}

// The investor's lines split and posted in parts through the unposted file (see
// expectAnyPartsPostedFirstToPostAsTheWholeLine): the sale of 40 ACME for 2,400.00 split 1,000.00,
// 800.00, 350.00 and 250.00, the 800.00 and the 250.00 on Interest Expense (lending their shares to
// the rows on ACME), and split 1,400.00 with 25 shares typed, 1,050.00 with 15 and the commission
// taken out of it (-50.00) on Interest Expense; the buy of 10 ACME for 1,000.00 split 600.00, 390.00
// and a fee of 10.00 on Bank Fees, by amount and with 6 and 4 shares typed, and split 600.00 and
// 400.00 on ZZ ACME, a second holding of ACME; the dividend of 45.00 split 30.00 and 15.00 on
// Interest Income. Each leaves the ledger its whole line's direct post leaves. The sale posted its
// lots and ACME's Price at 40 where its 800.00 went first (the rows left, 1,600.00 for its 40
// shares, taken for the line), and its typed rows at 66.67 or 61.25; a row on ZZ ACME came back on
// ACME, marked.
TEST_P(UnpostedRoads, ALinePostedInPartsLeavesTheLedgerItsWholePostLeaves) {
  const std::vector<PartsOfALine> lines = {
      {"a sale by amount", "2,400.00", "ACME",
       {{"1000", "", ""}, {"800", "", "Interest Expense", true}, {"400", "", ""}, {"200", "", "Interest Expense", true}}},
      {"a sale typed, its commission taken out", "2,400.00", "ACME",
       {{"1400", "25", ""}, {"1050", "15", ""}, {"-50", "", "Interest Expense"}}},
      {"a buy by amount", "1,000.00", "ACME", {{"600", "", ""}, {"390", "", ""}, {"10", "", "Bank Fees", true}}},
      {"a buy typed", "1,000.00", "ACME", {{"600", "6", ""}, {"390", "4", ""}, {"10", "", "Bank Fees"}}},
      {"a buy on a second holding", "1,000.00", "ACME", {{"600", "", ""}, {"400", "", "ZZ ACME"}}},
      {"a dividend", "45.00", "Dividends", {{"30", "", ""}, {"15", "", "Interest Income"}}},
  };
  for (const PartsOfALine& line : lines) {
    expectAnyPartsPostedFirstToPostAsTheWholeLine(line, [&] { addSecondAcmeHolding(); }, {kBrokerAllPosted});
    if (HasFatalFailure()) return;
  }
}

// The investor's lines (as above, but the buy on a second holding) posted in parts with an earlier
// version, whose unposted file notes nothing of the rows it posted: a row left that one of its
// line's rows posted before equals, or that some of them add up to (the 800.00 and the 200.00 of
// the 1,000.00 posted), was matched with them at the Open and never posted, its shares never sold.
// Now it waits unmarked, told; marked by the user, it posts as the direct post. The rows left of a
// line whose shares were typed posted their own price (66.67 or 54 for 60), the file not giving the
// figures of the rows posted: where it holds every row of the line it wrote, they are the line's
// less those rows', and the rows left post the line's price.
TEST_P(UnpostedRoads, ALinePostedInPartsByAnEarlierVersionLeavesTheLedgerItsWholePostLeaves) {
  const std::vector<PartsOfALine> lines = {
      {"a sale by amount", "2,400.00", "ACME", {{"1000", "", ""}, {"800", "", ""}, {"400", "", ""}, {"200", "", ""}}},
      {"a sale typed, its commission taken out", "2,400.00", "ACME",
       {{"1400", "25", ""}, {"1050", "15", ""}, {"-50", "", "Interest Expense"}}},
      {"a buy typed", "1,000.00", "ACME", {{"600", "6", ""}, {"390", "4", ""}, {"10", "", "Bank Fees"}}},
      {"a dividend", "45.00", "Dividends", {{"30", "", ""}, {"15", "", ""}}},
      {"a sale by amount, two rows lending", "2,400.00", "ACME",
       {{"1000", "", ""}, {"800", "", "Interest Expense", true}, {"400", "", ""}, {"200", "", "Interest Expense", true}}},
      {"a buy by amount", "1,000.00", "ACME", {{"600", "", ""}, {"390", "", ""}, {"10", "", "Bank Fees", true}}},
  };
  for (const PartsOfALine& line : lines) {
    expectAnyPartsPostedFirstToPostAsTheWholeLine(line, {}, {kBrokerAllPosted}, true);
    if (HasFatalFailure()) return;
  }
  // The buy split 600.00 and 400.00 on ZZ ACME, a second holding of ACME: the file does not say
  // which holding a row stood on, so the row comes back on none, told, where it came back on ACME,
  // marked, and bought its 4 shares there.
  expectAnyPartsPostedFirstToPostAsTheWholeLine(
      {"a buy on a second holding", "1,000.00", "ACME", {{"600", "", ""}, {"400", "", "ZZ ACME"}}},
      [&] { addSecondAcmeHolding(); }, {kBrokerAllPosted}, true);
}

// The buy of 10 ACME, not split, put on ZZ ACME, a second holding of ACME's security, through the
// unposted file: payee memory gives its line ACME, so the row comes back without an account, told,
// and given ZZ ACME again posts as directly. It came back on ACME, marked, and bought there.
TEST_P(UnpostedRoads, ARowOfSharesOnASecondHoldingComesBackWithoutAnAccount) {
  expectTheSameLedger(
      {.ledgerBefore = [&] { addSecondAcmeHolding(); },
       .prepare = [&] { giveAccount(rowOfAmount("1,000.00"), "ZZ ACME"); },
       .atOpen = {{rowsBackWithoutAccountText({"03/05/2024  charge 1,000.00  ACME Securities"}), mb::OK}},
       .prepareAgain =
           [&] {
             kv::RunEvent([&] { window().activatedByUser(); });
             EXPECT_EQ(window().grdKVTrn.GetText(col::AccountName, rowOfAmount("1,000.00")), "");
             giveAccount(rowOfAmount("1,000.00"), "ZZ ACME");
           },
       .afterPost = {kBrokerAllPosted}});
  EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name IN ('ACME', 'ZZ ACME') ORDER BY Account_Name"),
            "60\n10\n");
}

// The sale posted in three parts, each run writing the rest to the unposted file and the next
// opening it: split 1,400.00 with 25 shares typed, 1,050.00 with 15 and the commission (-50.00) on
// Interest Expense, the commission going first, then the 1,050.00, then the 1,400.00; and split
// 1,000.00, 800.00, 400.00 and 200.00, the 800.00 and the 200.00 on Interest Expense, those two
// going first one after the other. The file the second run writes gives the figures of both rows
// posted before it and the transactions they are in (the first carried over from the file the
// first run wrote); the rows left post the line's price, and the 1,000.00 pairs with none of its
// line's rows posted before (as a deposit of several), and the ledger is the direct post's. The
// 1,000.00 was shown matched with the 800.00 and the 200.00 and never sold its shares.
TEST_P(UnpostedRoads, ALinePostedInThreePartsLeavesTheLedgerItsWholePostLeaves) {
  const struct {
    const char* name;
    std::vector<SplitLine> split;
    std::vector<const char*> onExpense;  // the rows on Interest Expense
    const char* first;
    const char* second;  // back without its account after the first part where on Interest Expense
  } lines[] = {
      {"typed, its commission taken out", {{"1400", "25"}, {"1050", "15"}}, {"50.00"}, "50.00", "1,050.00"},
      {"by amount", {{"1000", ""}, {"800", ""}, {"400", ""}}, {"800.00", "200.00"}, "800.00", "200.00"},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.name);
    const auto splitSale = [&] {
      const int sale = rowOfAmount("2,400.00");
      splitWithShares(sale, line.split);
      for (const char* amount : line.onExpense) giveAccount(rowOfAmount(amount), "Interest Expense");
      return sale;
    };
    freshLedger();
    start();
    splitSale();
    postMarkedRows(window().CountRowsToPost(1, window().grdKVTrn.DataRowCnt()));
    const std::string direct = ledgerFigures();
    freshLedger();
    start();
    RegisterWindow& w = window();
    int sale = splitSale();
    // Only the row of the amount marked, and the lines before the sale as the direct post has them.
    const auto postAlone = [&](int row) {
      for (int r = sale; r <= w.grdKVTrn.DataRowCnt(); ++r) {
        if (Register::IsPostChecked(r) != (r == row)) {
          EXPECT_TRUE(w.grdKVTrn.userToggleCheck(col::Post, r)) << r;
        }
      }
      ui->expectMsgBox("Post " + std::to_string(w.CountRowsToPost(1, w.grdKVTrn.DataRowCnt())) +
                           " Transactions for Mar?",
                       mb::Yes);
      closeSummary();
      w.mnuFilePost.userClick();
      ASSERT_TRUE(ui->allAnswered());
      sale = 1;
    };
    ASSERT_NO_FATAL_FAILURE(postAlone(rowOfAmount(line.first)));
    const bool secondOnExpense = std::string(line.second) == line.onExpense.back();
    const std::string secondText = Register::RowText(rowOfAmount(line.second));
    ASSERT_NO_FATAL_FAILURE(openUnposted({}, [&] {
      if (secondOnExpense) ui->expectMsgBox(rowsBackWithoutAccountText({secondText}, {true}), mb::OK, mb::Exclamation);
    }));
    if (secondOnExpense) {
      kv::RunEvent([&] { w.activatedByUser(); });
      giveAccount(rowOfAmount(line.second), "Interest Expense");
    }
    ASSERT_NO_FATAL_FAILURE(postAlone(rowOfAmount(line.second)));
    // Each transaction the rows posted before are in, as the ledger holds it: its number, the
    // sale's date packed (03/12/2024), its amount, check number and account.
    const auto in = [&](const char* amount, const char* checkNo) {
      const std::string numbers =
          rows(std::string("SELECT Trans_No, Account_No FROM Transactions WHERE Yr = 2024 AND Amount = ") + amount);
      const std::size_t bar = numbers.find('|');
      return "in " + numbers.substr(0, bar) + " 22636 " + amount + ".00 " + checkNo + " " +
             numbers.substr(bar + 1, numbers.size() - bar - 2) + " ";
    };
    // The rows left are unmarked, as the user left them to post the part alone: said in front of
    // the note, where the version before reads it.
    const std::string note = line.split.front().shares.empty()
                                 ? "\"\",\"split 1/2 line 2400.00 40.0000\" unmarked posted 1000.00 0.0000 " +
                                       in("800", "-2") + in("200", "-2") + "account "
                                 : "\"\",\"split 1/1 line 2400.00 40.0000\" unmarked posted 1000.00 15.0000 " +
                                       in("50", "0") + in("1050", "-2") + "account ";
    ASSERT_NO_FATAL_FAILURE(openUnposted([&](std::string text) {
      EXPECT_NE(text.find(note), std::string::npos) << note << "\n" << text;
      return text;
    }));
    for (int r = 1; r <= w.grdKVTrn.DataRowCnt(); ++r) EXPECT_FALSE(Register::IsRowMatched(r)) << Register::RowText(r);
    // The statement's rows the user unmarked to post the parts alone are marked again: the file
    // kept them unmarked.
    w.mnuEditCheckall.userClick();
    postMarkedRows(w.CountRowsToPost(1, w.grdKVTrn.DataRowCnt()));
    EXPECT_EQ(ledgerFigures(), direct);
  }
}

// The demo's ACME dividend of 45.00 (ACME Dividends, whose remembered account is Dividends) split
// into 30.00 and 15.00, the 15.00 on Dividends, on Interest Income or on none at the save, through
// the unposted file (see expectSplitRowsBackOnTheirAccounts): a row that had Dividends comes back on
// it, marked, and any other without an account, unmarked and told. The 15.00 on Interest Income
// came back on Dividends, marked, and Post booked it there.
TEST_P(UnpostedRoads, RowsOfASplitDividendComeBackOnlyOnTheAccountTheyHad) {
  expectSplitRowsBackOnTheirAccounts(
      {.line = "45.00",
       .first = "30.00",
       .second = "15.00",
       .payees = "Dividends",
       .other = "Interest Income",
       .told = [](const std::vector<std::string>& rows) { return rowsBackWithoutAccountText(rows); },
       .booked = [&] { return rows("SELECT COUNT(*) FROM Transactions WHERE Yr = 2024 AND Amount = 15").substr(0, 1); },
       .afterPost = {kBrokerAllPosted}});
}

// The buy of 10 ACME for 1,000.00 split into 990.00 and 10.00, the 10.00 on Bank Fees, and the sale of
// 40 split into 1,000.00, 800.00, 400.00 and 200.00, the 800.00 and the 200.00 on Interest Expense; the
// dividend posted alone, whose run writes the rest to the unposted file, no Save by the user. Read
// back, the three rows whose accounts held no shares come back without an account, unmarked and
// told, their shares lent to their lines' rows on ACME as at the save (the 990.00 holds all 10); a
// post of those rows alone holds them back, told, with nothing of their lines booked; given their
// accounts again, the post leaves the ledger the direct post leaves. They came back on ACME and
// marked: the post bought 0.1 ACME for 10.00, Bank Fees got nothing, and the sale sold its 40
// shares in four lots.
TEST_P(UnpostedRoads, RowsThatLentTheirSharesComeBackWithoutTheirAccounts) {
  const auto lend = [&] {
    giveAccount(rowOfAmount("10.00"), "Bank Fees");
    giveAccount(rowOfAmount("800.00"), "Interest Expense");
    giveAccount(rowOfAmount("200.00"), "Interest Expense");
  };
  const auto quantity = [&](const char* amount) { return window().grdKVTrn.GetText(col::SecQty, rowOfAmount(amount)); };
  const std::string told = rowsBackWithoutAccountText({"03/05/2024  charge 10.00  ACME Securities",
                                                       "03/12/2024  deposit 800.00  ACME Securities",
                                                       "03/12/2024  deposit 200.00  ACME Securities"});
  expectTheSameLedger(
      {.prepare =
           [&] {
             split(rowOfAmount("1,000.00"), {"990"});
             split(rowOfAmount("2,400.00"), {"1000", "800", "400"});
             lend();
             postBlock(rowOfAmount("45.00"), rowOfAmount("45.00"));
           },
       .atOpen = {{told, mb::OK}},
       .prepareAgain =
           [&] {
             RegisterWindow& w = window();
             kv::RunEvent([&] { w.activatedByUser(); });
             for (const char* amount : {"10.00", "800.00", "200.00"}) {
               EXPECT_EQ(w.grdKVTrn.GetText(col::AccountName, rowOfAmount(amount)), "") << amount;
               EXPECT_FALSE(Register::IsPostChecked(rowOfAmount(amount))) << amount;
             }
             EXPECT_EQ(quantity("990.00") + "|" + quantity("10.00"), "10.0000|");
             EXPECT_EQ(quantity("1,000.00") + "|" + quantity("400.00"), "28.5714|11.4286");
             // Posted without them, the rows holding the shares they lent wait with them (the other
             // rows left out of this post, which the road's last post takes).
             std::vector<int> others;
             const std::vector<int> holders = {rowOfAmount("990.00"), rowOfAmount("1,000.00"), rowOfAmount("400.00")};
             for (int r = 1; r <= w.grdKVTrn.DataRowCnt(); ++r)
               if (Register::IsPostChecked(r) && std::find(holders.begin(), holders.end(), r) == holders.end())
                 others.push_back(r);
             for (const int r : others) EXPECT_TRUE(w.grdKVTrn.userToggleCheck(col::Post, r));
             ui->expectMsgBox("Post " + std::to_string(w.CountRowsToPost(1, w.grdKVTrn.DataRowCnt())) +
                                  " Transactions for Mar?",
                              mb::Yes);
             ui->expectMsgBoxStartingWith("3 rows of split lines are not posted: they hold shares that rows of their "
                                          "lines lent, on accounts that hold none, and this post leaves those rows.");
             closeSummary();
             ui->expectMsgBoxStartingWith("3 marked transactions were not posted");
             const auto booked = [&] { return rows("SELECT COUNT(*) FROM Transactions") + rows("SELECT COUNT(*) FROM Memos"); };
             const std::string before = booked();
             w.mnuFilePost.userClick();
             EXPECT_TRUE(ui->allAnswered());
             EXPECT_EQ(booked(), before);
             for (const int r : others) EXPECT_TRUE(w.grdKVTrn.userToggleCheck(col::Post, r));
             lend();
             // The rows held back, shown unmarked, marked again.
             for (const int r : holders) EXPECT_TRUE(w.grdKVTrn.userToggleCheck(col::Post, r));
           },
       .afterPost = {kBrokerAllPosted},
       .posted = true});
}

// The buy of 10 ACME split into 500.00 with 5.5 shares typed, 300.00 and 200.00 sharing the 4.5 left
// by their amounts (3 and 1.5), the 200.00 on Bank Fees: its 1.5 shares go to the 300.00 alone, whose
// shares are its part by amount, not to the 500.00 whose shares were typed. Through the unposted file
// the same: the 200.00 comes back without its account, told, lending its 1.5 to the 300.00, and given
// Bank Fees again the lines buy 5.5 and 4.5, where the 1.5 went to both by their amounts (6.4375 and
// 3.5625).
TEST_P(UnpostedRoads, SharesLentGoThroughTheFileToTheRowsTheyWentTo) {
  const auto quantity = [&](const char* amount) { return window().grdKVTrn.GetText(col::SecQty, rowOfAmount(amount)); };
  expectTheSameLedger(
      {.prepare =
           [&] {
             splitWithShares(rowOfAmount("1,000.00"), {{"500", "5.5"}, {"300", ""}});
             giveAccount(rowOfAmount("200.00"), "Bank Fees");
             EXPECT_EQ(quantity("500.00") + "|" + quantity("300.00") + "|" + quantity("200.00"), "5.5000|4.5000|");
           },
       .atOpen = {{rowsBackWithoutAccountText({"03/05/2024  charge 200.00  ACME Securities"}), mb::OK}},
       .prepareAgain =
           [&] {
             kv::RunEvent([&] { window().activatedByUser(); });
             EXPECT_EQ(quantity("500.00") + "|" + quantity("300.00") + "|" + quantity("200.00"), "5.5000|4.5000|");
             giveAccount(rowOfAmount("200.00"), "Bank Fees");
           },
       .readBack =
           [&] {
             EXPECT_EQ(quantity("500.00") + "|" + quantity("300.00") + "|" + quantity("200.00"), "5.5000|4.5000|");
           },
       .afterPost = {kBrokerAllPosted}});
  EXPECT_EQ(rows("SELECT Qty FROM Memos WHERE Memo_Type = 7 AND Symbol = 'ACME' ORDER BY Qty DESC"), "5.5\n4.5\n");
}

// The sale of 40 ACME for 2,400.00 as its unposted file keeps it, whatever it carries together:
// split into 1,400.00 and the remainder or not, its shares by amount or typed (25 and 15), a row of
// it waiting for the user's check (as one whose matched transaction another user changed) or none,
// or the sale split while it waits; its first row, at the save, on its holding ACME, on another
// holding (BETA FUND, the user saying the row is of BETA), on an account that holds no shares
// (Interest Expense, which a split row lends its shares from) or, a split row, on none; and after
// the Open given nothing, the account it had again, or ACME. Read back, each row is where it was in
// its line, waits as it did (unmarked), holds its own shares, and a row that was not on its
// holding comes back without an account, unmarked and told, never on the holding payee memory
// gives (it came back on ACME marked and posted a sale there, the fee and the expense's amount in
// ACME's lots). The user then marks each waiting row, told that the ledger may hold its line, and
// the post leaves the ledger the direct post leaves; a row given nothing after the Open where it
// had an account waits unmarked, nothing of it booked, and so do the rows holding the shares it
// lent, told, and the end never says all was posted.
TEST_P(UnpostedRoads, ASaleRowKeepsItsLineItsSharesAndItsWaitThroughTheFile) {
  enum class Split { None, ByAmount, Typed, WhileWaiting };
  enum class At { Holding, OtherHolding, NoShares, NoAccount };  // the first row's account at the save
  enum class Then { Nothing, ItsAccount, TheHolding };            // what the user gives it after the Open
  const auto saleRow = [&] {
    const kv::SpreadGrid& grid = window().grdKVTrn;
    int row = 1;
    while (row < grid.DataRowCnt() && grid.GetText(col::Code, row) != "sl") ++row;
    return row;
  };
  const std::string postAsBeta = "Account:\r\n     BETA FUND\r\nholds BETA; the row is of ACME.\r\n\r\nPost the row as BETA?";
  const std::string postAsAcme = "Account:\r\n     ACME\r\nholds ACME; the row is of BETA.\r\n\r\nPost the row as ACME?";
  const auto giveItsAccount = [&](int row, At at) {
    if (at == At::OtherHolding) {
      ui->expectMsgBox(postAsBeta, mb::Yes);
      giveAccount(row, "BETA FUND");
    }
    if (at == At::NoShares) giveAccount(row, "Interest Expense");
    if (at == At::NoAccount) Register::LeaveRowWithoutAccount(row);
  };
  bool first = true;
  for (const Split how : {Split::None, Split::ByAmount, Split::Typed, Split::WhileWaiting}) {
    // The line's rows that wait (0 the first); split while it waits, every one.
    for (const std::vector<int>& waiting : {std::vector<int>{}, std::vector<int>{0}, std::vector<int>{1}}) {
      for (const At at : {At::Holding, At::OtherHolding, At::NoShares, At::NoAccount}) {
        for (const Then then : {Then::Nothing, Then::ItsAccount, Then::TheHolding}) {
          // A line by itself has no second row; split while it waits, its every row waits. A row on
          // its holding has nothing to be given again, one on none no account of its own; a row by
          // itself on none is what a load of the statement gives it.
          if ((how == Split::None && waiting == std::vector<int>{1}) ||
              (how == Split::WhileWaiting && waiting != std::vector<int>{0}) ||
              (at == At::Holding && then != Then::Nothing) || (at == At::NoAccount && then == Then::ItsAccount) ||
              (how == Split::None && at == At::NoAccount))
            continue;
          const std::vector<int> waits = how == Split::WhileWaiting ? std::vector<int>{0, 1} : waiting;
          SCOPED_TRACE(std::string(how == Split::None       ? "not split"
                                   : how == Split::Typed    ? "typed"
                                   : how == Split::ByAmount ? "by amount"
                                                            : "split while it waits") +
                       ", rows waiting " + std::to_string(waits.size()) +
                       (waits.size() == 1 ? " (" + std::to_string(waits[0] + 1) + ")" : "") +
                       (at == At::Holding        ? ", on its holding"
                        : at == At::OtherHolding ? ", on BETA FUND"
                        : at == At::NoShares     ? ", on Interest Expense"
                                                 : ", on no account") +
                       (then == Then::Nothing ? "" : then == Then::ItsAccount ? ", given it again" : ", given ACME"));
          if (!first) this->freshLedger();
          first = false;
          const std::vector<std::int64_t> own = how == Split::None    ? std::vector<std::int64_t>{400000}
                                                : how == Split::Typed ? std::vector<std::int64_t>{250000, 150000}
                                                                      : std::vector<std::int64_t>{233333, 166667};
          // The first row comes back without its account (told), unless it stood on its holding.
          const bool apart = at != At::Holding;
          // It lends its shares to its line's holding, on the expense and without an account after.
          const bool lends = how != Split::None && at == At::NoShares && then != Then::TheHolding;
          // Given nothing after the Open, it had an account the post would have booked it on.
          const bool waitsForItsAccount = then == Then::Nothing && (at == At::OtherHolding || at == At::NoShares);
          const auto expectOwnShares = [&](bool read) {
            const int sale = saleRow();
            ASSERT_EQ(rowsOfLine(sale), own.size());
            for (std::size_t i = 0; i < own.size(); ++i) {
              const int r = sale + static_cast<int>(i);
              if (read && how != Split::None) {
                EXPECT_EQ(Register::ShownShares(r), own[i]) << r;
              }
              if (!read && !lends) {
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
          const std::string told = rowsBackWithoutAccountText(
              {"03/12/2024  deposit " + std::string(how == Split::None ? "2,400.00" : "1,400.00") + "  ACME Securities"});
          kvtest::PostingRoads<kvtest::BrokerWindowTest>::Statement road{
              .prepare =
                  [&] {
                    const int sale = saleRow();
                    if (how == Split::WhileWaiting) wait(sale);
                    if (how == Split::ByAmount || how == Split::WhileWaiting) split(sale, {"1400"});
                    if (how == Split::Typed) splitWithShares(sale, {{"1400", "25"}, {"1000", "15"}});
                    giveItsAccount(sale, at);
                    if (how != Split::WhileWaiting)
                      for (const int r : waits) wait(sale + r);
                    expectWaiting();
                  },
              .atOpen = apart ? std::vector<Box>{{told, mb::OK}} : std::vector<Box>{},
              .prepareAgain = [&] { kv::RunEvent([&] { window().activatedByUser(); }); },
              .readBack =
                  [&] {
                    ASSERT_EQ(window().grdKVTrn.DataRowCnt(), 5 + static_cast<int>(own.size()));
                    expectWaiting();
                    expectOwnShares(true);
                    const int sale = saleRow();
                    EXPECT_EQ(window().grdKVTrn.GetText(col::AccountName, sale), apart ? "" : "ACME");
                    if (apart) {
                      EXPECT_FALSE(Register::IsPostChecked(sale));
                    }
                  },
              .beforePost =
                  [&] {
                    const int sale = saleRow();
                    // The direct road's row has it still.
                    if (then == Then::ItsAccount && Register::GetRowAccountNumber(sale) <= 0) giveItsAccount(sale, at);
                    if (then == Then::TheHolding) {
                      // Said on the direct road to be of BETA, the row is of ACME again by the user's word.
                      if (Register::GridGetText(col::SecText, sale) == "BETA") ui->expectMsgBox(postAsAcme, mb::Yes);
                      giveAccount(sale, "ACME");
                    }
                    expectWaiting();
                    for (const int r : waits) {
                      if (Register::GetRowAccountNumber(sale + r) <= 0) continue;
                      // Marked, and told that the ledger may hold its line.
                      ui->expectMsgBox(kvtest::WaitingRowMarkedText, mb::OK, mb::Exclamation);
                      ASSERT_TRUE(window().grdKVTrn.userToggleCheck(col::Post, sale + r));
                      ASSERT_TRUE(ui->allAnswered());
                      ASSERT_TRUE(Register::IsPostChecked(sale + r));
                    }
                    expectOwnShares(false);
                  },
              // A row left without an account is a row left: the end does not say all was posted.
              .afterPost = at == At::NoAccount && then == Then::Nothing ? std::vector<Box>{}
                                                                         : std::vector<Box>{kBrokerAllPosted}};
          if (!waitsForItsAccount) {
            expectTheSameLedger(road);
            if (HasFatalFailure()) return;
            const bool heldBack = at == At::NoAccount && then == Then::Nothing;
            const bool onBeta = at == At::OtherHolding && then == Then::ItsAccount;
            const bool onExpense = at == At::NoShares && then == Then::ItsAccount;
            if (!onBeta && !onExpense && !heldBack) {
              EXPECT_EQ(rows("SELECT Qty, Proceeds FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%' ORDER BY Qty"),
                        how == Split::None    ? "40|2400\n"
                        : how == Split::Typed ? "15|1000\n25|1400\n"
                                              : "16.6667|1000\n23.3333|1400\n");
            }
            continue;
          }
          // Given nothing, the row that had an account waits for it: through the file only, the
          // direct road having booked it there.
          start();
          road.prepare();
          ASSERT_NO_FATAL_FAILURE(saveAndOpenUnposted({}, [&] { ui->expectMsgBox(told, mb::OK); }));
          road.prepareAgain();
          road.readBack();
          road.beforePost();
          if (HasFatalFailure()) return;
          RegisterWindow& w = window();
          ui->expectMsgBox("Post " + std::to_string(w.CountRowsToPost(1, w.grdKVTrn.DataRowCnt())) +
                               " Transactions for Mar?",
                           mb::Yes);
          closeSummary();
          ui->clearShownBoxes();
          ui->answerUnexpectedBoxes(mb::No);
          w.mnuFilePost.userClick();
          ui->answerUnexpectedBoxes(std::nullopt);
          const int sale = saleRow();
          EXPECT_FALSE(w.grdKVTrn.RowHidden(sale));
          EXPECT_FALSE(Register::IsPostChecked(sale));
          EXPECT_EQ(w.grdKVTrn.GetText(col::AccountName, sale), "");
          for (const kv::test::ShownBox& box : ui->shownBoxes()) {
            EXPECT_NE(box.prompt, kBrokerAllPosted.text);
          }
          // Nothing of the row booked: not on ACME, where payee memory puts the sale, nor elsewhere.
          EXPECT_EQ(rows("SELECT COUNT(*) FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%' AND Proceeds = " +
                         std::string(how == Split::None ? "2400" : "1400")),
                    "0\n");
          EXPECT_EQ(rows("SELECT Qty FROM Accounts WHERE Account_Name = 'BETA FUND'"), "52.5\n");
          EXPECT_EQ(rows("SELECT COUNT(*) FROM Transactions WHERE Account_No = (SELECT Account_No FROM Accounts "
                         "WHERE Account_Name = 'Interest Expense')"),
                    "0\n");
          if (lends) {
            // The row holding the shares it lent waits with it, told.
            EXPECT_FALSE(w.grdKVTrn.RowHidden(sale + 1));
            EXPECT_EQ(rows("SELECT COUNT(*) FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%'"), "0\n");
            if (std::find(waits.begin(), waits.end(), 1) == waits.end()) {
              bool toldHeld = false;
              for (const kv::test::ShownBox& box : ui->shownBoxes())
                toldHeld = toldHeld || box.prompt.starts_with("1 row of a split line is not posted: it holds shares "
                                                              "that rows of its line lent");
              EXPECT_TRUE(toldHeld);
            }
          }
          EXPECT_TRUE(ui->allAnswered());
        }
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
                       .atOpen = {{rowsBackWithoutAccountText({"03/14/2024  charge 10.00  ACME Securities"}), mb::OK}},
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

// The sale of 40 ACME for 2,400.00 split 1,000.00, 800.00, 400.00 and 200.00, the register then
// sorted by its Shares heading: a save writes the line's rows in the split's order, and Post sells
// them in it, the 1,000.00 as ACME_SLD#1, as without the sort. The sort's order named lot 1 on
// another row, and the save kept it.
TEST_P(UnpostedRoads, ASplitLinesRowsSaveAndPostInTheirOwnOrderWhateverTheSort) {
  start();
  RegisterWindow& w = window();
  split(rowOfAmount("2,400.00"), {"1000", "800", "400"});
  kv::RunEvent([&] { w.grdKVTrn.userDoubleClick(col::Shares, 0); });
  ASSERT_GT(rowOfAmount("1,000.00"), std::min({rowOfAmount("800.00"), rowOfAmount("400.00"), rowOfAmount("200.00")}));
  const std::string path = statements.file("sorted.unp");
  UnpostedFile::SaveUnpostedTransactions(path);
  std::string saved;
  for (const std::string& line : kv::SplitAnyLines(kv::ReadWholeFile(path)))
    if (line.find("split ") != std::string::npos)
      saved += UnpostedFile::SplitUnpostedLine(line).at(col::Amount - 1) + " ";
  EXPECT_EQ(saved, "1,000.00 800.00 400.00 200.00 ");
  expectPostQuestion();
  closeSummary();
  ui->expectMsgBox(kBrokerAllPosted.text, kBrokerAllPosted.answer);
  w.mnuFilePost.userClick();
  ASSERT_TRUE(ui->allAnswered());
  EXPECT_EQ(rows("SELECT Account_Name, Proceeds FROM Accounts WHERE Account_Name LIKE 'ACME_SLD%' ORDER BY Account_Name"),
            "ACME_SLD#1|1000\nACME_SLD#2|800\nACME_SLD#3|400\nACME_SLD#4|200\n");
}

// The sale of 40 ACME for 2,400.00, which nothing in the ledger pairs with, split into 1,000.00 and
// 1,400.00; the brokerage account holds Acme Corp's deposit of 1,000.00 of the sale's day,
// outstanding. With or without the 1,400.00 posted before in a block (the 1,000.00 then the line's
// last row), and however the register matches again (File > Save Unposted and File > Open, or the
// Open of the file the block's post wrote; Transaction Options' matching days changed), the
// 1,000.00 is never paired alone: Post sells every share of the line and leaves Acme Corp's deposit
// as it was. On every road the 1,000.00 was paired with that deposit, and Post wrote the
// statement's status into it and left 16.6667 shares of the line unsold.
TEST_P(UnpostedRoads, NoRowOfASplitLineIsPairedAloneWhenTheRegisterMatchesAgain) {
  const struct {
    const char* name;
    bool postedFirst;  // the 1,400.00 posted in a block first
    char again;        // how the register matches again (PostingRoads::matchAgain)
  } roads[] = {
      {"saved and opened", false, 'f'},
      {"matched again", false, 'd'},
      {"the 1,400.00 posted, opened", true, 'o'},
      {"the 1,400.00 posted, matched again", true, 'd'},
  };
  const auto one = [&](const std::string& select) {
    return ledger->connect()->execute(select, {}).rows.at(0).at(0).toText();
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    freshLedger();
    ledger->connect()->execute(
        "INSERT INTO Transactions (Entity_No, Trans_No, Yr, Mth, Journal_No, Check_No, Pay_No, Trans_Date, Status, "
        "Amount, Amt_Currency, Account_No, Dis_No, InvMemo_No) SELECT 1, MAX(Trans_No) + 1, 2024, 3, " +
            std::to_string(journal()) + ", -2, " + one("SELECT Pay_No FROM Payee WHERE Pay_Name = 'Acme Corp'") +
            ", '2024-03-12', 4, 1000, '$', " + one("SELECT Account_No FROM Accounts WHERE Account_Code = 20110") +
            ", 0, 0 FROM Transactions WHERE Entity_No = 1 AND Yr = 2024",
        {});
    const std::string deposit = one("SELECT MAX(Trans_No) FROM Transactions WHERE Entity_No = 1");
    const std::string held = one("SELECT Qty FROM Accounts WHERE Account_Name = 'ACME'");
    start();
    RegisterWindow& w = window();
    kv::RunEvent([&] { w.activatedByUser(); });
    ASSERT_FALSE(Register::IsRowMatched(rowOfAmount("2,400.00")));
    split(rowOfAmount("2,400.00"), {"1000"});
    if (road.postedFirst) postBlock(rowOfAmount("1,400.00"), rowOfAmount("1,400.00"));
    ASSERT_NO_FATAL_FAILURE(matchAgain(road.again));
    const int left = rowOfAmount("1,000.00");
    EXPECT_FALSE(Register::IsRowMatched(left));
    EXPECT_TRUE(Register::IsRowToBePosted(left));
    expectPostQuestion();
    closeSummary();
    ui->expectMsgBox(kBrokerAllPosted.text, kBrokerAllPosted.answer);
    w.mnuFilePost.userClick();
    ASSERT_TRUE(ui->allAnswered());
    EXPECT_EQ(one("SELECT Status FROM Transactions WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = " + deposit), "4");
    EXPECT_NEAR(kv::Val(held) - kv::Val(one("SELECT Qty FROM Accounts WHERE Account_Name = 'ACME'")), 40 - 10, 1e-9);
  }
}

// The investor's sale split 1,400.00 with 25 shares typed, 1,050.00 with 15 and the commission
// (-50.00) on Interest Expense, the 1,400.00 posted alone (the other rows' Post? boxes cleared for
// it), the rest saved. The file this version writes is the one the three versions before were
// driven with (fixtures unposted/typed-sale-1400-posted.*): the files *.reading show what each read
// of it and of its own file of the same steps, recorded from its build: the register after the
// Open (each row's Post? box, the user's choice), the boxes, the ledger once every row is given its
// account and posted, and the boxes of that post. The version before reads this version's file as
// its own, every row the user left unmarked unmarked; so does the one three versions back, which
// reads no notes. The one between brings the rows the user left unmarked back without their
// accounts (their notes hold a word it does not know) and, without the line's posted figures, posts
// the sale's rows left at their own price, its box before the post saying the file's figures are
// not used. The version before brought the rows back marked and Post booked them: the words stood
// after field 15, where it passes over them. Each version's file of those steps, opened here, its
// rows given their accounts and marked, posts the direct post: lots and ACME at 60.
TEST_P(UnpostedRoads, EachVersionsFileOfASalePostedInPartPostsTheDirectPost) {
  const auto splitSale = [&] {
    const int sale = rowOfAmount("2,400.00");
    splitWithShares(sale, {{"1400", "25"}, {"1050", "15"}});
    giveAccount(rowOfAmount("50.00"), "Interest Expense");
    return sale;
  };
  start();
  splitSale();
  postMarkedRows(window().CountRowsToPost(1, window().grdKVTrn.DataRowCnt()));
  const std::string direct = ledgerFigures();
  const auto pinned = [](const std::string& name) {
    return kv::ReadWholeFile(std::string(KV_FIXTURES) + "/unposted/typed-sale-1400-posted." + name + ".unp");
  };
  // A reading's parts: the register and the boxes of the Open, the ledger, the boxes of the post.
  const auto reading = [](const std::string& file, const std::string& by) {
    const std::string text = kv::ReadWholeFile(std::string(KV_FIXTURES) + "/unposted/typed-sale-1400-posted." + file +
                                               ".read-by-" + by + ".reading");
    const std::size_t ledger = text.find("\n\n"), boxes = text.find("# The boxes of that post:");
    return std::vector<std::string>{text.substr(0, ledger), text.substr(ledger, boxes - ledger), text.substr(boxes)};
  };
  for (const char* by : {"r129", "r122"}) EXPECT_EQ(reading("now", by), reading(by, by)) << by;
  const std::vector<std::string> now = reading("now", "r123"), own = reading("r123", "r123");
  EXPECT_NE(now[1], own[1]);
  EXPECT_NE(now[2].find("The figures an unposted file gave 1 split line do not agree with its rows, and are not used"),
            std::string::npos);
  for (const char* version : {"r122", "r123", "r129", "now"}) {
    SCOPED_TRACE(version);
    freshLedger();
    start();
    RegisterWindow& w = window();
    const int sale = splitSale();
    for (int r = sale; r <= w.grdKVTrn.DataRowCnt(); ++r)
      if (Register::IsPostChecked(r) != (r == sale)) {
        EXPECT_TRUE(w.grdKVTrn.userToggleCheck(col::Post, r)) << r;
      }
    ui->expectMsgBox("Post " + std::to_string(w.CountRowsToPost(1, w.grdKVTrn.DataRowCnt())) + " Transactions for Mar?",
                     mb::Yes);
    closeSummary();
    w.mnuFilePost.userClick();
    ASSERT_TRUE(ui->allAnswered());
    const std::string file = UnpostedFile::UnpostedFileName(Register::GetTransactionFileName());
    if (std::string(version) == "now") {
      EXPECT_EQ(kv::ReadWholeFile(file), pinned(version));
    }
    // The boxes naming rows back without an account, or left waiting, answered as read.
    kvtest::BoxHook told(*ui, kvtest::BoxHook::Answer([](const std::string& prompt) -> std::optional<int> {
      if (prompt.find(" came back ") == std::string::npos) return std::nullopt;
      return mb::OK;
    }));
    ASSERT_NO_FATAL_FAILURE(openUnposted([&](const std::string&) { return pinned(version); }));
    kv::RunEvent([&] { w.activatedByUser(); });
    for (int r = 1; r <= w.grdKVTrn.DataRowCnt(); ++r) {
      if (!w.grdKVTrn.GetText(col::AccountName, r).empty()) continue;
      // The sale's rows: the commission on Interest Expense, the others on ACME.
      const bool commission = !w.grdKVTrn.GetText(col::Charge, r).empty();
      ASSERT_EQ(w.grdKVTrn.GetText(col::Code, r), "sl") << r;
      giveAccount(r, commission ? "Interest Expense" : "ACME");
    }
    w.mnuEditCheckall.userClick();
    postMarkedRows(w.CountRowsToPost(1, w.grdKVTrn.DataRowCnt()));
    EXPECT_EQ(ledgerFigures(), direct);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, UnpostedRoads, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
