/*
 * Tests the font dialog that FontPreference::ShowFontDialog opens for a section name: what it
 * shows from stored settings and what it writes to HVWIN.INI. The fixture resets the font lists
 * and the preference state before and after each test, so options and cached fonts do not leak
 * between tests. show scripts the modal frmFont window and returns the dialog's result, true for
 * OK and false for Cancel or Escape. key reads a raw value back from the file, and TestPrinter
 * supplies the printer whose font list LoadPrinterFontNames reads.
 */
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "desktop/ProgramSettings.h"
#include "dialogs/FontDialog.h"
#include "dialogs/FontLists.h"
#include "dialogs/FontPreference.h"
#include "platform/forms/CommonDialog.h"
#include "testui/Drivers.h"
#include "testui/TestPrinter.h"

namespace {

class FontDialogTest : public kvtest::DialogTest {
 protected:
  FontDialogTest() {
    FontLists::reset();
    FontPreference::reset();
  }
  ~FontDialogTest() override {
    FontLists::reset();
    FontPreference::reset();
  }
  bool show(std::function<void(FontDialog&)> script) {
    ui.onModal("frmFont", [script](kv::Form& f) { script(static_cast<FontDialog&>(f)); });
    return FontPreference::ShowFontDialog("Korvane");
  }
  // Returns an empty string when the list has no selection (ListIndex below 0).
  static std::string selected(const kv::ListBox& l) { return l.ListIndex() < 0 ? std::string() : l.List(l.ListIndex()); }
  // The value as written in the file, blanks included ("" when the key is not there).
  std::string key(const char* name) {
    // Prefixing a newline lets a key on the first line match the same "\nName=" search. It also
    // stops a name from matching the tail of a longer key.
    std::string file = '\n' + dir.read("HVWIN.INI");
    size_t at = file.find('\n' + std::string(name) + '=');
    if (at == std::string::npos) return {};
    // Skips the newline and the '=' to reach the value.
    at += std::string(name).size() + 2;
    // When the value ends the file, find gives npos and substr takes the rest of the string.
    std::string value = file.substr(at, file.find('\n', at) - at);
    // Drops the '\r' of a CRLF line end.
    if (!value.empty() && value.back() == '\r') value.pop_back();
    return value;
  }
  kv::test::TestPrinter printer;
};

// On OK with the defaults, number values are written with a leading blank (" 0", " 16777215") and
// the bold and italic flags without one. The underline and alignment keys are not written while
// their options are off.
TEST_F(FontDialogTest, DefaultsAndWhatOKStores) {
  EXPECT_TRUE(show([](FontDialog& w) {
    EXPECT_EQ(selected(w.lstFont(1)), "");
    EXPECT_EQ(w.lstFont(1).ListCount(), 3);
    EXPECT_EQ(w.lblFont(1).Caption(), "&Font:");
    EXPECT_EQ(selected(w.lstFont(2)), "Reqular");
    EXPECT_EQ(w.txtFont(3).Text(), "");
    EXPECT_EQ(w.lstFont(3).ListCount(), 19);
    EXPECT_EQ(w.lstFont(3).List(0), "6");
    EXPECT_EQ(w.lstFont(3).List(18), "72");
    EXPECT_EQ(w.lblSample.ForeColor(), 0);
    EXPECT_EQ(w.lblSample.BackColor(), 0xFFFFFF);
    EXPECT_EQ(selected(w.lstFont(5)), "(As is)");
    EXPECT_EQ(selected(w.lstFont(4)), "(As is)");
    EXPECT_FALSE(w.lstFont(4).Enabled());
    kv::test::pressKey(w, kv::key::Return);
  }));
  EXPECT_EQ(key("FontName"), "");
  EXPECT_EQ(key("FontBold"), "0");
  EXPECT_EQ(key("FontItalic"), "0");
  EXPECT_EQ(key("FontSize"), " 0");
  EXPECT_EQ(key("FontForecolor"), " 0");
  EXPECT_EQ(key("FontBackcolor"), " 16777215");
  EXPECT_EQ(key("FontUnderline"), "");
  EXPECT_EQ(key("FontAlignment"), "");
}

// Typing "ti" selects the first name it starts and leaves the sample alone (inputMode 1). Choosing
// from the list copies the name into the box and previews it (inputMode 2). The size is previewed
// as it is typed, but 150 is not applied to the sample, although OK still stores " 150".
TEST_F(FontDialogTest, TypingSelectsWithoutPreviewAndListsPreview) {
  EXPECT_TRUE(show([](FontDialog& w) {
    kv::test::type(w.txtFont(1), "ti");
    EXPECT_EQ(w.inputMode(), 1);
    EXPECT_EQ(selected(w.lstFont(1)), "Times New Roman");
    EXPECT_EQ(w.lblSample.FontName(), "");
    kv::test::choose(w.lstFont(1), "Courier New");
    EXPECT_EQ(w.inputMode(), 2);
    EXPECT_EQ(w.txtFont(1).Text(), "Courier New");
    EXPECT_EQ(w.lblSample.FontName(), "Courier New");
    kv::test::choose(w.lstFont(2), "Bold Italic");
    EXPECT_TRUE(w.lblSample.FontBold());
    EXPECT_TRUE(w.lblSample.FontItalic());
    kv::test::type(w.txtFont(3), "150");
    EXPECT_EQ(w.txtFont(3).Text(), "150");
    EXPECT_EQ(w.lblSample.FontSize(), 15);  // "1" and "15" previewed; 150 is too large to
    kv::test::click(w.cmdFont(1));
  }));
  EXPECT_EQ(key("FontName"), "Courier New");
  EXPECT_EQ(key("FontBold"), "1");
  EXPECT_EQ(key("FontItalic"), "1");
  EXPECT_EQ(key("FontSize"), " 150");
}

TEST_F(FontDialogTest, ColoursAndCancel) {
  // The two Color dialogs are answered in order: the first opening, from cmdFont(4), is cancelled,
  // so the fore colour stays 0. The second, from cmdFont(5), starts at white and returns green.
  ui.expectDialogCancel(kv::DialogKind::Color).expectDialog(kv::DialogKind::Color, [](kv::CommonDialog& d) {
    EXPECT_EQ(d.Color, 0xFFFFFF);
    d.Color = 0x00FF00;
    return true;
  });
  EXPECT_FALSE(show([](FontDialog& w) {
    kv::test::click(w.cmdFont(4));
    EXPECT_EQ(w.lblSample.ForeColor(), 0);
    kv::test::click(w.cmdFont(5));
    EXPECT_EQ(w.lblSample.BackColor(), 0x00FF00);
    kv::test::pressKey(w, kv::key::Escape);
  }));
  // Escape makes show return false, so nothing is written, not even the changed back colour.
  EXPECT_EQ(key("FontBackcolor"), "");  // nothing stored
}

// Each stored value is shown both in its control and in the sample. Underline "-1" appears as
// "Single" and alignment " 4" as "Center", and OK writes both back in the same form.
TEST_F(FontDialogTest, StoredSettingsAreShown) {
  ProgramSettings::WriteHVWinIni("Korvane", "FontName", "Arial");
  ProgramSettings::WriteHVWinIni("Korvane", "FontItalic", "1");
  ProgramSettings::WriteHVWinIni("Korvane", "FontSize", " 12");
  ProgramSettings::WriteHVWinIni("Korvane", "FontForecolor", " 255");
  ProgramSettings::WriteHVWinIni("Korvane", "FontUnderline", "-1");
  ProgramSettings::WriteHVWinIni("Korvane", "FontAlignment", " 4");
  FontPreference::SetFontUnderlineOption(true);
  FontPreference::SetFontAlignmentOption(true);
  show([](FontDialog& w) {
    EXPECT_EQ(selected(w.lstFont(1)), "Arial");
    EXPECT_EQ(w.lblSample.FontName(), "Arial");
    EXPECT_EQ(selected(w.lstFont(2)), "Italic");
    EXPECT_TRUE(w.lblSample.FontItalic());
    EXPECT_EQ(w.txtFont(3).Text(), "12");
    EXPECT_EQ(selected(w.lstFont(3)), "12");
    EXPECT_EQ(w.lblSample.FontSize(), 12);
    EXPECT_EQ(selected(w.lstFont(5)), "Single");
    EXPECT_TRUE(w.sampleUnderlined());
    EXPECT_EQ(w.lblSample.ForeColor(), 255);
    EXPECT_EQ(selected(w.lstFont(4)), "Center");
    EXPECT_EQ(w.lblSample.Alignment(), kv::align::Center);
    kv::test::pressKey(w, kv::key::Return);
  });
  EXPECT_EQ(key("FontUnderline"), "-1");
  EXPECT_EQ(key("FontAlignment"), " 4");
}

// A missing alignment key opens on "Left", while the code 12 is reported and leaves nothing
// selected. When both options are on, the queued messages show that the underline code is checked
// before the alignment code.
TEST_F(FontDialogTest, AlignmentCodesOutsideTheListAreReported) {
  FontPreference::SetFontAlignmentOption(true);
  show([](FontDialog& w) {
    EXPECT_EQ(selected(w.lstFont(4)), "Left");  // missing key: 1
    kv::test::pressKey(w, kv::key::Escape);
  });
  ProgramSettings::WriteHVWinIni("Korvane", "FontAlignment", " 12");
  ui.expectMsgBox("Cell alignment not define 12", kv::mb::OK, kv::mb::OKOnly, std::string("Korvane"));
  show([](FontDialog& w) {
    EXPECT_EQ(selected(w.lstFont(4)), "");
    kv::test::pressKey(w, kv::key::Escape);
  });
  FontPreference::SetFontUnderlineOption(true);
  ProgramSettings::WriteHVWinIni("Korvane", "FontUnderline", " 5");
  ui.expectMsgBox("Cell underline not define 5", kv::mb::OK);
  ui.expectMsgBox("Cell alignment not define 12", kv::mb::OK);
  show([](FontDialog& w) { kv::test::pressKey(w, kv::key::Escape); });
}

// Each call reads the printer's list once, but only the first call shows progress in the label.
// Once the printer has gained a font, the call for printer 2 brings the cached count to 4 and
// still leaves the label alone.
TEST_F(FontDialogTest, PrinterFontsAreReadOnce) {
  class LabelForm : public kv::Form {
   public:
    LabelForm() : kv::Form("frmLabel") {}
    kv::Label label{*this, "lblCount"};
  } f;
  // The printer lists its fonts once per opening, however many it has.
  int reads = printer.fontListReads();
  FontLists::LoadPrinterFontNames(1, &f.label);
  EXPECT_EQ(f.label.Caption(), "Loading Fonts  3 of  3");
  EXPECT_EQ(FontLists::CachedFontCount(), 3);
  EXPECT_EQ(printer.fontListReads() - reads, 1);
  f.label.Caption = "untouched";
  reads = printer.fontListReads();
  FontLists::LoadPrinterFontNames(1, &f.label);
  EXPECT_EQ(f.label.Caption(), "untouched");
  EXPECT_EQ(printer.fontListReads() - reads, 1);
  printer.fonts.push_back("Verdana");  // a printer with other fonts: read again
  reads = printer.fontListReads();
  FontLists::LoadPrinterFontNames(2, &f.label);
  EXPECT_EQ(FontLists::CachedFontCount(), 4);
  EXPECT_EQ(f.label.Caption(), "untouched");
  EXPECT_EQ(printer.fontListReads() - reads, 1);
}

}  // namespace
