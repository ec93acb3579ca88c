// Chart edits that another program's lock ends: two programs on one ledger, each on a connection
// of its own, ordered by word between them and by a watched lock wait, never by time. This one
// has the chart window open and makes one edit of each kind; the other holds what the edit needs,
// having renamed VISA to VISA GOLD in the same transaction, which it commits while this program
// tells its user that the edit was not saved.
#include "accounts/ChartEdits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ChartFixture.h"
#include "ledger/BoxHook.h"
#include "testui/Drivers.h"

namespace {

using kvtest::ChartFixture;

enum class ChartEditKind { StartingBalance, FolderRenamed, AccountRenamed, AccountAdded, AccountMoved, AccountDeleted };

constexpr const char* kChartCount = "SELECT Account_Code FROM COAIdx WHERE Entity_No = 7 AND Index_No = 0 FOR UPDATE";
constexpr const char* kNameCount = "SELECT Account_No FROM AccountIdx WHERE Entity_No = 7 AND Index_No = 0 FOR UPDATE";

struct LockedEdit {
  const char* name;
  ChartEditKind edit;
  // On MariaDB, to make the edit a deadlock's victim: a row the other program holds before the
  // edit begins, which the edit takes after its first lock, and that first lock, which the other
  // asks for once the edit waits.
  const char* heldFirst;
  const char* thenTaken;
};

constexpr LockedEdit kLockedEdits[] = {
    {"starting balance", ChartEditKind::StartingBalance,
     "SELECT Balance0 FROM Balances WHERE Entity_No = 7 AND Account_No = 3 AND Yr = 2004 FOR UPDATE", kChartCount},
    {"folder renamed", ChartEditKind::FolderRenamed, "SELECT Group_Name FROM COA WHERE Entity_No = 7 AND Group_No = 9 FOR UPDATE",
     kChartCount},
    {"account renamed", ChartEditKind::AccountRenamed, kChartCount, kNameCount},
    {"account added", ChartEditKind::AccountAdded, kChartCount, kNameCount},
    {"account moved", ChartEditKind::AccountMoved,
     "SELECT Account_Name FROM Accounts WHERE Entity_No = 7 AND Account_No = 3 FOR UPDATE", kChartCount},
    {"account deleted", ChartEditKind::AccountDeleted, kChartCount, kNameCount},
};

class ChartEditsTest : public ChartFixture {
 protected:
  // SAVINGS starts at 777.00, the net worth holding it.
  void fresh() {
    reseed(upperChart());
    exec("DELETE FROM Balances WHERE Entity_No = 7");
    exec("DELETE FROM MemoPayees WHERE Entity_No = 7");  // the other program's work of its own
    balance(3, 777, 777);
    balance(0, -777, -777);
  }
  // What any of the edits would change.
  Rows stored() {
    Rows all = rows("SELECT Account_No, Account_Name, Account_Code FROM Accounts WHERE Entity_No = 7 ORDER BY Account_No");
    for (const char* query : {"SELECT Group_No, Group_Name FROM COA WHERE Entity_No = 7 ORDER BY Group_No",
                              "SELECT Index_No, Group_No FROM COAIdx WHERE Entity_No = 7 ORDER BY Index_No",
                              "SELECT Index_No, Account_No FROM AccountIdx WHERE Entity_No = 7 ORDER BY Index_No",
                              "SELECT Account_No, Balance0 FROM Balances WHERE Entity_No = 7 ORDER BY Account_No"})
      for (const auto& row : rows(query)) all.push_back(row);
    return all;
  }
  void edit(ChartWindow& w, ChartEditKind e) {
    switch (e) {
      case ChartEditKind::StartingBalance: {
        kv::test::clickNode(w.tvwCOA, "C_ 9");
        ui->advance(0.1);
        kv::SpreadGrid& g = w.grdAcct;
        g.SetFocus();
        g.SetActiveCell(3, 2);
        g.userClick(3, 2);
        ASSERT_EQ(g.GetText(1, 2), "SAVINGS");
        g.userEditCell(3, 2, "321");
        return;
      }
      case ChartEditKind::FolderRenamed: return rename(w, "C_ 9", "Trips");
      case ChartEditKind::AccountRenamed: return rename(w, "A_SAVINGS", "reserve");
      case ChartEditKind::AccountAdded:
        answerAddBox("Aardvark Fund");
        kv::test::clickNode(w.tvwCOA, "A_CHECKING");
        kv::test::chooseMenu(w.mnuAdd);
        return;
      case ChartEditKind::AccountMoved:
        kv::test::clickNode(w.tvwCOA, "A_SAVINGS");
        kv::test::chooseMenu(w.mnuDown);
        return;
      case ChartEditKind::AccountDeleted:
        kv::test::clickNode(w.tvwCOA, "A_PETTY CASH");
        kv::test::chooseMenu(w.mnuDelete);
        return;
    }
  }
  static void rename(ChartWindow& w, const std::string& key, const std::string& text) {
    kv::test::clickNode(w.tvwCOA, key);
    kv::test::pressKey(w, kv::key::F2);
    ASSERT_TRUE(w.tvwCOA.editing());
    w.tvwCOA.userEndEdit(text);
  }
};

// Whatever the edit, another program's lock ends it: either the other holds what the edit needs
// past the lock-wait ladder (the busy question answered No), or, on MariaDB, the other holds a
// row the edit takes after its first lock and asks for that first lock once the edit waits, and
// the server ends the edit as the deadlock's victim. The edit is refused with "The change was not
// saved.", nothing of it is stored, and the window shows the chart read again after the refusal:
// the other program's VISA GOLD.
TEST_P(ChartEditsTest, AnEditAnotherProgramsLockEndsIsRefusedAndTheChartReadAgain) {
  const bool mariaDb = GetParam() == kv::Engine::MariaDB;
  for (const bool deadlock : {false, true}) {
    if (deadlock && !mariaDb) continue;  // SQLite's transactions hold the whole ledger
    // The deadlock's waits are the server's; past the ladder, a lock is reported at once.
    kvtest::DataFixture::setting("LockWaitMs", deadlock ? "30000" : "0");
    for (const LockedEdit& c : kLockedEdits) {
      SCOPED_TRACE(std::string(c.name) + (deadlock ? ", deadlock" : ", lock held past the ladder"));
      fresh();
      Rows expected = stored();
      for (auto& row : expected)
        if (row.size() == 3 && row[0] == "5") row[1] = "VISA GOLD";
      std::optional<kvtest::LockWaitWatch> watch;
      const kvtest::TwoOutputs outputs = twoPrograms(watch, deadlock ? "first" : "",
          [&](const std::string& who, kvtest::OtherProgram& program) {
            if (who == "second") {
              const auto mine = ledger->connect();
              mine->BeginTrans();
              if (deadlock) {
                // Work of its own first, so that the server takes the edit as the lighter victim.
                for (int number = 1; number <= 50; ++number)
                  mine->execute("INSERT INTO MemoPayees (Entity_No, Yr, Memo_Pay_No, Memo_Pay_Name) VALUES (7, 2030, ?, 'x')",
                                {number});
                mine->execute(c.heldFirst, {});
              } else if (mariaDb) {
                mine->execute(kChartCount, {});
              }
              mine->execute("UPDATE Accounts SET Account_Name = 'VISA GOLD' WHERE Entity_No = 7 AND Account_No = 5", {});
              program.tell();
              if (deadlock) {
                program.hear();
                mine->execute(c.thenTaken, {});
              }
              program.hear();  // the refusal is shown
              mine->CommitTrans();
              program.tell();
              return std::string("committed\n");
            }
            ChartWindow& w = open();
            program.hear();
            const std::size_t before = ui->shownBoxes().size();
            if (c.edit == ChartEditKind::AccountDeleted) ui->expectMsgBox("Delete account:\r\n     PETTY CASH?", kv::mb::Yes);
            if (!deadlock) ui->expectMsgBoxStartingWith("Database is currently busy.", kv::mb::No);
            ui->expectMsgBox(ChartEdits::NotSavedMessage);
            const kvtest::BoxHook commitWhileRefused(*ui, kvtest::BoxHook::Hook([&](const std::string& prompt) {
              if (prompt != ChartEdits::NotSavedMessage) return;
              program.tell();
              program.hear();
            }));
            std::string out;
            if (deadlock) {
              const bool waited = watch->releaseOnceWaiting(
                  *LedgerConnection::SQLConnection(), [&] { edit(w, c.edit); }, [&] { program.tell(); });
              out += waited ? "waited\n" : "did not wait\n";
            } else {
              edit(w, c.edit);
            }
            for (std::size_t i = before; i < ui->shownBoxes().size(); ++i) {
              const std::string& prompt = ui->shownBoxes()[i].prompt;
              out += "box: " + prompt.substr(0, prompt.find("\r\n")) + "\n";
            }
            if (!ui->allAnswered()) out += "an expected box was not shown\n";
            out += w.tvwCOA.Nodes.exists("A_VISA GOLD") ? "shows VISA GOLD\n" : "shows VISA\n";
            return out;
          });
      EXPECT_TRUE(outputs.childFinished);
      EXPECT_EQ(outputs.second, "committed\n");
      const std::string confirmed = c.edit == ChartEditKind::AccountDeleted ? "box: Delete account:\n" : "";
      EXPECT_EQ(outputs.first, deadlock ? "waited\n" + confirmed + "box: The change was not saved.\nshows VISA GOLD\n"
                                        : confirmed + "box: Database is currently busy.\n"
                                                      "box: The change was not saved.\nshows VISA GOLD\n");
      EXPECT_EQ(stored(), expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ChartEditsTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
