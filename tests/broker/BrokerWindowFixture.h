// The broker edition as the host starts it, on the investor's demo ledger of one engine
// (RegisterWindowTest with the broker demo), and the rows of the ledger's tables as text.
#pragma once

#include <string>

#include "register/RegisterWindowFixture.h"

namespace kvtest {

class BrokerWindowTest : public RegisterWindowTest {
 protected:
  void SetUp() override {
    demoOptions.broker = true;
    RegisterWindowTest::SetUp();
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
