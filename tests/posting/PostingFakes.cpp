// Stands in for chart placement, the chart window's add-from-register mode and the active row's
// payee kind until they are built. Remove each part when src/posting/ChartPlacement.cpp, the
// chart window or src/payees/AutoEntrySaveBas.cpp lands.
#include "posting/PostingFakes.h"

#include "data/SQLIndexBas.h"
#include "data/SubIACBas.h"
#include "payees/AutoEntrySaveBas.h"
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
std::int16_t& RowEntryKind() {
  static std::int16_t kind = 1;
  return kind;
}
void ResetPostingFakes() {
  RowEntryKind() = 1;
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

namespace AutoEntrySaveBas {
void ActiveRowEntryKind(std::int16_t& type) { type = kvtest::RowEntryKind(); }
}  // namespace AutoEntrySaveBas
