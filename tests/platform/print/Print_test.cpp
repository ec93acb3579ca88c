#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "platform/forms/Form.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/Printer.h"
#include "platform/print/TextLayout.h"
#include "platform/runtime/RuntimeError.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"
#include "testui/TestPrinter.h"

namespace {

using kv::test::TestPrinter;

// A small sheet: 20 columns by 5 lines inside the margins, so pages are short to write out.
kv::PageSetup SmallSheet() {
  kv::PageSetup s;
  s.paperWidth = 3600;
  s.paperHeight = 2640;
  s.marginLeft = s.marginRight = 600;
  s.marginTop = s.marginBottom = 720;
  return s;
}

TEST(HeaderText, PartsAndPageNumber) {
  auto p = kv::SplitHeaderText("Printed: 01/15/2024||Page %d", 3);
  EXPECT_EQ(p.left, "Printed: 01/15/2024");
  EXPECT_EQ(p.centre, "");
  EXPECT_EQ(p.right, "Page 3");
  p = kv::SplitHeaderText("Only left %d%d", 12);
  EXPECT_EQ(p.left, "Only left 1212");
  EXPECT_EQ(p.right, "");
  p = kv::SplitHeaderText("a|b|c|d", 1);
  EXPECT_EQ(p.centre, "b");
  EXPECT_EQ(p.right, "c|d");
}

// A document's file name: named after its title, without the folders of a statement's path (a
// folder's blanks included when the folder is on the disk), with what a file name cannot hold as
// "_", and within the bytes a name may take. "{dir}" stands for a folder on the disk whose own
// folders are "runs/reports/pat" and "My Statements".
struct FileNameCase {
  const char* name;
  std::string title;
  std::size_t maxBytes;
  std::string expected;
  friend std::ostream& operator<<(std::ostream& os, const FileNameCase& c) { return os << c.name; }
};

const std::string kRegister = "Korvane Transactions - XXXXXX5678 - ";

const FileNameCase kFileNameCases[] = {
    {.name = "StatementPath",
     .title = kRegister + "{dir}/runs/reports/pat/fx033126.ofx  New Korvane Transactions",
     .maxBytes = 255,
     .expected = kRegister + "fx033126.ofx  New Korvane Transactions.pdf"},
    {.name = "FolderWithBlanks",
     .title = kRegister + "{dir}/My Statements/fx033126.ofx",
     .maxBytes = 255,
     .expected = kRegister + "fx033126.ofx.pdf"},
    {.name = "FolderGoneWithBlanks",
     .title = "{dir}/gone/My Statements/fx033126.ofx",
     .maxBytes = 255,
     .expected = "My Statements_fx033126.ofx.pdf"},
    {.name = "DatesAndColons",
     .title = "Edit User: PAT     12/14/2026 10:00:00",
     .maxBytes = 255,
     .expected = "Edit User_ PAT     12_14_2026 10_00_00.pdf"},
    {.name = "Refused", .title = " a\\b*c?d\"e<f>g|h\ti ", .maxBytes = 255, .expected = "a_b_c_d_e_f_g_h_i.pdf"},
    {.name = "LongTitle", .title = std::string(300, 'x'), .maxBytes = 255, .expected = std::string(251, 'x') + ".pdf"},
    // "\xC3\xA9" is one character of two bytes: 13 bytes less ".pdf" hold "ab" and three of them.
    {.name = "CutAtACharacter",
     .title = "ab\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
     .maxBytes = 13,
     .expected = "ab\xC3\xA9\xC3\xA9\xC3\xA9.pdf"},
    {.name = "CutBeforeBlanks", .title = "Account List   of Pat", .maxBytes = 19, .expected = "Account List.pdf"},
    {.name = "Blank", .title = "   ", .maxBytes = 255, .expected = ""},
};

class DocumentFileNames : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(DocumentFileNames, KeepTheTitleWithinTheFileSystem) {
  const FileNameCase& c = GetParam();
  kvtest::TempFolder dir;
  std::filesystem::create_directories(dir.file("runs/reports/pat"));
  std::filesystem::create_directories(dir.file("My Statements"));
  auto place = [&](std::string text) {
    if (const auto at = text.find("{dir}"); at != std::string::npos) text.replace(at, 5, dir.path());
    return text;
  };
  const std::string name = kv::DocumentFileName(place(c.title), ".pdf", c.maxBytes);
  EXPECT_EQ(name, c.expected);
  EXPECT_LE(name.size(), c.maxBytes);
}

INSTANTIATE_TEST_SUITE_P(Titles, DocumentFileNames, ::testing::ValuesIn(kFileNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayout, WrapsAtBlanksAndCutsLongWords) {
  TestPrinter printer;
  kv::PrintFont font;
  EXPECT_EQ(kv::WrapLines("the quick brown fox jumps over the lazy dog", font, 2400),
            (std::vector<std::string>{"the quick brown fox", "jumps over the lazy", "dog"}));
  EXPECT_EQ(kv::WrapLines("abcdefghijklmnopqrstuvwxyz", font, 2400),
            (std::vector<std::string>{"abcdefghijklmnopqrst", "uvwxyz"}));
  EXPECT_EQ(kv::WrapLines("a\r\n\r\nb\rc\n", font, 2400), (std::vector<std::string>{"a", "", "b", "c"}));
  EXPECT_EQ(kv::WrapLines("x\ty", font, 2400), (std::vector<std::string>{"x       y"}));
  EXPECT_EQ(kv::WrapLines("", font, 2400), (std::vector<std::string>{""}));
}

// A text too wide for its line keeps its start and its end, whole characters of each (the start's
// half the larger), with "…" between them; one that fits is left alone.
TEST(TextLayout, ShortensInTheMiddleToTheWidth) {
  TestPrinter printer;
  kv::PrintFont font;
  EXPECT_EQ(kv::ShortenedInTheMiddle("/home/ann/march.ofx", font, 2400), "/home/ann/march.ofx");
  EXPECT_EQ(kv::ShortenedInTheMiddle("/home/ann/statements/march.ofx", font, 2400), "/home/ann/…march.ofx");
  EXPECT_EQ(kv::ShortenedInTheMiddle("/home/ann/statements/march.ofx", font, 1200), "/home….ofx");
  EXPECT_EQ(kv::ShortenedInTheMiddle("Zürich/Genève/Lausanne/Montréal.ofx", font, 1200), "Züric….ofx")
      << "never inside a character";
  EXPECT_EQ(kv::ShortenedInTheMiddle("abc", font, 60), "…");
}

// The header stands on the first line inside the margins and the footer on the last, each half a
// line apart from the body, with a rule between: every page keeps its margins on all four sides,
// the narrowest of a quarter inch included.
TEST(TextLayout, PagesCarryHeaderAndFooterInsideTheMargins) {
  TestPrinter printer;
  kv::PrintFont font;
  for (const int margin : {720, kv::kSheetEdgeTwips}) {
    SCOPED_TRACE(margin);
    kv::PrintDocument doc;
    doc.setup = SmallSheet();
    doc.setup.marginTop = doc.setup.marginBottom = margin;
    // Header, five lines, footer and the two half lines between them.
    doc.setup.paperHeight = 2 * margin + 240 + 120 + 5 * 240 + 120 + 240;
    kv::LayoutText(doc, "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\nseven", font, "Title|Mids|%d",
                   "Printed||Page %d", true);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.pageText(1),
              "Title   Mids       1\n"
              "one\ntwo\nthree\nfour\nfive\n"
              "Printed       Page 1");
    EXPECT_EQ(doc.pageText(2),
              "Title   Mids       2\n"
              "six\nseven\n"
              "Printed       Page 2");
    const kv::PageSetup& s = doc.setup;
    for (const kv::PrintPage& page : doc.pages) {
      int rules = 0;
      for (const kv::PrintItem& item : page.items) {
        const bool text = item.kind == kv::PrintItem::Kind::Text;
        const int right = text ? item.x + static_cast<int>(kv::FixedCellTextWidth(item.text)) : item.x2;
        const int bottom = text ? item.y + kv::kTextCellHeight : item.y2;
        EXPECT_GE(item.x, s.marginLeft) << item.text;
        EXPECT_GE(item.y, s.marginTop) << item.text;
        EXPECT_LE(right, s.pageWidth() - s.marginRight) << item.text;
        EXPECT_LE(bottom, s.pageHeight() - s.marginBottom) << item.text;
        rules += !text;
      }
      EXPECT_EQ(rules, 2) << "one below the header, one above the footer";
    }
    EXPECT_EQ(doc.pageText(3), "");
  }
}

TEST(Printer, PrintsLinesAndPiecesAtTheCurrentPosition) {
  TestPrinter tp;
  tp.setup = SmallSheet();
  kv::Printer& p = kv::printer();
  p.reset();
  EXPECT_EQ(p.ScaleWidth(), 2400);
  EXPECT_EQ(p.ScaleHeight(), 1200);
  EXPECT_EQ(p.TextHeight("X"), 240);
  EXPECT_EQ(p.TextHeight("a\r\nb"), 480);
  EXPECT_EQ(p.TextWidth("Page"), 480);
  p.Print("Caption", false);
  EXPECT_EQ(p.CurrentX, 840);
  p.CurrentX = p.ScaleWidth() - p.TextWidth("P 2");
  p.Print("P 2");
  EXPECT_EQ(p.CurrentX, 0);
  EXPECT_EQ(p.CurrentY, 240);
  p.Print();
  p.Print("a\r\nb");
  EXPECT_EQ(p.CurrentY, 960);
  p.Print("c");
  p.Print("d");  // no room for a sixth line: a new page
  EXPECT_EQ(p.CurrentY, 240);
  p.EndDoc();
  EXPECT_FALSE(p.printing());
  ASSERT_EQ(tp.printed().size(), 1u);
  EXPECT_EQ(tp.printed()[0].text(), "Caption          P 2\n\na\nb\nc\n\f\nd");
}

TEST(Printer, FailedPrintingRaises482AndEndsTheDocument) {
  TestPrinter tp;
  kv::Printer& p = kv::printer();
  p.reset();
  tp.failing = true;
  p.Print("x");
  try {
    p.EndDoc();
    FAIL() << "no error";
  } catch (const kv::RuntimeError& e) {
    EXPECT_EQ(e.number(), 482);
    EXPECT_EQ(e.description(), "Printer error");
  }
  EXPECT_FALSE(p.printing());
  EXPECT_EQ(p.CurrentY, 0);
}

TEST(Printer, NewPageAndKillDoc) {
  TestPrinter tp;
  kv::Printer& p = kv::printer();
  p.reset();
  p.NewPage();
  p.Print("second");
  EXPECT_EQ(p.document().pageCount(), 2);
  p.KillDoc();
  p.EndDoc();  // nothing open: nothing printed
  EXPECT_TRUE(tp.printed().empty());
}

TEST(Printer, FontsAndDevice) {
  TestPrinter tp;
  kv::Printer& p = kv::printer();
  EXPECT_EQ(p.FontCount(), 3);
  EXPECT_EQ(p.Fonts(1), "Courier New");
  EXPECT_EQ(p.Fonts(3), "");
  EXPECT_EQ(p.DeviceName(), "Test Printer");
}

TEST(Printer, WithoutAPrinterServiceNothingPrints) {
  kv::Printer& p = kv::printer();
  p.reset();
  EXPECT_EQ(p.DeviceName(), "");
  EXPECT_EQ(p.FontCount(), 0);
  p.Print("x");
  EXPECT_THROW(p.EndDoc(), kv::RuntimeError);
}

class PaneForm : public kv::Form {
 public:
  PaneForm() : kv::Form("frmPane") { Caption = "Preview"; }
  kv::PreviewPane pane{*this, "VSPrinter1"};
};

TEST(PreviewPane, LaysOutPrintsAndAnswersDialogs) {
  kv::test::TestBackend ui;
  TestPrinter tp;
  tp.setup = SmallSheet();
  PaneForm f;
  f.pane.Header = "Head";
  f.pane.Footer = "||%d";
  f.pane.StartDoc();
  f.pane.AddText("alpha\r\nbeta");
  f.pane.EndDoc();
  EXPECT_EQ(f.pane.PageCount(), 1);
  EXPECT_EQ(f.pane.document().text(), "Head\nalpha\nbeta\n                   1");
  EXPECT_EQ(f.pane.Device(), "Test Printer");

  tp.expectDialog(TestPrinter::Dialog::Print, false).expectDialog(TestPrinter::Dialog::Print, true);
  EXPECT_FALSE(f.pane.PrintDialog());
  EXPECT_TRUE(f.pane.PrintDialog());
  f.pane.PrintDoc();
  ASSERT_EQ(tp.printed().size(), 1u);
  EXPECT_EQ(tp.printed()[0].name, "Head") << "named after its header";
  EXPECT_EQ(tp.printed()[0].pageText(1), f.pane.document().pageText(1));
  EXPECT_EQ(tp.printed()[0].outputFile, "");

  // A file chosen in the print dialog takes the print that follows it, and that one only.
  tp.expectDialog(TestPrinter::Dialog::Print, true, {}, "/home/pat/Documents/Head.pdf");
  EXPECT_TRUE(f.pane.PrintDialog());
  f.pane.PrintDoc();
  f.pane.PrintDoc();
  ASSERT_EQ(tp.printed().size(), 3u);
  EXPECT_EQ(tp.printed()[1].outputFile, "/home/pat/Documents/Head.pdf");
  EXPECT_EQ(tp.printed()[2].outputFile, "");
  EXPECT_EQ(tp.dialogDocuments(), (std::vector<std::string>{"Head", "Head", "Head"})) << "each dialog knows the document";

  // A confirmed page setup applies to the next layout; a cancelled one changes nothing.
  // 3120 twips high: four lines between the header and the footer.
  tp.expectDialog(TestPrinter::Dialog::PageSetup, true, [](kv::PageSetup& s) { s.paperHeight = 3120; });
  EXPECT_TRUE(f.pane.PageSetupDialog());
  f.pane.StartDoc();
  f.pane.AddText("1\r\n2\r\n3\r\n4\r\n5");
  f.pane.EndDoc();
  EXPECT_EQ(f.pane.PageCount(), 2);
}

}  // namespace
