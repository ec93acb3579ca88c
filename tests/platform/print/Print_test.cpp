#include <gtest/gtest.h>

#include "platform/forms/Form.h"
#include "platform/print/PreviewPane.h"
#include "platform/print/Printer.h"
#include "platform/print/TextLayout.h"
#include "platform/runtime/RuntimeError.h"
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

TEST(TextLayout, PagesCarryHeaderAndFooter) {
  TestPrinter printer;
  kv::PrintDocument doc;
  doc.setup = SmallSheet();
  kv::PrintFont font;
  kv::LayoutText(doc, "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\nseven", font);
  kv::AddHeaderFooter(doc, "Title|Mids|%d", "Printed||Page %d", font);
  ASSERT_EQ(doc.pageCount(), 2);
  EXPECT_EQ(doc.pageText(1),
            "Title   Mids       1\n"
            "one\ntwo\nthree\nfour\nfive\n"
            "Printed       Page 1");
  EXPECT_EQ(doc.pageText(2),
            "Title   Mids       2\n"
            "six\nseven\n"
            "Printed       Page 2");
  EXPECT_EQ(doc.pageText(3), "");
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

  // A confirmed page setup applies to the next layout; a cancelled one changes nothing.
  tp.expectDialog(TestPrinter::Dialog::PageSetup, true, [](kv::PageSetup& s) { s.paperHeight = 2400; });
  EXPECT_TRUE(f.pane.PageSetupDialog());
  f.pane.StartDoc();
  f.pane.AddText("1\r\n2\r\n3\r\n4\r\n5");
  f.pane.EndDoc();
  EXPECT_EQ(f.pane.PageCount(), 2);
}

}  // namespace
