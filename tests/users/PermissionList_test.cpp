// The permission function list: its line rules, the node rows' boxes, its version, and the update
// of a profile set to a newer list.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <sys/stat.h>

#include "UsersFixture.h"
#include "base/FileErrorTexts.h"
#include "platform/forms/Form.h"
#include "users/PermissionList.h"

namespace {

using namespace UserProfiles;
using PermissionList::AddFunctionRowsFromFile;
using kvtest::UsersTest;
using namespace kvtest::checkbox;

// A window holding a grid laid out as a new set is before its function rows.
class ScratchForm : public kv::Form {
 public:
  ScratchForm() : kv::Form("frmScratch") {
    grid.Rows = 4;
    grid.Cols = 8;
  }
  kv::FlexGrid grid{*this, "flexScratch"};
};

struct Row {
  std::string name0, name1, number;
  bool node;
  int level;
  std::array<int, 5> checks;
  bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Row& r) {
  os << "{'" << r.name0 << "' '" << r.name1 << "' '" << r.number << "' node " << r.node << " level " << r.level
     << " checks";
  for (int c : r.checks) os << " " << c;
  return os << "}";
}

struct LineCase {
  const char* name;
  const char* line;
  std::vector<Row> rows;  // after the root row, with node labels set
  std::string version = "";
  std::string message = "";
};
std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.name; }

const LineCase kLines[] = {
    {"no rights: all five boxes checked", "Accounts=407", {{"", "Accounts", "407", false, 0, {Yes, Yes, Yes, Yes, Yes}}}},
    {"rights 1,0", "Accounts=407,1,0", {{"", "Accounts", "407", false, 0, {Yes, Un, No, No, Un}}}},
    {"rights -1,1,1,1", "Accounts=407,-1,1,1,1", {{"", "Accounts", "407", false, 0, {No, Yes, Yes, Yes, Yes}}}},
    {"only -1: All checked", "Accounts=407,-1", {{"", "Accounts", "407", false, 0, {No, No, No, No, Yes}}}},
    {"other values leave the cell", "Accounts=407,5,1", {{"", "Accounts", "407", false, 0, {No, Yes, No, No, Yes}}}},
    {"a name keeps its blanks", " My Name =12", {{"", " My Name ", "12", false, 0, {Yes, Yes, Yes, Yes, Yes}}}},
    {"numbered section", "[Payees]=220", {{"Payees", "All Payees", "220", true, 1, {Yes, Yes, Yes, Yes, Yes}}}},
    {"section", "[Payees]", {{"Payees", "All Payees", "", true, 1, {Yes, Yes, Yes, Yes, Yes}}}},
    {"block", "{Lists}=5", {{"Lists", "All Lists", "5", true, 2, {Yes, Yes, Yes, Yes, Yes}}}},
    {"the version section header", "[Last Updated]", {}},
    {"the version header with a blank after it", "[Last Updated] ",
     {{"Last Updated]", "All Last Updated]", "", true, 1, {Yes, Yes, Yes, Yes, Yes}}}},
    {"comment", ";Accounts=407", {}},
    {"version", "version=2.1", {}, "2.1"},
    {"version with blanks", "VERSION = 2.1", {}, "2.1"},
    {"any key beginning Version", "VersionNote=x", {}, "x"},
    {"blank line", "   ", {}},
    {"a blank before the bracket, no =", " [Payees]", {}, "", "Invalid\r\n [Payees]"},
    {"a blank before the bracket with =", " [Payees]=5", {{"", " [Payees]", "5", false, 0, {Yes, Yes, Yes, Yes, Yes}}}},
    {"no = at all", "Accounts", {}, "", "Invalid\r\nAccounts"},
};

class FunctionLines : public UsersTest, public testing::WithParamInterface<LineCase> {};

TEST_P(FunctionLines, MakeTheirRows) {
  const LineCase& c = GetParam();
  dir.write("list.ini", std::string(c.line) + "\r\n");
  if (!c.message.empty()) ui.expectMsgBox(c.message, kv::mb::OK, kv::mb::OKOnly);
  ScratchForm f;
  AddFunctionRowsFromFile(dir.file("list.ini"), f.grid, "Functions");
  PermissionList::SetNodeRowLabels(f.grid);
  ASSERT_GE(f.grid.Rows(), 5);
  EXPECT_EQ(f.grid.TextMatrix(4, 0)(), "Functions");
  EXPECT_TRUE(f.grid.IsNode(4));
  std::vector<Row> rows;
  for (int r = 5; r < f.grid.Rows(); ++r) {
    Row row{f.grid.TextMatrix(r, 0), f.grid.TextMatrix(r, 1), f.grid.TextMatrix(r, 2), f.grid.IsNode(r),
            f.grid.RowOutlineLevel(r), {}};
    for (int j = 0; j < 5; ++j) row.checks[static_cast<size_t>(j)] = f.grid.cellCheck(r, 3 + j);
    if (row.node) row.checks = {Yes, Yes, Yes, Yes, Yes};  // node boxes come from SetNodeRowChecks
    rows.push_back(row);
  }
  EXPECT_EQ(rows, c.rows);
  EXPECT_EQ(PermissionList::ProfileVersion(f.grid), c.version);
}

INSTANTIATE_TEST_SUITE_P(Rules, FunctionLines, testing::ValuesIn(kLines));

TEST_F(UsersTest, TheShippedListHoldsEveryFunctionTheProgramAsksFor) {
  kvtest::InstallFunctionList();
  SetEnteredPassword("admin");
  ASSERT_TRUE(LoadUserProfiles());  // and not one line reported as invalid
  for (int function : {207, 209, 220, 221, 222, 223, 228, 401, 402, 404, 407, 408, 701, 706, 707, 725, 801, 802, 809})
    EXPECT_GE(row(function), FirstFunctionRow) << function;
  EXPECT_GE(row(2501), FirstFunctionRow) << "a category, which any user with a transaction right needs";
  EXPECT_EQ(PermissionList::ProfileVersion(grid()), PermissionList::FunctionListVersion());
}

TEST_F(UsersTest, AStateThatIsNoNumberIsReportedAndSkippedOnIgnore) {
  dir.write("list.ini", "A=1,x,0\nB=2\n");
  ui.expectMsgBox("Error: 13 Type mismatch\r\nAdding Nodes to grid from file:\r\n" + dir.file("list.ini"), kv::mb::Ignore,
                  kv::mb::AbortRetryIgnore | kv::mb::DefaultButton3);
  ScratchForm f;
  AddFunctionRowsFromFile(dir.file("list.ini"), f.grid, "Functions");
  ASSERT_EQ(f.grid.Rows(), 7);
  EXPECT_EQ(f.grid.cellCheck(5, 3), No);
  EXPECT_EQ(f.grid.cellCheck(5, 4), Un);
  EXPECT_EQ(f.grid.cellCheck(5, 7), Un);
  EXPECT_EQ(f.grid.TextMatrix(6, 1)(), "B");
  // A missing list: reported, Abort leaves the root row alone.
  ScratchForm g;
  ui.expectMsgBox("Error: 53 File not found\r\nAdding Nodes to grid from file:\r\n" + dir.file("none.ini"), kv::mb::Abort);
  AddFunctionRowsFromFile(dir.file("none.ini"), g.grid, "Functions");
  EXPECT_EQ(g.grid.Rows(), 5);
}

TEST_F(UsersTest, NodeBoxesAreCheckedUnlessARowBelowIsUnchecked) {
  dir.write("list.ini", "[A]\nA1=1\n{Inner}\nA2=2,0\n[B]\nB1=3\nB2=4,-1,1\n[Empty]\n");
  ScratchForm f;
  AddFunctionRowsFromFile(dir.file("list.ini"), f.grid, "Functions");
  PermissionList::SetNodeRowChecks(f.grid, 3, 7);
  auto view = [&](int r) { return f.grid.cellCheck(r, 3); };
  // Rows: 4 root, 5 [A], 6 A1, 7 {Inner}, 8 A2, 9 [B], 10 B1, 11 B2, 12 [Empty].
  EXPECT_EQ(view(8), Un);
  EXPECT_EQ(view(7), Un) << "the block holding the unchecked row";
  EXPECT_EQ(view(5), Un) << "and the section holding the block";
  EXPECT_EQ(view(4), Un) << "and the root";
  EXPECT_EQ(view(9), Yes) << "checked and box-less rows only";
  EXPECT_EQ(view(12), Yes) << "no boxes at all";
  EXPECT_EQ(f.grid.cellCheck(9, 4), Yes);
  EXPECT_EQ(f.grid.cellForeColor(9, 3), 0x80000016L);
}

TEST(IsNewerVersion, ComparesTheVersionsAsNumbers) {
  struct Case {
    const char *list, *profile;
    bool newer;
  };
  const Case cases[] = {{"10", "9", true},   {"9", "10", false},   {"2.10", "2.9", true}, {"2.1", "2.1", false},
                        {"2.1.1", "2.1", true}, {"2.1", "2.1.0", false}, {"1.0", "", true},  {"", "1.0", false},
                        {"1b", "1a", true},  {"007", "7", false}, {" 3 ", "2", true}};
  for (const Case& c : cases)
    EXPECT_EQ(PermissionList::IsNewerVersion(c.list, c.profile), c.newer) << c.list << " vs " << c.profile;
}

TEST_F(UsersTest, TheListsVersionIsItsLastUpdatedKey) {
  dir.write("Userprofile.ini", "[Last Updated]\r\nVersion = 3.2 \r\n[Program]\r\nRun=207\r\n");
  EXPECT_EQ(PermissionList::FunctionListVersion(), "3.2");
}

// ---------------------------------------------------------------- the update

class ProfileUpdate : public UsersTest {
 protected:
  // Version 1: Program (207, 209), Payees section 220 with a block Lists (221, 222), Help (802).
  static constexpr const char* V1 =
      "[Last Updated]\nVersion=1\n[Program]\nRun=207\nClosed Period=209\n[Payees]=220\n{Lists}\nPayees=221\n"
      "Periodic=222\n[Help]\nE-mail=802\n";
  // Version 2: 208 inserted after 207 (View granted, Add not), Payees renumbered 221 -> 231, 802
  // removed, 230 added in the Payees block and 809 under Help (both granted by default).
  static constexpr const char* V2 =
      "[Last Updated]\nVersion=2\n[Program]\nRun=207\nImport=208,1,0\nClosed Period=209\n[Payees]=220\n{Lists}\n"
      "Payees=231\nPeriodic=222\nMemorised=230\n[Help]\nAbout=809\n";

  void SetUp() override {
    newSet(V1);
    clerk = addUser("CLERK");
    owner = addUser("OWNER");
    kv::FlexGrid& g = grid();
    // The clerk may not change the closed period nor delete payees, and has nothing of Help.
    g.Cell(kv::flex::cp::Checked, row(209), clerk + 2) = Un;
    g.Cell(kv::flex::cp::Checked, row(221), clerk + 3) = Un;
    g.Cell(kv::flex::cp::Checked, row(222), clerk + 1) = Un;
    for (int j = 0; j < 5; ++j) {
      g.Cell(kv::flex::cp::Checked, row(802), clerk + j) = Un;
      g.Cell(kv::flex::cp::Checked, row(802) - 1, clerk + j) = Un;  // the Help section
    }
    // The administrator and the owner are disabled.
    SetUserDisabledAtColumn(g, 3, 1);
    SetUserDisabledAtColumn(g, owner, 1);
    ASSERT_TRUE(SaveUserProfiles());
    saved = dir.read("hvu2.dat");
    dir.write("Userprofile.ini", V2);
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (int r = 4; r < grid().Rows(); ++r) out.push_back(grid().TextMatrix(r, grid().IsNode(r) ? 0 : 1));
    return out;
  }
  int clerk = 0, owner = 0;
  std::string saved;
};

TEST_F(ProfileUpdate, RowsFollowTheNewListAndEveryUserKeepsTheirRights) {
  // An administrator opened the profiles to the install's group: the backup follows, where it was
  // made 0600 and another user's next start from it could not read it.
  ASSERT_EQ(::chmod(UserProfileFilePath().c_str(), 0640), 0);
  ui.expectMsgBox("Menu No changed for Payees\r\nfrom 221\r\nto 231", kv::mb::OK, kv::mb::Critical);
  ASSERT_TRUE(PermissionList::UpdateUserProfiles());
  EXPECT_EQ(names(), (std::vector<std::string>{"Functions", "Program", "Run", "Import", "Closed Period", "Payees",
                                               "Lists", "Payees", "Periodic", "Memorised", "Help", "About"}));
  EXPECT_EQ(PermissionList::ProfileVersion(grid()), "2");
  EXPECT_EQ(row(802), -1) << "a function the list no longer has is gone";
  EXPECT_EQ(grid().TextMatrix(row(231), 1)(), "Payees");
  // Kept, though every row below the insertion moved.
  EXPECT_EQ(check(row(209), clerk + 2), Un);
  EXPECT_EQ(check(row(209), clerk), Yes);
  EXPECT_EQ(check(row(231), clerk + 3), Un) << "the renumbered function keeps the clerk's rights";
  EXPECT_EQ(check(row(222), clerk + 1), Un);
  EXPECT_EQ(check(row(207), clerk + 1), Yes);
  EXPECT_EQ(check(row(209), owner + 2), Yes);
  // New functions: granted by default where the user holds the group above, never beyond the list.
  EXPECT_EQ(check(row(208), clerk), Yes);
  EXPECT_EQ(check(row(208), clerk + 1), Un) << "the list does not grant it";
  EXPECT_EQ(check(row(208), 3 + 1), Un);
  EXPECT_EQ(check(row(230), owner), Yes);
  EXPECT_EQ(check(row(230), clerk + 2), Yes);
  EXPECT_EQ(check(row(809), clerk), Un) << "the clerk holds nothing of Help";
  EXPECT_EQ(check(row(809), owner), Yes);
  // Node rows: the numbered section keeps the users' states, the new section's come from the list.
  EXPECT_TRUE(grid().IsNode(row(220)));
  EXPECT_EQ(grid().RowOutlineLevel(row(231) - 1), 2) << "the block keeps its level";
  // The user rows stay as they were.
  EXPECT_EQ(UserDisabledAtColumn(3), kv::flex::Checked);
  EXPECT_EQ(UserDisabledAtColumn(owner), kv::flex::Checked);
  EXPECT_EQ(UserDisabledAtColumn(clerk), kv::flex::Unchecked);
  EXPECT_EQ(UserNameAtColumn(clerk), "CLERK");
  EXPECT_TRUE(UserPasswordMatches(clerk, "pw"));
  // The backup is the file before the update, with its mode; the file itself is written by the
  // windows.
  EXPECT_EQ(dir.read("hvu2.bak"), saved);
  EXPECT_EQ(dir.read("hvu2.dat"), saved);
  struct stat st {};
  ASSERT_EQ(::stat(UserProfileBackupPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ProfileUpdate, AListThatCannotBeReadChangesNothing) {
  std::filesystem::remove(UserProfileIniPath());
  const int rows = grid().Rows();
  ui.expectMsgBox("Error: 53 File not found\r\nAdding Nodes to grid from file:\r\n" + UserProfileIniPath(), kv::mb::Abort);
  ui.expectMsgBox("No function rows to update.", kv::mb::OK, kv::mb::OKOnly, "Update Manage User Profiles.");
  EXPECT_FALSE(PermissionList::UpdateUserProfiles());
  EXPECT_EQ(grid().Rows(), rows);
  EXPECT_EQ(check(row(209), clerk + 2), Un);
}

TEST_F(ProfileUpdate, WithoutABackupOnlyYesGoesOn) {
  std::filesystem::remove(UserProfileFilePath());
  const std::string advice = FileErrorTexts::FileErrorAdvice(53);
  ui.expectMsgBox(advice + "\r\nError while copying User Profile file:\r\n" + UserProfileFilePath() + "\r\nto\r\n" +
                      UserProfileBackupPath() + "\r\n\r\nContinue with Update without a backup?.",
                  kv::mb::No, kv::mb::YesNoCancel | kv::mb::Exclamation | kv::mb::DefaultButton2);
  EXPECT_FALSE(PermissionList::UpdateUserProfiles());
  EXPECT_EQ(row(208), -1);
}

}  // namespace
