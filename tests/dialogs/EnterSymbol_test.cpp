// The Enter Symbol dialog: its answers, typed and pasted symbols, the list read once from the
// symbol file, and F3 that confirms only after its own key-down.
#include "dialogs/EnterSymbolDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/DataFileSpecs.h"
#include "dialogs/DialogFixture.h"
#include "dialogs/SymbolEntry.h"
#include "testui/Drivers.h"

namespace {

using kv::test::pressKey;

class EnterSymbol : public kvtest::DialogTest {
 protected:
  EnterSymbol() {
    DataFileSpecs::FileSpecs()[48] = dir.file("SYM2.PRN");
    dir.write("SYM2.PRN", "acme,Acme Corporation\r\nbeta\r\n");
  }
  ~EnterSymbol() override { DataFileSpecs::reset(); }
  // Runs the dialog proposing `symbol` with a script; the answer and the symbol after it.
  std::pair<bool, std::string> ask(std::string symbol, const std::function<void(EnterSymbolDialog&)>& script) {
    ui.onModal("frmEnterSym", [script](kv::Form& f) { script(static_cast<EnterSymbolDialog&>(f)); });
    const bool confirmed = SymbolEntry::EnterSymbol(symbol);
    return {confirmed, symbol};
  }
};

// Cancel, Escape and the close box answer False and leave the proposal; O&K answers True with the
// box's text, empty too; a typed symbol arrives in upper case.
TEST_F(EnterSymbol, AnswersAndTypedText) {
  using Answer = std::pair<bool, std::string>;
  EXPECT_EQ(ask("XYZ", [](EnterSymbolDialog& d) { kv::test::click(d.cmdSym(2)); }), (Answer{false, "XYZ"}));
  EXPECT_EQ(ask("XYZ", [](EnterSymbolDialog& d) { pressKey(d, kv::key::Escape); }), (Answer{false, "XYZ"}));
  EXPECT_EQ(ask("XYZ", [](EnterSymbolDialog& d) { kv::test::closeWindow(d); }), (Answer{false, "XYZ"}));
  EXPECT_EQ(ask("XYZ", [](EnterSymbolDialog& d) { kv::test::click(d.cmdSym(1)); }), (Answer{true, "XYZ"}));
  EXPECT_EQ(ask("XYZ",
                [](EnterSymbolDialog& d) {
                  d.cboSym.Text = "";
                  pressKey(d, kv::key::Return);
                }),
            (Answer{true, ""}));
  EXPECT_EQ(ask("",
                [](EnterSymbolDialog& d) {
                  kv::test::type(d.cboSym, "gmx");
                  kv::test::click(d.cmdSym(1));
                }),
            (Answer{true, "GMX"}));
}

// A paste keeps the clipboard's case, line breaks and tabs as commas, and keeps the list from
// being read for the rest of the dialog.
TEST_F(EnterSymbol, APasteKeepsItsCaseAndTheListStaysEmpty) {
  ui.setClipboard("abc\tdef\r\nghi\r\n");
  const auto answer = ask("", [](EnterSymbolDialog& d) {
    d.cboSym.SetFocus();
    d.cboSym.ShowDropDown();  // the list is read: two symbols
    EXPECT_EQ(d.cboSym.ListCount(), 2);
    pressKey(d, 'V', kv::shiftmask::Ctrl);
    EXPECT_EQ(d.cboSym.ListCount(), 0);
    d.cboSym.ShowDropDown();
    EXPECT_EQ(d.cboSym.ListCount(), 0);
    kv::test::click(d.cmdSym(1));
  });
  EXPECT_EQ(answer, (std::pair<bool, std::string>{true, "abc,def,ghi"}));
}

// The list is read once, on its first opening, which empties the proposed text; Ctrl+End and
// Ctrl+Home pick the last and the first symbol and move the scroll bar with them.
TEST_F(EnterSymbol, TheListIsReadOnceFromTheSymbolFile) {
  const auto answer = ask("PROPOSED", [this](EnterSymbolDialog& d) {
    EXPECT_FALSE(d.listLoaded());
    kv::test::click(d.cmdSym(0));
    EXPECT_TRUE(d.listLoaded());
    EXPECT_EQ(d.cboSym.Text(), "");
    dir.write("SYM2.PRN", "acme\r\nbeta\r\ngamma\r\n");
    d.cboSym.ShowDropDown();
    EXPECT_EQ(d.cboSym.ListCount(), 2);
    pressKey(d, kv::key::End, kv::shiftmask::Ctrl);
    EXPECT_EQ(d.cboSym.Text(), "BETA");
    EXPECT_EQ(d.vsbSym.Value(), d.vsbSym.Max());
    pressKey(d, kv::key::Home, kv::shiftmask::Ctrl);
    EXPECT_EQ(d.cboSym.Text(), "ACME");
    EXPECT_EQ(d.vsbSym.Value(), 0);
    d.vsbSym.Value = 1;
    EXPECT_EQ(d.cboSym.Text(), "BETA");
    kv::test::click(d.cmdSym(1));
  });
  EXPECT_EQ(answer.second, "BETA");
}

// F3 pressed and released in the box confirms; a release whose press the window never saw (the
// key was down when it opened) does nothing.
TEST_F(EnterSymbol, F3ConfirmsOnlyAfterItsOwnKeyDown) {
  const auto answer = ask("ACME", [](EnterSymbolDialog& d) {
    d.cboSym.SetFocus();
    int code = kv::key::F3;
    d.sendKeyUp(&d.cboSym, code, 0);
    EXPECT_TRUE(d.Visible());
    pressKey(d, kv::key::F3);
    EXPECT_FALSE(d.Visible());
  });
  EXPECT_EQ(answer, (std::pair<bool, std::string>{true, "ACME"}));
}

}  // namespace
