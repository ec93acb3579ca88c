// Two programs with the demo's March statement loaded, each from its own copy of the file (two
// users who downloaded it on two machines), posting into one ledger: every statement line goes
// into the ledger once. A row the other program posted meanwhile is not posted again; it shows
// matched with the other program's transactions, and the run says how many such rows it found.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "import/FileSelectionWindow.h"
#include "import/StatementLoader.h"
#include "import/UnpostedFile.h"
#include "ledger/BoxHook.h"
#include "ledger/LedgerConnection.h"
#include "ledger/QueryRunner.h"
#include "platform/db/Connection.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Format.h"
#include "posting/PostRun.h"
#include "posting/SplitTransactionDialog.h"
#include "program/RegisterWindow.h"
#include "register/DownloadContext.h"
#include "register/Matching.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RegisterWindowFixture.h"
#include "register/RowAudit.h"
#include "support/LockWaitWatch.h"
#include "support/TwoPrograms.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

namespace col = Register::col;
namespace mb = kv::mb;

constexpr const char* PostQuestion = "Post 12 Transactions for Mar?";
constexpr const char* ExitQuestion = "All transactions posted.\r\n\r\nExit Korvane?";
// The demo's new rows with their remembered payees, as the box of rows posted elsewhere names them.
constexpr const char* Fuel = "03/23/2024  charge 45.67  Gas-N-Go";
constexpr const char* Fee = "03/31/2024  charge 5.00  Main Street Bank";

// What the register says of a run that left a marked row.
constexpr const char* OneNotPosted =
    "1 marked transaction was not posted; it is still shown in the register.\r\n\r\nCorrect any row that was refused, "
    "then post again.";

// The payroll deposit of 03/28 matched with transaction `transNo`, which another user deleted and
// the other program's fuel took the number of: as the box of a changed transaction names it (the
// row has no payee of its own: its statement name).
std::string payrollNowTheFuel(const std::string& transNo) {
  return kvtest::ChangedRowBoxText("03/28/2024  deposit 2,100.00  ACME CORP PAYROLL: ledger transaction " + transNo +
                                   " (now 03/23/2024  charge 45.67  Gas-N-Go; its date was 03/28/2024, its amount was "
                                   "2,100.00, its ID was Dep, its payee was Acme Corp, its account was Salary, now "
                                   "Fuel)",
                                   "a payee and an account");
}

// The box of the fuel found under a number the load saw holding another transaction, which may be
// its line: it is left unmarked.
std::string fuelMaybeUnder(const std::string& transNo) {
  return "1 row was not posted: a ledger transaction that may be its line was changed by another user after this "
         "statement was loaded, or stored in place of one they deleted.\r\n\r\n" + std::string(Fuel) +
         ": ledger transaction " + transNo + " (" + Fuel + ")\r\n\r\nThe row is left unmarked. Check the transaction "
         "in the ledger, and post the row only if the ledger does not hold its line.";
}

// The box of the payroll deposit of 03/28, its matched transaction deleted meanwhile: the row shows
// again with the transaction's payee and account, marked.
std::string payrollDeletedMeanwhile(const std::string& transNo) {
  return "1 matched row no longer matches: another user deleted its ledger transaction after this statement was "
         "loaded.\r\n\r\n03/28/2024  deposit 2,100.00  Acme Corp: ledger transaction " + transNo +
         " (03/28/2024  deposit 2,100.00  Acme Corp)\r\n\r\nThe row is shown unmatched and marked, with the payee and "
         "account of that transaction: post again to put its line into the ledger.";
}

// The box of the rows another program posted: each row named (its date, amount and payee, as
// FoundRowText names it) with the transactions it was found in.
std::string postedElsewhere(const std::vector<std::string>& rows) {
  const bool one = rows.size() == 1;
  std::string named;
  for (const std::string& row : rows) named += row + "\r\n";
  return std::to_string(rows.size()) + (one ? " row was" : " rows were") +
         " posted by another program after this statement was loaded, and " + (one ? "was" : "were") +
         " not posted again.\r\n\r\n" + named + "\r\n" + (one ? "It is" : "They are") +
         " now matched with that program's ledger " + (one ? "transaction" : "transactions") +
         ": nothing more needs doing for " + (one ? "it" : "them") + ".";
}

// Takes the first box of rows posted elsewhere out of `boxes` (one a line); the rows it names.
int takePostedElsewhere(std::string& boxes) {
  for (const char* opening : {"1 row was posted by another program", " rows were posted by another program"}) {
    std::size_t at = boxes.find(opening);
    if (at == std::string::npos) continue;
    at = boxes.rfind('\n', at);
    at = at == std::string::npos ? 0 : at + 1;
    const std::size_t end = boxes.find("nothing more needs doing for ", at);
    const std::size_t lineEnd = boxes.find('\n', end);
    const int rows = std::stoi(boxes.substr(at));
    boxes.erase(at, lineEnd + 1 - at);
    return rows;
  }
  return 0;
}

// A statement that writes a transaction row (SQLite's reservation names the table quoted).
bool writesTransactionRow(const std::string& sql) {
  return sql.rfind("INSERT INTO Transactions", 0) == 0 || sql.rfind("INSERT INTO \"Transactions\"", 0) == 0;
}

class TwoProgramsPosting : public kvtest::RegisterWindowTest {
 protected:
  RegisterWindow& w() { return window(); }
  std::string value(const std::string& sql) { return ledger->connect()->execute(sql, {}).rows.at(0).at(0).toText(); }
  std::string transactions() { return value("SELECT COUNT(*) FROM Transactions WHERE Entity_No = 1 AND Yr = 2024"); }
  std::string transNos(const char* amount) {
    std::string numbers;
    for (const auto& row : ledger->connect()
                               ->execute(std::string("SELECT Trans_No FROM Transactions WHERE Entity_No = 1 AND Yr = "
                                                     "2024 AND Amount = ") + amount + " ORDER BY Trans_No", {})
                               .rows)
      numbers += row.at(0).toText() + " ";
    return numbers;
  }

  // Both programs started on the statement; `work` runs in each at once, on a connection of its
  // own. The second program (the child) posts from a copy of the statement in another folder.
  kvtest::TwoOutputs twoPrograms(const std::function<std::string(const std::string& who, kvtest::OtherProgram&)>& work,
                                 std::optional<kvtest::LockWaitWatch>* watch = nullptr) {
    start();
    matchedAtLoad = Register::GetMatchedTotal();
    const std::string copy = otherCopy.file(std::filesystem::path(statementFile).filename().string());
    std::filesystem::copy_file(statementFile, copy);
    const std::int16_t entity = LedgerConnection::CurrentEntityNo(), year = LedgerConnection::CurrentYear();
    LedgerConnection::reset();
    QueryRunner::reset();
    LedgerConnection::SetCurrentEntityNo(entity);
    LedgerConnection::SetCurrentYear(year);
    return kvtest::RunTwoPrograms(
        ledger->folder().file("child.txt"),
        [&](const std::string& who) {
          if (who == "second" && !oneStatementFile) Register::SetTransactionFileName(copy);
          if (who == "first" && watch) watch->emplace(*ledger);
          LedgerConnection::EnsureConnection();
        },
        work);
  }

  // File > Post Transactions with every box answered as a user would: the post question Yes, the
  // busy question Yes (Retry), the question to replace an older posted statement Yes, the exit
  // question No (and not kept), the run's error box of a row Ignore, any other OK. A wait of the retry ladder
  // lasts until the other program tells of a step or has ended (beforeWaiting first). The boxes shown, one a line, the
  // busy questions counted apart.
  std::string post(const std::function<void()>& beforeWaiting = {}) {
    std::ostringstream boxes;
    int busy = 0;
    {
      kvtest::BoxHook answers(*ui, kvtest::BoxHook::Answer([&](const std::string& prompt) -> std::optional<int> {
        if (prompt.rfind("Database is currently busy.", 0) == 0) {
          ++busy;
          return mb::Yes;
        }
        // Whether the run asks to end the program after it is not this file's to test.
        if (prompt == ExitQuestion) return mb::No;
        boxes << prompt << "\n";
        if (prompt.rfind("Error:", 0) == 0) return mb::Ignore;
        return prompt.rfind("Post ", 0) == 0 || prompt.rfind("The file ", 0) == 0 ? mb::Yes : mb::OK;
      }));
      answers.waitWith([&](double) {
        if (beforeWaiting) beforeWaiting();
        if (kvtest::OtherProgram* other = kvtest::OtherProgram::running()) other->hearNews();
      });
      closeSummary();
      w().mnuFilePost.userClick();
    }
    if (busy > 0) boxes << "busy questions\n";
    return boxes.str();
  }

  // The fuel purchase split into two lines, as the split editor leaves it.
  void splitFuel(const char* first, const char* second) {
    w().grdKVTrn.SetActiveCell(col::Post, rowsByName().at("GAS-N-GO #1234"));
    ui->onModal("frmKVSplit", [=](kv::Form& f) {
      auto& d = static_cast<SplitTransactionDialog&>(f);
      d.grdSplit.userEditCell(SplitTransactionDialog::kAmountCol, 1, first);
      d.grdSplit.userEditCell(SplitTransactionDialog::kAmountCol, 2, second);
      kv::test::click(d.cmdKVSplit(1));
    });
    w().mnuSplitTrn.userClick();
  }

  // A row as the box of rows posted elsewhere names it, found in the transactions of the amounts:
  // charges of the row's day, of the row's payee unless another is given.
  std::string found(const std::string& row, std::initializer_list<const char*> amounts, std::string payee = "") {
    if (payee.empty()) payee = row.substr(row.rfind("  ") + 2);
    std::vector<std::string> numbers;
    for (const char* amount : amounts) {
      std::istringstream in(transNos(amount));
      for (std::string n; in >> n;)
        numbers.push_back(n + " (" + row.substr(0, 10) + "  charge " + kv::Format(std::stod(amount), "#,##0.00") +
                          "  " + payee + ")");
    }
    std::string text = row + ": ledger transaction" + (numbers.size() == 1 ? " " : "s ");
    for (std::size_t i = 0; i < numbers.size(); ++i)
      text += (i == 0 ? "" : i + 1 == numbers.size() ? " and " : ", ") + numbers[i];
    return text;
  }

  // The fuel split into 30.00 and 15.67, the register saved to the unposted file (File > Save) and
  // that file loaded (File > Open, its rows not saved again): "" when the two fuel rows are read
  // back as their line's rows, counted once in the load's counts; else what went wrong. Unless the
  // load pairs them with a ledger transaction, they come back on Fuel, the account each had, which
  // payee memory gives their line, marked.
  std::string loadFuelSplitFromTheUnpostedFile(bool paired = false) {
    splitFuel("30.00", "15.67");
    w().mnuFileSave.userClick();
    const std::string unposted = UnpostedFile::UnpostedFileName(Register::GetTransactionFileName());
    ui->onModal("frmKVPrices", [&](kv::Form& f) {
      kv::test::click(static_cast<FileSelectionWindow&>(f).cmdKVPrices(4));
      Register::SetTransactionFileName(unposted);
    });
    closeSummary();
    ui->expectMsgBoxStartingWith("15 unposted transactions are in the register.", mb::No);
    w().mnuFileOpen.userClick();
    if (!ui->allAnswered()) return "boxes left";
    const int fuel = rowsByName().at("GAS-N-GO #1234");
    if (Register::RowsOfItsLine(fuel) != std::vector<std::int32_t>{fuel - 1, fuel}) return "not one line";
    if (!paired)
      for (const int row : {fuel - 1, fuel})
        if (w().grdKVTrn.GetText(col::AccountName, row) != "Fuel" || !Register::IsRowToBePosted(row))
          return "not back on Fuel";
    // The load counts the statement's lines as they are: the split line once.
    const auto& downloaded = Register::CodeTallies(0).count;
    if (std::accumulate(downloaded.begin(), downloaded.end(), 0) != Register::StatementLineCount())
      return "lines counted apart";
    return "";
  }

  void bothPostAtOnce(const char* lockWaitMs);
  void rowsLeftAreInTheirFileWhenTheOtherEndsAt(const char* step, bool renamed);
  void splitRowsReadBackAfterTheOtherPosted(bool splitThere);
  void fuelSplitHere(bool splitThere);

  // Once the other program has told, File > Post Transactions; then this one tells. Its boxes.
  std::string postWhenTold(kvtest::OtherProgram& other) {
    other.hear();
    const std::string boxes = post();
    other.tell();
    return boxes;
  }

  // The other program posts first (after `first`, when given, has worked its register), then
  // tells; this one then runs `then`. Their outputs: the other's boxes, and what `then` returns.
  kvtest::TwoOutputs afterTheOtherPosted(const std::function<void()>& first, const std::function<std::string()>& then) {
    return twoPrograms([&](const std::string& who, kvtest::OtherProgram& other) {
      if (who == "second") {
        if (first) first();
        const std::string boxes = post();
        other.tell();
        return boxes;
      }
      other.hear();
      return then();
    });
  }

  // The fuel and the fee rows pair with the one transaction of their amounts in the ledger, and
  // neither is left to post.
  void expectPairedWithTheirTransactions() {
    const std::map<std::string, int> rowOf = rowsByName();
    for (const auto& [name, amount] : std::map<std::string, const char*>{{"GAS-N-GO #1234", "45.67"},
                                                                          {"MONTHLY SERVICE FEE", "5"}}) {
      SCOPED_TRACE(name);
      const int row = rowOf.at(name);
      EXPECT_TRUE(Register::IsRowMatched(row));
      EXPECT_FALSE(Register::IsRowToBePosted(row));
      EXPECT_EQ(pairedTransNos(row), transNos(amount));
    }
  }

  // The ledger rows paired with register row `row`: their transaction numbers in number order (a
  // load shows them sorted by date, ID and amount), when all carry the row's match number and a
  // checked Match? box.
  std::string pairedTransNos(int row) {
    const kv::SpreadGrid& ledger = w().grdHVTrn;
    const std::string number = w().grdKVTrn.GetText(col::MatchNo, row);
    std::vector<std::int32_t> paired;
    for (int l = 1; l <= ledger.DataRowCnt(); ++l)
      if (!number.empty() && ledger.GetText(col::MatchNo, l) == number && Register::IsLedgerRowMatched(l))
        paired.push_back(Register::GetLedgerRowTransNo(l));
    std::sort(paired.begin(), paired.end());
    std::string numbers;
    for (const std::int32_t n : paired) numbers += std::to_string(n) + " ";
    return numbers;
  }

  // The row of the payroll deposit of 03/28, matched at the load with the journal's newest
  // transaction, its status to carry.
  int payrollRow() {
    const kv::SpreadGrid& grid = w().grdKVTrn;
    for (int r = 1; r <= grid.DataRowCnt(); ++r)
      if (grid.GetText(col::Name, r) == "ACME CORP PAYROLL" && grid.GetText(col::LedgerDate, r) == "03/28/2024")
        return r;
    return 0;
  }

  kvtest::TempFolder otherCopy;
  bool oneStatementFile = false;  // both programs load the statement from the one file
  double matchedAtLoad = 0;
};

// The other program posts first; this one posts afterwards from the statement it loaded before:
// its two new rows are in the ledger already, so it posts nothing, shows them matched with the
// other program's transactions and says so. 42 transactions become 44, not 46.
TEST_P(TwoProgramsPosting, RowsTheOtherProgramPostedFirstAreMatchedNotPostedAgain) {
  const kvtest::TwoOutputs outputs = afterTheOtherPosted({}, [this] { return post(); });
  ASSERT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.second, std::string(PostQuestion) + "\n");
  EXPECT_EQ(outputs.first, std::string(PostQuestion) + "\n" +
                               postedElsewhere({found(Fuel, {"45.67"}), found(Fee, {"5"})}) + "\n");
  EXPECT_EQ(transactions(), "44");
  expectPairedWithTheirTransactions();
  // Their amounts are in the ledger's balance, as the matched rows' are.
  EXPECT_NEAR(Register::GetMatchedTotal(), matchedAtLoad - 50.67, 0.001);
}

// The other program split the fuel purchase into 40.00 and 5.67 and posted both lines: this
// program's fuel row, whole, matches them as one.
TEST_P(TwoProgramsPosting, ALineTheOtherProgramPostedSplitMatchesItsLines) {
  const kvtest::TwoOutputs outputs =
      afterTheOtherPosted([this] { splitFuel("40.00", "5.67"); }, [this] { return post(); });
  ASSERT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.second, "Post 13 Transactions for Mar?\n");
  EXPECT_EQ(outputs.first, std::string(PostQuestion) + "\n" +
                               postedElsewhere({found(Fuel, {"40", "5.67"}), found(Fee, {"5"})}) + "\n");
  EXPECT_EQ(transactions(), "45");
  const int fuel = rowsByName().at("GAS-N-GO #1234");
  EXPECT_TRUE(Register::IsRowMatched(fuel));
  EXPECT_EQ(pairedTransNos(fuel), transNos("40") + transNos("5.67"));
}

// This program split the fuel purchase into 30.00 and 15.67; the other posted it whole, or split
// into 40.00 and 5.67: both rows of the line pair with what the other posted, and neither is
// posted. Three rows were found: the two fuel rows and the fee.
void TwoProgramsPosting::fuelSplitHere(bool splitThere) {
  const kvtest::TwoOutputs outputs = afterTheOtherPosted(
      [&] {
        if (splitThere) splitFuel("40.00", "5.67");
      },
      [this] {
        splitFuel("30.00", "15.67");
        return post();
      });
  ASSERT_TRUE(outputs.childFinished);
  const auto theirFuel = [&](const char* row) {
    return splitThere ? found(row, {"40", "5.67"}) : found(row, {"45.67"});
  };
  EXPECT_EQ(outputs.first, "Post 13 Transactions for Mar?\n" +
                               postedElsewhere({theirFuel("03/23/2024  charge 30.00  Gas-N-Go"),
                                                theirFuel("03/23/2024  charge 15.67  Gas-N-Go"), found(Fee, {"5"})}) +
                               "\n");
  EXPECT_EQ(transactions(), splitThere ? "45" : "44");
  // The later of the two rows of the line, and the one before it.
  const int fuel = rowsByName().at("GAS-N-GO #1234");
  const std::string theirs = splitThere ? transNos("40") + transNos("5.67") : transNos("45.67");
  for (const int row : {fuel - 1, fuel}) {
    EXPECT_TRUE(Register::IsRowMatched(row)) << row;
    EXPECT_EQ(pairedTransNos(row), theirs) << row;
  }
}

TEST_P(TwoProgramsPosting, ALineSplitHereMatchesTheOtherProgramsWholeLine) { fuelSplitHere(false); }
TEST_P(TwoProgramsPosting, ALineSplitHereMatchesTheOtherProgramsOtherSplit) { fuelSplitHere(true); }

// Three fuel purchases of one day: 45.67, then 30.00 and 15.67. The other program posts the two
// smaller ones (the first unmarked); this one posts all three, the 45.67 first: the two smaller
// transactions are those two rows', not the 45.67's split lines, as a load would pair them (whole
// rows first). Each purchase is in the ledger once.
TEST_P(TwoProgramsPosting, RowsTheOtherProgramPostedAreNotTakenAsAnotherRowsSplitLines) {
  {
    std::ifstream in(statementFile, std::ios::binary);
    std::string ofx((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t fuel = ofx.rfind("<STMTTRN>", ofx.find("GAS-N-GO"));
    const std::size_t end = ofx.find("</STMTTRN>\r\n", fuel) + 12;
    const std::string whole = ofx.substr(fuel, end - fuel);
    std::string more;
    for (const auto& [amount, fitid] : {std::pair{"-30.00", "-a"}, std::pair{"-15.67", "-b"}}) {
      std::string line = whole;
      line.replace(line.find("-45.67"), 6, amount);
      line.insert(line.find("\r\n", line.find("<FITID>")), fitid);
      more += line;
    }
    ofx.insert(end, more);
    std::ofstream(statementFile, std::ios::binary | std::ios::trunc) << ofx;
  }
  const auto fuelRow = [this](const char* charge) {
    const kv::SpreadGrid& grid = w().grdKVTrn;
    for (int r = 1; r <= grid.DataRowCnt(); ++r)
      if (grid.GetText(col::Name, r) == "GAS-N-GO #1234" && grid.GetText(col::Charge, r) == charge) return r;
    return 0;
  };
  const kvtest::TwoOutputs outputs = afterTheOtherPosted(
      [&] { ASSERT_TRUE(w().grdKVTrn.userToggleCheck(col::Post, fuelRow("45.67"))); }, [this] { return post(); });
  ASSERT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.second, "Post 13 Transactions for Mar?\n");
  EXPECT_EQ(outputs.first, "Post 14 Transactions for Mar?\n" +
                               postedElsewhere({found("03/23/2024  charge 30.00  Gas-N-Go", {"30"}),
                                                found("03/23/2024  charge 15.67  Gas-N-Go", {"15.67"}),
                                                found(Fee, {"5"})}) +
                               "\n");
  EXPECT_EQ(transactions(), "46");
  for (const char* amount : {"45.67", "30", "15.67"})
    EXPECT_EQ(value(std::string("SELECT COUNT(*) FROM Transactions WHERE Amount = ") + amount), "1") << amount;
  EXPECT_EQ(w().grdKVTrn.GetText(col::Post, fuelRow("45.67")), "Posted");
  for (const char* charge : {"30.00", "15.67"}) {
    SCOPED_TRACE(charge);
    EXPECT_TRUE(Register::IsRowMatched(fuelRow(charge)));
  }
}

// A number the load saw can be given out again: another user deletes the journal's newest
// transactions (and any after them), and the other program's fuel, posted next, takes the newest's
// number. What the number holds now cannot be told from the payroll deposit's transaction changed
// by another user: this program's post leaves the fuel found there unmarked and the payroll row
// unmatched and unmarked, each named with it, for the user to check, and finds the fee after it
// as posted elsewhere. The fuel is in the ledger once, where a change of the payroll's transaction
// into the fuel's line lost the fuel's line.
TEST_P(TwoProgramsPosting, ANumberTheLoadSawThatIsGivenOutAgainIsLeftToTheUser) {
  const std::string year = " FROM Transactions WHERE Entity_No = 1 AND Yr = 2024";
  const std::string newest = value("SELECT MAX(Trans_No)" + year + " AND Journal_No = " + std::to_string(journal()));
  const kvtest::TwoOutputs outputs = afterTheOtherPosted(
      [&] { ledger->connect()->execute("DELETE" + year + " AND Trans_No >= " + newest, {}); },
      [this] { return post(); });
  ASSERT_TRUE(outputs.childFinished);
  EXPECT_EQ(transNos("45.67"), newest + " ");
  EXPECT_EQ(outputs.first, std::string(PostQuestion) + "\n" + postedElsewhere({found(Fee, {"5"})}) + "\n" +
                               payrollNowTheFuel(newest) + "\n" + fuelMaybeUnder(newest) + "\n" +
                               "2 rows were left for you to check, as the box above said: after this statement "
                               "was loaded, another user changed ledger transactions that may be their lines.\n");
  EXPECT_EQ(transNos("45.67"), newest + " ");
  for (const int row : {payrollRow(), rowsByName().at("GAS-N-GO #1234")}) {
    EXPECT_FALSE(Register::IsRowMatched(row)) << row;
    EXPECT_FALSE(Register::IsRowToBePosted(row)) << row;
  }
}

// This program posts the fee alone; another user of the host deletes it, and the other program's
// fuel, posted next, takes its number. The year's highest number is then this program's last post
// again, but another transaction, which cannot be told from the fee changed by another user: this
// program's post of the fuel finds it there, names it and leaves the fuel unmarked for the user to
// check, and the fuel is in the ledger once.
TEST_P(TwoProgramsPosting, AnotherTransactionUnderThisProgramsLastNumberIsLeftToTheUser) {
  // Of the two new rows, only the one named is marked (the matched rows stay marked).
  const auto markOnly = [this](const std::string& name) {
    for (const std::string row : {"GAS-N-GO #1234", "MONTHLY SERVICE FEE"}) {
      const int at = rowsByName().at(row);
      if (Register::IsRowToBePosted(at) != (row == name)) {
        EXPECT_TRUE(w().grdKVTrn.userToggleCheck(col::Post, at)) << row;
      }
    }
  };
  std::string feeNo;
  const kvtest::TwoOutputs outputs = twoPrograms([&](const std::string& who, kvtest::OtherProgram& other) {
    if (who == "second") {
      other.hear();
      markOnly("GAS-N-GO #1234");
      const std::string boxes = post();
      other.tell();
      return boxes;
    }
    markOnly("MONTHLY SERVICE FEE");
    std::string boxes = post();
    feeNo = transNos("5");
    const std::string where = " WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = " + feeNo;
    for (const char* table : {"Distributions", "Transactions"})
      ledger->connect()->execute(std::string("DELETE FROM ") + table + where, {});
    other.tell();
    other.hear();
    markOnly("GAS-N-GO #1234");
    return boxes + "|\n" + post();
  });
  ASSERT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.second, "Post 11 Transactions for Mar?\n");
  EXPECT_EQ(transNos("45.67"), feeNo);
  EXPECT_EQ(outputs.first, "Post 11 Transactions for Mar?\n|\nPost 1 Transactions for Mar?\n" +
                               fuelMaybeUnder(kv::Trim(feeNo)) +
                               "\n" + kvtest::OneRowToCheckText + "\n");
  EXPECT_FALSE(Register::IsRowMatched(rowsByName().at("GAS-N-GO #1234")));
  EXPECT_FALSE(Register::IsRowToBePosted(rowsByName().at("GAS-N-GO #1234")));
}

// Between the load and the post another user renames the payee Gas-N-Go "GasNGo Station" (its
// number stays), and the other program posts the fuel under it: this program finds the fuel by the
// payee's number, names the other's transaction as the ledger holds it, and posts it no second time.
TEST_P(TwoProgramsPosting, ALineTheOtherProgramPostedIsFoundUnderItsPayeeRenamed) {
  const kvtest::TwoOutputs outputs = afterTheOtherPosted(
      [&] {
        ledger->connect()->execute(
            "UPDATE Payee SET Pay_Name = 'GasNGo Station' WHERE Entity_No = 1 AND Pay_Name = 'Gas-N-Go'", {});
      },
      [this] { return post(); });
  ASSERT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.second, std::string(PostQuestion) + "\n");
  EXPECT_EQ(outputs.first, std::string(PostQuestion) + "\n" +
                               postedElsewhere({found(Fuel, {"45.67"}, "GasNGo Station"), found(Fee, {"5"})}) + "\n");
  EXPECT_EQ(transactions(), "44");
  expectPairedWithTheirTransactions();
}

// Both programs have the statement loaded, the payroll deposit of 03/28 matched with the journal's
// newest transaction, its status to carry; each has the fuel open. Another user deletes that
// transaction, and the other program's post of the fuel takes its number. This program's post
// leaves the fuel found there open and unmarked, and the payroll row unmatched and unmarked, for
// the user to check (which of the two the number holds cannot be told), where its status went into
// the other program's fuel (cleared) and the run said all was posted. The other program, whose own
// fuel took the number in the same run, tells its payroll row as deleted and puts it back to post.
TEST_P(TwoProgramsPosting, AStatusGoesOnlyIntoTheTransactionItsRowWasMatchedWith) {
  const std::string year = " FROM Transactions WHERE Entity_No = 1 AND Yr = 2024";
  const std::string payroll = value("SELECT MAX(Trans_No)" + year);
  ASSERT_EQ(value("SELECT Trans_Date" + year + " AND Trans_No = " + payroll).substr(0, 10), "2024-03-28");
  const kvtest::TwoOutputs outputs = twoPrograms([&](const std::string& who, kvtest::OtherProgram& other) {
    w().grdKVTrn.SetText(col::Status, rowsByName().at("GAS-N-GO #1234"), "O");
    if (who == "second") return postWhenTold(other);
    ledger->connect()->execute("DELETE" + year + " AND Trans_No = " + payroll, {});
    other.tell();
    other.hear();
    return post();
  });
  ASSERT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.second, std::string(PostQuestion) + "\n" + payrollDeletedMeanwhile(payroll) + "\n" +
                                kvtest::OneRowPutBackText + "\n");
  EXPECT_EQ(outputs.first, std::string(PostQuestion) + "\n" + postedElsewhere({found(Fee, {"5"})}) + "\n" +
                               payrollNowTheFuel(payroll) + "\n" + fuelMaybeUnder(payroll) + "\n" +
                               "2 rows were left for you to check, as the box above said: after this statement "
                               "was loaded, another user changed ledger transactions that may be their lines.\n");
  EXPECT_EQ(transNos("45.67"), payroll + " ");
  EXPECT_EQ(value("SELECT Status" + year + " AND Trans_No = " + payroll), "4");
  EXPECT_FALSE(w().grdKVTrn.RowHidden(payrollRow()));
}

// This program splits the fuel into 30.00 and 15.67 and saves its rows to the unposted file, then
// loads that file; the other program posts the statement whole. Read back, the two fuel rows are
// the line's rows again: both pair with the other's 45.67 and neither is posted.
TEST_P(TwoProgramsPosting, SplitRowsReadBackFromTheUnpostedFileAreTheirLine) {
  const kvtest::TwoOutputs outputs = twoPrograms([&](const std::string& who, kvtest::OtherProgram& other) {
    if (who == "second") return postWhenTold(other);
    if (const std::string wrong = loadFuelSplitFromTheUnpostedFile(); !wrong.empty()) return wrong;
    other.tell();
    other.hear();
    return post();
  });
  ASSERT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.first, "Post 13 Transactions for Mar?\n" +
                               postedElsewhere({found("03/23/2024  charge 30.00  Gas-N-Go", {"45.67"}),
                                                found("03/23/2024  charge 15.67  Gas-N-Go", {"45.67"}),
                                                found(Fee, {"5"})}) +
                               "\n");
  EXPECT_EQ(value("SELECT COUNT(*) FROM Transactions WHERE Amount IN (45.67, 30, 15.67)"), "1");
}

// The other program posts the statement, the fuel whole or split into 40.00 and 5.67, before this
// one loads the unposted file it saved with the fuel split into 30.00 and 15.67. The load pairs the
// line's two rows with what the other posted, as one row, and the post leaves them: the fuel is in
// the ledger once, where both rows were posted beside it with no word. The load reads the ledger
// with the statuses the other program carried: no matched row has one left to carry.
void TwoProgramsPosting::splitRowsReadBackAfterTheOtherPosted(bool splitThere) {
  const kvtest::TwoOutputs outputs = twoPrograms([&](const std::string& who, kvtest::OtherProgram& other) {
    if (who == "second") {
      other.hear();
      if (splitThere) splitFuel("40.00", "5.67");
      const std::string boxes = post();
      other.tell();
      return boxes;
    }
    other.tell();
    other.hear();
    if (const std::string wrong = loadFuelSplitFromTheUnpostedFile(true); !wrong.empty()) return wrong;
    std::string paired;
    const int fuel = rowsByName().at("GAS-N-GO #1234");
    for (const int row : {fuel - 1, fuel})
      paired += pairedTransNos(row) + (Register::IsRowToBePosted(row) ? "marked" : "") + "| ";
    return paired + "\n" + post();
  });
  ASSERT_TRUE(outputs.childFinished);
  const std::string theirs = splitThere ? transNos("40") + transNos("5.67") : transNos("45.67");
  EXPECT_EQ(outputs.first,
            theirs + "| " + theirs + "| \nNo transactions checked to be posted.\n");
  EXPECT_EQ(value("SELECT COUNT(*) FROM Transactions WHERE Amount IN (45.67, 40, 5.67, 30, 15.67)"),
            splitThere ? "2" : "1");
}

TEST_P(TwoProgramsPosting, SplitRowsReadBackPairAtTheLoadWithTheOtherProgramsWholeLine) {
  splitRowsReadBackAfterTheOtherPosted(false);
}
TEST_P(TwoProgramsPosting, SplitRowsReadBackPairAtTheLoadWithTheOtherProgramsOtherSplit) {
  splitRowsReadBackAfterTheOtherPosted(true);
}

// The other program posts while this one has the statement loaded; this one then opens the
// statement again (File > Open): the load pairs the fuel and the fee with the other program's
// transactions, which the ledger grid now shows, so neither is marked for posting.
TEST_P(TwoProgramsPosting, ALaterLoadPairsRowsTheOtherProgramPostedMeanwhile) {
  const kvtest::TwoOutputs outputs = afterTheOtherPosted({}, [this] {
    acceptProposedStatement();
    ui->expectMsgBoxStartingWith("14 unposted transactions are in the register.", mb::No);
    w().mnuFileOpen.userClick();
    return std::string(ui->allAnswered() ? "loaded" : "boxes left");
  });
  ASSERT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.first, "loaded");
  expectPairedWithTheirTransactions();
}

// Both programs loaded the one statement file, which each renames .of9 once posted. The other
// program posts first and renames it; this one's post finds the statement gone under its old name
// and the other's .of9 there: it says so and deletes nothing, where it asked to replace the .of9,
// deleted it and lost the statement under both names.
TEST_P(TwoProgramsPosting, AStatementTheOtherProgramRenamedIsLeftAsItNamedIt) {
  oneStatementFile = true;
  const std::string download = kv::ReadWholeFile(statementFile);
  const std::string posted = statementFile.substr(0, statementFile.size() - 1) + "9";
  const kvtest::TwoOutputs outputs = afterTheOtherPosted([] { RegisterOptions::SetRenameFile(true); }, [this] {
    RegisterOptions::SetRenameFile(true);
    return post();
  });
  ASSERT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.second, std::string(PostQuestion) + "\n");
  EXPECT_EQ(outputs.first, std::string(PostQuestion) + "\n" + postedElsewhere({found(Fuel, {"45.67"}), found(Fee, {"5"})}) + "\nThe statement file\r\n" +
                               statementFile + "\r\nis no longer there: another program has renamed it or removed " +
                               "it since it was loaded.\r\n\r\nNothing was renamed or deleted; " + posted +
                               " is left as it is.\n");
  EXPECT_EQ(kv::ReadWholeFile(posted), download);
  EXPECT_FALSE(kv::FileExists(statementFile));
  EXPECT_EQ(Register::GetTransactionFileName(), statementFile);
}

// This program posts the fuel; before it begins the fee's transaction, the other program posts the
// statement (it finds the fuel in the ledger and posts the fee). This program's fee then finds the
// other's: something was posted since its own fuel, so it reads what.
TEST_P(TwoProgramsPosting, APostingBetweenThisProgramsRowsIsFound) {
  const kvtest::TwoOutputs outputs = twoPrograms([&](const std::string& who, kvtest::OtherProgram& other) {
    if (who == "second") return postWhenTold(other);
    // The first transaction begun after this program stored the fuel's (a matched row's status
    // carry, or the fee's).
    bool fuelStored = false, told = false;
    LedgerConnection::SQLConnection()->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
      for (const char* insert : {"INSERT INTO Transactions", "INSERT INTO \"Transactions\"", "INSERT INTO `Transactions`"})
        if (sql.rfind(insert, 0) == 0) fuelStored = true;
      if (fuelStored && !told && (sql.rfind("BEGIN", 0) == 0 || sql.rfind("START TRANSACTION", 0) == 0)) {
        told = true;
        other.tell();
        other.hear();
      }
      return std::nullopt;
    });
    return post();
  });
  ASSERT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.first, std::string(PostQuestion) + "\n" + postedElsewhere({found(Fee, {"5"})}) + "\n");
  EXPECT_EQ(outputs.second, std::string(PostQuestion) + "\n" + postedElsewhere({found(Fuel, {"45.67"})}) + "\n");
  EXPECT_EQ(transactions(), "44");
  expectPairedWithTheirTransactions();
}

// Both programs post at once, and this one reaches the fuel row while the other is writing it: the
// other stops inside that row's transaction, after its own check and before its transaction row,
// until this program waits for its locks (`lockWaitMs`: in the engine, or at once on the retry
// ladder, whose waits last until the other program has gone on). This program's check runs only
// once it holds them, and finds the other's row. Each new row is in the ledger once; between them
// the two programs post two rows and find two.
void TwoProgramsPosting::bothPostAtOnce(const char* lockWaitMs) {
  setting("LockWaitMs", lockWaitMs);
  std::optional<kvtest::LockWaitWatch> watch;
  const kvtest::TwoOutputs outputs = twoPrograms(
      [&](const std::string& who, kvtest::OtherProgram& other) {
        if (who == "second") {
          bool stopped = false;
          LedgerConnection::SQLConnection()->SetFaultHook([&](const std::string& sql) -> std::optional<kv::StatementFault> {
            if (!stopped && writesTransactionRow(sql)) {
              stopped = true;
              other.tell();
              other.hear();
            }
            return std::nullopt;
          });
          return post();
        }
        other.hear();
        bool told = false;
        const auto tellOnce = [&] {
          if (!std::exchange(told, true)) other.tell();
        };
        std::string boxes;
        watch->releaseOnceWaiting(
            *LedgerConnection::SQLConnection(), [&] { boxes = post(tellOnce); }, tellOnce);
        return boxes;
      },
      &watch);
  ASSERT_TRUE(outputs.childFinished);
  EXPECT_EQ(transactions(), "44");
  EXPECT_EQ(value("SELECT COUNT(*) FROM Transactions WHERE Amount = 45.67"), "1");
  EXPECT_EQ(value("SELECT COUNT(*) FROM Transactions WHERE Amount = 5"), "1");
  EXPECT_TRUE(Register::IsRowMatched(rowsByName().at("GAS-N-GO #1234")));
  // Each program asks the post question and may tell of the rows it found; nothing else but the
  // busy question.
  int found = 0;
  for (std::string boxes : {outputs.first, outputs.second}) {
    SCOPED_TRACE(boxes);
    const auto take = [&boxes](const std::string& box) {
      const std::size_t at = boxes.find(box + "\n");
      if (at == std::string::npos) return false;
      boxes.erase(at, box.size() + 1);
      return true;
    };
    EXPECT_TRUE(take(PostQuestion));
    found += takePostedElsewhere(boxes);
    take("busy questions");
    EXPECT_EQ(boxes, "");
  }
  EXPECT_EQ(found, 2);
}

TEST_P(TwoProgramsPosting, APostingThatWaitsForTheOthersRowFindsIt) { bothPostAtOnce("30000"); }
TEST_P(TwoProgramsPosting, APostingOnTheRetryLadderFindsTheOthersRow) { bothPostAtOnce("0"); }

// A Post that leaves rows behind ends by saving them to the statement's unposted file and renaming
// the statement .of9. The other program posts from its copy of the statement, leaving the service
// fee unmarked (beside the two lines the demo leaves without a payee) and the rent check waiting for
// the user's check (this one, as another user, gave its transaction to another payee first), and
// ends at `step` of that end as a kill or a power cut ends it, by a hook at the step, not by a
// timer: nothing of it runs after the step. The rows it left are in their unposted file, whole,
// beside the statement under its old name (`renamed` false) or its new one, with no temporary file
// left there; this program opens that file and finds them all, the rent check still waiting, paired
// with nothing.
void TwoProgramsPosting::rowsLeftAreInTheirFileWhenTheOtherEndsAt(const char* step, bool renamed) {
  constexpr const char* Rent = "CHECK 1003";
  const kvtest::TwoOutputs outputs = twoPrograms([&](const std::string& who, kvtest::OtherProgram& other) {
    if (who == "first") {
      const int rent = rowsByName().at(Rent);
      ledger->connect()->execute(
          "UPDATE Transactions SET Pay_No = (SELECT Pay_No FROM Payee WHERE Entity_No = 1 AND Pay_Name = 'Main Street "
          "Grocery') WHERE Entity_No = 1 AND Yr = 2024 AND Trans_No = ?",
          {std::int64_t{Register::GetLedgerRowTransNo(Register::FindMatchedLedgerRow(rent, 1))}});
      other.tell();
      // Until the other program has ended.
      while (other.hear()) {
      }
      return std::string();
    }
    other.hear();
    RegisterOptions::SetRenameFile(true);
    Register::UncheckPostFlag(rowsByName().at("MONTHLY SERVICE FEE"));
    PostRun::SetEndStepHook([step](const char* passed) {
      if (std::string(passed) == step) ::_exit(0);
    });
    post();
    return std::string("the run's end was not cut");
  });
  EXPECT_TRUE(outputs.childFinished);
  EXPECT_EQ(outputs.second, "");
  const std::string copy = otherCopy.file(std::filesystem::path(statementFile).filename().string());
  const std::string posted = copy.substr(0, copy.size() - 1) + "9";
  const std::string unposted = UnpostedFile::UnpostedFileName(renamed ? posted : copy);
  ASSERT_EQ(unposted, UnpostedFile::UnpostedFileName(copy));
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(otherCopy.path()))
    files.insert(entry.path().filename().string());
  const auto name = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
  EXPECT_EQ(files, (std::set<std::string>{name(renamed ? posted : copy), name(unposted)}));
  ASSERT_TRUE(kv::FileExists(unposted));

  const std::string bank = Register::GetBankId();
  StatementLoader::SetFileSelectionWindow([bank, unposted] {
    Register::SetBankId(bank);
    Register::SetTransactionFileName(unposted);
  });
  closeSummary();
  ui->expectMsgBoxStartingWith("14 unposted transactions are in the register.", mb::No);
  w().mnuFileOpen.userClick();
  ASSERT_TRUE(ui->allAnswered());
  std::set<std::string> left;
  for (const auto& [n, r] : rowsByName()) left.insert(n);
  EXPECT_EQ(left, (std::set<std::string>{"CHECK 1004", "INTEREST PAID", "MONTHLY SERVICE FEE", Rent}));
  const int rent = rowsByName().at(Rent);
  EXPECT_TRUE(Register::RowWaitsForCheck(rent));
  EXPECT_FALSE(Register::IsRowMatched(rent));
  EXPECT_FALSE(Register::IsRowToBePosted(rent));
}

// Ended once the rows left were saved, before the rename: the statement keeps its name.
TEST_P(TwoProgramsPosting, TheOtherEndedBeforeTheRenameLeavesItsRowsBesideTheStatement) {
  rowsLeftAreInTheirFileWhenTheOtherEndsAt("unposted saved", false);
}

// Ended once the statement was renamed .of9: the rows left were saved before it.
TEST_P(TwoProgramsPosting, TheOtherEndedAtTheRenameLeavesItsRowsBesideTheRenamedStatement) {
  rowsLeftAreInTheirFileWhenTheOtherEndsAt("statement renamed", true);
}

INSTANTIATE_TEST_SUITE_P(Engines, TwoProgramsPosting, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
