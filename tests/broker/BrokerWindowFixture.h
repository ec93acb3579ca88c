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
