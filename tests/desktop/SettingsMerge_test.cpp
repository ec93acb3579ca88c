// The rules of a settings save against the file as another program left it: one item at a time,
// and a list of named items (users, tables) with renames, deletions and additions.
#include "desktop/SettingsMerge.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using SettingsMerge::Step;

// One item seen three ways: asRead as the file was read, held as this program holds it now, and
// onDisk as the file is now. step is the expected outcome.
struct ItemCase {
  const char* name;
  std::optional<int> asRead, held, onDisk;  // nullopt: absent
  Step step;
};
// Lets googletest print each parameter by its case name.
std::ostream& operator<<(std::ostream& os, const ItemCase& c) { return os << c.name; }

// The table amounts to this: an item unchanged here, or equal on both sides, gives Keep; a change
// made here only gives Take; differing changes give Refuse. Absence counts as a value, so a
// deletion is a change like any other.
const ItemCase kItems[] = {
    {"unchanged here, changed there", 1, 1, 2, Step::Keep},
    {"unchanged here, deleted there", 1, 1, std::nullopt, Step::Keep},
    {"changed here only", 1, 2, 1, Step::Take},
    {"changed alike in both", 1, 2, 2, Step::Keep},
    {"changed differently in both", 1, 2, 3, Step::Refuse},
    {"changed here, deleted there", 1, 2, std::nullopt, Step::Refuse},
    {"deleted here only", 1, std::nullopt, 1, Step::Take},
    {"deleted here, changed there", 1, std::nullopt, 3, Step::Refuse},
    {"deleted in both", 1, std::nullopt, std::nullopt, Step::Keep},
    {"new here only", std::nullopt, 4, std::nullopt, Step::Take},
    {"new in both alike", std::nullopt, 4, 4, Step::Keep},
    {"new in both, different", std::nullopt, 4, 5, Step::Refuse},
};

class MergeItemTest : public testing::TestWithParam<ItemCase> {};

TEST_P(MergeItemTest, Step) {
  const ItemCase& c = GetParam();
  // Absent values reach MergeItem as null pointers.
  const auto at = [](const std::optional<int>& v) { return v ? &*v : nullptr; };
  EXPECT_EQ(SettingsMerge::MergeItem(at(c.asRead), at(c.held), at(c.onDisk)), c.step);
}

INSTANTIATE_TEST_SUITE_P(Cases, MergeItemTest, testing::ValuesIn(kItems));

struct Named {
  std::string name;
  int value = 0;
  bool operator==(const Named&) const = default;
};
// Names are matched without case, so "home" on disk meets the HOME added here, and "Trips" meets
// the rename to TRIPS.
std::string keyOf(const Named& n) {
  std::string key = n.name;
  for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return key;
}
// Each item prints as NAME=value followed by a blank; a refused merge prints as refused.
std::string text(const std::optional<std::vector<Named>>& list) {
  if (!list) return "refused";
  std::string out;
  for (const Named& n : *list) out += n.name + "=" + std::to_string(n.value) + " ";
  return out;
}

TEST(MergeNamedItemsTest, TheFilesListWithTheWindowsChanges) {
  const std::vector<Named> asRead{{"TRAVEL", 1}, {"OFFICE", 2}, {"OLD", 3}};
  // Here: TRAVEL renamed TRIPS and changed, OFFICE kept, OLD deleted, HOME added.
  const std::vector<SettingsMerge::Held<Named>> held{{0, {"TRIPS", 9}}, {1, {"OFFICE", 2}}, {-1, {"HOME", 5}}};
  struct Case {
    const char* name;
    std::vector<Named> onDisk;
    std::string merged;
  };
  // The merged list follows the file's order, with a renamed item in its old place. Items added on
  // disk come next and items added here come last. A single conflict refuses the whole list.
  const Case cases[] = {
      {"the file as read", asRead, "TRIPS=9 OFFICE=2 HOME=5 "},
      {"another table added and another changed there", {{"TRAVEL", 1}, {"OFFICE", 7}, {"OLD", 3}, {"HOTELS", 4}},
       "TRIPS=9 OFFICE=7 HOTELS=4 HOME=5 "},
      {"a table deleted here was deleted there", {{"TRAVEL", 1}, {"OFFICE", 2}}, "TRIPS=9 OFFICE=2 HOME=5 "},
      {"the renamed table changed there", {{"TRAVEL", 8}, {"OFFICE", 2}, {"OLD", 3}}, "refused"},
      {"the deleted table changed there", {{"TRAVEL", 1}, {"OFFICE", 2}, {"OLD", 6}}, "refused"},
      {"the new name given there", {{"TRAVEL", 1}, {"OFFICE", 2}, {"OLD", 3}, {"home", 1}}, "refused"},
      {"the renamed table's new name given there", {{"TRAVEL", 1}, {"OFFICE", 2}, {"OLD", 3}, {"Trips", 9}}, "refused"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text(SettingsMerge::MergeNamedItems(asRead, held, c.onDisk, keyOf)), c.merged) << c.name;
}

}  // namespace
