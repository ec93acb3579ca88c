#include "platform/grids/SpreadGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/forms/Form.h"
#include "platform/grids/GridPrint.h"
#include "platform/grids/GridColumns.h"
#include "testui/TestBackend.h"
#include "testui/TestPrinter.h"

namespace {

using namespace kv;
using namespace kv::spread;

struct GridFixture : ::testing::Test {
  test::TestBackend ui;
  Form form{"frmTest"};
  SpreadGrid grd{form, "grdTest"};

  void SetUp() override {
    grd.MaxRows = 20;
    grd.MaxCols = 6;
  }
  void columnType(int col, int type) { kvtest::SetColumnType(grd, col, type); }
  void put(int col, int row, const std::string& text) { grd.SetText(col, row, text); }
};

TEST_F(GridFixture, DateCellGivesOneTextForBothFormsAndRejectsOthersOnlyFromTheUser) {
  columnType(1, TypeDate);
  put(1, 1, "01152024");
  put(1, 2, "01/15/2024");
  put(1, 3, "1/5/24");
  put(1, 4, "02302024");  // no such day: kept as written
  put(1, 6, "2-9-0100");
  put(1, 7, "02/30/2024");  // the written form without such a day, and a day of a year too early
  put(1, 8, "13/01/2024");
  put(1, 9, "01/01/0099");
  put(1, 10, "01/15/2024 ");
  put(1, 11, "02292024");  // a leap day
  put(1, 12, "02292023");  // none that year: kept as written
  put(1, 13, "01010099");  // a year too early: kept as written
  EXPECT_EQ(grd.GetText(1, 7), "02/30/2024");
  EXPECT_EQ(grd.GetText(1, 8), "13/01/2024");
  EXPECT_EQ(grd.GetText(1, 9), "01/01/0099");
  EXPECT_EQ(grd.GetText(1, 10), "01/15/2024");
  EXPECT_EQ(grd.GetText(1, 6), "02/09/0100");
  EXPECT_EQ(grd.GetText(1, 1), "01/15/2024");
  EXPECT_EQ(grd.GetText(1, 2), "01/15/2024");
  EXPECT_EQ(grd.GetText(1, 3), "01/05/2024");
  EXPECT_EQ(grd.GetText(1, 4), "02302024");
  EXPECT_EQ(grd.GetText(1, 11), "02/29/2024");
  EXPECT_EQ(grd.GetText(1, 12), "02292023");
  EXPECT_EQ(grd.GetText(1, 13), "01010099");
  grd.Row = 1;
  grd.Col = 1;
  EXPECT_EQ(grd.Value(), "01/15/2024");

  grd.Row = -1;
  grd.Col = 1;
  grd.TypeDateMin = "01011930";
  grd.TypeDateMax = "12312029";
  EXPECT_FALSE(grd.userEditCell(1, 5, "01012030"));
  EXPECT_EQ(grd.lastEditRefusal(), "date out of range");
  EXPECT_FALSE(grd.userEditCell(1, 5, "13/01/2020"));
  EXPECT_TRUE(grd.userEditCell(1, 5, "12312029"));
  EXPECT_EQ(grd.GetText(1, 5), "12/31/2029");
}

// A number past the cell's limits is refused from the user, the program told which bound it passed,
// and the figure is kept once for the editor to give back; a number within them is taken without
// a word, and a refusal of another kind (a date) keeps no figure.
TEST_F(GridFixture, ANumberPastTheCellsLimitsIsRefusedAndTold) {
  columnType(2, TypeFloat);
  grd.Row = -1;
  grd.Col = 2;
  grd.TypeFloatMin = "-2000000009.99";
  grd.TypeFloatMax = "2000000009.99";
  put(2, 1, "5");
  std::vector<std::string> told;
  grd.NumberOutOfRange = [&](int c, int r, const std::string& limit) {
    told.push_back(std::to_string(c) + "," + std::to_string(r) + " " + limit);
  };
  EXPECT_FALSE(grd.userEditCell(2, 1, "99999999999"));
  EXPECT_EQ(grd.lastEditRefusal(), "number out of range");
  const auto kept = grd.takeRefusedFigure();
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ((std::tuple{kept->col, kept->row, kept->text}), (std::tuple{2, 1, std::string("99999999999")}));
  EXPECT_FALSE(grd.takeRefusedFigure().has_value()) << "taken once";
  EXPECT_FALSE(grd.userEditCell(2, 1, "-2000000010"));
  EXPECT_TRUE(grd.userEditCell(2, 1, "2000000009.99"));
  EXPECT_FALSE(grd.takeRefusedFigure().has_value()) << "the figure taken keeps none";
  columnType(1, TypeDate);
  EXPECT_FALSE(grd.userEditCell(1, 1, "13/01/2020"));
  EXPECT_FALSE(grd.takeRefusedFigure().has_value());
  EXPECT_FALSE(grd.userEditCell(2, 1, "x"));
  EXPECT_EQ(told, (std::vector<std::string>{"2,1 2000000009.99", "2,1 -2000000009.99"}));
  EXPECT_EQ(grd.GetText(2, 1), "2000000009.99");
}

// A number cell's editor takes what a figure is typed with and no letter (a formula, where the cell
// allows one, takes any); other cells take any text. A text that still reads as no number is
// refused and told with the text, and the cell keeps what it held.
TEST_F(GridFixture, ANumberCellTakesNoLetterAndTellsATextThatIsNoNumber) {
  columnType(1, TypeFloat);
  columnType(2, TypeInteger);
  columnType(3, TypeEdit);
  grd.AllowUserFormulas = true;
  const struct {
    int col;
    const char* text;
    bool takes;
  } typed[] = {
      {1, "($1,234.50)", true}, {1, "-12 ", true},     {1, "200r", false}, {1, "1e3", false},
      {1, "15%", false},        {1, "=sum(a1,b2)", true}, {1, "5=", false},  {2, "=1", false},
      {2, "12x", false},        {3, "200r", true},
  };
  for (const auto& t : typed) EXPECT_EQ(grd.userEditorTakes(t.col, 1, t.text), t.takes) << t.col << " " << t.text;

  put(1, 1, "5");
  std::vector<std::string> told;
  grd.NotANumber = [&](int c, int r, const std::string& text) {
    told.push_back(std::to_string(c) + "," + std::to_string(r) + " " + text);
  };
  for (const char* text : {"1,2", "1.2.3", "=1+", "(5"}) EXPECT_FALSE(grd.userEditCell(1, 1, text)) << text;
  EXPECT_FALSE(grd.userEditCell(2, 1, "1.5"));
  EXPECT_TRUE(grd.userEditCell(1, 1, "1,234"));
  EXPECT_EQ(told, (std::vector<std::string>{"1,1 1,2", "1,1 1.2.3", "1,1 =1+", "1,1 (5", "2,1 1.5"}));
  EXPECT_EQ(grd.GetText(1, 1), "1234.00");
}

// An edit begins, is checked and is written in one cell: an editor opens only on the active cell
// (and the cell EditMode was switched on at), a double click edits only while its handler leaves
// EditMode alone, and a commit writes only into the cell whose edit is open. EditMode is on while
// an editor is open. Moving the active cell elsewhere, by the program or the user, ends the edit
// and EditMode.
TEST_F(GridFixture, AnEditIsWrittenOnlyInTheCellItBeganIn) {
  std::vector<std::pair<int, int>> changed;
  grd.Change = [&](int c, int r) { changed.emplace_back(c, r); };
  grd.SetActiveCell(3, 1);
  EXPECT_FALSE(grd.userBeginEdit(1, 1));
  EXPECT_FALSE(grd.EditMode());
  ASSERT_TRUE(grd.userBeginEdit(3, 1));
  EXPECT_TRUE(grd.keepsEditingKeys());
  // The cell being typed into is in edit mode: key handlers that read it leave its keys alone.
  EXPECT_TRUE(grd.EditMode());
  EXPECT_FALSE(grd.userCommitEdit(1, 1, "other cell"));
  EXPECT_FALSE(grd.EditMode());
  EXPECT_FALSE(grd.Editing());
  ASSERT_TRUE(grd.userBeginEdit(3, 1));
  EXPECT_TRUE(grd.userCommitEdit(3, 1, "mine"));
  EXPECT_EQ(grd.GetText(3, 1), "mine");
  // EditMode switched on at a cell, then the program moves the active cell: that edit is over.
  grd.EditMode = true;
  ASSERT_TRUE(grd.userBeginEdit(3, 1));
  grd.SetActiveCell(1, 1);
  EXPECT_FALSE(grd.EditMode());
  EXPECT_FALSE(grd.Editing());
  EXPECT_FALSE(grd.userCommitEdit(3, 1, "late"));
  EXPECT_FALSE(grd.userCommitEdit(1, 1, "late"));
  EXPECT_EQ(grd.GetText(3, 1), "mine");
  EXPECT_EQ(grd.GetText(1, 1), "");
  // The user's move ends it the same way.
  ASSERT_TRUE(grd.userBeginEdit(1, 1));
  ASSERT_TRUE(grd.userMoveTo(2, 1));
  EXPECT_FALSE(grd.userCommitEdit(1, 1, "late"));
  // A double click edits unless its handler switches EditMode off; a cell the grid locks never.
  bool allow = false;
  grd.DblClick = [&](int, int) { grd.EditMode = allow; };
  grd.userDoubleClick(2, 1);
  EXPECT_FALSE(grd.userBeginEdit(2, 1, true));
  allow = true;
  grd.userDoubleClick(2, 1);
  EXPECT_TRUE(grd.userBeginEdit(2, 1, true));
  grd.userEndEdit();
  EXPECT_FALSE(grd.userBeginEdit(2, 1, true)) << "no double click reported";
  grd.Col = 2;
  grd.Row = 1;
  grd.Lock = true;
  EXPECT_FALSE(grd.userBeginEdit(2, 1));
  EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{3, 1}}));
}

// An editor closed on the value its cell holds changes nothing: Change fires only for a value
// the cell did not hold, whatever form the text took.
TEST_F(GridFixture, AnEditThatLeavesTheValueFiresNoChange) {
  const struct Case {
    const char* name;
    int type;
    std::string held, typed;
    bool changes;
  } cases[] = {
      {"the same text", TypeEdit, "Cash on Hand", "Cash on Hand", false},
      {"another text", TypeEdit, "Cash on Hand", "CASH ON HAND", true},
      {"an amount as shown", TypeFloat, "1234.5", "1,234.50", false},
      {"another amount", TypeFloat, "1234.5", "1,234.51", true},
      {"a date in another form", TypeDate, "03/01/2024", "03012024", false},
      {"the list's item shown", TypeComboBox, "Charge", "Charge", false},
      {"another item", TypeComboBox, "Charge", "Memo", true},
      {"a text into an empty cell", TypeEdit, "", "x", true},
      {"nothing into an empty cell", TypeEdit, "", "", false},
  };
  const auto listColumn = [this] {
    grd.Col = 1;
    grd.Row = -1;
    grd.TypeComboBoxList = "Deposit\tCharge\tMemo";
  };
  int changes = 0;
  grd.Change = [&](int, int) { ++changes; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    columnType(1, c.type);
    if (c.type == TypeFloat) {
      grd.Col = 1;
      grd.Row = -1;
      grd.TypeFloatSeparator = true;
      grd.TypeFloatDecimalPlaces = 2;
    }
    if (c.type == TypeComboBox) listColumn();
    put(1, 1, c.held);
    grd.SetActiveCell(1, 1);
    changes = 0;
    ASSERT_TRUE(grd.userBeginEdit(1, 1));
    EXPECT_TRUE(grd.userCommitEdit(1, 1, c.typed));
    EXPECT_EQ(changes, c.changes ? 1 : 0);
  }
  columnType(1, TypeComboBox);
  listColumn();
  put(1, 1, "Charge");
  changes = 0;
  EXPECT_TRUE(grd.userPickComboItem(1, 1, 1));
  EXPECT_EQ(changes, 0) << "the item the cell shows, picked again";
}

TEST_F(GridFixture, TextWrittenBeforeTheTypeIsNormalisedWhenTheTypeArrives) {
  put(2, 1, "01152024");
  put(3, 1, "1,234.5");
  columnType(2, TypeDate);
  columnType(3, TypeFloat);
  EXPECT_EQ(grd.GetText(2, 1), "01/15/2024");
  EXPECT_EQ(grd.GetText(3, 1), "1234.50");
}

// A cell's text is looked at again whenever the type it follows changes: its column's or the
// sheet's type, an edit limit, or a cell or column that gives up its own type. Settings that keep
// the type leave the texts as they stand.
TEST_F(GridFixture, TextsFollowEveryChangeOfTheTypeTheirCellsFollow) {
  columnType(1, TypeDate);
  put(1, 1, "01152024");
  grd.Row = 2;
  grd.Col = 1;
  grd.CellType = TypeEdit;  // one cell of the date column edits texts
  put(1, 2, "02012024");
  put(1, 3, "not a date");
  grd.Row = -1;
  grd.TypeDateMax = "12312099";  // the column keeps its type
  EXPECT_EQ(grd.GetText(1, 1), "01/15/2024");
  EXPECT_EQ(grd.GetText(1, 3), "not a date");
  grd.TypeDateMin = "01011950";  // a whole-column write: the edit cell follows the column again
  EXPECT_EQ(grd.GetText(1, 2), "02/01/2024");

  put(2, 1, "abcdefgh");
  grd.Col = 2;
  grd.TypeMaxEditLen = 4;
  EXPECT_EQ(grd.GetText(2, 1), "abcd");

  // The sheet's type reaches a column only once the column gives up its own.
  put(3, 1, "1,234.5");
  grd.Col = -1;
  grd.BlockMode = true;
  grd.CellType = TypeFloat;
  grd.TypeHAlign = AlignRight;
  grd.BlockMode = false;
  EXPECT_EQ(grd.GetText(3, 1), "1234.50");
  EXPECT_EQ(grd.GetText(1, 1), "01/15/2024");  // was a date, is a text the float type keeps
  EXPECT_EQ(grd.GetValue(1, 1), "");
}

// A write over a block gives every cell the new value and keeps what else each cell had, however
// many different settings the cells of the block hold.
TEST_F(GridFixture, BlockWritesKeepEachCellsOtherSettings) {
  grd.MaxRows = 40;
  for (int r = 1; r <= 40; ++r)
    for (int c = 1; c <= 6; ++c) {
      grd.Row = r;
      grd.Col = c;
      grd.BackColor = r * 10 + c;  // 240 different colours
      if (r % 3 == 0) grd.Lock = true;
    }
  grd.Row = 1;
  grd.Row2 = 40;
  grd.Col = 1;
  grd.Col2 = 6;
  grd.BlockMode = true;
  grd.FontBold = true;
  grd.BlockMode = false;
  for (int r = 1; r <= 40; ++r)
    for (int c = 1; c <= 6; ++c) {
      SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
      EXPECT_TRUE(grd.cellBold(c, r));
      EXPECT_EQ(grd.cellBackColor(c, r), r * 10 + c);
      EXPECT_EQ(grd.cellLocked(c, r), r % 3 == 0);
    }
  // A whole-column write clears the column's cells' own colours, and only theirs.
  grd.Row = -1;
  grd.Col = 2;
  grd.BackColor = 0x00FF00;
  EXPECT_EQ(grd.cellBackColor(2, 7), 0x00FF00);
  EXPECT_EQ(grd.cellBackColor(3, 7), 73);
  EXPECT_TRUE(grd.cellBold(2, 7));
}

// Fetching rows ahead of a pass over them changes nothing, for a row with cells, one without
// and rows outside the sheet.
TEST_F(GridFixture, PrefetchingARowChangesNothing) {
  put(2, 3, "a long text kept apart from its cell");
  for (int row : {-1, 0, 1, 3, 20, 21, 1000}) grd.PrefetchRow(row);
  EXPECT_EQ(grd.GetText(2, 3), "a long text kept apart from its cell");
  EXPECT_EQ(grd.GetText(2, 1), "");
  EXPECT_EQ(grd.DataRowCnt(), 3);
  EXPECT_EQ(grd.MaxRows(), 20);
}

TEST_F(GridFixture, FloatCellTextIsFormattedAndValueIsThePlainNumber) {
  columnType(2, TypeFloat);
  grd.Row = -1;
  grd.Col = 2;
  grd.TypeFloatSeparator = true;
  grd.TypeFloatDecimalPlaces = 2;
  struct Case {
    const char* written;
    const char* text;
    const char* value;
  };
  const Case cases[] = {
      {"-1,234.56", "-1,234.56", "-1234.56"},
      {"(1,234.56)", "-1,234.56", "-1234.56"},
      {"1234567.5", "1,234,567.50", "1234567.5"},
      {"12.5", "12.50", "12.5"},
      {".00", "0.00", "0"},
      {"$5", "5.00", "5"},
      {"", "", ""},
      {"12abc", "12abc", ""},  // not a number: kept, no value
      {"1,23", "1,23", ""},    // a misplaced separator is no number
  };
  int row = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    put(2, row, c.written);
    EXPECT_EQ(grd.GetText(2, row), c.text);
    EXPECT_EQ(grd.GetValue(2, row), c.value);
    ++row;
  }
  EXPECT_EQ(grd.GetNumber(2, 1), -1234.56);
}

// A text taken as already plain is exactly what the round trip through a double would give; the
// others still make that trip.
TEST(PlainNumberTextTest, PlainTextsAreTheirOwnPlainNumber) {
  for (const char* text : {"5", "-5", "93.7", "-1450", "0.1", "0.25", "123456789012345", "-12345678901234.5",
                           "99999999999.99", "1.000000000001"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(cells::IsPlainNumberText(text));
    EXPECT_EQ(cells::PlainNumber(*cells::ParseNumber(text)), text);
  }
  for (const char* text : {"", "-", "0", "-0", "00", "05", "1.", ".5", "1.50", "0.05", "1e5", "1,000", " 1", "+1",
                           "1234567890123456", "0.0000001", "1.2.3", "--1", "12a"})
    EXPECT_FALSE(cells::IsPlainNumberText(text)) << text;
}

// Plain texts of every length and shape read as the full decimal conversion reads them, and are
// their own plain number. The texts come from a fixed generator: every run checks the same ones.
TEST(PlainNumberTextTest, PlainTextsReadAsTheirDecimalValue) {
  std::uint32_t seed = 12345;
  const auto next = [&](std::uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  const auto digit = [&](bool nonZero) { return static_cast<char>('0' + (nonZero ? 1 + next(9) : next(10))); };
  for (int i = 0; i < 20000; ++i) {
    const std::uint32_t total = 1 + next(15), decimals = next(total);
    std::string text = next(2) ? "-" : "";
    if (total == decimals) continue;
    const std::uint32_t whole = total - decimals;
    if (whole == 1 && decimals > 0 && next(4) == 0) {
      text += "0.";  // 0.1 and up
      text += digit(true);
      for (std::uint32_t d = 1; d < decimals; ++d) text += digit(d + 1 == decimals);
    } else {
      for (std::uint32_t d = 0; d < whole; ++d) text += digit(d == 0);
      if (decimals > 0) text += '.';
      for (std::uint32_t d = 0; d < decimals; ++d) text += digit(d + 1 == decimals);
    }
    SCOPED_TRACE(text);
    ASSERT_TRUE(cells::IsPlainNumberText(text));
    const auto read = cells::ParseNumber(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, std::strtod(text.c_str(), nullptr));
    EXPECT_EQ(cells::PlainNumber(*read), text);
  }
  for (const char* text : {"0", "-0", "0.0", "1.50", "00.5"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(cells::ParseNumber(text), std::strtod(text, nullptr));
  }
}

// Numbers as users type them, and texts that are none.
TEST(PlainNumberTextTest, TypedNumbersReadWithTheirSignsAndSeparators) {
  struct Case {
    const char* text;
    std::optional<double> number;
  };
  const Case cases[] = {
      {"$5", 5},      {"5-", -5},     {" (1,234.5) ", -1234.5}, {"+.5", 0.5},   {"\t7", 7},  {"-$5", -5},
      {"$-5", -5},    {"0", 0},       {"-0.00", -0.0},          {"1e3", 1000},  {",5", {}},  {"e5", {}},
      {"abc", {}},    {"", {}},       {" ", {}},                {"1,23", {}},   {"5 x", {}}, {"--5", 5},
      // A first group of thousands has one to three digits, the first no 0.
      {"1,234", 1234}, {"-123,456.5", -123456.5}, {"0,500", {}}, {"00,500", {}}, {"1234,567", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(cells::ParseNumber(c.text), c.number) << '"' << c.text << '"';
}

// Numbers as the cells write them: the plain number of a value, and a value with fixed decimals.
TEST(PlainNumberTextTest, NumbersAreWrittenPlainAndWithFixedDecimals) {
  struct Case {
    double value;
    const char* plain;
    int decimals;
    const char* fixed;  // with separators
  };
  const Case cases[] = {
      {1234.5, "1234.5", 2, "1,234.50"},
      {-0.1, "-0.1", 2, "-0.10"},
      {1.0 / 3, "0.333333333333333", 4, "0.3333"},
      {1e20, "100000000000000000000", 0, "100,000,000,000,000,000,000"},
      {1e-7, "0.0000001", 2, "0.00"},
      {-2.5e-9, "-0.0000000025", 9, "-0.000000003"},
      {1.005, "1.005", 2, "1.01"},
      {99999999999.99, "99999999999.99", 2, "99,999,999,999.99"},
      {123456789012345678.0, "123456789012345680", 1, "123,456,789,012,345,680.0"},
      {0.285, "0.285", 2, "0.29"},
      {-0.004, "-0.004", 2, "0.00"},
      {9.995, "9.995", 2, "10.00"},
      {1.0049999999999, "1.0049999999999", 2, "1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(cells::PlainNumber(c.value), c.plain);
    EXPECT_EQ(cells::FormatFixed(c.value, c.decimals, true), c.fixed);
    EXPECT_EQ(cells::ParseNumber(c.plain), std::stod(c.plain));
  }
}

// FixedUnits is the number FormatFixed shows: every amount of three decimals ending in 5 below
// 1,000.00 (many lie just below their half as doubles: 0.145 is 0.14499999999999999), and values
// of every size and number of decimals.
TEST(PlainNumberTextTest, FixedUnitsAreTheNumberTheFixedTextShows) {
  auto shown = [](double value, int decimals) {
    std::string text = cells::FormatFixed(value, decimals, false);
    std::erase(text, '.');
    return std::stoll(text);
  };
  for (std::int64_t mills = 5; mills < 1000000; mills += 10) {
    const double value = static_cast<double>(mills) / 1000;
    ASSERT_EQ(cells::FixedUnits(value, 2), shown(value, 2)) << value;
    ASSERT_EQ(cells::FixedUnits(-value, 2), shown(-value, 2)) << -value;
  }
  std::mt19937_64 rng(47);
  for (int i = 0; i < 50000; ++i) {
    const int decimals = static_cast<int>(rng() % 7);
    const double value = std::ldexp(static_cast<double>(rng() % (1ull << 53)), -static_cast<int>(rng() % 70)) *
                         (rng() % 2 ? 1 : -1);
    if (std::fabs(value) * std::pow(10.0, decimals) >= 9e18) continue;
    ASSERT_EQ(cells::FixedUnits(value, decimals), shown(value, decimals)) << value << " at " << decimals;
  }
  EXPECT_EQ(cells::FixedUnits(2.675, 2), 268);
  EXPECT_EQ(cells::FixedUnits(-0.004, 2), 0);
  EXPECT_EQ(cells::FixedUnits(1e17, 2), std::nullopt);
  EXPECT_EQ(cells::FixedUnits(std::nan(""), 2), std::nullopt);
}

TEST_F(GridFixture, TypedFormulasKeepTheirTextAndGiveTheirResultAsValue) {
  columnType(1, TypeFloat);
  grd.AllowUserFormulas = true;
  put(1, 1, "10");
  put(1, 2, "2.5");
  put(1, 3, "=A1*2+A2");
  put(1, 4, "=SUM(A1:A3)");
  put(1, 5, "=A1/0");
  put(1, 6, "=A6+1");  // refers to itself
  EXPECT_EQ(grd.GetText(1, 3), "=A1*2+A2");
  EXPECT_EQ(grd.GetValue(1, 3), "22.5");
  EXPECT_EQ(grd.GetValue(1, 4), "35");
  EXPECT_EQ(grd.GetValue(1, 5), "");
  EXPECT_EQ(grd.GetValue(1, 6), "");
  EXPECT_TRUE(grd.IsFormulaValid("=(1+2)*3"));
  EXPECT_TRUE(grd.IsFormulaValid("=B7-4"));
  EXPECT_FALSE(grd.IsFormulaValid("=1+"));
  EXPECT_FALSE(grd.IsFormulaValid("=abc"));
  EXPECT_FALSE(grd.userEditCell(1, 7, "=1+*2"));
  EXPECT_TRUE(grd.userEditCell(1, 7, "=100/4"));
  EXPECT_EQ(grd.GetValue(1, 7), "25");
}

TEST_F(GridFixture, EditLimitIntegerCheckAndComboCells) {
  grd.Row = 1;
  grd.Col = 1;
  grd.CellType = TypeEdit;
  grd.TypeMaxEditLen = 5;
  grd.Text = "abcdefgh";
  EXPECT_EQ(grd.Text(), "abcde");
  grd.Text = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // five characters in ten bytes
  EXPECT_EQ(grd.Text(), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
  grd.Text = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  EXPECT_EQ(grd.Text(), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");

  grd.Col = 2;
  grd.CellType = TypeInteger;
  grd.Text = "1,234.6";
  EXPECT_EQ(grd.Text(), "1235");

  grd.Col = 3;
  grd.CellType = TypeCheckBox;
  grd.Text = "True";
  EXPECT_EQ(grd.Text(), "1");
  int clicked = -1, changes = 0;
  grd.ButtonClicked = [&](int, int, int state) { clicked = state; };
  grd.Change = [&](int, int) { ++changes; };
  EXPECT_TRUE(grd.userToggleCheck(3, 1));
  EXPECT_EQ(grd.GetText(3, 1), "0");
  EXPECT_EQ(clicked, 0);
  EXPECT_EQ(changes, 1);

  grd.Col = 4;
  grd.CellType = TypeComboBox;
  grd.TypeComboBoxList = "Deposit\tCharge\tMemo";
  EXPECT_EQ(grd.TypeComboBoxCount(), 3);
  grd.TypeComboBoxCurSel = 1;
  EXPECT_EQ(grd.Text(), "Charge");
  EXPECT_EQ(grd.TypeComboBoxCurSel(), 1);
  grd.TypeComboBoxIndex = 2;
  EXPECT_EQ(grd.TypeComboBoxString(), "Memo");
  EXPECT_FALSE(grd.userEditCell(4, 1, "Other"));  // a list that cannot be typed into
  EXPECT_TRUE(grd.userPickComboItem(4, 1, 0));
  EXPECT_EQ(grd.GetText(4, 1), "Deposit");
}

// What each type keeps of a text the program writes, what it shows and what number it gives; a
// write that keeps what the cell holds tells the view nothing, one that changes it names its cell.
TEST_F(GridFixture, EachTypeKeepsShowsAndCountsWhatIsWritten) {
  struct Case {
    int type;
    const char* written;
    const char* value;  // what the cell keeps
    const char* shown;
    std::optional<double> number;
  };
  const Case cases[] = {
      {TypeCheckBox, "0", "0", "0", 0},
      {TypeCheckBox, "1", "1", "1", 1},
      {TypeCheckBox, "TRUE", "1", "1", 1},
      {TypeCheckBox, "fAlSe", "0", "0", 0},
      {TypeCheckBox, "2", "1", "1", 1},
      {TypeCheckBox, "-0", "0", "0", 0},
      {TypeCheckBox, "0.5", "1", "1", 1},
      {TypeCheckBox, " 1", "1", "1", 1},
      {TypeCheckBox, "yes", "0", "0", 0},
      {TypeCheckBox, "Posted", "0", "0", 0},
      {TypeCheckBox, "truer", "0", "0", 0},
      {TypeCheckBox, "", "", "", std::nullopt},
      {TypeFloat, "0", "0", "0.00", 0},
      {TypeFloat, "-0", "0", "0.00", 0},
      {TypeFloat, "140.4", "140.4", "140.40", 140.4},
      {TypeFloat, "12.50", "12.5", "12.50", 12.5},
      {TypeFloat, "-100.00", "-100", "-100.00", -100},
      {TypeFloat, "-0.00", "0", "0.00", 0},
      {TypeFloat, "0.10", "0.1", "0.10", 0.1},
      {TypeFloat, "0.050", "0.05", "0.05", 0.05},
      {TypeFloat, "1,234.50", "1234.5", "1234.50", 1234.5},
      {TypeFloat, "0.05", "0.05", "0.05", 0.05},
      {TypeFloat, "(12.5)", "-12.5", "-12.50", -12.5},
      {TypeFloat, "abc", "", "abc", std::nullopt},
      {TypeFloat, "1.0e2", "100", "100.00", 100},
      {TypeInteger, "0", "0", "0", 0},
      {TypeInteger, "12.5", "13", "13", 13},
      {TypeInteger, "12.00", "12", "12", 12},
      {TypeInteger, "12.50", "13", "13", 13},
      {TypeInteger, "-7", "-7", "-7", -7},
      {TypeDate, "03022024", "03/02/2024", "03/02/2024", std::nullopt},
      {TypeDate, "03/02/2024", "03/02/2024", "03/02/2024", std::nullopt},
      {TypeDate, "02292024", "02/29/2024", "02/29/2024", std::nullopt},
      {TypeDate, "02292023", "02292023", "02292023", std::nullopt},
      {TypeDate, " 03022024", "03/02/2024", "03/02/2024", std::nullopt},
      {TypeDate, "3/2/24", "03/02/2024", "03/02/2024", std::nullopt},
      {TypeDate, "0302202a", "0302202a", "0302202a", std::nullopt},
      {TypeDate, "03-02/2024", "03-02/2024", "03-02/2024", std::nullopt},
      {TypeStaticText, "0", "0", "0", 0},
      {TypeStaticText, "12.50", "12.50", "12.50", 12.5},
      {TypeStaticText, "Bench Bank", "Bench Bank", "Bench Bank", std::nullopt},
  };
  grd.MaxRows = static_cast<int>(std::size(cases));
  int row = 0;
  for (const Case& c : cases) {
    ++row;
    SCOPED_TRACE(std::to_string(c.type) + " \"" + c.written + "\"");
    grd.Row = row;
    grd.Col = 1;
    grd.CellType = c.type;
    grd.clearDamage();
    grd.SetText(1, row, c.written);
    EXPECT_EQ(grd.GetValue(1, row), c.value);
    EXPECT_EQ(grd.GetText(1, row), c.shown);
    EXPECT_EQ(grd.GetNumber(1, row), c.number);
    const SpreadGrid::Damage& told = grd.damage();
    EXPECT_EQ(told.any, *c.shown != '\0');
    if (told.any) {
      EXPECT_EQ((std::array{told.col1, told.row1, told.col2, told.row2}), (std::array{1, row, 1, row}));
    }
    // The same text again, through the addressed cell, changes nothing.
    grd.clearDamage();
    grd.Text = c.written;
    EXPECT_EQ(grd.GetText(1, row), c.shown);
    EXPECT_FALSE(grd.damage().any);
  }
}

TEST_F(GridFixture, AttributesByColumnRowAndCellFollowTheLastWrite) {
  // Column 2 locked, then one cell of it unlocked again; then row 3 bold across all columns.
  grd.Row = -1;
  grd.Col = 2;
  grd.Col2 = 2;
  grd.BlockMode = true;
  grd.Lock = true;
  grd.BackColor = 0x80000016;
  grd.BlockMode = false;
  grd.Row = 4;
  grd.Col = 2;
  grd.Lock = false;
  EXPECT_TRUE(grd.cellLocked(2, 1));
  EXPECT_FALSE(grd.cellLocked(2, 4));
  EXPECT_FALSE(grd.cellLocked(1, 1));
  EXPECT_EQ(grd.cellBackColor(2, 9), 0x80000016);
  EXPECT_EQ(grd.cellBackColor(1, 9), -1);

  grd.Col = -1;
  grd.Row = 3;
  grd.FontBold = true;
  for (int c = 1; c <= 6; ++c) EXPECT_TRUE(grd.cellBold(c, 3)) << c;
  EXPECT_FALSE(grd.cellBold(1, 2));

  // A later whole-column write replaces the cell's own setting.
  grd.Row = -1;
  grd.Col = 2;
  grd.Lock = true;
  EXPECT_TRUE(grd.cellLocked(2, 4));

  // The whole sheet.
  grd.Row = -1;
  grd.Col = -1;
  grd.BlockMode = true;
  grd.Lock = false;
  grd.BlockMode = false;
  EXPECT_FALSE(grd.cellLocked(2, 1));
  EXPECT_FALSE(grd.userEditCell(0, 1, "x"));
  columnType(5, TypeStaticText);
  EXPECT_TRUE(grd.cellLocked(5, 1));
  EXPECT_FALSE(grd.userEditCell(5, 1, "x"));
  EXPECT_EQ(grd.lastEditRefusal(), "locked");
}

// A cell's mark is its own: no font, colour or style write over the cell, its row, its column or
// the sheet sets or clears it, whatever bold they give; it moves with its row through a sort and
// an insert; only a write of the mark itself (a cell, or whole columns) changes it.
TEST_F(GridFixture, ACellsMarkIsNoFontAndMovesWithItsRow) {
  const auto mark = [this](int col, int row, bool on) {
    grd.BlockMode = false;
    grd.Col = col;
    grd.Row = row;
    grd.CellMark = on;
  };
  for (int r = 1; r <= 4; ++r) put(1, r, std::to_string(r));
  mark(3, 2, true);
  mark(3, 4, true);
  mark(3, 4, false);
  const auto marked = [this] {
    std::string cells;
    for (int r = 1; r <= 5; ++r)
      for (int c = 1; c <= 6; ++c)
        if (grd.cellMarked(c, r)) cells += std::to_string(c) + "," + std::to_string(r) + " ";
    return cells;
  };
  ASSERT_EQ(marked(), "3,2 ");
  // The active cell's emphasis, the user's font bold and plain again, a style over the sheet.
  for (const bool bold : {true, false}) {
    grd.BlockMode = false;
    grd.Col = 3;
    grd.Row = 2;
    grd.FontBold = bold;
    grd.Col = 3;
    grd.Row = 4;
    grd.FontBold = bold;
    grd.Row = -1;
    grd.Col = 3;
    grd.FontBold = bold;
    grd.Row = 1;
    grd.Row2 = 5;
    grd.Col = 1;
    grd.Col2 = 6;
    grd.BlockMode = true;
    grd.SetStyle({.fontName = "Arial", .fontSize = 10, .bold = bold, .italic = bold, .foreColor = 0, .backColor = 0xFFFFFF});
    grd.BlockMode = false;
    EXPECT_EQ(marked(), "3,2 ") << bold;
    EXPECT_EQ(grd.cellBold(3, 2), bold);
  }
  // A sort moves the mark with its row; an inserted row has none.
  grd.SortBy = 0;
  grd.SortKey(1) = 1;
  grd.SortKeyOrder(1) = SortDescending;
  grd.Row = 1;
  grd.Col = 1;
  grd.Row2 = 5;
  grd.Col2 = 6;
  grd.BlockMode = true;
  grd.Action = ActionSort;
  grd.BlockMode = false;
  ASSERT_EQ(grd.GetText(1, 3), "2");
  EXPECT_EQ(marked(), "3,3 ");
  grd.InsertRows(1, 1);
  EXPECT_EQ(marked(), "3,4 ");
  // A write to the whole column clears the marks of its cells.
  grd.Row = -1;
  grd.Col = 3;
  grd.Col2 = 3;
  grd.BlockMode = true;
  grd.CellMark = false;
  grd.BlockMode = false;
  EXPECT_EQ(marked(), "");
}

// A style written to a block in one pass leaves every cell as the same writes made one by one
// do: over cells with texts and their own fonts and colours, over column and sheet settings,
// and for later whole-column writes, which must still find the cells that now hold their own.
TEST(GridStyleTest, OneStyleWriteEqualsItsWritesOneByOne) {
  struct Case {
    const char* what;
    int col, row, col2, row2;
    SpreadGrid::CellStyle style;
  };
  const SpreadGrid::CellStyle all{"Courier", 12.0, true, false, 0x112233, 0x445566};
  const std::vector<Case> cases = {
      {"block", 2, 2, 5, 7, all},
      {"rows across all columns", -1, 3, -1, 9, all},
      {"block with the heading column", 0, 1, 3, 4, all},
      {"size only, keeping each cell's font name", 1, 1, 6, 10, {std::nullopt, 14.0, {}, {}, {}, {}}},
      {"colours only", 2, 1, 4, 10, {std::nullopt, std::nullopt, {}, {}, 0x0000FF, 0x00FF00}},
      {"whole column", 3, -1, 3, -1, all},
      {"whole sheet", -1, -1, -1, -1, all},
  };
  test::TestBackend ui;
  for (const Case& c : cases) {
    Form form{"frmTest"};
    SpreadGrid one{form, "grdOne"}, each{form, "grdEach"};
    for (SpreadGrid* g : {&one, &each}) {
      g->MaxRows = 10;
      g->MaxCols = 6;
      // Column 4 has a font name and colour of its own, the sheet is italic, and some cells set
      // their own font, colour and boldness; texts in every other cell.
      g->BlockMode = true;
      g->Row = -1, g->Row2 = -1, g->Col = 4, g->Col2 = 4;
      g->FontName = "Arial";
      g->ForeColor = 0x808080;
      g->Col = -1, g->Col2 = -1;
      g->FontItalic = true;
      g->BlockMode = false;
      for (int r = 1; r <= 10; ++r)
        for (int col = 1; col <= 6; ++col)
          if ((r + col) % 2 == 0) g->SetText(col, r, std::to_string(r * 10 + col));
      for (const auto& [col, row] : {std::pair{2, 2}, {4, 3}, {5, 7}, {1, 1}, {3, 9}}) {
        g->Col = col, g->Row = row;
        g->FontName = "Times";
        g->FontSize = 9;
        g->BackColor = 0x010101;
        g->FontBold = row % 2 == 0;
      }
      g->Col = c.col, g->Row = c.row, g->Col2 = c.col2, g->Row2 = c.row2;
      g->BlockMode = true;
    }
    one.SetStyle(c.style);
    if (c.style.fontName) each.FontName = *c.style.fontName;
    if (c.style.bold) each.FontBold = *c.style.bold;
    if (c.style.italic) each.FontItalic = *c.style.italic;
    if (c.style.fontSize) each.FontSize = *c.style.fontSize;
    if (c.style.foreColor) each.ForeColor = *c.style.foreColor;
    if (c.style.backColor) each.BackColor = *c.style.backColor;
    const auto same = [&](const char* when) {
      for (int r = 0; r <= 10; ++r)
        for (int col = 0; col <= 6; ++col) {
          SCOPED_TRACE(std::string(c.what) + ", " + when + ", cell " + std::to_string(col) + "," + std::to_string(r));
          EXPECT_EQ(one.cellBold(col, r), each.cellBold(col, r));
          EXPECT_EQ(one.cellItalic(col, r), each.cellItalic(col, r));
          EXPECT_EQ(one.cellForeColor(col, r), each.cellForeColor(col, r));
          EXPECT_EQ(one.cellBackColor(col, r), each.cellBackColor(col, r));
          EXPECT_EQ(one.cellFontName(col, r), each.cellFontName(col, r));
          EXPECT_EQ(one.cellFontSize(col, r), each.cellFontSize(col, r));
          EXPECT_EQ(one.GetText(col, r), each.GetText(col, r));
        }
    };
    same("after the style");
    EXPECT_EQ(one.damage().any, each.damage().any) << c.what;
    for (SpreadGrid* g : {&one, &each}) {
      g->Row = -1, g->Row2 = -1, g->Col = 1, g->Col2 = 6;
      g->FontBold = false;
      g->FontSize = 10;
      g->Col = 2, g->Col2 = 3;
      g->BackColor = 0x777777;
    }
    same("after whole-column writes");
  }
}

// Short texts live inside the cell and long ones beside it; attribute sets are shared between
// cells. Neither may leak from one cell to another through writes, sorts or a restore.
TEST_F(GridFixture, CellTextsOfEveryLengthAndTheirAttributesStayWithTheirCells) {
  const std::vector<std::string> texts = {"a", "abcdefghijk", "abcdefghijkl", std::string("a\0b", 3),
                                          "Caf\xC3\xA9 Z\xC3\xBCrich", std::string(300, 'x'), "0123456789012345"};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    put(1, static_cast<int>(i + 1), std::to_string(i + 1));
    put(2, static_cast<int>(i + 1), texts[i]);
  }
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(grd.GetText(2, static_cast<int>(i + 1)), texts[i]) << i;

  // Long over short, short over long, empty over long.
  put(2, 2, std::string(40, 'y'));
  put(2, 6, "z");
  put(2, 7, "");
  EXPECT_EQ(grd.GetText(2, 2), std::string(40, 'y'));
  EXPECT_EQ(grd.GetText(2, 6), "z");
  EXPECT_EQ(grd.GetText(2, 7), "");
  EXPECT_EQ(grd.DataRowCnt(), 7);  // column 1 still holds row 7

  // Two cells with one attribute set; changing one leaves the other.
  grd.Row = 3;
  grd.Col = 2;
  grd.FontBold = true;
  grd.Lock = true;
  grd.Row = 4;
  grd.FontBold = true;
  grd.Row = 3;
  grd.FontBold = false;
  EXPECT_FALSE(grd.cellBold(2, 3));
  EXPECT_TRUE(grd.cellLocked(2, 3));
  EXPECT_TRUE(grd.cellBold(2, 4));
  EXPECT_FALSE(grd.cellLocked(2, 4));
  grd.Row = 5;
  grd.BackColor = 0x00FF00;

  const SpreadGrid::Contents saved = grd.SaveContents();

  // Sorting by column 1 descending carries texts and attributes with their rows.
  grd.Row = -1;
  grd.Col = -1;
  grd.SortBy = 0;
  grd.SortKey(1) = 1;
  grd.SortKeyOrder(1) = SortDescending;
  grd.SortKey(2) = 0;
  grd.SortKey(3) = 0;
  grd.Action = ActionSort;
  EXPECT_EQ(grd.GetText(1, 1), "7");
  EXPECT_EQ(grd.GetText(2, 2), "z");
  EXPECT_EQ(grd.GetText(2, 3), "Caf\xC3\xA9 Z\xC3\xBCrich");
  EXPECT_EQ(grd.cellBackColor(2, 3), 0x00FF00);
  EXPECT_TRUE(grd.cellLocked(2, 5));
  EXPECT_FALSE(grd.cellBold(2, 5));
  EXPECT_TRUE(grd.cellBold(2, 4));
  EXPECT_EQ(grd.GetText(2, 6), std::string(40, 'y'));

  // The saved contents were a copy: the grid comes back as it was before the sort.
  put(2, 1, std::string(50, 'q'));
  grd.RestoreContents(saved);
  EXPECT_EQ(grd.GetText(2, 1), "a");
  EXPECT_EQ(grd.GetText(2, 2), std::string(40, 'y'));
  EXPECT_EQ(grd.cellBackColor(2, 5), 0x00FF00);
  EXPECT_TRUE(grd.cellLocked(2, 3));
  EXPECT_TRUE(grd.cellBold(2, 4));
  grd.Row = 6;
  grd.Col = 2;
  grd.FontItalic = true;
  EXPECT_TRUE(grd.cellItalic(2, 6));
  EXPECT_FALSE(grd.cellItalic(2, 4));
}

TEST_F(GridFixture, SortsByThreeKeysWithTheirOrdersDatesByDate) {
  columnType(1, TypeDate);
  columnType(3, TypeFloat);
  const char* rows[][3] = {
      {"02012023", "b", "5"}, {"01/15/2024", "a", "1"}, {"01152024", "a", "3"}, {"12/31/2023", "c", "2"}, {"", "z", "9"},
  };
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c) put(c + 1, r + 1, rows[r][c]);
  grd.Row = -1;
  grd.Col = -1;
  grd.SortBy = 0;
  grd.SortKey(1) = 1;
  grd.SortKeyOrder(1) = SortDescending;
  grd.SortKey(2) = 2;
  grd.SortKeyOrder(2) = SortAscending;
  grd.SortKey(3) = 3;
  grd.SortKeyOrder(3) = SortDescending;
  grd.Action = ActionSort;
  std::vector<std::string> got;
  for (int r = 1; r <= 5; ++r) got.push_back(grd.GetText(1, r) + "|" + grd.GetText(2, r) + "|" + grd.GetText(3, r));
  EXPECT_EQ(got, (std::vector<std::string>{"01/15/2024|a|3.00", "01/15/2024|a|1.00", "12/31/2023|c|2.00",
                                            "02/01/2023|b|5.00", "|z|9.00"}));
  EXPECT_EQ(grd.DataRowCnt(), 5);
}

// Empty cells sort before numbers and numbers before texts (after them descending); rows with
// equal keys keep their order either way.
TEST_F(GridFixture, SortsEmptyThenNumbersThenTextsAndKeepsEqualRowsInOrder) {
  columnType(1, TypeFloat);
  const char* values[] = {"5", "", "abc", "2", "x", "abc", "-3", "2"};
  for (int r = 1; r <= 8; ++r) {
    put(1, r, values[r - 1]);
    put(2, r, "r" + std::to_string(r));
  }
  struct Case {
    int order;
    const char* rows;
  };
  for (const Case& c : {Case{SortAscending, "r2 r7 r4 r8 r1 r3 r6 r5"}, Case{SortDescending, "r5 r3 r6 r1 r4 r8 r7 r2"}}) {
    for (int r = 1; r <= 8; ++r) {  // back to the written order
      put(1, r, values[r - 1]);
      put(2, r, "r" + std::to_string(r));
    }
    grd.Row = -1;
    grd.Col = -1;
    grd.SortBy = 0;
    grd.SortKey(1) = 1;
    grd.SortKeyOrder(1) = c.order;
    grd.SortKey(2) = 0;
    grd.SortKey(3) = 0;
    grd.Action = ActionSort;
    std::string got;
    for (int r = 1; r <= 8; ++r) got += (r > 1 ? " " : "") + grd.GetText(2, r);
    EXPECT_EQ(got, c.rows) << c.order;
  }
}

// Texts sort without regard to case, then upper case first; each row's cells move along the
// order's cycles while the row headings stay where they were.
TEST_F(GridFixture, SortsTextsWithoutCaseAndLeavesRowHeadingsInPlace) {
  const char* texts[] = {"b", "A", "c", "a", "B", "ab"};
  for (int r = 1; r <= 6; ++r) {
    put(1, r, texts[r - 1]);
    put(2, r, std::to_string(r));
    grd.SetText(0, r, "h" + std::to_string(r));
  }
  grd.Row = -1;
  grd.Col = -1;
  grd.SortBy = 0;
  grd.SortKey(1) = 1;
  grd.SortKeyOrder(1) = SortAscending;
  grd.SortKey(2) = 0;
  grd.SortKey(3) = 0;
  grd.Action = ActionSort;
  std::vector<std::string> got;
  for (int r = 1; r <= 6; ++r) got.push_back(grd.GetText(0, r) + "|" + grd.GetText(1, r) + "|" + grd.GetText(2, r));
  EXPECT_EQ(got, (std::vector<std::string>{"h1|A|2", "h2|a|4", "h3|ab|6", "h4|B|5", "h5|b|1", "h6|c|3"}));
}

// The order of the awkward keys: numbers by value wherever they stand (0 and -0 alike), texts
// without regard to case and then as they are, dates by date and the texts of a date column
// that are no date among the texts, empty cells and rows first; equal keys keep their rows'
// order, descending too.
TEST_F(GridFixture, SortsAwkwardKeysInOneOrder) {
  struct Case {
    const char* what;
    int type;
    std::vector<const char*> keys;  // row i + 1 holds keys[i]; "-" leaves the row without any cell
    const char* ascending;
    const char* descending;
  };
  const Case cases[] = {
      {"static texts",
       TypeStaticText,
       {"10", "abc", "9", "ABC", "-1", "", "1,000", "abc ", "Abc", "0", "abc", "-0", "$5", "(2)", "-", "b"},
       "r6 r15 r14 r5 r10 r12 r13 r3 r1 r7 r4 r9 r2 r11 r8 r16",
       "r16 r8 r2 r11 r9 r4 r7 r1 r3 r13 r10 r12 r5 r14 r6 r15"},
      {"dates",
       TypeDate,
       {"03022024", "02302024", "", "12/31/2023", "1005", "03/02/2024", "abc", "01012025", "-", "02302024"},
       "r3 r9 r4 r1 r6 r8 r2 r10 r5 r7",
       "r7 r5 r2 r10 r8 r1 r6 r4 r3 r9"},
      {"amounts",
       TypeFloat,
       {"1,234.5", "abc", "-0", "", "0", "99.99", "ABC", "-5"},
       "r4 r8 r3 r5 r6 r1 r7 r2",
       "r2 r7 r1 r6 r3 r5 r8 r4"},
  };
  for (const Case& c : cases) {
    for (const auto& [order, expected] : {std::pair{SortAscending, c.ascending}, {SortDescending, c.descending}}) {
      SCOPED_TRACE(std::string(c.what) + (order == SortAscending ? " ascending" : " descending"));
      SpreadGrid g{form, "grdSort"};
      const int n = static_cast<int>(c.keys.size());
      g.MaxRows = n;
      g.MaxCols = 2;
      g.Row = -1;
      g.Col = g.Col2 = 1;
      g.BlockMode = true;
      g.CellType = c.type;
      g.BlockMode = false;
      // Each row is known by its number, which moves with it.
      for (int r = 1; r <= n; ++r) {
        g.RowData(r) = r;
        const std::string_view key = c.keys[static_cast<std::size_t>(r - 1)];
        if (key == "-") continue;
        g.SetText(1, r, std::string(key));
        g.SetText(2, r, "x");
      }
      g.Row = 1;
      g.Row2 = n;
      g.Col = -1;
      g.Col2 = -1;
      g.BlockMode = true;
      g.SortBy = 0;
      g.SortKey(1) = 1;
      g.SortKeyOrder(1) = order;
      g.Action = ActionSort;
      std::string got;
      for (int r = 1; r <= n; ++r) got += (r > 1 ? " r" : "r") + std::to_string(g.RowData(r));
      EXPECT_EQ(got, expected);
    }
  }
}

TEST_F(GridFixture, SelectionCopyAndClear) {
  put(1, 1, "a");
  put(2, 1, "b");
  put(1, 2, "c");
  grd.Row = 1;
  grd.Col = 1;
  grd.Row2 = 2;
  grd.Col2 = 2;
  grd.Action = ActionSelectBlock;
  EXPECT_TRUE(grd.IsBlockSelected());
  grd.Action = ActionClipboardCopy;
  EXPECT_EQ(ui.clipboard(), "a\tb\r\nc\t\r\n");
  grd.Action = ActionDeselectBlock;
  EXPECT_FALSE(grd.IsBlockSelected());
}

TEST_F(GridFixture, InsertAndDeleteRowsKeepMaxRows) {
  for (int r = 1; r <= 20; ++r) put(1, r, std::to_string(r));
  grd.InsertRows(2, 1);
  EXPECT_EQ(grd.MaxRows(), 20);
  EXPECT_EQ(grd.GetText(1, 2), "");
  EXPECT_EQ(grd.GetText(1, 3), "2");
  EXPECT_EQ(grd.GetText(1, 20), "19");  // the last row dropped off
  grd.DeleteRows(2, 1);
  EXPECT_EQ(grd.GetText(1, 2), "2");
  EXPECT_EQ(grd.GetText(1, 20), "");
  EXPECT_EQ(grd.DataRowCnt(), 19);
  grd.MaxRows = grd.MaxRows() + 100;
  EXPECT_EQ(grd.MaxRows(), 120);
  EXPECT_EQ(grd.GetText(1, 19), "19");
}

// In a grid of a few thousand rows, rows inserted, deleted, sorted, dropped and added keep their
// texts, hidden flags, heights and numbers with them. Each step is checked against a plain list
// of the rows.
TEST(GridRowsTest, RowsKeepWhatTheyHoldThroughInsertsDeletesSizesAndSorts) {
  test::TestBackend ui;
  Form form{"frmTest"};
  SpreadGrid grd{form, "grdTest"};
  grd.MaxCols = 2;
  grd.MaxRows = 2500;
  std::vector<int> model(2501, 0);  // by row: the number the row holds, 0 for an empty row
  for (int r = 1; r <= 2500; ++r) {
    model[r] = r;
    grd.SetText(1, r, std::to_string(r));
    grd.RowData(r) = r;
    grd.RowHidden(r) = r % 7 == 0;
    grd.RowHeight(r) = r % 5 == 0 ? 300.5 : 255.0;
  }
  const auto same = [&](const char* when) {
    ASSERT_EQ(grd.MaxRows() + 1, static_cast<int>(model.size())) << when;
    for (int r = 1; r < static_cast<int>(model.size()); ++r) {
      SCOPED_TRACE(std::string(when) + ", row " + std::to_string(r));
      const int n = model[r];
      ASSERT_EQ(grd.GetText(1, r), n == 0 ? "" : std::to_string(n));
      ASSERT_EQ(grd.RowData(r)(), n);
      ASSERT_EQ(grd.RowHidden(r)(), n != 0 && n % 7 == 0);
      ASSERT_EQ(grd.RowHeight(r)(), n != 0 && n % 5 == 0 ? 300.5 : 255);
    }
  };
  grd.InsertRows(1020, 10);
  model.insert(model.begin() + 1020, 10, 0);
  model.resize(2501);
  same("after rows inserted");
  grd.DeleteRows(1000, 1100);
  model.erase(model.begin() + 1000, model.begin() + 2100);
  model.resize(2501, 0);
  same("after rows deleted");
  grd.MaxRows = 1024;
  model.resize(1025);
  same("after the grid shrank");
  grd.MaxRows = 3100;
  model.resize(3101, 0);
  same("after it grew again");
  grd.SortKey(1) = 1;
  grd.SortKeyOrder(1) = SortDescending;
  grd.Row = 1;
  grd.Row2 = grd.DataRowCnt();
  grd.Col = -1;
  grd.BlockMode = true;
  grd.Action = ActionSort;
  grd.BlockMode = false;
  std::sort(model.begin() + 1, model.begin() + grd.DataRowCnt() + 1, std::greater<>());
  same("after a sort over all rows");
  // Grown a hundred rows at a time, as a load grows it, well past the rows its table first had
  // room for.
  while (grd.MaxRows() < 50000) grd.MaxRows = grd.MaxRows() + 100;
  model.resize(static_cast<std::size_t>(grd.MaxRows()) + 1, 0);
  same("after it grew a hundred rows at a time");
}

TEST_F(GridFixture, LeavingACellCanBeCancelled) {
  std::vector<std::string> log;
  bool cancelCell = false;
  grd.LeaveCell = [&](int c, int r, int nc, int nr, bool& cancel) {
    log.push_back("cell " + std::to_string(c) + "," + std::to_string(r) + "->" + std::to_string(nc) + "," +
                  std::to_string(nr));
    cancel = cancelCell;
  };
  grd.LeaveRow = [&](int r, int nr, bool&) { log.push_back("row " + std::to_string(r) + "->" + std::to_string(nr)); };
  grd.SetActiveCell(1, 1);
  EXPECT_TRUE(grd.userMoveTo(2, 1));
  EXPECT_TRUE(grd.userMoveTo(2, 3));
  cancelCell = true;
  EXPECT_FALSE(grd.userMoveTo(4, 4));
  EXPECT_EQ(grd.ActiveCol(), 2);
  EXPECT_EQ(grd.ActiveRow(), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"cell 1,1->2,1", "cell 2,1->2,3", "row 1->3", "cell 2,3->4,4"}));
}

// A column hidden or 0 wide is not on the sheet the user sees: no move of the user's makes it
// the active one.
TEST_F(GridFixture, TheUserMovesToNoColumnThatIsNotShown) {
  grd.ColHidden(3) = true;
  grd.ColWidth(5) = 0;
  EXPECT_TRUE(grd.ColShown(2));
  EXPECT_FALSE(grd.ColShown(3));
  EXPECT_FALSE(grd.ColShown(5));
  EXPECT_FALSE(grd.ColShown(0));
  EXPECT_FALSE(grd.ColShown(7));
  grd.SetActiveCell(2, 1);
  EXPECT_FALSE(grd.userMoveTo(3, 1));
  EXPECT_FALSE(grd.userMoveTo(5, 2));
  EXPECT_EQ(grd.ActiveCol(), 2);
  EXPECT_TRUE(grd.userMoveTo(4, 2));
  grd.ColWidth(5) = 8;
  EXPECT_TRUE(grd.userMoveTo(5, 2));
}

TEST_F(GridFixture, EnterMovesAsTheEnterActionSays) {
  struct Case {
    const char* name;
    int action, fromCol, fromRow, toCol, toRow;
    bool moved;
  };
  // Column 3 and row 2 are hidden, column 5 is 0 wide; the sheet is 6 columns by 20 rows.
  const Case cases[] = {
      {"none stays", EnterNone, 2, 1, 2, 1, false},
      {"next goes right over a hidden column", EnterNext, 2, 1, 4, 1, true},
      {"next wraps to the next shown row", EnterNext, 6, 1, 1, 3, true},
      {"next at the last cell advances", EnterNext, 6, 20, 6, 20, false},
      {"down skips a hidden row", EnterDown, 1, 1, 1, 3, true},
      {"up at the top stays", EnterUp, 1, 1, 1, 1, false},
      {"left skips a hidden column", EnterLeft, 4, 5, 2, 5, true},
      {"right skips a column 0 wide", EnterRight, 4, 5, 6, 5, true},
      {"right at the edge stays", EnterRight, 6, 5, 6, 5, false},
  };
  grd.ColHidden(3) = true;
  grd.ColWidth(5) = 0;
  grd.RowHidden(2) = true;
  int advances = 0;
  grd.Advance = [&](bool next, bool&) { advances += next ? 1 : 0; };
  for (const Case& c : cases) {
    grd.EditEnterAction = c.action;
    grd.SetActiveCell(c.fromCol, c.fromRow);
    EXPECT_EQ(grd.userEnterKey(), c.moved) << c.name;
    EXPECT_EQ(grd.ActiveCol(), c.toCol) << c.name;
    EXPECT_EQ(grd.ActiveRow(), c.toRow) << c.name;
  }
  EXPECT_EQ(advances, 1);
  // The move goes through LeaveCell, which may refuse it.
  grd.EditEnterAction = EnterNext;
  grd.SetActiveCell(1, 1);
  grd.LeaveCell = [](int, int, int, int, bool& cancel) { cancel = true; };
  EXPECT_FALSE(grd.userEnterKey());
  EXPECT_EQ(grd.ActiveCol(), 1);
}

TEST_F(GridFixture, CellPositionsAndTheCellAtAPointAgree) {
  grd.ColWidth(0) = 4;
  grd.ColWidth(1) = 10;
  grd.ColHidden(2) = true;
  grd.RowHidden(2) = true;
  int x, y, w, h;
  ASSERT_TRUE(grd.GetCellPos(3, 3, x, y, w, h));
  EXPECT_EQ(x, grd.ColWidthToTwips(4) + grd.ColWidthToTwips(10));
  EXPECT_EQ(y, grd.RowHeightToTwips(0) + grd.RowHeightToTwips(1));
  int col, row;
  ASSERT_TRUE(grd.GetCellFromScreenCoord(col, row, x + 1, y + 1));
  EXPECT_EQ(col, 3);
  EXPECT_EQ(row, 3);
  EXPECT_FALSE(grd.GetCellPos(2, 1, x, y, w, h));  // hidden column
  grd.TopRow = 5;
  EXPECT_FALSE(grd.GetCellPos(1, 4, x, y, w, h));  // scrolled away
  ASSERT_TRUE(grd.GetCellFromScreenCoord(col, row, 1, 1));
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);

  // A view at the end of the grid cuts its first column and row: positions move by the cut, a
  // change of the cut alone is a scroll, and the cut goes when the program scrolls.
  int scrolls = 0;
  grd.TopLeftChange = [&](int, int, int, int) { ++scrolls; };
  grd.userScrollTo(3, 5, 60, 30);
  ASSERT_TRUE(grd.GetCellPos(4, 6, x, y, w, h));
  EXPECT_EQ(x, grd.ColWidthToTwips(4) + grd.ColumnTwips(3) - 60);
  EXPECT_EQ(y, grd.RowHeightToTwips(0) + grd.RowHeightToTwips(5) - 30);
  ASSERT_TRUE(grd.GetCellFromScreenCoord(col, row, x + 1, y + 1));
  EXPECT_EQ(col, 4);
  EXPECT_EQ(row, 6);
  grd.userScrollTo(3, 5, 75, 30);
  EXPECT_EQ(scrolls, 2);
  grd.LeftCol = 3;
  grd.TopRow = 5;
  EXPECT_EQ(grd.LeftColOffset(), 0);
  EXPECT_EQ(grd.TopRowOffset(), 0);
  ASSERT_TRUE(grd.GetCellPos(3, 5, x, y, w, h));
  EXPECT_EQ(x, grd.ColWidthToTwips(4));
}

TEST_F(GridFixture, PrintsTheVisibleDataWithHeadingsOnThePrinter) {
  test::TestPrinter printer;
  grd.SetText(1, 0, "Date");
  grd.SetText(2, 0, "Name");
  put(1, 1, "x");
  put(2, 1, "y");
  put(2, 2, "hidden row");
  grd.RowHidden(2) = true;
  grd.DisplayRowHeaders = false;
  grd.PrintHeader = "Register/rPage /p";
  grd.PrintOrientation = 2;
  grd.PrintAbortMsg = "Printing - Click Cancel to quit";
  GridPrintJob job = grd.printJob();
  EXPECT_EQ(job.orientation, 2);
  EXPECT_EQ(job.abortMessage, "Printing - Click Cancel to quit");
  ASSERT_EQ(job.rows.size(), 2u);
  EXPECT_EQ(job.rowTexts(0), (std::vector<std::string>{"Date", "Name"}));
  EXPECT_EQ(job.rowTexts(1), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(GridHeaderToPageHeader(job.header), "Register||Page %d");
  grd.Action = ActionPrint;
  ASSERT_EQ(printer.printed().size(), 1u);
  const PrintDocument& doc = printer.printed()[0];
  EXPECT_EQ(doc.setup.orientation, orientation::Landscape);
  EXPECT_EQ(doc.cancelText, "Printing - Click Cancel to quit");  // the box that lets the user stop it
  EXPECT_EQ(doc.pageCount(), 1);
  const std::string text = doc.pageText(1);
  EXPECT_NE(text.find("Register"), std::string::npos);
  EXPECT_NE(text.find("Page 1"), std::string::npos);
  EXPECT_NE(text.find("Date"), std::string::npos);
  EXPECT_EQ(text.find("hidden row"), std::string::npos);
}

}  // namespace

// The heading column holds its widest heading as the backend measures it (here 100 twips a
// character, 90 of margins): the last row's number, or a text a row was given. Rows and columns
// take whole pixels, as the screen shows them.
TEST_F(GridFixture, TheRowHeadingColumnHoldsItsWidestHeading) {
  grd.setTextMetrics(105, 90, [](const std::string& text) { return static_cast<int>(text.size()) * 100; });
  grd.ColWidth(0) = 1;
  struct Case {
    int rows;
    const char* heading;  // given to row 2, or none
    int twips;
  };
  for (const Case c : {Case{9, nullptr, 195}, Case{30000, nullptr, 600}, Case{3, "Transaction", 1200}}) {
    grd.MaxRows = c.rows;
    if (c.heading) grd.SetText(0, 2, c.heading);
    EXPECT_EQ(grd.ColumnTwips(0), c.twips) << c.rows;
  }
  grd.RowHeight(1) = 261;
  EXPECT_EQ(grd.RowHeightToTwips(1), 255);
}
