// The broker edition as the host starts it, on the investor's demo ledger of one engine
// (RegisterWindowTest with the broker demo), and the rows of the ledger's tables as text.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/runtime/Ini.h"
#include "register/RegisterWindowFixture.h"

namespace kvtest {

class BrokerWindowTest : public RegisterWindowTest {
 protected:
  void SetUp() override {
    demoOptions.broker = true;
    RegisterWindowTest::SetUp();
  }
  // galdrin started for March 2024 on a statement file of the institution, written with the bytes
  // into the statements folder and handed over by the file-selection window; payees remembered
  // under the keys given (in the brokerage account's section of the options file) mark its rows.
  RegisterWindow& loadStatement(const std::string& institution, const std::string& name, const std::string& bytes,
                                const std::map<std::string, std::string>& rememberedPayees) {
    statements.write(name, bytes);
    const std::string options = ledger->folder().file("Demo Investor.gdo");
    for (const auto& [key, payee] : rememberedPayees)
      EXPECT_NE(kv::WritePrivateProfileString("X0-1001", key, payee, options), 0) << key;
    StatementLoader::SetFileSelectionWindow([this, institution, name] {
      Register::SetBankId(institution);
      Register::SetTransactionFileName(statements.file(name));
    });
    closeSummary();
    ProgramStart::Main(std::to_string(journal()) + " 3 1 2024", "galdrin");
    return window();
  }
  // The row split by its Split command as split() does, with shares typed over a line's where
  // given ("" leaves the line its share).
  struct SplitLine {
    std::string amount, shares;
  };
  void splitWithShares(int row, const std::vector<SplitLine>& lines) {
    window().grdKVTrn.SetActiveCell(Register::col::Post, row);
    ui->onModal("frmKVSplit", [lines](kv::Form& f) {
      auto& d = static_cast<SplitTransactionDialog&>(f);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        EXPECT_TRUE(d.grdSplit.userEditCell(SplitTransactionDialog::kAmountCol, line, lines[i].amount));
        if (!lines[i].shares.empty()) {
          EXPECT_TRUE(d.grdSplit.userEditCell(SplitTransactionDialog::kQtyCol, line, lines[i].shares));
        }
      }
      d.grdSplit.SetActiveCell(SplitTransactionDialog::kAmountCol, static_cast<int>(lines.size()) + 1);
      // The remainder, where the lines leave one.
      if (d.cmdKVSplit(4).Enabled()) kv::test::click(d.cmdKVSplit(4));
      kv::test::click(d.cmdKVSplit(1));
    });
    window().mnuSplitTrn.userClick();
    EXPECT_TRUE(ui->allAnswered());
  }
  // The box of an unposted file's load naming the rows it brought back without an account (rows
  // as the box names them), as the load shows it: the next File > Open expects it.
  static std::string rowsBackWithoutAccountText(const std::vector<std::string>& rows) {
    const bool one = rows.size() == 1;
    std::string named;
    for (const std::string& row : rows) named += row + "\r\n";
    return std::to_string(rows.size()) + (one ? " row came" : " rows came") +
           " back from the unposted file without an account: the file keeps no account, and when it was saved " +
           (one ? "the row was" : "each was") + " on another account than the holding of its security, or on "
           "none.\r\n\r\n" + named + "\r\n" +
           (one ? "The row is shown unmarked. Give it its account, then post it."
                : "The rows are shown unmarked. Give each its account, then post it.");
  }
  void expectRowsBackWithoutAccount(const std::vector<std::string>& rows) {
    ui->expectMsgBox(rowsBackWithoutAccountText(rows), kv::mb::OK, kv::mb::Exclamation);
  }
  // File > Post Transactions on `count` marked rows, every one posted.
  void postMarkedRows(int count) {
    ui->expectMsgBox("Post " + std::to_string(count) + " Transactions for Mar?", kv::mb::Yes);
    closeSummary();
    ui->expectMsgBox("All transactions posted.\r\n\r\nExit Galdrin?", kv::mb::No);
    window().mnuFilePost.userClick();
    EXPECT_TRUE(ui->allAnswered());
  }
  // The rows a query gives, one line each, fields joined by "|" (numbers in general form).
  std::string rows(const std::string& select) {
    std::string out;
    for (const auto& row : ledger->connect()->execute(select, {}).rows) {
      std::string line;
      for (const auto& v : row) {
        const std::string text = v.toText();
        line.append(line.empty() ? "" : "|").append(kv::IsNumeric(text) ? kv::GeneralNumber(kv::Val(text)) : text);
      }
      out += line + "\n";
    }
    return out;
  }
};

}  // namespace kvtest
