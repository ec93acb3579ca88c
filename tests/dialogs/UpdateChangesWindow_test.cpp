// The "Software Update Changes" window driven as its user drives it: the answer by button, key
// and close box, the default button, the list's Ctrl+C, help and printing, its place in HVWIN.INI
// and its resize.
#include "dialogs/UpdateChangesWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "desktop/ProgramSettings.h"
#include "dialogs/DialogFixture.h"
#include "testui/Drivers.h"
#include "testui/TestPrinter.h"

namespace {

using W = UpdateChangesWindow;
using kv::test::click;
using kv::test::pressKey;

// Three lines, which is the list count each script checks.
const std::vector<std::string> kChanges = {"Faster matching of deposits.", "New reports.", "Fixed: rounding."};

class UpdateChanges : public kvtest::DialogTest {
 protected:
  // Registers the script for the modal frmSUList window, then asks; the return value is the user's
  // answer. noByDefault makes No the default button.
  bool ask(std::function<void(W&)> script, bool noByDefault = false) {
    ui.onModal("frmSUList", [script](kv::Form& f) { script(static_cast<W&>(f)); });
    return W::Ask("Install the update with these changes?", kChanges, noByDefault);
  }
};

TEST_F(UpdateChanges, TheAnswerComesBackByButtonKeyOrCloseBox) {
  struct Case {
    const char* name;
    bool noByDefault;
    std::function<void(W&)> act;
    bool yes;
    std::string noTag;  // the No button's Tag when the window hides ("-": it unloaded)
  };
  auto clicked = [](int button) { return [button](W& w) { click(w.cmdSUList(button)); }; };
  auto typedOnPrint = [](char letter) {
    // Typing y or n while Print has the focus answers as the matching button would.
    return [letter](W& w) { w.cmdSUList(W::Print).SetFocus(), kv::test::typeChar(w, letter); };
  };
  // Keys pressed with the list focused, for Enter and Escape.
  auto inTheList = [](int key) { return [key](W& w) { w.lstSUList.SetFocus(), pressKey(w, key); }; };
  const Case cases[] = {
      {"Yes clicked", false, clicked(W::Yes), true, "False"},
      {"No clicked", false, clicked(W::No), false, "True"},
      {"Y on a button", false, typedOnPrint('y'), true, "False"},
      {"n on a button", false, typedOnPrint('n'), false, "True"},
      {"Enter in the list: Yes is the default", false, inTheList(kv::key::Return), true, "False"},
      {"Enter in the list: the caller's default No", true, inTheList(kv::key::Return), false, "True"},
      {"Esc", false, inTheList(kv::key::Escape), false, "True"},
      {"close box", false, [](W& w) { kv::test::closeWindow(w); }, false, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays "-" when the script finds the window unloaded after the action.
    std::string tag = "-";
    const bool yes = ask(
        [&](W& w) {
          EXPECT_EQ(w.Caption(), "Software Update");
          EXPECT_EQ(w.lblSUList(0).Caption(), "Install the update with these changes?");
          EXPECT_EQ(w.lstSUList.ListCount(), 3);
          if (c.noByDefault) {
            EXPECT_EQ(w.ActiveControl(), &w.cmdSUList(W::No)) << "the default No takes the focus";
          }
          c.act(w);
          // An answer only hides the window, while the close box unloads it.
          if (w.Loaded()) {
            EXPECT_FALSE(w.Visible());
            // No's Tag records the answer: "True" after a No and "False" after a Yes.
            tag = w.cmdSUList(W::No).Tag();
          }
        },
        c.noByDefault);
    EXPECT_EQ(yes, c.yes);
    EXPECT_EQ(tag, c.noTag);
  }
}

TEST_F(UpdateChanges, CtrlCCopiesTheSelectedLineF1ShowsHelpAndCtrlAltPPrintsTheWindow) {
  dir.write("help/softwareupdate.htm", "<html></html>");
  ask([this](W& w) {
    w.Caption = "Software Update - 9.0.13";
    w.lstSUList.ListIndex(1);
    w.lstSUList.SetFocus();
    // Ctrl+C in the list copies the line at index 1.
    pressKey(w, 'C', kv::shiftmask::Ctrl);
    EXPECT_EQ(ui.clipboard(), "New reports.");
    pressKey(w, kv::key::F1);
    EXPECT_EQ(helpOpened(), std::vector<std::string>{"softwareupdate.htm"}) << "the caption without its suffix";
    w.cmdSUList(W::Yes).SetFocus();
    // Ctrl+Alt+P prints the form itself, even with a button focused.
    pressKey(w, 'P', kv::shiftmask::Ctrl | kv::shiftmask::Alt);
    EXPECT_EQ(ui.printedForms(), std::vector<std::string>{"frmSUList"});
    click(w.cmdSUList(W::No));
  });
}

TEST_F(UpdateChanges, PrintPrintsTheCaptionAndEveryChange) {
  kv::test::TestPrinter printer;
  ask([this](W& w) {
    w.cmdSUList(W::No).SetFocus();
    kv::test::typeChar(w, 'p');
    EXPECT_TRUE(w.Visible()) << "printing leaves the question open";
    // After printing, the mouse pointer is back at 0.
    EXPECT_EQ(ui.mousePointer(), 0);
    // With the list cleared, the Print click prints nothing, so only the job from the typed p is
    // recorded.
    w.lstSUList.Clear();
    click(w.cmdSUList(W::Print));
    click(w.cmdSUList(W::No));
  });
  ASSERT_EQ(printer.printed().size(), 1u) << "an empty list prints nothing";
  EXPECT_EQ(printer.printed()[0].pageText(1),
            "Software Update\n\nFaster matching of deposits.\nNew reports.\nFixed: rounding.");
}

TEST_F(UpdateChanges, ItsPlaceIsKeptAndItsControlsFollowItsSize) {
  ask([](W& w) {
    w.Move(1200, 900, 6000, 7000);
    // The buttons sit right to left with 120 between each and the next, and the last 120 from the
    // right edge, all 80 above the bottom.
    const int right = w.ScaleWidth() - 120;
    EXPECT_EQ(w.cmdSUList(W::Print).Left() + w.cmdSUList(W::Print).Width(), right);
    EXPECT_EQ(w.cmdSUList(W::No).Left() + w.cmdSUList(W::No).Width(), w.cmdSUList(W::Print).Left() - 120);
    EXPECT_EQ(w.cmdSUList(W::Yes).Left() + w.cmdSUList(W::Yes).Width(), w.cmdSUList(W::No).Left() - 120);
    const int top = w.ScaleHeight() - w.cmdSUList(W::Yes).Height() - 80;
    EXPECT_EQ(w.cmdSUList(W::Yes).Top(), top);
    EXPECT_EQ(w.lblSUList(0).Left(), 0);
    EXPECT_EQ(w.lblSUList(0).Width(), w.ScaleWidth());
    EXPECT_EQ(w.fraSUList.Left(), 0);
    EXPECT_EQ(w.fraSUList.Width(), w.ScaleWidth());
    EXPECT_EQ(w.fraSUList.Top() + w.fraSUList.Height(), top);
    // The list keeps equal margins on both sides inside its frame.
    EXPECT_EQ(w.lstSUList.Left() + w.lstSUList.Width(), w.fraSUList.Width() - w.lstSUList.Left());

    w.Move(1200, 900, 1000, 1000);
    // A size below the minimum is raised: the height to 1680, and the width to the three buttons
    // plus three 120 spacings plus the border.
    EXPECT_EQ(w.Height(), 1680);
    EXPECT_EQ(w.Width(), 3 * w.cmdSUList(W::Yes).Width() + 360 + (w.Width() - w.ScaleWidth()));
    w.Move(1200, 900, 6000, 7000);
    click(w.cmdSUList(W::Yes));
  });
  // The place and size are saved to HVWIN.INI when the window closes, and the next Ask opens it
  // there.
  EXPECT_EQ(ProgramSettings::GetHVWinIni("Software Update Changes", "Left"), "1200");
  EXPECT_EQ(ProgramSettings::GetHVWinIni("Software Update Changes", "Width"), "6000");
  ask([](W& w) {
    EXPECT_EQ(w.Left(), 1200);
    EXPECT_EQ(w.Height(), 7000);
    click(w.cmdSUList(W::No));
  });
}

TEST_F(UpdateChanges, TheFocusedButtonAndTheOneUnderTheMouseAreBold) {
  ask([](W& w) {
    w.cmdSUList(W::Print).SetFocus();
    EXPECT_TRUE(w.cmdSUList(W::Print).FontBold());
    w.lstSUList.SetFocus();
    EXPECT_FALSE(w.cmdSUList(W::Print).FontBold());
    w.cmdSUList(W::Yes).MouseMove(0, 0, 10, 10);
    // Hovering over No takes the bold away from Yes.
    w.cmdSUList(W::No).MouseMove(0, 0, 10, 10);
    EXPECT_FALSE(w.cmdSUList(W::Yes).FontBold()) << "one button at a time";
    EXPECT_TRUE(w.cmdSUList(W::No).FontBold());
    // Moving over the form itself clears the hover bold.
    w.Form_MouseMove(0, 0, 10, 10);
    EXPECT_FALSE(w.cmdSUList(W::No).FontBold());
    click(w.cmdSUList(W::No));
  });
}

}  // namespace
