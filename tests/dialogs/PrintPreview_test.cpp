/*
 * Tests the print preview window and the printer setup dialog through a test printer whose page
 * setup, device and dialog answers each test controls. Each test starts with the small sheet below
 * on the printer and unloads the shared preview window when it ends. Tests that need the window on
 * screen use showPreview, which queues a script for the modal "FrmPrint" form and then opens it
 * with a fixed seven-line text. Other tests call the printing methods on the instance directly,
 * without ever showing the window.
 */
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "desktop/HelpPages.h"
#include "dialogs/PrintPreviewWindow.h"
#include "dialogs/PrinterSetup.h"
#include "platform/forms/CommonDialog.h"
#include "testui/Drivers.h"
#include "testui/TestPrinter.h"

namespace {

using Dialog = kv::test::TestPrinter::Dialog;

// A sheet 40 columns wide inside its margins, 6 lines high.
kv::PageSetup SmallSheet() {
  // Inside the margins the sheet is 6000 - 2 * 600 = 4800 twips wide, which is 40 columns of 120
  // twips. It is 2880 - 2 * 720 = 1440 twips high, which is 6 lines of 240 twips.
  kv::PageSetup s;
  s.paperWidth = 6000;
  s.paperHeight = 2880;
  s.marginLeft = s.marginRight = 600;
  s.marginTop = s.marginBottom = 720;
  return s;
}

// Seven lines separated by CR/LF. The sheet holds six of them, so "- more" always falls on a
// second page.
const char* const kText = "Version 9.1 is available.\r\nFixes:\r\n- statements\r\n- printing\r\n- fonts\r\n- help\r\n- more";

class PrintPreview : public kvtest::DialogTest {
 protected:
  // The page setup is set in the constructor, so it is in place before any test body lays out a
  // page.
  PrintPreview() { printer.setup = SmallSheet(); }
  // instance() hands out one shared window, so it is unloaded after every test and the next test
  // does not find it loaded.
  ~PrintPreview() override { PrintPreviewWindow::instance().Unload(); }
  // The handler has to be registered before PrintPreview is called, because that call shows the
  // window modally and only returns once the script has closed it.
  void showPreview(std::function<void(PrintPreviewWindow&)> script) {
    ui.onModal("FrmPrint", [script](kv::Form& f) { script(static_cast<PrintPreviewWindow&>(f)); });
    PrintPreviewWindow::instance().PrintPreview(kText, "/tmp/update.txt");
  }
  kv::test::TestPrinter printer;
};

TEST_F(PrintPreview, PagesWithHeaderAndFooter) {
  // Six lines between the header and the footer, each a line and half a line apart from them.
  printer.setup.paperHeight += 240 + 120 + 120 + 240;
  // In the footer, "||" separates a left part from a right part, and %d becomes the page number.
  // The expected footer line is 18 characters, then 16 spaces, then "Page 1", which fills the 40
  // columns exactly.
  PrintPreviewWindow& p = PrintPreviewWindow::instance();
  p.SetHeader("Latest Software Update Information");
  p.SetFooter("Printed: 1/15/2024||Page %d");
  showPreview([](PrintPreviewWindow& w) {
    EXPECT_EQ(w.Caption(), "Print Preview - /tmp/update.txt");
    EXPECT_EQ(w.txtPrinter.Text(), "Current Printer: Test Printer");
    ASSERT_EQ(w.tbrToolbar.Buttons.Count(), 4);
    EXPECT_EQ(w.tbrToolbar.Buttons(1).Caption(), "Page Set&up");
    EXPECT_EQ(w.tbrToolbar.Buttons(2).ToolTipText(), "Print Symbol File");
    EXPECT_EQ(w.VSPrinter1.PageBorder(), 3);
    EXPECT_EQ(w.VSPrinter1.document().text(),
              "Latest Software Update Information\n"
              "Version 9.1 is available.\nFixes:\n- statements\n- printing\n- fonts\n- help\n"
              "Printed: 1/15/2024                Page 1\n"
              "\f\n"
              "Latest Software Update Information\n"
              "- more\n"
              "Printed: 1/15/2024                Page 2");
    // Shift+C leaves the preview. The checks below show that the window is hidden but still
    // loaded.
    kv::test::pressKey(w, 'C', kv::shiftmask::Shift);
  });
  EXPECT_TRUE(p.Loaded());
  EXPECT_FALSE(p.Visible());
}

// Three print dialogs are queued and are answered in call order: confirm, cancel, confirm. The
// footer's right part is padded to the 40th column: 34 spaces plus "Page 1".
TEST_F(PrintPreview, PrintDataAsksForThePrinterAndPrints) {
  PrintPreviewWindow& p = PrintPreviewWindow::instance();
  p.SetFooter("||Page %d");
  printer.expectDialog(Dialog::Print, true).expectDialog(Dialog::Print, false).expectDialog(Dialog::Print, true);
  p.PrintData("one line", "ignored");
  ASSERT_EQ(printer.printed().size(), 1u);
  EXPECT_EQ(printer.printed()[0].text(), "one line\n                                  Page 1");
  // The second argument plays no part in what is printed.
  p.PrintData("kept for later", "");  // cancelled: nothing printed, the text stays
  EXPECT_EQ(printer.printed().size(), 1u);
  EXPECT_EQ(p.documentText(), "kept for later");
  p.PrintData("", "");  // confirmed, but there is nothing to print
  EXPECT_EQ(printer.printed().size(), 1u);
  EXPECT_FALSE(p.Visible());
}

// The print dialog's print is named after what it prints, the header, on a window that has shown
// nothing yet (Help > Software Update > Print): never after the window's own caption.
TEST_F(PrintPreview, PrintDataNamesThePrintAfterItsHeader) {
  PrintPreviewWindow& p = PrintPreviewWindow::instance();
  p.SetHeader("Latest Software Update Information for Korvane");
  printer.expectDialog(Dialog::Print, true);
  p.PrintData("Version 9.1 is available.", "");
  // dialogDocuments records the document name that was shown in each print dialog.
  EXPECT_EQ(printer.dialogDocuments(), std::vector<std::string>{"Latest Software Update Information for Korvane"});
  ASSERT_EQ(printer.printed().size(), 1u);
  EXPECT_EQ(printer.printed()[0].name, "Latest Software Update Information for Korvane");
}

// Both print dialogs are confirmed. After ClearHeaderFooter the first page holds only the body,
// with no header line.
TEST_F(PrintPreview, ClearHeaderFooterClearsThePages) {
  PrintPreviewWindow& p = PrintPreviewWindow::instance();
  p.SetHeader("Old header");
  printer.expectDialog(Dialog::Print, true).expectDialog(Dialog::Print, true);
  p.PrintData("body", "");
  EXPECT_EQ(printer.printed()[0].pageText(1), "Old header\nbody");
  p.ClearHeaderFooter();
  p.PrintData("body", "");
  EXPECT_EQ(printer.printed()[1].pageText(1), "body");
}

// The queued printer dialogs are answered in this order. Page setup is cancelled, so its taller
// paper is never applied. Print is confirmed. Page setup is confirmed with 2160 twips, which
// leaves 720 twips, or three lines, for the body. That spreads the seven lines over three pages.
TEST_F(PrintPreview, KeysAndToolbarActions) {
  HelpPages::SetHelpFilePath(dir.path() + "/help");
  dir.write("help/contents.htm", "<html></html>");
  printer.expectDialog(Dialog::PageSetup, false, [](kv::PageSetup& s) { s.paperHeight = 99999; })
      .expectDialog(Dialog::Print, true)
      .expectDialog(Dialog::PageSetup, true, [](kv::PageSetup& s) { s.paperHeight = 2160; });
  // The Zoom button added below has no handler, so clicking it brings up this message.
  ui.expectMsgBox("ERROR: No function for: Zoom", kv::mb::OK, kv::mb::OKOnly);
  showPreview([this](PrintPreviewWindow& w) {
    kv::test::pressKey(w, 'X');
    // F1 opens nothing here. Only 'H' opens the contents page.
    kv::test::pressKey(w, kv::key::F1);
    EXPECT_TRUE(helpOpened().empty());
    printer.device = "Office Laser";
    kv::test::pressKey(w, 'U');  // cancelled, yet the printer name and pages are refreshed
    EXPECT_EQ(w.txtPrinter.Text(), "Current Printer: Office Laser");
    EXPECT_EQ(w.VSPrinter1.PageCount(), 2);
    kv::test::pressKey(w, 'P', kv::shiftmask::Ctrl);
    EXPECT_EQ(printer.printed().size(), 1u);
    kv::test::clickButton(w.tbrToolbar, "Page Set&up");  // a shorter page: three pages now
    EXPECT_EQ(w.VSPrinter1.PageCount(), 3);
    kv::test::pressKey(w, 'H');
    EXPECT_EQ(helpOpened(), std::vector<std::string>{"contents.htm"});
    kv::Button& zoom = w.tbrToolbar.Buttons.Add(0, "Zoom", "Zoom");
    kv::test::clickButton(w.tbrToolbar, zoom.Key());
    kv::test::pressKey(w, kv::key::Escape);
  });
}

// The viewer is sized at once to 250 twips less than the new width and 900 twips less than the new
// height. The timer then repeats the layout once and switches itself off.
TEST_F(PrintPreview, AResizeLaysOutNowAndOnceMore) {
  PrintPreviewWindow& p = PrintPreviewWindow::instance();
  p.resizedByUser(9000, 7000);
  EXPECT_EQ(p.VSPrinter1.Width(), 8750);
  EXPECT_EQ(p.VSPrinter1.Height(), 6100);
  EXPECT_TRUE(p.tmrResize.Enabled());
  p.VSPrinter1.Width = 1;  // the deferred pass puts it back
  ui.advance(0.02);
  EXPECT_EQ(p.VSPrinter1.Width(), 8750);
  EXPECT_FALSE(p.tmrResize.Enabled());
  p.resizedByUser(100, 100);  // too small for the margins: the sizes stay
  EXPECT_EQ(p.VSPrinter1.Width(), 8750);
}

// The cancelled flag is written on every call: true when the dialog is cancelled, false when it is
// confirmed. A confirmed dialog's orientation ends up in the printer's page setup.
TEST_F(PrintPreview, PrinterSetupReportsCancel) {
  kv::CommonDialog dialog;
  bool cancelled = false;
  printer.expectDialog(Dialog::PrinterSetup, false);
  PrinterSetup::ShowPrinterSetup(dialog, cancelled);
  EXPECT_TRUE(cancelled);
  printer.expectDialog(Dialog::PrinterSetup, true, [](kv::PageSetup& s) { s.orientation = kv::orientation::Landscape; });
  PrinterSetup::ShowPrinterSetup(dialog, cancelled);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(printer.setup.orientation, kv::orientation::Landscape);
  EXPECT_EQ(dialog.Flags, 64);
}

}  // namespace
