// Two programs at once on one options file (and one ledger, of either engine): this program's
// options window is open when the other program's saves the same account's options; what this
// one then saves keeps the other's change of another option or assignment, and a change of the
// same one is refused with the window showing the file's options again, as is a save into the
// account's options the other deleted. A save while the other is writing the file waits for it,
// or is told by its error box when the other is still writing after the wait; a file the other
// deleted gets only what was changed here.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "desktop/SettingsMerge.h"
#include "program/OptionsWindowFixture.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/RecordLocks.h"
#include "support/FileSizeLimit.h"
#include "support/TwoPrograms.h"
#include "testui/Drivers.h"

namespace {

using W = RegisterOptionsWindow;
using kv::test::click;

// What a program's user does in the window before O&K.
// DeleteFile: the other program deletes the options file (no act in the window). DeleteAccount:
// Delete Bank Account Number... of the window's account, and the window closed without a save.
enum class Act {
  ChecksTwoDays,
  ChecksThreeDays,
  MemoLinesThree,
  StatusOutstanding,
  RenameFlipped,
  ZetaOtherCo,
  ZetaCleared,
  DeleteFile,
  DeleteAccount
};

// How this program's save meets the other's, stopped between its read of the file and its write.
enum class Writing { No, WaitedFor, StillUnderWay };

class OptionsOfTwoPrograms : public kvtest::OptionsWindowFixture {
 protected:
  void act(W& w, Act a) {
    switch (a) {
      case Act::ChecksTwoDays: kv::test::choose(w.cboMatchDays(1), "2 days"); break;
      case Act::ChecksThreeDays: kv::test::choose(w.cboMatchDays(1), "3 days"); break;
      case Act::MemoLinesThree: kv::test::choose(w.cboMemos, "3 lines"); break;
      case Act::StatusOutstanding: click(w.optStatus(1)); break;
      case Act::RenameFlipped: click(w.chkKVTrnOpt(W::RenameCheck)); break;
      case Act::DeleteFile: break;
      case Act::DeleteAccount:
        ui->expectInputBox("Enter Bank Account Number:\r\n(Normally the 16 digit number for a credit card)",
                           "12-345678");
        ui->expectMsgBox("Do you want to remove the Bank Account Number:\r\n     12-345678\r\nfrom the list?",
                         kv::mb::Yes);
        click(w.cmdKVTrnOpt(W::DeleteNumberButton));
        break;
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
};

TEST_P(OptionsOfTwoPrograms, TheSecondSaveKeepsTheFirstsChangeOfAnotherOption) {
  const std::string options = "[12-345678]\r\nSetup=1\r\nStatus=C\r\nNumberofMemos=0\r\nNumberofMatchDays=7\r\n"
                              "NumberofMatchDaysforChecks=1\r\nDEBIT--zeta=Zeta Co\r\n";
  // A fresh account's section: no option yet, only a remembered payee.
  const std::string fresh = "[12-345678]\r\nDEBIT--zeta=Zeta Co\r\n";
  const std::string busy =
      "Error while saving Korvane Transaction Options\r\n" + std::string(kv::SettingsBusyText);
  struct Case {
    const char* name;
    Act there, here;  // the other program's save comes first, while this program's window is open
    std::string refusal;  // the box of this program's save
    std::string stored;   // Status, NumberofMemos, NumberofMatchDaysforChecks, RenameFile and DEBIT--zeta afterwards
    std::string shown;    // not closed: the checks' match days and zeta's payee the window shows then
    Writing writing = Writing::No;  // this program saves while the other's save is stopped before its write
    const std::string* file = nullptr;  // the options file at the start, when not `options`
  };
  const Case cases[] = {
      {"checks' match days there, memo lines here", Act::ChecksTwoDays, Act::MemoLinesThree, "",
       "C 3 2 1 Zeta Co", ""},
      {"an assignment there, the status here", Act::ZetaOtherCo, Act::StatusOutstanding, "", "O 0 1 1 Other Co", ""},
      {"checks' match days in both", Act::ChecksTwoDays, Act::ChecksThreeDays, SettingsMerge::ChangedThereMessage,
       "C 0 2 1 Zeta Co", "shown: 2 days, Zeta Co\n"},
      {"an assignment in both", Act::ZetaOtherCo, Act::ZetaCleared, SettingsMerge::ChangedThereMessage,
       "C 0 1 1 Other Co", "shown: 1 day, Other Co\n"},
      // The other's save is waited for, and this one's is then merged with it.
      {"checks' match days there, memo lines here while there they are written", Act::ChecksTwoDays,
       Act::MemoLinesThree, "", "C 3 2 1 Zeta Co", "", Writing::WaitedFor},
      // Still under way once the wait is over: told, nothing written, the window keeps the change.
      {"checks' match days there, memo lines here while there they are still written", Act::ChecksTwoDays,
       Act::MemoLinesThree, busy, "C 0 2 1 Zeta Co", "shown: 1 day, Zeta Co\nchanged\n", Writing::StillUnderWay},
      // Nothing of the other's left to meet: what this user changed is saved, and nothing the user
      // left alone is written back from the old read.
      {"the file deleted there, memo lines here", Act::DeleteFile, Act::MemoLinesThree, "", " 3   ", ""},
      // Every option written with its default there: a value this window also showed is no change
      // of the other's, and this user's change of another option is saved.
      {"a fresh account's options saved there, renaming flipped here", Act::StatusOutstanding, Act::RenameFlipped, "",
       "O 0 7 0 Zeta Co", "", Writing::No, &fresh},
      // The account's options deleted there: the values this window shows are gone, so nothing of
      // them is saved as if they were there; the window shows the account's options as they now are.
      {"the account deleted there, memo lines here", Act::DeleteAccount, Act::MemoLinesThree,
       RegisterOptions::SectionDeletedMessage, "    ", "shown: 7 days, no zeta\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeOptions(c.file ? *c.file : options);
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
            if (c.writing != Writing::No) stop.emplace(ledger->folder().file("Demo.gdo"), program);
            click(w.cmdKVTrnOpt(c.there == Act::DeleteAccount ? W::CancelButton : W::OkButton));
          });
        }
        if (c.writing == Writing::No) program.tell();
      } else {
        open([&](W& w) {
          program.tell();
          program.hear();  // the other has saved, or is writing
          act(w, c.here);
          if (!c.refusal.empty()) ui->expectMsgBox(c.refusal, c.writing == Writing::No ? kv::mb::OK : kv::mb::Abort);
          {
            std::optional<kvtest::LockWaits> waits;
            if (c.writing != Writing::No)
              waits.emplace(c.writing == Writing::WaitedFor ? kvtest::LockWaits::Until::TheOtherLetsGo
                                                            : kvtest::LockWaits::Until::AtOnce,
                            program);
            click(w.cmdKVTrnOpt(W::OkButton));
          }
          if (c.writing == Writing::StillUnderWay) program.tell();
          if (!w.Loaded()) return;
          // Refused: the window shows the file's options and assignments again, unchanged; not
          // saved for the other's save under way, it still shows this user's change.
          out += "shown: " + w.cboMatchDays(1).Text() + ", ";
          kv::test::clickTab(w.tabKVTrnOpt, W::AssignTab);
          if (w.tvwKVTrnOpt.Nodes.exists("DEBIT--zeta")) {
            kv::test::clickNode(w.tvwKVTrnOpt, "DEBIT--zeta");
            out += w.cboPay.Text() + "\n";
          } else {
            out += "no zeta\n";
          }
          const bool changed = w.cmdKVTrnOpt(W::ApplyButton).Enabled();
          out += changed ? "changed\n" : "";
          if (changed) ui->expectMsgBox("Save changes before exiting?", kv::mb::No);
          click(w.cmdKVTrnOpt(W::CancelButton));
        });
      }
      return out + (ui->allAnswered() ? "" : "an expected box was not shown\n");
    });
    EXPECT_TRUE(outputs.childFinished);
    EXPECT_EQ(outputs.second, "");
    EXPECT_EQ(outputs.first, c.shown);
    EXPECT_EQ(stored("Status") + " " + stored("NumberofMemos") + " " + stored("NumberofMatchDaysforChecks") + " " +
                  stored("RenameFile") + " " + stored("DEBIT--zeta"),
              c.stored);
  }
}

// A save's error box is shown with the lock let go: while this program's box says the options
// could not be written (a full disk), the other program remembers a payee in the same file, and
// that payee is kept.
TEST_P(OptionsOfTwoPrograms, AnotherProgramWritesWhileTheSavesErrorBoxIsOpen) {
  writeOptions("[12-345678]\r\nSetup=1\r\nNumberofMemos=0\r\n");
  std::optional<kvtest::LockWaitWatch> unwatched;
  const kvtest::TwoOutputs outputs = twoPrograms(
      1, 2024, unwatched, "", [&](const std::string& who, kvtest::OtherProgram& program) {
        if (who == "second") {
          program.hear();  // the first's error box is open
          {
            const kvtest::LockWaits waits(kvtest::LockWaits::Until::AtOnce, program);
            RegisterOptions::WritePayeeMemory("DEBIT--shell", "Shell Oil");
          }
          program.tell();
        } else {
          open([&](W& w) {
            act(w, Act::MemoLinesThree);
            ui->expectMsgBox("Error while saving Korvane Transaction Options\r\nError:  61\r\nDisk full", kv::mb::Abort)
                .whileShown([&] {
                  program.tell();
                  program.hear();  // the other has written
                });
            {
              const kvtest::FileSizeLimit fullDisk(16);
              click(w.cmdKVTrnOpt(W::OkButton));
            }
            ui->expectMsgBox("Save changes before exiting?", kv::mb::No);
            click(w.cmdKVTrnOpt(W::CancelButton));
          });
        }
        return std::string(ui->allAnswered() ? "" : "an expected box was not shown\n");
      });
  EXPECT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.first + outputs.second, "");
  EXPECT_EQ(stored("DEBIT--shell") + " " + stored("NumberofMemos"), "Shell Oil 0");
}

// Where no lock can be taken (a file system that keeps none), no save goes on unguarded: each
// program's save of the options and its remembered payee is refused with a box that says why, and
// the file stays as it was.
TEST_P(OptionsOfTwoPrograms, WithoutLocksEverySaveIsRefusedAndSaysWhy) {
  const std::string file = "[12-345678]\r\nSetup=1\r\nNumberofMemos=0\r\n";
  writeOptions(file);
  const std::string why = "\r\nError:  75\r\nThe settings cannot be locked against other programs' saves (the file "
                          "system keeps no locks), so the change was not saved:\r\n" +
                          ledger->folder().file(".settings.lock") +
                          "\r\nAsk your administrator to let you create and lock files in that folder.";
  std::optional<kvtest::LockWaitWatch> unwatched;
  const kvtest::TwoOutputs outputs = twoPrograms(
      1, 2024, unwatched, "", [&](const std::string&, kvtest::OtherProgram&) {
        kv::SetRecordLockFailure(ENOLCK);
        open([&](W& w) {
          act(w, Act::MemoLinesThree);
          ui->expectMsgBox("Error while saving Korvane Transaction Options" + why, kv::mb::Abort);
          click(w.cmdKVTrnOpt(W::OkButton));
          ui->expectMsgBox("Save changes before exiting?", kv::mb::No);
          click(w.cmdKVTrnOpt(W::CancelButton));
        });
        ui->expectMsgBox("Error while writing Korvane Payee\r\nShell Oil\r\nfor DEBIT--shell" + why, kv::mb::Ignore);
        RegisterOptions::WritePayeeMemory("DEBIT--shell", "Shell Oil");
        kv::SetRecordLockFailure(0);
        return std::string(ui->allAnswered() ? "" : "an expected box was not shown\n");
      });
  EXPECT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.first + outputs.second, "");
  EXPECT_EQ(options(), file);
}

INSTANTIATE_TEST_SUITE_P(Engines, OptionsOfTwoPrograms, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
