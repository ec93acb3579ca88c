// Two programs at once on one options file (and one ledger, of either engine): this program's
// options window is open when the other program's saves the same account's options; what this
// one then saves keeps the other's change of another option or assignment, and a change of the
// same one is refused with the window showing the file's options again, as is a save while the
// other is writing the file; a file the other deleted gets only what was changed here.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "program/OptionsWindowFixture.h"
#include "support/TwoPrograms.h"
#include "testui/Drivers.h"

namespace {

using W = RegisterOptionsWindow;
using kv::test::click;

// What a program's user does in the window before O&K.
// DeleteFile: the other program deletes the options file (no act in the window).
enum class Act { ChecksTwoDays, ChecksThreeDays, MemoLinesThree, StatusOutstanding, ZetaOtherCo, ZetaCleared, DeleteFile };

void act(W& w, Act a) {
  switch (a) {
    case Act::ChecksTwoDays: kv::test::choose(w.cboMatchDays(1), "2 days"); break;
    case Act::ChecksThreeDays: kv::test::choose(w.cboMatchDays(1), "3 days"); break;
    case Act::MemoLinesThree: kv::test::choose(w.cboMemos, "3 lines"); break;
    case Act::StatusOutstanding: click(w.optStatus(1)); break;
    case Act::DeleteFile: break;
    case Act::ZetaOtherCo:
    case Act::ZetaCleared:
      kv::test::clickTab(w.tabKVTrnOpt, W::AssignTab);
      kv::test::clickNode(w.tvwKVTrnOpt, "DEBIT--zeta");
      if (a == Act::ZetaCleared) {
        click(w.cmdKVTrnOpt(W::ClearButton));
      } else {
        w.cboPay.SetFocus();
        w.cboPay.Text = "Other Co";
        kv::test::pressKey(w, kv::key::Return);
      }
      break;
  }
}

class OptionsOfTwoPrograms : public kvtest::OptionsWindowFixture {};

TEST_P(OptionsOfTwoPrograms, TheSecondSaveKeepsTheFirstsChangeOfAnotherOption) {
  struct Case {
    const char* name;
    Act there, here;  // the other program's save comes first, while this program's window is open
    bool refused;
    std::string stored;  // Status, NumberofMemos, NumberofMatchDaysforChecks and DEBIT--zeta afterwards
    std::string shown;   // refused: the checks' match days and zeta's payee the window shows then
    bool writing = false;  // this program saves while the other's save is stopped before its write
  };
  const Case cases[] = {
      {"checks' match days there, memo lines here", Act::ChecksTwoDays, Act::MemoLinesThree, false, "C 3 2 Zeta Co", ""},
      {"an assignment there, the status here", Act::ZetaOtherCo, Act::StatusOutstanding, false, "O 0 1 Other Co", ""},
      {"checks' match days in both", Act::ChecksTwoDays, Act::ChecksThreeDays, true, "C 0 2 Zeta Co",
       "shown: 2 days, Zeta Co\n"},
      {"an assignment in both", Act::ZetaOtherCo, Act::ZetaCleared, true, "C 0 1 Other Co",
       "shown: 1 day, Other Co\n"},
      {"checks' match days there, memo lines here while there they are written", Act::ChecksTwoDays,
       Act::MemoLinesThree, true, "C 0 2 Zeta Co", "shown: 1 day, Zeta Co\n", true},
      // Nothing of the other's left to meet: what this user changed is saved, and nothing the user
      // left alone is written back from the old read.
      {"the file deleted there, memo lines here", Act::DeleteFile, Act::MemoLinesThree, false, " 3  ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeOptions("[12-345678]\r\nSetup=1\r\nStatus=C\r\nNumberofMemos=0\r\nNumberofMatchDays=7\r\n"
                 "NumberofMatchDaysforChecks=1\r\nDEBIT--zeta=Zeta Co\r\n");
    std::optional<kvtest::LockWaitWatch> unwatched;
    const kvtest::TwoOutputs outputs = twoPrograms(
        1, 2024, unwatched, "", [&](const std::string& who, kvtest::OtherProgram& program) {
      std::string out;
      if (who == "second") {
        program.hear();  // the first's window is open
        if (c.there == Act::DeleteFile) {
          std::filesystem::remove(ledger->folder().file("Demo.gdo"));
        } else {
          open([&](W& w) {
            act(w, c.there);
            // Writing: stopped in its save until the first has tried its own.
            std::optional<kvtest::StopBeforeReplacing> stop;
            if (c.writing) stop.emplace(ledger->folder().file("Demo.gdo"), program);
            click(w.cmdKVTrnOpt(W::OkButton));
          });
        }
        if (!c.writing) program.tell();
      } else {
        open([&](W& w) {
          program.tell();
          program.hear();  // the other has saved, or is writing
          act(w, c.here);
          if (c.refused) ui->expectMsgBox("The change was not saved.");
          click(w.cmdKVTrnOpt(W::OkButton));
          if (c.writing) program.tell();
          if (!w.Loaded()) return;
          // Refused: the window shows the file's options and assignments again, unchanged.
          kv::test::clickTab(w.tabKVTrnOpt, W::AssignTab);
          kv::test::clickNode(w.tvwKVTrnOpt, "DEBIT--zeta");
          out += "shown: " + w.cboMatchDays(1).Text() + ", " + w.cboPay.Text() + "\n";
          out += w.cmdKVTrnOpt(W::ApplyButton).Enabled() ? "changed\n" : "";
          click(w.cmdKVTrnOpt(W::CancelButton));
        });
      }
      return out + (ui->allAnswered() ? "" : "an expected box was not shown\n");
    });
    EXPECT_TRUE(outputs.childFinished);
    EXPECT_EQ(outputs.second, "");
    EXPECT_EQ(outputs.first, c.shown);
    EXPECT_EQ(stored("Status") + " " + stored("NumberofMemos") + " " + stored("NumberofMatchDaysforChecks") + " " +
                  stored("DEBIT--zeta"),
              c.stored);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, OptionsOfTwoPrograms, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
