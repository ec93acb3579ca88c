// Stands in for the chart window's add-from-register mode and the active row's payee kind until
// they are built. Remove each part when the chart window or src/payees/AutoEntryFromRow.cpp lands.
#include "posting/PostingFakes.h"

#include "payees/AutoEntryFromRow.h"

namespace kvtest {

ChartFromRegister::AddedAccount& ChartWindowAnswer() {
  static ChartFromRegister::AddedAccount answer;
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

namespace ChartFromRegister {
AddedAccount AddAccountFromRegister(const std::string& proposedName) {
  kvtest::ChartWindowNames().push_back(proposedName);
  return kvtest::ChartWindowAnswer();
}
}  // namespace ChartFromRegister

namespace AutoEntryFromRow {
void ActiveRowEntryKind(std::int16_t& type) { type = kvtest::RowEntryKind(); }
}  // namespace AutoEntryFromRow
