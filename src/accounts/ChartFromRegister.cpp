// Alone in its file: test programs that answer for the chart window link their own.
#include "accounts/ChartFromRegister.h"

#include "accounts/ChartAdd.h"
#include "accounts/ChartWindow.h"

namespace ChartFromRegister {

AddedAccount AddAccountFromRegister(const std::string& proposedName) {
  ChartAdd::AddRequest& request = ChartAdd::ChartAddRequest();
  request = {proposedName, ChartAdd::Requested, 0};
  ChartWindow::ShowChartOfAccounts();
  const AddedAccount added{request.state == ChartAdd::Added, request.account};
  request = {};
  return added;
}

}  // namespace ChartFromRegister
