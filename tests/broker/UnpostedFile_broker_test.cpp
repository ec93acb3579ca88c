// The words field 16 of the broker edition's unposted file may open with ("check", "apart" with a
// row's own shares and the places of its line's rows by amount, the match number, "split" and
// "line"), in every order and combination, and edited by hand, the note after its closing quote
// ("posted", "in", "account") and the user's choices after field 15's ("unmarked", "unpaired",
// "earlier"): each line gives its row, with the amount and the shares written, or its report; never a
// crash, a row lost or another figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "import/RegisterFixture.h"
#include "import/UnpostedFile.h"
#include "platform/grids/CellValues.h"
#include "register/LineShares.h"
#include "register/Matching.h"
#include "register/RowAudit.h"

namespace {

namespace col = Register::col;

class UnpostedWords : public kvtest::RegisterTest {
 protected:
  UnpostedWords() {
    TransactionCodes::OFXTrnTypeList();
    Register::SetBankAccountNumber("X0-1001");
  }
  // A sale of ACME as the file writes it, with its amount, shares (field 9) and field 16.
  static std::string saleLine(const std::string& amount, const std::string& shares, const std::string& field16) {
    return "\"X0-1001\",\"sl\",\"03/12/2024\",\"\",\"ACME\",\"\",\"" + amount + "\",\"ACME\",\"" + shares +
           "\",\"\",\"\",\"\",\"F1\",\"\",\"\",\"" + field16 + "\"";
  }
  // The file's lines read as a load reads them.
  void read(const std::vector<std::string>& lines) {
    clearGrid();
    // Fresh rows, as a load's: none keeps the flags of the case before.
    const int rows = grid.MaxRows();
    grid.MaxRows = 0;
    grid.MaxRows = rows;
    StatementRows::BeginStatementFile();
    UnpostedFile::SplitLinesRead split;
    for (const std::string& line : lines) UnpostedFile::AddUnpostedRow(line, split);
    split.End();
  }
  // A figure of the row (an empty cell 0).
  double number(int c, int row) const { return grid.GetNumber(c, row).value_or(0); }
};

// Every combination of the words in the order the program writes them, on a row whose field 9 is
// empty (it lent its shares) or holds 10, beside the other row of its line where the row names its
// line: the row comes back with its amount, its own shares where "apart" gives them (else field 9),
// its match number, its line, its wait, and without an account where it stood apart or is a row of
// a split line that trades no shares. "by" before each place: a match number after the places is
// never one of them (it was taken for a place and the row lost it).
TEST_F(UnpostedWords, EveryCombinationInTheProgramsOrderReadsAsWritten) {
  struct Apart {
    const char* word;
    double own;
    std::vector<int> byAmount;
  };
  const std::vector<Apart> aparts = {{"", -1, {}},
                                     {"apart 25.0000", 25, {}},
                                     {"apart 0.0000", 0, {}},
                                     {"apart 1.5000 by 2", 1.5, {2}},
                                     {"apart 1.5000 by 2 by 3", 1.5, {2, 3}}};
  for (const char* wait : {"", "check"}) {
    for (const Apart& apart : aparts) {
      for (const char* match : {"", "12"}) {
        for (const char* split : {"", "split 7/3", "split 7/3 line 2400.00 40.0000"}) {
          for (const char* shares : {"", "10.0000"}) {
            std::string field16;
            for (const char* word : {wait, apart.word, match, split})
              if (*word) field16 += std::string(field16.empty() ? "" : " ") + word;
            SCOPED_TRACE(field16 + " | field 9 \"" + shares + "\"");
            const bool ofLine = *split != '\0';
            std::vector<std::string> lines = {saleLine("1400.00", shares, field16)};
            // The other rows of its line, on its holding.
            if (ofLine)
              for (const char* other : {"1000.00", "600.00"})
                lines.push_back(saleLine(other, "5.0000", std::string(split)));
            read(lines);
            ASSERT_EQ(grid.DataRowCnt(), static_cast<int>(lines.size()));
            EXPECT_EQ(number(col::Amount, 1), 1400);
            const double own = apart.own >= 0 ? apart.own : *shares ? 10 : 0;
            EXPECT_EQ(number(col::Shares, 1), own);
            EXPECT_EQ(grid.GetText(col::MatchNo, 1), match);
            EXPECT_EQ(Register::RowsOfItsLine(1).size(), ofLine ? 3u : 1u);
            EXPECT_EQ(Register::RowWaitsForCheck(1), *wait != '\0');
            EXPECT_EQ(Register::RowCameBackApart(1), *apart.word || (ofLine && own == 0));
            EXPECT_EQ(Register::RowLendsWithoutAccount(1), apart.own > 0 && !*shares);
            for (int r = 2; r <= static_cast<int>(lines.size()); ++r)
              EXPECT_EQ(Register::RowSharesByAmount(r),
                        ofLine && std::find(apart.byAmount.begin(), apart.byAmount.end(), r) != apart.byAmount.end())
                  << r;
          }
        }
      }
    }
  }
}

// Field 16 edited by hand, the words in other orders, repeated, cut, misspelt or of figures no
// save writes, on a row of a line whose other row is whole: each row is read with the amount
// written and the shares of field 9 or of a whole "apart" figure, or refused with its report;
// the other row is read as written. A list of places as long as a line may be costs one pass.
TEST_F(UnpostedWords, WordsEditedByHandReadNoOtherFigure) {
  std::string longPlaces = "apart 1.0000";
  for (int i = 0; i < 20000; ++i) longPlaces += " by " + std::to_string(i % 3 + 1);
  longPlaces += " split 7/2";
  const struct {
    const char* field16;
    double shares;  // the row's shares once read; -1: refused with its report
  } cases[] = {
      {"apart x split 7/2", 10},
      {"apart", 10},
      {"apart ", 10},
      {"apart 25 split 7/2", 10},
      {"apart  25.0000 split 7/2", 10},
      {"apart\t25.0000 split 7/2", 10},
      {"apart 25.0000", 25},
      {"apart 25.0000 by", 25},
      {"apart 25.0000 by split 7/2", 25},
      {"apart 25.0000 by x split 7/2", 25},
      {"apart 25.0000 by 0 split 7/2", 25},
      {"apart 25.0000 by 999999999 split 7/2", 25},
      {"apart 25.0000 by 9999999999 split 7/2", 25},
      {"apart 25.0000 by -1 split 7/2", 25},
      {"apart 25.0000 by 2 3 split 7/2", 25},
      {"apart -25.0000 split 7/2", 25},
      {"apart 25.0000 apart 3.0000 split 7/2", 25},
      {"apart 99999999999999.9999 split 7/2", -1},
      {"apart 25.00000 split 7/2", 10},
      {"check check split 7/2", 10},
      {"check apart 25.0000 check split 7/2", 25},
      {"apart 25.0000 check split 7/2", 25},
      {"12 apart 25.0000 split 7/2", 10},
      {"split 7/2 apart 25.0000", 10},
      {"foo split 7/2", 10},
      {"by 2 split 7/2", 10},
      {"split 7/2 line 2400.00", 10},
      {"split 7/2 line 2400.00 40.0000 apart 1.0000", 10},
      {"check apart 25.0000 by 2 12 split 7/2 line 2400.00 40.0000", 25},
      {"apart 25.0000 split 7/2 line -2400.00 -40.0000", 25},
      {longPlaces.c_str(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field16).substr(0, 80));
    if (c.shares < 0) ui.expectMsgBoxStartingWith("Statement line whose quantity cannot be read skipped", kv::mb::Yes);
    read({saleLine("1400.00", "10.0000", c.field16), saleLine("1000.00", "30.0000", "split 7/2")});
    EXPECT_TRUE(ui.allAnswered());
    const int first = c.shares < 0 ? 0 : 1;
    ASSERT_EQ(grid.DataRowCnt(), first + 1);
    if (first == 1) {
      EXPECT_EQ(number(col::Amount, 1), 1400);
      EXPECT_EQ(number(col::Shares, 1), c.shares);
    }
    EXPECT_EQ(number(col::Amount, first + 1), 1000);
    EXPECT_EQ(number(col::Shares, first + 1), 30);
  }
}

// The note after the closing quote of field 16, as a save writes it, in another order and edited by
// hand, on a row of a sale split in two: the row reads its fields as written, the same fields a
// line without the note gives (older versions read the line so, passing over the note). A note
// that reads gives the account the load may give the row again, and the figures of its line's rows
// posted before beside the line's and the transactions they are in; any other still says the row
// was noted, and it comes back without an account, the line's figures without the rows posted, and
// no transactions. The other row, without a note,
// is read as a file of an older version gives it: on the load's holding.
TEST_F(UnpostedWords, ANoteAfterTheFieldsGivesItsAccountAndTheRowsPostedOrNothing) {
  using Figures = Register::LineFigures;
  using Transactions = std::vector<Register::LineTransaction>;
  const Register::LineTransaction t4711{.transNo = 4711, .identity = {.date = 22629, .cents = 80000, .checkNo = -2, .account = 12}},
      t4712{.transNo = 4712, .identity = {.date = 22629, .cents = -5000, .checkNo = 0, .account = 31}};
  const struct {
    const char* note;
    std::int32_t account;           // 0 for none
    std::optional<Figures> posted;  // the figures of the line's rows posted before
    Transactions inLedger = {};     // the transactions those rows are in
    bool unmarked = false;          // the user left the row unmarked
    bool unpaired = false;          // the user unpaired the row from its ledger transaction
  } cases[] = {
      {"unpaired account 57", 57, std::nullopt, {}, false, true},
      {"unmarked unpaired account 57", 57, std::nullopt, {}, true, true},
      {"account 57 unpaired unmarked", 57, std::nullopt, {}, true, true},
      {"unpaired", 0, std::nullopt, {}, false, true},
      {"unpaired unpaired account 57", 0, std::nullopt},
      {"unpaired in 4711 22629 800.00 -2 12", 0, std::nullopt},
      {"unmarked account 57", 57, std::nullopt, {}, true},
      {"account 57 unmarked", 57, std::nullopt, {}, true},
      {"unmarked in 4711 22629 800.00 -2 12 account 57", 57, std::nullopt, {t4711}, true},
      {"unmarked", 0, std::nullopt, {}, true},
      {"unmarked unmarked account 57", 0, std::nullopt},
      {"unmarked posted 1400.00 23.3333", 0, std::nullopt},
      {"account 57", 57, std::nullopt},
      {"in 4711 22629 800.00 -2 12 account 57", 57, std::nullopt, {t4711}},
      {"posted 1400.00 23.3333 in 4711 22629 800.00 -2 12 in 4712 22629 -50.00 0 31 account 57", 57,
       Figures{.cents = 140000, .quantityUnits = 233333}, {t4711, t4712}},
      {"account 57 in 4712 22629 -50.00 0 31 posted 1400.00 23.3333 in 4711 22629 800.00 -2 12", 57,
       Figures{.cents = 140000, .quantityUnits = 233333}, {t4712, t4711}},
      {"in 2147483647 -32768 0.00 -2147483648 0 account 57", 57, std::nullopt,
       {{.transNo = 2147483647, .identity = {.date = -32768, .cents = 0, .checkNo = -2147483648, .account = 0}}}},
      {"in 2147483648 22629 800.00 -2 12 account 57", 0, std::nullopt},
      {"in 4711 32768 800.00 -2 12 account 57", 0, std::nullopt},
      {"in 4711 22629 800.00 -2 account 57", 0, std::nullopt},
      {"in 4711 22629 800 -2 12 account 57", 0, std::nullopt},
      {"in +4711 22629 800.00 -2 12 account 57", 0, std::nullopt},
      {"in nan 22629 800.00 -2 12 account 57", 0, std::nullopt},
      {"in 4711 22629 800.00 -2 12", 0, std::nullopt},
      {"in 4711 22629 800.00 -2 12 account 57 in", 0, std::nullopt},
      {"in 4711 22629 800.00 -2 1\xe9 account 57", 0, std::nullopt},
      {"posted 1400.00 23.3333 account 57", 57, Figures{.cents = 140000, .quantityUnits = 233333}},
      {"account 57 posted 1400.00 23.3333", 57, Figures{.cents = 140000, .quantityUnits = 233333}},
      {"  posted -50.00 0.0000    account 0 ", 0, Figures{.cents = -5000, .quantityUnits = 0}},
      {"account 57 account 58", 0, std::nullopt},
      {"posted 1400.00 23.3333", 0, std::nullopt},
      {"posted 1400.00 account 57", 0, std::nullopt},
      {"posted 1400 23.3333 account 57", 0, std::nullopt},
      {"posted 1400.00 23.3333 posted 1.00 0.0000 account 57", 0, std::nullopt},
      {"account", 0, std::nullopt},
      {"account x", 0, std::nullopt},
      {"account 9999999999", 0, std::nullopt},
      {"account 57 x", 0, std::nullopt},
      {"x", 0, std::nullopt},
      {"account 57\"", 0, std::nullopt},
  };
  const std::string split = "split 7/2 line 2400.00 40.0000";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    const std::string noted = saleLine("1400.00", "10.0000", split) + " " + c.note;
    EXPECT_EQ(UnpostedFile::SplitUnpostedLine(noted), UnpostedFile::SplitUnpostedLine(saleLine("1400.00", "10.0000", split)));
    read({noted, saleLine("1000.00", "30.0000", split)});
    ASSERT_EQ(grid.DataRowCnt(), 2);
    EXPECT_EQ(number(col::Amount, 1), 1400);
    EXPECT_EQ(number(col::Shares, 1), 10);
    EXPECT_EQ(grid.GetText(col::MatchNo, 1), "");
    EXPECT_EQ(Register::RowsOfItsLine(1).size(), 2u);
    EXPECT_EQ(Register::CarriedLineFigures(1), (Figures{.cents = 240000, .quantityUnits = 400000}));
    EXPECT_EQ(Register::CarriedPostedFigures(1), c.posted);
    EXPECT_EQ(Register::CarriedLineTransactions(1), c.inLedger);
    EXPECT_EQ(Register::CarriedLineTransactions(2), Transactions{});
    EXPECT_TRUE(Register::RowCameBackApart(1));
    EXPECT_EQ(Register::RowAccountAtSave(1), c.account);
    EXPECT_EQ(Register::LoadMayGiveAccount(1, 57), c.account == 57);
    EXPECT_FALSE(Register::RowCameBackApart(2));
    EXPECT_TRUE(Register::LoadMayGiveAccount(2, 57));
    EXPECT_EQ(Register::RowLeftUnmarked(1), c.unmarked);
    EXPECT_EQ(Register::RowUnpairedByUser(1), c.unpaired);
    EXPECT_FALSE(Register::RowUnpairedByUser(2));
    // A row of a split line without a note is an earlier version's, which notes none of the rows
    // it posted.
    EXPECT_FALSE(Register::RowOfEarlierFilesLine(1));
    EXPECT_TRUE(Register::RowOfEarlierFilesLine(2));
  }
  // A row by itself that the user left unmarked: its note says nothing of its account, and the
  // load may give it any, as to a row without a note.
  for (const char* note : {" unmarked", " unpaired", " unmarked unpaired"}) {
    SCOPED_TRACE(note);
    read({saleLine("1400.00", "10.0000", "") + note});
    EXPECT_EQ(Register::RowLeftUnmarked(1), std::string(note).find("unmarked") != std::string::npos);
    EXPECT_EQ(Register::RowUnpairedByUser(1), std::string(note).find("unpaired") != std::string::npos);
    EXPECT_FALSE(Register::RowCameBackApart(1));
    EXPECT_FALSE(Register::RowOfEarlierFilesLine(1));
  }
  // The transactions of a line on a row of none (a note put on another row by hand): it carries none.
  read({saleLine("1400.00", "10.0000", "") + " in 4711 22629 800.00 -2 12 account 57"});
  EXPECT_EQ(Register::CarriedLineTransactions(1), Transactions{});
  EXPECT_EQ(Register::RowAccountAtSave(1), 57);
}

// The user's choices after field 15's closing quote, as a save writes them and edited by hand, on a
// row of a split sale with its note and on a row by itself: the fields and the note read as the line
// without them gives them (every earlier version passes over them there, where the version before
// refused a whole note at one of them), the choices as written, and words no save writes give none.
// Written in front of the note, as one version wrote them, they read the same.
TEST_F(UnpostedWords, TheUserChoicesAfterField15ReadAsWrittenBesideTheNote) {
  struct Choices {
    bool unmarked = false, unpaired = false, earlier = false;
  };
  const struct {
    const char* words;
    Choices chosen;
  } cases[] = {
      {"unmarked", {.unmarked = true}},
      {"unpaired", {.unpaired = true}},
      {"earlier", {.earlier = true}},
      {"unmarked unpaired earlier", {.unmarked = true, .unpaired = true, .earlier = true}},
      {"earlier  unmarked", {.unmarked = true, .earlier = true}},
      {"unmarked unmarked", {}},
      {"unmarked x", {}},
      {"account 57", {}},
      {"\"unmarked\"", {}},
  };
  // Field 15 and the fields around it, with the words after its closing quote.
  const auto withWords = [](std::string line, const std::string& words) {
    const std::size_t field16 = line.rfind(",\"");
    return line.insert(field16, " " + words);
  };
  const std::string split = "check split 7/2 line 2400.00 40.0000";
  const std::string note = "posted 800.00 13.3333 in 4711 22629 800.00 -2 12 account 57";
  for (const auto& c : cases) {
    for (const bool inFront : {false, true}) {
      if (inFront && std::string(c.words).find('"') != std::string::npos) continue;
      SCOPED_TRACE(std::string(c.words) + (inFront ? ", in front of the note" : ""));
      const std::string plain = saleLine("1400.00", "10.0000", split) + " " + note;
      const std::string line =
          inFront ? saleLine("1400.00", "10.0000", split) + " " + c.words + " " + note : withWords(plain, c.words);
      const bool readsInFront = !inFront || c.chosen.unmarked || c.chosen.unpaired || c.chosen.earlier;
      EXPECT_EQ(UnpostedFile::SplitUnpostedLine(line), UnpostedFile::SplitUnpostedLine(plain));
      read({line, saleLine("1000.00", "30.0000", "split 7/2 line 2400.00 40.0000") + " account 57"});
      ASSERT_EQ(grid.DataRowCnt(), 2);
      EXPECT_EQ(number(col::Amount, 1), 1400);
      EXPECT_EQ(Register::RowsOfItsLine(1).size(), 2u);
      // The note reads as written beside the words after field 15; in front of it, words no save
      // writes leave it unread, as ever.
      EXPECT_EQ(Register::RowAccountAtSave(1), readsInFront ? 57 : 0);
      EXPECT_EQ(Register::CarriedPostedFigures(1).has_value(), readsInFront);
      EXPECT_EQ(Register::RowLeftUnmarked(1), c.chosen.unmarked);
      EXPECT_EQ(Register::RowUnpairedByUser(1), c.chosen.unpaired);
      EXPECT_TRUE(Register::RowWaitsForCheck(1));
      EXPECT_EQ(Register::RowWaitsForEarlierFile(1), c.chosen.earlier);
      EXPECT_FALSE(Register::RowLeftUnmarked(2));
    }
    // A row by itself: the words alone, no note; the load may give it any account.
    read({withWords(saleLine("1400.00", "10.0000", ""), c.words)});
    EXPECT_EQ(Register::RowLeftUnmarked(1), c.chosen.unmarked);
    EXPECT_EQ(Register::RowUnpairedByUser(1), c.chosen.unpaired);
    EXPECT_FALSE(Register::RowCameBackApart(1));
  }
}

}  // namespace
