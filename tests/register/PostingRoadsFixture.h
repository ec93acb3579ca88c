// A statement posted two ways, each on a ledger of its own made alike from the demo: directly
// (loaded, prepared as a user prepares it, posted), and through its unposted file (loaded,
// prepared, File > Save Unposted Transactions, File > Open of that file with the register's rows
// let go, given again what the file does not keep, posted). Posting through the file must leave
// the ledger posting directly leaves: every table posting writes, row for row, and the symbols file.
// Fixture: RegisterWindowTest, or BrokerWindowTest for the broker edition.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Files.h"
#include "platform/runtime/Values.h"
#include "register/RegisterWindowFixture.h"

namespace kvtest {

template <class Fixture>
class PostingRoads : public Fixture {
 public:
  struct Box {
    std::string text;
    int answer = kv::mb::OK;
  };
  struct Statement {
    std::string bytes = {};              // the statement file written over the demo's; "" keeps the demo's
    std::function<void()> ledgerBefore = {};  // the ledger (and settings) as the statement meets them
    std::function<void()> prepare = {};       // after the load: what the user does before posting
    std::vector<Box> atOpen = {};             // the boxes the File > Open of the unposted file shows
    std::function<void()> prepareAgain = {};  // after the unposted file is opened: what the file did not keep
    std::function<void()> readBack = {};      // checks of the rows the unposted file gave back
    std::function<void()> beforePost = {};    // on both roads, last before the post: what the user does then
    std::vector<Box> afterPost = {};          // the boxes after the post's question and summary
    bool posted = false;  // prepare posted a block, whose run wrote the unposted file opened as it is
  };

 protected:
  // The ledger posting directly leaves, and the one posting through the unposted file leaves.
  void expectTheSameLedger(const Statement& s) {
    const std::string direct = postedBy(s, false);
    if (::testing::Test::HasFatalFailure()) return;
    this->freshLedger();
    const std::string throughFile = postedBy(s, true);
    EXPECT_EQ(throughFile, direct);
  }

  // The rows first..last selected as a block and posted (each marked), the selection then let go:
  // the run leaves the rows outside the block to post, and writes them to the unposted file.
  void postBlock(int first, int last) {
    RegisterWindow& w = this->window();
    w.grdKVTrn.SetActiveCell(Register::col::Post, first);
    w.grdKVTrn.userSelectBlock(Register::col::Match, first, Register::col::Post, last);
    this->ui->expectMsgBox("Post " + std::to_string(last - first + 1) + " Selected Transactions for Mar?", kv::mb::Yes);
    this->closeSummary();
    w.mnuFilePost.userClick();
    EXPECT_TRUE(this->ui->allAnswered());
    w.grdKVTrn.userClearSelection();
  }

  // Every table posting writes, row for row (sorted), and the symbols file.
  std::string ledgerRows() {
    std::string all;
    const auto db = this->ledger->connect();
    for (const char* table : {"Transactions", "Distributions", "Memos", "MemoPayees", "Accounts", "AccountIdx",
                              "COAIdx", "Balances", "Payee", "PayeeIdx"}) {
      std::vector<std::string> lines;
      for (const auto& row : db->execute(std::string("SELECT * FROM ") + table, {}).rows) {
        std::string line;
        for (const auto& v : row) {
          const std::string text = v.isNull() ? "NULL" : v.toText();
          line.append(line.empty() ? "" : "|").append(kv::IsNumeric(text) ? kv::GeneralNumber(kv::Val(text)) : text);
        }
        lines.push_back(line);
      }
      std::sort(lines.begin(), lines.end());
      all += std::string(table) + ":\n";
      for (const std::string& line : lines) all += line + "\n";
    }
    const std::string symbols = this->ledger->folder().file("SYM2.PRN");
    all += "SYM2.PRN:\n" + (kv::FileExists(symbols) ? kv::ReadWholeFile(symbols) : std::string());
    return all;
  }

 private:
  std::string postedBy(const Statement& s, bool throughFile) {
    if (!s.bytes.empty()) kv::WriteWholeFile(this->statementFile, s.bytes);
    if (s.ledgerBefore) s.ledgerBefore();
    const std::string before = ledgerRows();
    this->start();
    if (s.prepare) s.prepare();
    if (throughFile) {
      const auto atOpen = [&] {
        for (const Box& box : s.atOpen) this->ui->expectMsgBox(box.text, box.answer);
      };
      if (s.posted)
        this->openUnposted({}, atOpen);
      else
        this->saveAndOpenUnposted({}, atOpen);
      if (s.prepareAgain) s.prepareAgain();
      if (s.readBack) s.readBack();
    }
    if (s.beforePost) s.beforePost();
    RegisterWindow& w = this->window();
    const int toPost = w.CountRowsToPost(1, w.grdKVTrn.DataRowCnt());
    this->ui->expectMsgBox("Post " + std::to_string(toPost) + " Transactions for Mar?", kv::mb::Yes);
    this->closeSummary();
    for (const Box& box : s.afterPost) this->ui->expectMsgBox(box.text, box.answer);
    w.mnuFilePost.userClick();
    EXPECT_TRUE(this->ui->allAnswered()) << (throughFile ? "through the unposted file" : "directly");
    const std::string after = ledgerRows();
    EXPECT_NE(after, before) << "nothing posted";
    return after;
  }
};

}  // namespace kvtest
