// A spreadsheet grid printed on the test printer, which measures every character 120 twips wide
// and every line 240 twips high: the pages read back as text show what stands where.
#include "platform/grids/GridPrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/forms/Form.h"
#include "platform/grids/GridColumns.h"
#include "platform/grids/SpreadGrid.h"
#include "testui/TestBackend.h"
#include "testui/TestPrinter.h"

namespace {

using namespace kv;
using namespace kv::spread;

struct GridPrinting : ::testing::Test {
  test::TestBackend ui;
  test::TestPrinter printer;
  Form form{"frmTest"};
  SpreadGrid grd{form, "grdTest"};

  void SetUp() override {
    grd.MaxRows = 10;
    grd.DisplayRowHeaders = false;
  }
  void columns(const std::vector<std::string>& headings) {
    grd.MaxCols = static_cast<int>(headings.size());
    for (int c = 1; c <= grd.MaxCols(); ++c) {
      grd.SetText(c, 0, headings[static_cast<std::size_t>(c - 1)]);
      grd.ColWidth(c) = 2;  // far narrower on the screen than any of the texts
    }
  }
  void columnType(int col, int type) {
    kvtest::SetColumnType(grd, col, type);
    if (type != TypeCheckBox) return;
    grd.Row = -1;
    grd.Col = col;
    grd.TypeCheckCenter = true;
  }
  const PrintDocument& print() {
    grd.Action = ActionPrint;
    EXPECT_EQ(printer.printed().size(), 1u);
    return printer.printed().back();
  }
  static const PrintItem* find(const PrintDocument& doc, int page, const std::string& text) {
    for (const PrintItem& item : doc.pages[static_cast<std::size_t>(page - 1)].items)
      if (item.kind == PrintItem::Kind::Text && item.text == text) return &item;
    return nullptr;
  }
  static int lines(const PrintDocument& doc, int page, int left, int right) {
    const auto& items = doc.pages[static_cast<std::size_t>(page - 1)].items;
    return static_cast<int>(std::count_if(items.begin(), items.end(), [&](const PrintItem& i) {
      return i.kind == PrintItem::Kind::Line && i.x >= left && i.x2 <= right;
    }));
  }
};

// The register's settings: landscape, margins 0, the header with the date and page at the right.
// Every cell prints whole, numbers to the right under their heading, check boxes as boxes (ticked
// when checked), and the header stands on its own line above the headings.
TEST_F(GridPrinting, EveryCellPrintsWholeBelowTheHeader) {
  columns({"Check#", "Date", "Amount", "Post?"});
  columnType(2, TypeDate);
  columnType(3, TypeFloat);
  grd.Row = -1;
  grd.Col = 3;
  grd.TypeFloatDecimalPlaces = 2;
  grd.TypeFloatSeparator = true;
  columnType(4, TypeCheckBox);
  const char* rows[][4] = {{"1003", "03042024", "1450", "1"}, {"1004", "03052024", "-12.5", "0"}};
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 4; ++c) grd.SetText(c, r, rows[r - 1][c - 1]);
  grd.PrintHeader = "Korvane Transactions  New Transactions/r03/15/2024 Page /p";
  grd.PrintOrientation = 2;
  grd.PrintMarginLeft = grd.PrintMarginRight = grd.PrintMarginTop = grd.PrintMarginBottom = 0;
  const PrintDocument& doc = print();
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_EQ(doc.name, "Korvane Transactions  New Transactions");
  EXPECT_EQ(doc.setup.orientation, orientation::Landscape);
  // 15840 twips across less two edges of 360: 126 characters, the date and page at the right.
  const std::string title = "Korvane Transactions  New Transactions", right = "03/15/2024 Page 1";
  EXPECT_EQ(doc.pageText(1),
            title + std::string(126 - title.size() - right.size(), ' ') + right + "\n" +
            "Check# Date         Amount Post?\n"
            "1003   03/04/2024 1,450.00\n"
            "1004   03/05/2024   -12.50");
  const PrintItem* header = find(doc, 1, "Korvane Transactions  New Transactions");
  const PrintItem* heading = find(doc, 1, "Check#");
  ASSERT_TRUE(header && heading);
  EXPECT_EQ(header->y, kSheetEdgeTwips);
  EXPECT_GE(heading->y, header->y + 240) << "the headings start below the header's line";
  EXPECT_TRUE(heading->font.bold);
  // The amounts end where their heading ends.
  const PrintItem* amount = find(doc, 1, "Amount");
  for (const char* text : {"1,450.00", "-12.50"}) {
    const PrintItem* a = find(doc, 1, text);
    ASSERT_TRUE(a) << text;
    EXPECT_EQ(a->x + 120 * static_cast<int>(std::string(text).size()), amount->x + 120 * 6) << text;
  }
  // The Post? column: a box on each row, the first ticked (two strokes more).
  const PrintItem* post = find(doc, 1, "Post?");
  EXPECT_EQ(lines(doc, 1, post->x, post->x + 600), 4 + 2 + 4);
}

// A title wider than the room beside the date and page number (a statement deep in folders) stays
// on the header's line: it gives up characters from its middle for "…", its start and its end
// stay, and the headings start right below. A title that fits is left whole.
TEST_F(GridPrinting, AHeaderTooLongForItsLineLosesItsMiddle) {
  columns({"Check#"});
  grd.SetText(1, 1, "1003");
  grd.PrintOrientation = 2;
  grd.PrintMarginLeft = grd.PrintMarginRight = grd.PrintMarginTop = grd.PrintMarginBottom = 0;
  const std::string right = "03/15/2024 Page 1";
  // 126 characters across: 108 beside the right part and the gap before it.
  for (const std::string& title :
       {std::string("Korvane Transactions - 1234 - /home/ann/Statements/2024/First National/Checking/march-2024.ofx  New Transactions"),
        std::string(108, 'x')}) {
    SCOPED_TRACE(title);
    grd.PrintHeader = GridHeaderLiteral(title) + "/r03/15/2024 Page /p";
    grd.Action = ActionPrint;
    const PrintDocument& doc = printer.printed().back();
    const std::string shown = title.size() <= 108 ? title : title.substr(0, 54) + "\u2026" + title.substr(title.size() - 53);
    const PrintItem* header = find(doc, 1, shown);
    const PrintItem* date = find(doc, 1, right);
    const PrintItem* heading = find(doc, 1, "Check#");
    ASSERT_TRUE(header && date && heading);
    EXPECT_EQ(date->y, header->y);
    EXPECT_EQ(heading->y, header->y + 240 + 120) << "one line and a half";
  }
}

// A formula prints the figure it counts, as the grid shows it; one that cannot be counted prints
// as typed.
TEST_F(GridPrinting, AFormulaPrintsTheFigureItCounts) {
  columns({"Amount"});
  columnType(1, TypeFloat);
  grd.Row = -1;
  grd.Col = 1;
  grd.TypeFloatDecimalPlaces = 2;
  grd.AllowUserFormulas = true;
  grd.SetText(1, 1, "=250/3");
  grd.SetText(1, 2, "=1/0");
  EXPECT_EQ(print().pageText(1), "Amount\n 83.33\n  =1/0");
}

// Columns beyond the page's width go on a page across, with the row numbers again; the pages
// count on.
TEST_F(GridPrinting, ColumnsBeyondThePageGoOnAPageAcross) {
  printer.setup.paperWidth = 3600;  // 3600 less two edges of 360: 24 characters
  printer.setup.marginLeft = printer.setup.marginRight = 0;
  columns({"Payee", "Account", "Memo"});
  grd.DisplayRowHeaders = true;
  grd.SetText(1, 1, "Gas-N-Go");
  grd.SetText(2, 1, "Auto:Fuel");
  grd.SetText(3, 1, "Pump 4");
  grd.SetText(1, 2, "O'Neil's Hardware");
  grd.PrintOrientation = 1;
  grd.PrintHeader = "Register/rPage /p";
  const PrintDocument& doc = print();
  ASSERT_EQ(doc.pageCount(), 2);
  EXPECT_EQ(doc.pageText(1),
            "Register          Page 1\n"
            "  Payee\n"
            "1 Gas-N-Go\n"
            "2 O'Neil's Hardware");
  EXPECT_EQ(doc.pageText(2),
            "Register          Page 2\n"
            "  Account   Memo\n"
            "1 Auto:Fuel Pump 4\n"
            "2");
}

// Without an orientation of its own, a grid that fits only a landscape page turns it; one that
// fits no page goes on pages across upright.
TEST_F(GridPrinting, AGridWiderThanThePageTurnsItWhenThatHoldsIt) {
  columns({"Name", "Starting Balance", "Format Type", "Tax Code", "Schedule", "Active From", "Active To"});
  const std::string wide(14, 'x');
  for (int c = 1; c <= 7; ++c) grd.SetText(c, 1, wide);
  const PrintDocument& turned = print();
  EXPECT_EQ(turned.setup.orientation, orientation::Landscape);
  EXPECT_EQ(turned.pageCount(), 1);
  EXPECT_EQ(turned.pageText(1).substr(0, turned.pageText(1).find('\n')),
            "Name           Starting       Format Type    Tax Code       Schedule       Active From    Active To")
      << "headings break at their blanks only where their column is narrower";

  for (int c = 1; c <= 7; ++c) grd.SetText(c, 1, std::string(20, 'y'));
  grd.Action = ActionPrint;
  const PrintDocument& across = printer.printed().back();
  EXPECT_EQ(across.setup.orientation, orientation::Portrait);
  EXPECT_EQ(across.pageCount(), 3) << "three columns a page";
}

// A text wider than the page wraps at its blanks within its column, and the next row starts
// below its last line.
TEST_F(GridPrinting, ATextWiderThanThePageWraps) {
  printer.setup.paperWidth = 3600;
  printer.setup.marginLeft = printer.setup.marginRight = 0;
  columns({"Memo"});
  grd.SetText(1, 1, "paid the hardware store for the new front door lock");
  grd.SetText(1, 2, "next");
  grd.PrintOrientation = 1;
  const PrintDocument& doc = print();
  EXPECT_EQ(doc.pageText(1),
            "Memo\n"
            "paid the hardware store\n"
            "for the new front door\n"
            "lock\n"
            "next");
}

// The header codes: the first "/r" starts the right part, "/p" is the page number (on either
// side), "//" is one "/", and any other "/" prints as it stands. Text passed through
// GridHeaderLiteral prints as it reads, whatever "/r" or "/p" its folders hold.
struct HeaderCase {
  const char* name;
  std::string header;  // the grid's header text, codes and all
  std::string left, right;
  friend std::ostream& operator<<(std::ostream& os, const HeaderCase& c) { return os << c.name; }
};

const std::string kDate = "12/14/2026 Page /p";
const std::string kStatement = "/demo/statements/fx033126.ofx  New Korvane Transactions";

const HeaderCase kHeaderCases[] = {
    {.name = "Codes", .header = "Register/rPage /p", .left = "Register", .right = "Page 1"},
    {.name = "PageAtTheLeft", .header = "Page /p of the register", .left = "Page 1 of the register", .right = ""},
    {.name = "DoubledSlash", .header = "A//rB//p/rC", .left = "A/rB/p", .right = "C"},
    {.name = "SecondRightCode", .header = "A/rB/rC", .left = "A", .right = "B/rC"},
    {.name = "OtherSlashes", .header = "a/b/ and x/", .left = "a/b/ and x/", .right = ""},
    {.name = "Root", .header = GridHeaderLiteral("/root" + kStatement) + "/r" + kDate, .left = "/root" + kStatement,
     .right = "12/14/2026 Page 1"},
    {.name = "RemovableMedia", .header = GridHeaderLiteral("/run/media/pat/USB" + kStatement) + "/r" + kDate,
     .left = "/run/media/pat/USB" + kStatement, .right = "12/14/2026 Page 1"},
    {.name = "RunsAndReports", .header = GridHeaderLiteral("/home/ann/runs/reports" + kStatement) + "/r" + kDate,
     .left = "/home/ann/runs/reports" + kStatement, .right = "12/14/2026 Page 1"},
    {.name = "Names", .header = GridHeaderLiteral("Qualifier Table for runs/pat//p") + "/r" + kDate,
     .left = "Qualifier Table for runs/pat//p", .right = "12/14/2026 Page 1"},
};

class GridHeaderCodes : public GridPrinting, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(GridHeaderCodes, StandOnOneLineAboveTheHeadings) {
  const HeaderCase& c = GetParam();
  columns({"Check#"});
  grd.SetText(1, 1, "1003");
  grd.PrintHeader = c.header;
  grd.PrintOrientation = 2;
  grd.PrintMarginLeft = grd.PrintMarginRight = grd.PrintMarginTop = grd.PrintMarginBottom = 0;
  const PrintDocument& doc = print();
  ASSERT_EQ(doc.pageCount(), 1);
  // 126 characters across the landscape page.
  const std::string header =
      c.right.empty() ? c.left : c.left + std::string(126 - c.left.size() - c.right.size(), ' ') + c.right;
  EXPECT_EQ(doc.pageText(1), header + "\nCheck#\n1003");
}

INSTANTIATE_TEST_SUITE_P(Headers, GridHeaderCodes, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
