// Stands in for the chart window's add-from-register mode and the active row's payee kind until
// they are built. Remove each part when the chart window or src/payees/AutoEntrySaveBas.cpp lands.
#include "posting/PostingFakes.h"

#include "payees/AutoEntrySaveBas.h"

namespace kvtest {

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
  ChartWindowAnswer() = {};
  ChartWindowNames().clear();
}

}  // namespace kvtest

namespace COAFromRegister {
AddedAccount AddAccountFromRegister(const std::string& proposedName) {
  kvtest::ChartWindowNames().push_back(proposedName);
  return kvtest::ChartWindowAnswer();
}
}  // namespace COAFromRegister

namespace AutoEntrySaveBas {
void ActiveRowEntryKind(std::int16_t& type) { type = kvtest::RowEntryKind(); }
}  // namespace AutoEntrySaveBas
