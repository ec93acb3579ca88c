/*
 * Keeps the qualifier state that the qualifier dialogs share. The chosen table name lives in a
 * function-local static here, while the expression and the Exclude flag live in Session.
 * ApplyQualifierChoice writes all three from a dialog's choice, and CurrentQualifierText reads
 * them back for display. CollectAccountQualifiers walks the accounts table once, reduces each
 * account name to its qualifier and merges the distinct ones into a QualifierList, using
 * FindQualifierInList to find duplicates and reuse empty slots.
 */
#include "accounts/AccountQualifier.h"

#include <array>
#include <span>

#include "accounts/QualifierMatch.h"
#include "base/NameCase.h"
#include "base/Session.h"
#include "desktop/BusyPointer.h"
#include "ledger/tables/AccountsTable.h"
#include "platform/runtime/Text.h"

namespace AccountQualifier {

namespace {

// Index of the Exclude flag in Session::EntitySettings; both dialog files use the same element.
constexpr int kExcludeElement = 45;

std::string& TableName() {
  static std::string name;
  return name;
}

}  // namespace

QualifierList& RecentQualifierList() {
  static QualifierList list;
  return list;
}

void SetQualifierTable(const std::string& name) { TableName() = name; }
const std::string& GetQualifierTable() { return TableName(); }

void ApplyQualifierChoice(QualifierChoice choice, const std::string& expression, const std::string& tableName,
                          const std::string& tableExpression, std::int16_t exclude) {
  std::string text;
  switch (choice) {
    case QualifierChoice::Expression:
      text = NameCase::UpperCaseUnlessKeepCase(kv::LTrim(expression));
      TableName().clear();
      break;
    case QualifierChoice::Table:
      text = tableExpression;
      TableName() = kv::LTrim(tableName);
      break;
    case QualifierChoice::None:
      break;
  }
  // Stripping after the switch covers typed and table expressions alike. A None choice leaves text
  // empty, so the expression is cleared and Exclude forced to 0, while the table name is kept.
  text = StripLeadingSlashes(std::move(text));
  Session::QualifierExpression() = text;
  Session::EntitySettings()[kExcludeElement] = text.empty() ? 0 : exclude;
}

std::string StripLeadingSlashes(std::string text) {
  const std::size_t first = text.find_first_not_of('/');
  // When every character is '/', find_first_not_of returns npos and the whole text is erased:
  // "///" gives "", and "//A/B" gives "A/B".
  text.erase(0, first == std::string::npos ? text.size() : first);
  return text;
}

std::string CurrentQualifierText() {
  std::string text = TableName().empty() ? Session::QualifierExpression() : TableName();
  if (text.empty()) return text;
  // Worked cases: expression "AB" shows as "/AB" and "A/B" as " A/B". A table name such as "Bonds"
  // shows as it is, because it equals TableName().
  if (text.front() == '/')
    ;
  else if (text.find('/') != std::string::npos)
    text.insert(text.begin(), ' ');
  else if (text != TableName())
    text.insert(text.begin(), '/');
  if (Session::EntitySettings()[kExcludeElement] > 0) text += " (Exclude)";
  return text;
}

std::string StripSoldSuffix(std::string_view qualifier) {
  const std::string lower = kv::LCase(qualifier);
  // The search runs on a lower-case copy and the position found cuts the original, which keeps its
  // case: "ABC_SLD#2" gives "ABC". With neither marker, cut stays npos and substr returns the
  // whole text.
  std::size_t cut = lower.find("_sld#");
  if (cut == std::string::npos) cut = lower.find("_s#");
  return std::string(qualifier.substr(0, cut));
}

int FindQualifierInList(const QualifierList& list, const std::string& text, int& firstEmpty) {
  firstEmpty = -1;
  // Items past Count are not searched. The size bound keeps the index inside the vector when Count
  // runs ahead of it.
  const int last = std::min<int>(list.Count, static_cast<int>(list.Items.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    if (list.Items[static_cast<std::size_t>(i)] == text) return i;
    if (firstEmpty < 0 && list.Items[static_cast<std::size_t>(i)].empty()) firstEmpty = i;
  }
  return -1;
}

void CollectAccountQualifiers(QualifierList& list) {
  BusyPointer::PleaseWaitOn();
  QueryRunner::RecordsetVar rs;
  std::int16_t more = 0;
  AccountsTable::ACTReadRange(rs, more);
  std::int32_t account = 0, code = 0;
  std::string name, description;
  std::array<std::int32_t, 4> checks{};
  std::array<std::int16_t, 4> dates{};
  std::array<double, 13> amounts{};
  std::int16_t formatType = 0, cashFlow = 0;
  while (more != 0) {
    AccountsTable::ACTReadNext(rs, account, name, code, checks, dates, amounts, description, formatType, cashFlow, more);
    // The loop leaves as soon as a read reports no record, so the stale fields from the previous
    // read are never used.
    if (more == 0) break;
    const std::string qualifier = StripSoldSuffix(QualifierMatch::QualifierFromName(name));
    int firstEmpty = -1;
    if (FindQualifierInList(list, qualifier, firstEmpty) >= 0) continue;
    // Example: from a fresh list (Items {""}, Count 0), the first qualifier "AB" fills empty slot
    // 0 and Count stays 0. The next one, "CD", finds no empty slot, so Count becomes 1, Items
    // grows to two entries and Items[1] = "CD".
    if (firstEmpty < 0) {
      firstEmpty = list.Count + 1;
      list.Count = static_cast<std::int16_t>(firstEmpty);
    }
    if (list.Items.size() <= static_cast<std::size_t>(firstEmpty)) list.Items.resize(static_cast<std::size_t>(firstEmpty) + 1);
    list.Items[static_cast<std::size_t>(firstEmpty)] = qualifier;
  }
  AccountsTable::ACTCloseRange(rs);
  BusyPointer::PleaseWaitOff();
}

void reset() {
  TableName().clear();
  RecentQualifierList() = QualifierList{};
  QualifierMatch::reset();
}

}  // namespace AccountQualifier
