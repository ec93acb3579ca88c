// The account index: whole-index reading and the renumbering operations, on both engines.
#include "ledger/tables/AccountIndexTable.h"

#include "ledger/AccountTables.h"
#include "ledger/records/AccountIndexCache.h"
#include "support/TwoPrograms.h"

namespace {

using namespace AccountIndexTable;
using kvtest::AccountTables;
using Rows = std::vector<std::string>;

// Every row is seeded and read under Entity_No 7. Index_No 0 is the count row, and entries run
// from 1 to the count.
class AccountIndex : public AccountTables {
 protected:
  // The count row and entries 1..n holding the given accounts.
  void seed(const std::vector<int>& accounts) {
    // The count row's Account_No holds the number of entries, not an account.
    exec("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, 0, " + std::to_string(accounts.size()) + ")");
    for (size_t i = 0; i < accounts.size(); ++i)
      exec("INSERT INTO AccountIdx (Entity_No, Index_No, Account_No) VALUES (7, " + std::to_string(i + 1) + ", " +
           std::to_string(accounts[i]) + ")");
  }
  // "position:account" for every row of the entity, the count row first.
  Rows rows() {
    // Reads through the fixture's other connection rather than the one the module uses. Rows come
    // in Index_No order, so the count row comes first.
    Rows out;
    for (const auto& row : other->execute("SELECT Index_No, Account_No FROM AccountIdx WHERE Entity_No = 7 ORDER BY "
                                          "Index_No",
                                          {})
                               .rows)
      out.push_back(row[0].toText() + ":" + row[1].toText());
    return out;
  }
};

// Streams only the name, so a failing case is reported by name.
struct MoveCase {
  const char* name;
  std::int32_t from, to;
  Rows expected;
  friend std::ostream& operator<<(std::ostream& os, const MoveCase& c) { return os << c.name; }
};

// Inserting 99 at position 3 moves 13, 14 and 15 up by one, and the count goes from 5 to 6.
TEST_P(AccountIndex, InsertingShiftsTheRowsFromThePositionAndCountsOneMore) {
  seed({11, 12, 13, 14, 15});
  traceOn();
  EXPECT_TRUE(ACTIDXInsertAccount(3, 99));
  EXPECT_EQ(rows(), (Rows{"0:6", "1:11", "2:12", "3:99", "4:13", "5:14", "6:15"}));
  // The count row first: it holds every renumbering of the index to one at a time. The rows shift
  // in one or two statements, never one round trip each, and never two rows on one position.
  Rows expected = {".BeginTrans AccountIdx",
                   ".Open SELECT *  FROM AccountIdx WHERE Entity_No = 7 AND Index_No = 0",
                   ".Close AccountIdx",
                   ".Open SELECT *  FROM AccountIdx WHERE Entity_No = 7 AND Account_No = 99;",
                   ".Close AccountIdx"};
  // MariaDB can order an UPDATE, so it raises Index_No from the top down and no two rows meet on
  // one position. The other engine first moves each row to the negative of its new position, then
  // negates them back, which keeps every position unique at each step.
  const Rows shift =
      GetParam() == kv::Engine::MariaDB
          ? Rows{".Execute UPDATE AccountIdx SET Index_No = Index_No + 1 WHERE Entity_No = 7 AND Index_No >= 3 ORDER BY "
                 "Index_No DESC"}
          : Rows{".Execute UPDATE AccountIdx SET Index_No = -(Index_No + 1) WHERE Entity_No = 7 AND Index_No >= 3",
                 ".Execute UPDATE AccountIdx SET Index_No = -Index_No WHERE Entity_No = 7 AND Index_No < 0"};
  expected.insert(expected.end(), shift.begin(), shift.end());
  expected.insert(expected.end(), {".Open AccountIdx",
                                   ".AddNew AccountIdx 7 3 99",
                                   ".Update AccountIdx",
                                   ".Close AccountIdx",
                                   ".Open SELECT *  FROM AccountIdx WHERE Entity_No = 7 AND Index_No = 0",
                                   ".Update AccountIdx",
                                   ".Close AccountIdx",
                                   ".CommitTrans AccountIdx"});
  EXPECT_EQ(traceStarting("."), expected);
  // The shift is traced as a single Update line, however many rows it moves.
  EXPECT_EQ(traceStarting("Update "), (Rows{"Update Index_No = Index_No +  1"}));
}

// Position 3 with two entries is one past the last, so nothing shifts and the entry is appended.
TEST_P(AccountIndex, InsertingAfterTheLastEntryAppends) {
  seed({11, 12});
  EXPECT_TRUE(ACTIDXInsertAccount(3, 99));
  EXPECT_EQ(rows(), (Rows{"0:3", "1:11", "2:12", "3:99"}));
}

// The caller's copy of the index is stale: another user removed entries since it was read. The
// position is held to the count read inside the renumbering, so no gap opens.
TEST_P(AccountIndex, APositionBeyondTheEntriesNowThereAppendsOrMovesToTheEnd) {
  seed({11, 12, 13});
  // Six is held to the four positions counted inside the renumbering, so 99 lands at 4.
  EXPECT_TRUE(ACTIDXInsertAccount(6, 99));  // the caller saw five entries
  EXPECT_EQ(rows(), (Rows{"0:4", "1:11", "2:12", "3:13", "4:99"}));
  // The flag is set beforehand, so the 0 read afterwards shows the move wrote it.
  std::int16_t moved = 5;
  EXPECT_TRUE(ACTIDXMoveAccount(1, 7, 11, moved));
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(rows(), (Rows{"0:4", "1:12", "2:13", "3:99", "4:11"}));
}

// Two programs change the index at once, each from its own copy (as the chart window and posting
// keep theirs): one appends after what it last saw, the other removes entries meanwhile. The index
// stays gapless, every entry once, and nobody is asked whether the database is busy.
TEST_P(AccountIndex, TwoProgramsAppendingAndRemovingAtOnceKeepTheIndexGapless) {
  // Each program makes 20 changes. Thirty seeded entries, less 20 removed, plus 20 appended, leave
  // 30 entries and the count row: 31 rows.
  constexpr int Changes = 20;
  std::vector<int> seeded;
  for (int a = 1001; a <= 1030; ++a) seeded.push_back(a);
  seed(seeded);
  // A long lock wait makes each program wait for the other's renumbering instead of getting a busy
  // question.
  setting("LockWaitMs", "30000");  // far beyond any renumbering's lock, also on a loaded machine
  // The connection and module state are rebuilt after the setting changes, and the current entity
  // is set again on the fresh state.
  LedgerConnection::reset();
  QueryRunner::reset();
  resetModules();
  LedgerConnection::SetCurrentEntityNo(Entity);
  // The scripted backend is swapped for an unattended one, which collects busy questions and other
  // boxes. It is put back once both programs finish.
  kv::Backend* scripted = &kv::backend();
  kvtest::UnattendedBackend backend;
  kv::setBackend(&backend);
  // Only the first program fills this copy, with 101 slots for the count and entries.
  OrderedIndex::IndexArray mine(101, 0);
  const kvtest::TwoOutputs outputs = kvtest::RunTwoPrograms(
      ledger->folder().file("child.txt"),
      [&](const std::string& who) {
        LedgerConnection::EnsureConnection();
        if (who == "first") ACTIDXReadAll(mine);  // before the other has removed anything
      },
      [&](const std::string& who, kvtest::OtherProgram& other) {
        // For the first program n starts at 30, the count it read. The second never read its copy,
        // so n is 0 and goes unused.
        std::int32_t n = mine[0];
        // The appending program's copy goes stale: it starts once the other has removed one.
        if (who == "first") other.hear();
        int failed = 0;
        for (int i = 1; i <= Changes; ++i) {
          if (who == "first") {
            // The positions 31, 32 and so on lie past the shrinking index and depend on the module
            // holding them to the end.
            failed += !ACTIDXInsertAccount(++n, 2000 + i);  // after the last entry this program knows of
          } else {
            failed += !ACTIDXDeleteAccount(1000 + i);
          }
          other.tell();
        }
        // Prints the total of busy questions, other boxes and failed changes; "0" means none of
        // any kind.
        return std::to_string(backend.busyQuestions.size() + backend.otherBoxes.size() + failed);
      });
  kv::setBackend(scripted);
  ASSERT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.first, "0") << "boxes shown or changes failed";
  EXPECT_EQ(outputs.second, "0") << "boxes shown or changes failed";
  const Rows got = rows();
  // After these changes, 1021 to 1030 remain and 2001 to 2020 were added.
  EXPECT_EQ(got.size(), 31u);
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i].substr(0, got[i].find(':')), std::to_string(i)) << "positions 0..n without a gap";
  const Rows accounts = column("SELECT Account_No FROM AccountIdx WHERE Entity_No = 7 AND Index_No > 0 ORDER BY Account_No");
  Rows wanted;
  for (int a = 1021; a <= 1030; ++a) wanted.push_back(std::to_string(a));
  for (int a = 2001; a <= 2000 + Changes; ++a) wanted.push_back(std::to_string(a));
  EXPECT_EQ(accounts, wanted);
}

// 12 is already in the index, so the call succeeds and nothing moves, although position 1 was
// asked for.
TEST_P(AccountIndex, InsertingAnAccountThatIsThereChangesNothing) {
  seed({11, 12, 13});
  EXPECT_TRUE(ACTIDXInsertAccount(1, 12)) << "the entry is there";
  EXPECT_EQ(rows(), (Rows{"0:3", "1:11", "2:12", "3:13"}));
}

// The count row also holds 3. The lookup must skip Index_No 0, so account 3 is found at position
// 2; an unknown account gives 0.
TEST_P(AccountIndex, AnAccountWhoseNumberEqualsTheCountIsFoundAtItsOwnPosition) {
  seed({11, 3, 13});
  EXPECT_EQ(ACTIDXIndexOfAccount(3), 2);
  EXPECT_EQ(ACTIDXIndexOfAccount(77), 0);
}

// ui->waited() totals the seconds waited. The refused position costs one second, and removing an
// account that is not there succeeds after another.
TEST_P(AccountIndex, PositionZeroAndAnAccountNotThereWaitASecondAndWriteNothing) {
  seed({11, 12});
  EXPECT_FALSE(ACTIDXInsertAccount(0, 99)) << "no such position";
  EXPECT_EQ(ui->waited(), 1);
  EXPECT_TRUE(ACTIDXDeleteAccount(77)) << "the account is not in the index, as asked";
  EXPECT_EQ(ui->waited(), 2);
  EXPECT_EQ(rows(), (Rows{"0:2", "1:11", "2:12"}));
}

TEST_P(AccountIndex, RemovingClosesTheGapAndCountsOneLess) {
  seed({11, 12, 13, 14, 15});
  EXPECT_TRUE(ACTIDXDeleteAccount(12));
  EXPECT_EQ(rows(), (Rows{"0:4", "1:11", "2:13", "3:14", "4:15"}));
}

// With the count row gone, the insert counts the two entries there plus one, giving 3. An empty
// table takes a first entry with count 1. The removal counts the one row left rather than
// decrementing.
TEST_P(AccountIndex, AMissingCountRowIsRebuiltInsideTheRenumbering) {
  seed({11, 12});
  exec("DELETE FROM AccountIdx WHERE Entity_No = 7 AND Index_No = 0");
  EXPECT_TRUE(ACTIDXInsertAccount(1, 99));
  EXPECT_EQ(rows(), (Rows{"0:3", "1:99", "2:11", "3:12"}));
  exec("DELETE FROM AccountIdx WHERE Entity_No = 7");
  EXPECT_TRUE(ACTIDXInsertAccount(1, 5));
  EXPECT_EQ(rows(), (Rows{"0:1", "1:5"})) << "the first entry of an empty index";
  EXPECT_TRUE(ACTIDXInsertAccount(2, 6));
  exec("DELETE FROM AccountIdx WHERE Entity_No = 7 AND Index_No = 0");
  EXPECT_TRUE(ACTIDXDeleteAccount(5));
  EXPECT_EQ(rows(), (Rows{"0:1", "1:6"})) << "a removal counts what is left";
  EXPECT_EQ(ui->waited(), 0) << "never taken for a busy database";
}

// Entry 2 is deleted behind the module's back, so the removal hits error 3021 and asks whether to
// retry. Answered No, the call fails, and the count row still says 2.
TEST_P(AccountIndex, AnEntryAnotherUserRemovedMeanwhileIsABusyRemoval) {
  seed({11, 12});
  ui->expectMsgBox("Database is currently busy. Trying to delete Account index. ( 12)\r\n Error 3021\r\n"
                   "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
                   "current record.\r\n\r\nRetry deleting Account index? ",
                   kv::mb::No, kv::mb::YesNo);
  exec("DELETE FROM AccountIdx WHERE Entity_No = 7 AND Index_No = 2");
  EXPECT_FALSE(RemoveAccountFromIndex(12, -1));
  // The six seconds are the waits of 1, 2 and 3 seconds before each repeat.
  EXPECT_EQ(ui->waited(), 6);
  EXPECT_EQ(rows(), (Rows{"0:2", "1:11"}));
}

// AccountIndexCount reads the count row, giving 0 while the table is empty.
TEST_P(AccountIndex, TheCountAndTheReportOfAnAccountMissingFromTheIndex) {
  EXPECT_EQ(AccountIndexCache::AccountIndexCount(), 0);
  seed({11, 12});
  EXPECT_EQ(AccountIndexCache::AccountIndexCount(), 2);
  std::int16_t shown = 0;
  ui->expectMsgBox("Account ( 77) not in index.\r\n\r\nRun Rebuild Account Index.", kv::mb::OK,
                   kv::mb::OKOnly + kv::mb::Exclamation);
  // The box is shown only while shown is 0. Showing it sets shown to -1, so the next report is
  // silent.
  AccountIndexCache::ReportAccountNotInIndex(77, shown);
  EXPECT_EQ(shown, -1);
  AccountIndexCache::ReportAccountNotInIndex(78, shown);  // shown once: nothing more
}


// Moving from 2 to 5 pulls 13 to 15 down and puts 12 at the end. Moving from 5 to 2 pushes 12 to
// 14 up. Moving from 4 to 4 changes nothing.
TEST_P(AccountIndex, MovesGiveExactlyTheRows) {
  const MoveCase cases[] = {
      {"2to5", 2, 5, {"0:5", "1:11", "2:13", "3:14", "4:15", "5:12"}},
      {"5to2", 5, 2, {"0:5", "1:11", "2:15", "3:12", "4:13", "5:14"}},
      {"4to4", 4, 4, {"0:5", "1:11", "2:12", "3:13", "4:14", "5:15"}},
  };
  for (const auto& c : cases) {
    exec("DELETE FROM AccountIdx WHERE Entity_No = 7");
    seed({11, 12, 13, 14, 15});
    // The entries are seeded as 11 to 15, so the account at a position is 10 plus the position.
    const std::int32_t account = 10 + c.from;
    std::int16_t moved = 5;
    EXPECT_TRUE(ACTIDXMoveAccount(c.from, c.to, account, moved)) << c;
    EXPECT_EQ(moved, 0) << c;
    EXPECT_EQ(rows(), c.expected) << c;
  }
}

// The move is asked for 12 at position 2, but 13 is there now. The move is refused and rolled
// back, and moved becomes -1.
TEST_P(AccountIndex, AMoveOfAnAccountAnotherUserMovedFirstChangesNothing) {
  seed({11, 12, 13, 14, 15});
  // The other user moved 12 from position 2 to 5 meanwhile.
  exec("UPDATE AccountIdx SET Index_No = 99 WHERE Entity_No = 7 AND Index_No = 2");
  exec("UPDATE AccountIdx SET Index_No = Index_No - 1 WHERE Entity_No = 7 AND Index_No BETWEEN 3 AND 5");
  exec("UPDATE AccountIdx SET Index_No = 5 WHERE Entity_No = 7 AND Index_No = 99");
  const Rows before = rows();
  traceOn();
  ui->expectMsgBox("Account has been moved in the Account index.\r\nReselect account and try move again.");
  std::int16_t moved = 0;
  EXPECT_FALSE(ACTIDXMoveAccount(2, 4, 12, moved));
  EXPECT_EQ(moved, -1);
  EXPECT_EQ(rows(), before);
  EXPECT_EQ(traceStarting("Account has been moved"), (Rows{"Account has been moved in the Account index. AccountIdx 12"}));
  EXPECT_EQ(traceStarting(".RollbackTrans"), (Rows{".RollbackTrans AccountIdx"}));
}

// Each operation runs while another connection holds the rows. The module retries three times,
// waiting 1, 2 and 3 seconds, then asks, and the answer is No.
TEST_P(AccountIndex, PersistentLocksAnsweredNoLeaveTheIndexAsItWas) {
  seed({11, 12, 13});
  const Rows before = rows();
  const std::string tail = "\r\n Error-2147467259\r\nCould not update; currently locked\r\n\r\n";
  struct Op {
    const char* question;
    std::function<bool()> run;
  };
  std::int16_t moved = 5;
  const Op ops[] = {
      {"Database is currently busy. Trying to Add Account index. ( 99)", [] { return ACTIDXInsertAccount(2, 99); }},
      {"Database is currently busy. Trying to delete Account index. ( 12)", [] { return RemoveAccountFromIndex(12, -1); }},
      {"Database is currently busy. Trying to Move Account index. ( 13)", [&] { return ACTIDXMoveAccount(3, 1, 13, moved); }},
  };
  const char* retries[] = {"Retry adding Account index? ", "Retry deleting Account index? ", "Retry moving Account index? "};
  traceOn();
  // holdRows locks the rows from another connection until release().
  holdRows("AccountIdx");
  Rows traced;
  for (size_t i = 0; i < 3; ++i) {
    const double waitedBefore = ui->waited();
    ui->expectMsgBox(ops[i].question + tail + retries[i], kv::mb::No, kv::mb::YesNo);
    EXPECT_FALSE(ops[i].run()) << ops[i].question;
    // Each operation waits 1, 2 and 3 seconds before its question, six in all.
    EXPECT_EQ(ui->waited() - waitedBefore, 6) << ops[i].question;
    const std::string word = i == 0 ? "Add" : i == 1 ? "Delete" : "Move";
    const std::string key = std::string("AccountIdx 7 ") + (i == 0 ? "99" : i == 1 ? "12" : "13");
    // Each operation traces three numbered retries, then the abort, then the No answer, each with
    // the entity and account.
    for (const char* n : {" 1", " 2", " 3"}) traced.push_back(n + (" Retry " + word + " ") + key);
    traced.push_back("Abort Retry " + word + " " + key);
    traced.push_back("Retry? " + word + " - No " + key);
  }
  release();
  EXPECT_EQ(moved, 5) << "the flag keeps its value when the user gives up";
  EXPECT_EQ(rows(), before);
  Rows retryLines;
  for (const auto& t : traceTexts())
    if (t.find("Retry") != std::string::npos) retryLines.push_back(t);
  EXPECT_EQ(retryLines, traced);
  // Twelve rollbacks: four attempts, the first try and three retries, for each of three
  // operations.
  EXPECT_EQ(traceStarting(".RollbackTrans").size(), 12u) << "every attempt rolled back";
}

// Removing 12 leaves 11 and 13. Moving 11 from 1 to 2 deletes its entry by query, shifts 13 down
// and writes 11 at 2. Each shift traces one Update with -1.
TEST_P(AccountIndex, RemoveAndMoveTraceWhatTheyDelete) {
  seed({11, 12, 13});
  traceOn();
  EXPECT_TRUE(ACTIDXDeleteAccount(12));
  std::int16_t moved = 0;
  EXPECT_TRUE(ACTIDXMoveAccount(1, 2, 11, moved));
  EXPECT_EQ(rows(), (Rows{"0:2", "1:13", "2:11"}));
  EXPECT_EQ(traceStarting(".Delete"),
            (Rows{".Delete AccountIdx",
                  ".Delete SELECT *  FROM AccountIdx WHERE Entity_No = 7 AND Account_No = 11 AND Index_No > 0 ;"}));
  EXPECT_EQ(traceStarting("Update "), (Rows{"Update Index_No = Index_No + -1", "Update Index_No = Index_No + -1"}));
}

// The two-slot array grows to the count plus one and is filled from the rows.
TEST_P(AccountIndex, ReadingFillsTheArrayAndGrowsItToTheRowsThere) {
  seed({11, 12, 13});
  OrderedIndex::IndexArray index(2, -9);
  ACTIDXReadAll(index);
  EXPECT_EQ(index, (OrderedIndex::IndexArray{3, 11, 12, 13}));
  EXPECT_EQ(ACTIDXReadCount(), 3);
  // An array already larger than needed keeps its size, and slots beyond the entries keep their
  // old value.
  OrderedIndex::IndexArray big(101, -9);
  ACTIDXReadAll(big);
  EXPECT_EQ(big.size(), 101u) << "never shrunk";
  EXPECT_EQ(big[4], -9);
}

// With no count row, the read gives a count of 0.
TEST_P(AccountIndex, AnEmptyIndexReadsAsCountZero) {
  OrderedIndex::IndexArray index;
  ACTIDXReadAll(index);
  EXPECT_EQ(index, (OrderedIndex::IndexArray{0}));
  EXPECT_EQ(ACTIDXReadCount(), 0);
  seed({11, 12});
  // A negative count is stored in slot 0, and no entries are read after it.
  exec("UPDATE AccountIdx SET Account_No = -5 WHERE Entity_No = 7 AND Index_No = 0");
  ACTIDXReadAll(index);
  EXPECT_EQ(index, (OrderedIndex::IndexArray{-5})) << "a negative count reads nothing";
}

// Another user removes the last entry, and counts one less, just as the read begins: the count and
// the entries are one consistent read, so the index is read whole as it stands, without a warning.
TEST_P(AccountIndex, AnEntryRemovedAsTheReadBeginsIsReadWhole) {
  // The hook removes entry 3 and lowers the count as the rows are read. The count and entries are
  // still read as one consistent state, with no retry or wait.
  seed({11, 12, 13});
  removeLastEntryAsTheRowsAreRead("AccountIdx", "Account_No", 3);
  OrderedIndex::IndexArray index;
  ACTIDXReadAll(index);
  LedgerConnection::SQLConnection()->SetFaultHook(nullptr);
  EXPECT_EQ(index, (OrderedIndex::IndexArray{2, 11, 12}));
  EXPECT_EQ(ui->waited(), 0);
}

// The count claims 2000000000 entries, but only 7 rows exist. The read stops at the last row and
// sizes the array from the rows found.
TEST_P(AccountIndex, ACountAboveTheRowsStopsAtTheEndWithoutSizingTheArrayFromIt) {
  seed({11, 12, 13, 14, 15, 16, 17});
  exec("UPDATE AccountIdx SET Account_No = 2000000000 WHERE Entity_No = 7 AND Index_No = 0");
  ui->expectMsgBox("EOF before # of ACT index records 7 2000000000");
  OrderedIndex::IndexArray index;
  ACTIDXReadAll(index);
  // Before the EOF box the read repeats after waits of 1, 2 and 3 seconds.
  EXPECT_EQ(ui->waited(), 6) << "read again after 1, 2 and 3 seconds first";
  EXPECT_EQ(index, (OrderedIndex::IndexArray{2000000000, 11, 12, 13, 14, 15, 16, 17}));
  AccountIndexCache::AccountIndex() = index;
  // Only entries that exist are considered, so the largest is 17 and the count's huge value is
  // ignored.
  EXPECT_EQ(AccountIndexCache::MaxAccountNumber(), 17);
}

// Moving entry 3 to Index_No 4 leaves position 3 empty. The read tries again three times before
// the box, and the entry is still placed at position 3.
TEST_P(AccountIndex, ARowOutOfOrderIsReadAgainThreeTimesThenReported) {
  seed({11, 12, 13});
  exec("UPDATE AccountIdx SET Index_No = 4 WHERE Entity_No = 7 AND Index_No = 3");
  ui->expectMsgBox("ACT Idx out of order at  3 for Acct#: 13 retry= 3\r\n\r\nContinue to receive messages?", kv::mb::No);
  OrderedIndex::IndexArray index;
  ACTIDXReadAll(index);
  EXPECT_EQ(ui->waited(), 6);
  EXPECT_EQ(index, (OrderedIndex::IndexArray{3, 11, 12, 13}));
  // Answering No stops further boxes, but the repeats and their six seconds of waiting still
  // happen.
  ACTIDXReadAll(index);  // the user declined further messages: only traced now
  EXPECT_EQ(ui->waited(), 12);
}

// Runs on the cache alone; reset at the end restores it for later tests.
TEST(MaxAccountNumber, IsAtLeastOne) {
  AccountIndexCache::AccountIndex() = {};
  EXPECT_EQ(AccountIndexCache::MaxAccountNumber(), 1);
  // Only slots 1 to the count are considered, so 99 is ignored. When every entry is below 1, or
  // there are none, the result is 1.
  AccountIndexCache::AccountIndex() = {3, -50, 7, 4, 99};
  EXPECT_EQ(AccountIndexCache::MaxAccountNumber(), 7) << "elements beyond the count have no meaning";
  AccountIndexCache::AccountIndex() = {2, -5, -6};
  EXPECT_EQ(AccountIndexCache::MaxAccountNumber(), 1);
  AccountIndexCache::reset();
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountIndex, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
