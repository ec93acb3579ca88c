/*
 * Tests the progress window as a caller drives it: ShowProgress opens it, UpdateProgress or
 * UpdateRowProgress is called repeatedly, and CloseProgress ends the run. Progress holds a single
 * window and its run state between calls. For that reason the fixture resets it both before and
 * after each test and points the Windows folder at a temporary folder. Each update writes the
 * phase label, the percentage text and the bar. It clamps the caller's percentage in place. A
 * cancel is reported only when a new percentage arrives, and at that point the window closes. Row
 * updates are also limited in how often they reach the screen.
 */
#include "dialogs/Progress.h"

#include <gtest/gtest.h>

#include "dialogs/ProgressDialog.h"
#include "platform/forms/Controls.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/RuntimeError.h"
#include "support/TempFolder.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

using kv::test::TestBackend;

class ProgressRun : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::SetWindowsFolder(dir.path());
    Progress::reset();
  }
  void TearDown() override {
    Progress::reset();
    kv::resetFolders();
  }
  kvtest::TempFolder dir;
  TestBackend ui;
};

TEST_F(ProgressRun, ShowsHeadingsPhaseAndClampedPercentage) {
  Progress::ShowProgress("Matching", "Matching transactions", "Smith & Sons");
  ProgressDialog* w = Progress::ProgressWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Visible());
  EXPECT_EQ(w->Caption(), "Matching");
  // The ampersand is doubled so that the label shows it as text instead of treating it as an
  // access-key marker.
  EXPECT_EQ(w->lblProgress(1).Caption(), "Smith && Sons");
  EXPECT_EQ(w->ScaleWidth(), 4575);
  EXPECT_EQ(w->Left(), (15360 - w->Width()) / 2);  // centred

  struct Case {
    std::int16_t percent;
    const char* shown;
    int bar;
  };
  // Each case sets cancelled to true first, to show that the update writes false back. The text
  // shows the raw number, with a leading space when the number is not negative. The bar and the
  // caller's variable are clamped to 0..100. For example, 120 is shown as " 120%", while the bar
  // and p both become 100.
  for (Case c : {Case{120, " 120%", 100}, Case{-5, "-5%", 0}, Case{42, " 42%", 42}}) {
    std::int16_t p = c.percent;
    bool cancelled = true;
    Progress::UpdateProgress("Pass 1 of 2", p, cancelled);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(w->lblProgress(3).Caption(), c.shown);
    EXPECT_EQ(w->barProgress.Value(), c.bar);
    EXPECT_EQ(p, c.bar);
  }
  EXPECT_EQ(w->lblProgress(2).Caption(), "Pass 1 of 2");
  Progress::CloseProgress();
  EXPECT_EQ(Progress::ProgressWindow(), nullptr);
  Progress::CloseProgress();  // twice is harmless
}

// Escape disables the Cancel button at once. The cancel is only acted on by the next update that
// brings a new percentage, here 11. That update reports it and closes the window.
TEST_F(ProgressRun, EscCancelsAtTheNextNewPercentage) {
  Progress::ShowProgress("Loading", "Loading Fonts", "");
  std::int16_t p = 10;
  bool cancelled = false;
  Progress::UpdateProgress("A", p, cancelled);
  kv::test::pressKey(*Progress::ProgressWindow(), kv::key::Escape);
  EXPECT_FALSE(Progress::ProgressWindow()->cmdCancel.Enabled());
  Progress::UpdateProgress("A", p, cancelled);  // same percentage: nothing looked at
  EXPECT_FALSE(cancelled);
  p = 11;
  Progress::UpdateProgress("A", p, cancelled);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(Progress::ProgressWindow(), nullptr);
  Progress::CloseProgress();
}

TEST_F(ProgressRun, EachRunStartsAfreshAfterAnAbortedOne) {
  // Letting input through fails: the error box, answered Abort, stops this run's progress.
  Progress::ShowProgress("Run", "First", "");
  // Pending input makes the update let events through, and that step is made to fail with error 5.
  // The message box that follows is answered Abort.
  ui.setInputPending(true);
  ui.failDoEvents(5);
  std::int16_t p = 30;
  bool cancelled = false;
  ui.expectMsgBox("Error: 5 Invalid procedure call or argument\r\nIn Update Progress during phase G", kv::mb::Abort,
                  kv::mb::AbortRetryIgnore);
  Progress::UpdateProgress("x", p, cancelled);
  // After the Abort, this run accepts no further updates, so 40% is never shown.
  p = 40;
  Progress::UpdateProgress("x", p, cancelled);
  EXPECT_EQ(Progress::ProgressWindow()->lblProgress(3).Caption(), " 30%");  // stopped
  Progress::CloseProgress();

  Progress::ShowProgress("Run", "Second", "");
  p = 30;  // the previous run's last percentage shows in a new run
  Progress::UpdateProgress("y", p, cancelled);
  EXPECT_EQ(Progress::ProgressWindow()->lblProgress(3).Caption(), " 30%");
  kv::test::click(Progress::ProgressWindow()->cmdCancel);
  p = 31;
  Progress::UpdateProgress("y", p, cancelled);
  EXPECT_TRUE(cancelled);
}

// The first row update of a run is shown at once. After that, a new percentage is shown only once
// a twentieth of a second has passed since the last one shown. 6 at 0 s and 9 at 0.03 s are held
// back, and 12 at 0.06 s is shown.
TEST_F(ProgressRun, RowUpdatesShowAtMostEveryTwentiethOfASecondAndStillCancel) {
  Progress::ShowProgress("Reading", "Reading", "");
  ProgressDialog* w = Progress::ProgressWindow();
  bool cancelled = true;
  auto report = [&](std::int16_t percent) {
    Progress::UpdateRowProgress("", percent, cancelled);
    return Progress::ProgressWindow() ? Progress::ProgressWindow()->lblProgress(3).Caption() : std::string("closed");
  };
  EXPECT_EQ(report(3), " 3%");  // the run's first shows at once
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(report(6), " 3%");
  ui.advance(0.03);
  EXPECT_EQ(report(9), " 3%");
  ui.advance(0.03);
  EXPECT_EQ(report(12), " 12%");
  EXPECT_EQ(w->barProgress.Value(), 12);
  ui.advance(0.06);
  EXPECT_EQ(report(12), " 12%");  // an unchanged percentage does not use up the turn
  EXPECT_EQ(report(15), " 15%");

  // The click is only noticed at the next update that is allowed through. 18 arrives in the same
  // instant and passes it by. 21 comes 0.06 s later, reports the cancel and closes the window.
  kv::test::click(w->cmdCancel);
  report(18);
  EXPECT_FALSE(cancelled);  // not yet looked at
  ui.advance(0.06);
  EXPECT_EQ(report(21), "closed");
  EXPECT_TRUE(cancelled);

  Progress::ShowProgress("Reading", "Again", "");  // a new run shows its first at once
  std::int16_t p = 5;
  Progress::UpdateRowProgress("", p, cancelled);
  EXPECT_EQ(Progress::ProgressWindow()->lblProgress(3).Caption(), " 5%");
}

}  // namespace
