// Answers the account pick list as its user would: notes what the list showed (its caption and
// the account its current row opened at) and picks an account by number, or cancels with 0.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "accounts/AccountListWindow.h"
#include "platform/runtime/Text.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace kvtest {

struct ShownList {
  std::string caption;
  std::int32_t startAccount = 0;  // the account of the current row when the list opened
  std::vector<std::int32_t> shown;  // the accounts of the rows not hidden, top down
  bool qualifierOffered = false;     // Qualifier... enabled as a button or a menu item
};

inline std::int32_t ListAccountAt(AccountListWindow& list, int row) {
  if (row < 1 || row >= list.flexActList.Rows()) return 0;
  const std::string number = kv::Trim(list.flexActList.TextMatrix(row, 1)());
  return number.empty() ? 0 : std::stoi(number);
}

// The next list picks `account` (0: Cancel); what it showed goes into `seen` when given.
inline void AnswerAccountList(kv::test::TestBackend& ui, std::int32_t account, ShownList* seen = nullptr) {
  ui.onModal("frmActList", [account, seen](kv::Form& f) {
    auto& list = static_cast<AccountListWindow&>(f);
    if (seen) {
      seen->caption = list.Caption();
      seen->startAccount = ListAccountAt(list, list.flexActList.Row());
      seen->qualifierOffered =
          list.cmdListBox(AccountListWindow::QualifierButton).Enabled() || list.mnuQualifier.Enabled();
      seen->shown.clear();
      for (int r = 1; r < list.flexActList.Rows(); ++r)
        if (!list.flexActList.RowHidden(r)) seen->shown.push_back(ListAccountAt(list, r));
    }
    if (account <= 0) {
      kv::test::click(list.cmdListBox(AccountListWindow::CancelButton));
      return;
    }
    for (int r = 1; r < list.flexActList.Rows(); ++r)
      if (ListAccountAt(list, r) == account) {
        list.flexActList.Row = r;
        kv::test::click(list.cmdListBox(AccountListWindow::OkButton));
        return;
      }
    ADD_FAILURE() << "account " << account << " is not in the list";
    kv::test::click(list.cmdListBox(AccountListWindow::CancelButton));
  });
}

}  // namespace kvtest
