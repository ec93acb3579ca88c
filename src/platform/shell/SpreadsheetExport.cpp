#include "platform/shell/SpreadsheetExport.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <sys/stat.h>
#include <vector>

#include <xlsxwriter.h>

#include "platform/runtime/RuntimeError.h"
#include "platform/shell/Shell.h"

namespace kv {
namespace {

std::vector<std::string> split(const std::string& text, const std::string& sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t p = text.find(sep, start);
    if (p == std::string::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, p - start));
    start = p + sep.size();
  }
}

// A spreadsheet holds 15 significant digits of a number.
constexpr std::size_t kSpreadsheetDigits = 15;

// A plain number as a spreadsheet reads one: optional sign, digits, optional decimals, and no more
// digits than it keeps.
bool plainNumber(const std::string& s, double& v) {
  if (s.empty()) return false;
  std::size_t i = (s[0] == '-') ? 1 : 0, digits = 0;
  bool dot = false;
  for (; i < s.size(); ++i) {
    if (s[i] == '.' && !dot) dot = true;
    else if (s[i] >= '0' && s[i] <= '9') ++digits;
    else return false;
  }
  if (digits > kSpreadsheetDigits) return false;
  // A leading zero would be lost ("007" is an id, not 7).
  std::size_t first = s[0] == '-' ? 1 : 0;
  if (!digits || (s.size() > first + 1 && s[first] == '0' && s[first + 1] != '.')) return false;
  v = std::strtod(s.c_str(), nullptr);
  return true;
}

RuntimeError writeError(const std::string& path, const char* why) {
  return RuntimeError(err::PathFileAccessError, "Path/File access error", "while writing workbook " + path + ": " + why);
}

constexpr const char* kWorkbookPrefix = "korvane-export-";
constexpr const char* kWorkbookSuffix = ".xlsx";

}  // namespace

void WriteTextAsXlsx(const std::string& path, const std::string& tabText) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  if (!book) throw writeError(path, "cannot create the file");
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
  std::string text = tabText;
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.erase(text.size() - 2);
  std::vector<std::string> rows = text.empty() ? std::vector<std::string>{} : split(text, "\r\n");
  for (std::size_t r = 0; r < rows.size() && sheet; ++r) {
    std::vector<std::string> cells = split(rows[r], "\t");
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (cells[c].empty()) continue;
      double v;
      auto row = static_cast<lxw_row_t>(r);
      auto col = static_cast<lxw_col_t>(c);
      if (plainNumber(cells[c], v)) worksheet_write_number(sheet, row, col, v, nullptr);
      else worksheet_write_string(sheet, row, col, cells[c].c_str(), nullptr);
    }
  }
  if (workbook_close(book) != LXW_NO_ERROR) throw writeError(path, "the workbook could not be saved");
}

int RemoveOldExportWorkbooks(const std::string& folder, std::chrono::system_clock::time_point olderThan) {
  namespace fs = std::filesystem;
  int removed = 0;
  std::error_code ec;
  const std::string prefix = kWorkbookPrefix, suffix = kWorkbookSuffix;
  // The name mkstemps gives: the prefix, six characters and the suffix.
  const std::size_t nameLength = prefix.size() + 6 + suffix.size();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != nameLength || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    struct stat st {};
    // Only our own regular files: a link or another user's file in a shared folder stays.
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) continue;
    if (std::chrono::system_clock::from_time_t(st.st_mtime) >= olderThan) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

std::string OpenTextInNewSpreadsheet(const std::string& tabText) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  RemoveOldExportWorkbooks(folder.string(), std::chrono::system_clock::now() - std::chrono::hours(24));
  std::string pattern = (folder / (std::string(kWorkbookPrefix) + "XXXXXX" + kWorkbookSuffix)).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemps(name.data(), 5);
  if (fd < 0) throw RuntimeError(err::PathFileAccessError, "Path/File access error", "while creating a workbook in the temporary folder");
  ::fchmod(fd, 0600);
  ::close(fd);
  std::string path(name.data());
  try {
    WriteTextAsXlsx(path, tabText);
  } catch (const RuntimeError&) {
    ::unlink(path.c_str());
    throw;
  }
  ::chmod(path.c_str(), 0600);
  if (!OpenDocument(path)) {
    // Nothing will read it: it goes at once.
    ::unlink(path.c_str());
    throw RuntimeError(err::CantCreateObject, "No program could be started to open the workbook",
                       "while opening " + path);
  }
  return path;
}

}  // namespace kv
