/*
 * Reads the hand-edited function list into a permission grid and merges a freshly read list into
 * the live permission grid without losing users' rights. AddFunctionRowsFromFile appends a root
 * row, then one node or function row per line. SetNodeRowLabels and SetNodeRowChecks then derive
 * the node rows, whose boxes depend on every row beneath them. UpdateUserProfiles backs the
 * profile file up, initialises the Manage Users window's work grid and calls MergeNewFunctionRows.
 * That function snapshots the live grid, matches each fresh row to an old one, and rewrites the
 * function rows in place. The subtree walk and the merge both treat row FirstFunctionRow as the
 * root, and row 2, column 0 holds the profile version.
 */
#include "users/PermissionList.h"

#include <filesystem>
#include <vector>

#include "base/FileErrorTexts.h"
#include "desktop/IniFiles.h"
#include "desktop/ProgramFiles.h"
#include "desktop/WindowHelpers.h"
#include "platform/forms/Backend.h"
#include "platform/grids/FlexGrid.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "users/ManageUsersWindow.h"
#include "users/UserProfiles.h"
#include "users/UserWindowHelpers.h"

namespace PermissionList {
namespace {

using UserProfiles::ColsPerUser;
using UserProfiles::FirstFunctionRow;
using UserProfiles::FirstUserCol;
using UserProfiles::NumberCol;

constexpr const char* CrLf = "\r\n";
// Used for node rows' user cells, both when their boxes are derived and after a merge.
constexpr long NodeTextColour = 0x80000016L;  // the light 3-D colour

// The list's lines. The file may come with CR LF, LF or CR line ends (it is edited by hand).
std::vector<std::string> readLines(const std::string& path) {
  const std::string text = kv::DecodeFileText(kv::ReadWholeFile(path));
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // CR LF counts as one line end, so "a\r\nb" gives two lines, not three. A lone CR or LF also
    // ends a line, and a blank line is kept as an empty string for the caller to skip.
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // A last line without a line end is kept; a file ending in a line end adds no empty line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Grows the grid by one row and returns the new row's index, which equals the old row count.
int appendRow(kv::FlexGrid& grid) {
  const int row = grid.Rows();
  grid.Rows = row + 1;
  return row;
}

void addNodeRow(kv::FlexGrid& grid, const std::string& line, int level) {
  // For "[Reports]=40", eq is 9, so the name is the 7 characters from index 1, "Reports", and the
  // number text is "40".
  const std::size_t eq = line.find('=');
  std::string name, number;
  if (eq != std::string::npos) {
    // The character before "=" is taken to be the closing bracket.
    name = eq >= 2 ? line.substr(1, eq - 2) : std::string();
    number = line.substr(eq + 1);
  } else {
    // Without "=", the first and last characters are dropped: "{Tools}" gives "Tools".
    name = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
  }
  const int row = appendRow(grid);
  // Node names go in column 0 while function names go in column 1.
  grid.TextMatrix(row, 0) = name;
  if (eq != std::string::npos) grid.TextMatrix(row, NumberCol) = number;
  grid.IsNode(row) = true;
  grid.RowOutlineLevel(row) = level;
}

// Name=number[,View,Add,Change,Delete]: -1 no box, 0 unchecked, 1 checked, other values leave the
// cell as it is. The All box is checked unless a value was 0; without values every box is checked.
bool addFunctionRow(kv::FlexGrid& grid, const std::string& line, const kv::StepAsk& ask) {
  // Callers pass only lines holding "=", so eq is a real position; the number text runs up to the
  // first comma.
  const std::size_t eq = line.find('=');
  const std::string rest = line.substr(eq + 1);
  const std::size_t comma = rest.find(',');
  const int row = appendRow(grid);
  grid.TextMatrix(row, 1) = line.substr(0, eq);
  grid.TextMatrix(row, NumberCol) = rest.substr(0, comma);
  const int allCol = FirstUserCol + ColsPerUser - 1;
  if (comma == std::string::npos) {
    grid.Cell(kv::flex::cp::Checked, row, FirstUserCol, row, allCol) = kv::flex::Checked;
    return true;
  }
  // Splitting "12,1,0,-1" leaves "1", "0" and "-1" for columns FirstUserCol, FirstUserCol + 1 and
  // FirstUserCol + 2. These give checked, unchecked and no box, and the 0 leaves All unchecked.
  std::vector<std::string> values;
  std::size_t start = comma + 1;
  for (std::size_t next; (next = rest.find(',', start)) != std::string::npos; start = next + 1)
    values.push_back(rest.substr(start, next - start));
  values.push_back(rest.substr(start));
  bool anyZero = false;
  int col = FirstUserCol;
  for (const std::string& value : values) {
    const int target = col++;
    // Each value is converted inside its own step, so a value that fails to convert is reported
    // through ask. Any outcome but Aborted goes on to the next value; Aborted makes the caller
    // stop reading the file.
    const auto outcome = kv::RunStep(
        "state",
        [&] {
          const int state = kv::CInt(kv::Trim(value));
          if (target > allCol) return;  // more values than the user has columns
          if (state == -1) grid.Cell(kv::flex::cp::Checked, row, target) = kv::flex::NoCheckbox;
          if (state == 0) grid.Cell(kv::flex::cp::Checked, row, target) = kv::flex::Unchecked;
          if (state == 1) grid.Cell(kv::flex::cp::Checked, row, target) = kv::flex::Checked;
          anyZero = anyZero || state == 0;
        },
        ask);
    if (outcome == kv::StepOutcome::Aborted) return false;
  }
  // All is set after the loop, so it overrides any value that reached the All column itself.
  grid.Cell(kv::flex::cp::Checked, row, allCol) = anyZero ? kv::flex::Unchecked : kv::flex::Checked;
  return true;
}

// The last row of a node's subtree: up to the next node of the same or a lower level; the root's
// runs to the end.
int subtreeEnd(kv::FlexGrid& grid, int row) {
  // Scanning stops at the first later node of the same or a lower level, so nested nodes and their
  // rows belong to the subtree. A node followed directly by such a node ends at itself.
  const int last = grid.Rows() - 1;
  if (row == FirstFunctionRow) return last;
  const int level = grid.RowOutlineLevel(row);
  for (int r = row + 1; r <= last; ++r)
    if (grid.IsNode(r) && grid.RowOutlineLevel(r) <= level) return r - 1;
  return last;
}

// ---- the merge

struct OldCell {
  // Check state and text, such as a partial mark, of one user cell before the merge.
  int check = 0;
  std::string text;
};

// One row of the live grid as it stood before the merge. used marks a row already claimed by a
// fresh row, so no two fresh rows take the same rights.
struct OldRow {
  std::string name, numberText;
  bool node = false, hasNumber = false, used = false;
  double number = 0;
  std::vector<OldCell> cells;  // from column FirstUserCol
};

// Blank text has no number, and neither does text whose conversion throws, so such rows can match
// only by name.
bool numberOf(const std::string& text, double& number) {
  if (kv::Trim(text).empty()) return false;
  try {
    number = kv::Val(text);
  } catch (const kv::RuntimeError&) {
    return false;
  }
  return true;
}

// Taken before the live grid is resized, because the merge overwrites the very rows it reads from.
std::vector<OldRow> snapshot(kv::FlexGrid& grid) {
  std::vector<OldRow> rows;
  for (int r = FirstFunctionRow; r < grid.Rows(); ++r) {
    OldRow row;
    row.name = grid.TextMatrix(r, 1);
    row.numberText = grid.TextMatrix(r, NumberCol);
    row.node = grid.IsNode(r);
    row.hasNumber = numberOf(row.numberText, row.number);
    for (int c = FirstUserCol; c < grid.Cols(); ++c) row.cells.push_back({grid.cellCheck(r, c), grid.TextMatrix(r, c)});
    rows.push_back(std::move(row));
  }
  return rows;
}

// Each fresh row's old row: by number first, then, for a function that lost its number to
// another, by its name.
std::vector<int> matchRows(kv::FlexGrid& fresh, std::vector<OldRow>& old) {
  // Indexed by fresh row; -1 means no old row matched, so the rights come from the list's
  // defaults.
  std::vector<int> match(static_cast<std::size_t>(fresh.Rows()), -1);
  for (int r = FirstFunctionRow; r < fresh.Rows(); ++r) {
    double number = 0;
    if (!numberOf(fresh.TextMatrix(r, NumberCol), number)) continue;
    // Numbers compare as values, so "12" and "012" match. With duplicate numbers the first
    // unclaimed old row wins.
    for (std::size_t i = 0; i < old.size(); ++i)
      if (!old[i].used && old[i].hasNumber && old[i].number == number) {
        old[i].used = true;
        match[static_cast<std::size_t>(r)] = static_cast<int>(i);
        break;
      }
  }
  // The name pass looks only at rows the number pass left unmatched and at old rows not yet
  // claimed. A node matches only a node, and a function only a function.
  for (int r = FirstFunctionRow; r < fresh.Rows(); ++r) {
    if (match[static_cast<std::size_t>(r)] >= 0) continue;
    const std::string name = fresh.TextMatrix(r, 1);
    const std::string numberText = fresh.TextMatrix(r, NumberCol);
    for (std::size_t i = 0; i < old.size(); ++i) {
      if (old[i].used || old[i].node != fresh.IsNode(r) || old[i].name != name) continue;
      old[i].used = true;
      match[static_cast<std::size_t>(r)] = static_cast<int>(i);
      // A match by name whose number text differs is shown to the user as a renumbered function.
      if (old[i].numberText != numberText)
        kv::MsgBox("Menu No changed for " + name + CrLf + "from " + old[i].numberText + CrLf + "to " + numberText,
                   kv::mb::Critical);
      break;
    }
  }
  return match;
}

}  // namespace

void AddFunctionRowsFromFile(const std::string& path, kv::FlexGrid& grid, const std::string& rootText) {
  // The root comes first at level 0, so every section (level 1) and block (level 2) hangs below
  // it.
  const int root = appendRow(grid);
  grid.TextMatrix(root, 0) = rootText;
  grid.IsNode(root) = true;
  grid.RowOutlineLevel(root) = 0;
  grid.Cell(kv::flex::cp::FontBold, root, 0) = false;

  const kv::StepAsk ask = UserWindowHelpers::ErrorBoxAsk("Adding Nodes to grid from file:", path);
  std::vector<std::string> lines;
  // If reading fails and the step is not aborted, lines stays empty and only the root row is
  // added.
  if (kv::RunStep("open", [&] { lines = readLines(path); }, ask) == kv::StepOutcome::Aborted) return;
  for (const std::string& line : lines) {
    const char first = line.empty() ? '\0' : line[0];
    // The version section's header is skipped, but its Version line is still caught by the VERSION
    // test below.
    if (line == "[Last Updated]") continue;
    if (first == '[' || first == '{') {
      addNodeRow(grid, line, first == '[' ? 1 : 2);
    } else if (first == ';') {
      continue;
    } else if (line.size() >= 7 && kv::UCase(line.substr(0, 7)) == "VERSION") {
      const std::size_t eq = line.find('=');
      SetProfileVersion(grid, kv::Trim(eq == std::string::npos ? line : line.substr(eq + 1)));
    } else if (line.find('=') != std::string::npos) {
      // An aborted function line stops the rest of the file; the rows added so far stay.
      if (!addFunctionRow(grid, line, ask)) return;
    } else if (!kv::Trim(line).empty()) {
      kv::MsgBox(std::string("Invalid") + CrLf + line);
    }
  }
}

void SetNodeRowLabels(kv::FlexGrid& grid) {
  // Fills column 1, which addNodeRow leaves empty on node rows.
  for (int r = 1; r < grid.Rows(); ++r)
    if (grid.IsNode(r)) grid.TextMatrix(r, 1) = "All " + grid.TextMatrix(r, 0)();
}

void SetNodeRowChecks(kv::FlexGrid& grid, int firstColumn, int lastColumn) {
  // Every node row first gets an unchecked box in the range, which the pass below replaces. That
  // pass must run bottom-up: an inner node still at its initial unchecked state would make every
  // node holding it unchecked too.
  for (int r = 1; r < grid.Rows(); ++r) {
    if (!grid.IsNode(r)) continue;
    grid.Cell(kv::flex::cp::Checked, r, firstColumn, r, lastColumn) = kv::flex::Unchecked;
    grid.Cell(kv::flex::cp::ForeColor, r, firstColumn, r, lastColumn) = NodeTextColour;
  }
  // From the bottom up, so inner nodes are settled before the nodes that hold them.
  for (int r = grid.Rows() - 1; r >= FirstFunctionRow; --r)
    if (grid.IsNode(r)) UpdateNodeRowCheck(grid, r, firstColumn, lastColumn);
}

void UpdateNodeRowCheck(kv::FlexGrid& grid, int row, int firstColumn, int lastColumn) {
  const int end = subtreeEnd(grid, row);
  for (int c = firstColumn; c <= lastColumn; ++c) {
    bool anyUnchecked = false;
    // Rows without a box never count, so a subtree with no unchecked box, or with no rows at all,
    // leaves the node checked.
    for (int r = row + 1; r <= end && !anyUnchecked; ++r) anyUnchecked = grid.cellCheck(r, c) == kv::flex::Unchecked;
    grid.Cell(kv::flex::cp::Checked, row, c) = anyUnchecked ? kv::flex::Unchecked : kv::flex::Checked;
  }
}

void SetProfileVersion(kv::FlexGrid& grid, const std::string& text) {
  // Needs at least three rows; a smaller grid is left alone, and ProfileVersion then returns an
  // empty string.
  if (grid.Rows() > 2 && grid.Cols() > 0) grid.TextMatrix(2, 0) = text;
}

std::string ProfileVersion(kv::FlexGrid& grid) {
  return grid.Rows() > 2 && grid.Cols() > 0 ? grid.TextMatrix(2, 0)() : std::string();
}

std::string FunctionListVersion() {
  return IniFiles::GetIniStringLarge("Last Updated", "Version", "", UserProfiles::UserProfileIniPath());
}

bool IsNewerVersion(const std::string& a, const std::string& b) {
  const std::string x = kv::Trim(a), y = kv::Trim(b);
  // An empty a is never newer, and any non-empty a is newer than an empty b.
  if (x.empty()) return false;
  if (y.empty()) return true;
  auto parts = [](const std::string& v) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t dot; (dot = v.find('.', start)) != std::string::npos; start = dot + 1)
      out.push_back(kv::Trim(v.substr(start, dot - start)));
    out.push_back(kv::Trim(v.substr(start)));
    return out;
  };
  auto digits = [](const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
      if (c < '0' || c > '9') return false;
    return true;
  };
  const auto px = parts(x), py = parts(y);
  // Missing parts count as "0", so "1.0" against "1" is equal and gives false.
  for (std::size_t i = 0; i < std::max(px.size(), py.size()); ++i) {
    std::string p = i < px.size() ? px[i] : "0", q = i < py.size() ? py[i] : "0";
    if (digits(p) && digits(q)) {
      // Leading zeros are dropped, so the longer string is the larger number: "2.10" against "2.9"
      // compares "10" with "9" and returns true on length alone. All zeros become empty, so "0"
      // equals "00".
      p.erase(0, std::min(p.find_first_not_of('0'), p.size()));
      q.erase(0, std::min(q.find_first_not_of('0'), q.size()));
      if (p.size() != q.size()) return p.size() > q.size();
      if (p != q) return p > q;
    } else if (p != q) {
      return p > q;
    }
  }
  return false;
}

bool UpdateUserProfiles() {
  const std::string file = UserProfiles::UserProfileFilePath(), backup = UserProfiles::UserProfileBackupPath();
  // The copy takes the profile file's mode: the install's users who read the one may read the other.
  // A refusal with a reason of its own (a link another user put at the file's name) says it.
  if (const std::optional<kv::RuntimeError> refusal = ProgramFiles::CopyFileRefusal(file, backup)) {
    const int answer = kv::MsgBox(FileErrorTexts::FileErrorAdvice(*refusal) + CrLf + "Error while copying User Profile file:" +
                                      CrLf + file + CrLf + "to" + CrLf + backup + CrLf + CrLf +
                                      "Continue with Update without a backup?.",
                                  kv::mb::YesNoCancel | kv::mb::Exclamation | kv::mb::DefaultButton2);
    // Only Yes goes on; any other answer stops before anything is merged, and No is the default
    // button.
    if (answer != kv::mb::Yes) return false;
  }
  // The work grid is initialised from the list before MergeNewFunctionRows reads it.
  UserProfiles::InitPermissionGrid(ManageUsersWindow::instance().flexNewPermissions);
  return MergeNewFunctionRows();
}

bool MergeNewFunctionRows() {
  kv::FlexGrid& fresh = ManageUsersWindow::instance().flexNewPermissions;
  kv::FlexGrid& grid = UserProfiles::PermissionGrid();
  // A list that could not be read has no function rows: it must not wipe the users' rights.
  if (fresh.Rows() <= FirstFunctionRow + 1 || grid.Rows() <= FirstFunctionRow) {
    kv::MsgBox("No function rows to update.", kv::mb::OKOnly, "Update Manage User Profiles.");
    return false;
  }
  std::vector<OldRow> old = snapshot(grid);
  const std::vector<int> match = matchRows(fresh, old);

  // Redraw stays off while rows are rewritten cell by cell, and is turned back on at the end.
  grid.Redraw = false;
  // The row count follows the new list: rows from FirstFunctionRow on are overwritten, added or
  // dropped, and rows above it are not touched.
  grid.Rows = fresh.Rows();
  const int lastCol = grid.Cols() - 1;
  for (int r = FirstFunctionRow; r < fresh.Rows(); ++r) {
    for (int c = 0; c <= NumberCol; ++c) grid.TextMatrix(r, c) = fresh.TextMatrix(r, c)();
    grid.IsNode(r) = fresh.IsNode(r)();
    grid.RowOutlineLevel(r) = fresh.RowOutlineLevel(r)();
    const int m = match[static_cast<std::size_t>(r)];
    // Taken after the row's node flag and level are copied; the parent lies above r and so has
    // already been merged in this pass.
    const int parent = grid.ParentNode(r);
    for (int c = FirstUserCol; c <= lastCol; ++c) {
      // Every user column reads the list's default from the same offset in the fresh grid's first
      // user block: column FirstUserCol + ColsPerUser + 2 reads FirstUserCol + 2.
      const int given = fresh.cellCheck(r, FirstUserCol + (c - FirstUserCol) % ColsPerUser);
      int check = given;
      std::string text;
      if (c < FirstUserCol + ColsPerUser || given == kv::flex::NoCheckbox) {
        // The administrator holds the list's rights; a box the list does not give, nobody has.
      } else if (m >= 0 && old[static_cast<std::size_t>(m)].cells[static_cast<std::size_t>(c - FirstUserCol)].check !=
                               kv::flex::NoCheckbox) {
        // A matched row keeps the user's old state and text, partial mark included, whenever the
        // old cell had a box. An old cell without a box falls through to the list's default.
        const OldCell& kept = old[static_cast<std::size_t>(m)].cells[static_cast<std::size_t>(c - FirstUserCol)];
        check = kept.check;
        text = kept.text;
      } else if (given == kv::flex::Checked) {
        // A new function, or a new box of one: granted where the user holds the group above it.
        check = parent >= 0 && grid.cellCheck(parent, c) == kv::flex::Checked ? kv::flex::Checked : kv::flex::Unchecked;
      }
      // An unchecked default, or a new box whose group the user lacks, stays unchecked. Text is
      // always written, which clears any mark left from the row that held this index before.
      grid.Cell(kv::flex::cp::Checked, r, c) = check;
      grid.TextMatrix(r, c) = text;
    }
    // Formatting is reset across the whole row, since the index may have held a different row
    // before the merge.
    grid.Cell(kv::flex::cp::FontBold, r, 0, r, lastCol) = false;
    grid.Cell(kv::flex::cp::BackColor, r, 0, r, lastCol) = -1L;
    grid.Cell(kv::flex::cp::ForeColor, r, 0, r, lastCol) = -1L;
    if (grid.IsNode(r)) grid.Cell(kv::flex::cp::ForeColor, r, FirstUserCol, r, lastCol) = NodeTextColour;
    grid.Cell(kv::flex::cp::Alignment, r, FirstUserCol, r, lastCol) = kv::flex::AlignCenterCenter;
  }
  // The live grid takes the list file's version.
  SetProfileVersion(grid, FunctionListVersion());
  grid.Outline(1);
  grid.Redraw = true;
  return true;
}

}  // namespace PermissionList
