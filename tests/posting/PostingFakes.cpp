// Stands in for chart placement and the chart window's add-from-register mode until they are
// built. Remove each part when src/posting/ChartPlacement.cpp or the chart window lands.
#include "posting/PostingFakes.h"

#include "data/SQLIndexBas.h"
#include "data/SubIACBas.h"
#include "posting/ChartPlacement.h"

namespace kvtest {

std::vector<std::int32_t>& PlacementCalls() {
  static std::vector<std::int32_t> calls;
  return calls;
}
COAFromRegister::AddedAccount& ChartWindowAnswer() {
  static COAFromRegister::AddedAccount answer;
  return answer;
}
std::vector<std::string>& ChartWindowNames() {
  static std::vector<std::string> names;
  return names;
}
void ResetPostingFakes() {
  PlacementCalls().clear();
  ChartWindowAnswer() = {};
  ChartWindowNames().clear();
}

}  // namespace kvtest

namespace ChartPlacement {
void PlaceNewAccounts(std::int32_t& previousCount) {
  kvtest::PlacementCalls().push_back(previousCount);
  previousCount = SQLIndexBas::EntryCount(SubIACBas::AccountIndex());
}
}  // namespace ChartPlacement

namespace COAFromRegister {
AddedAccount AddAccountFromRegister(const std::string& proposedName) {
  kvtest::ChartWindowNames().push_back(proposedName);
  return kvtest::ChartWindowAnswer();
}
}  // namespace COAFromRegister
