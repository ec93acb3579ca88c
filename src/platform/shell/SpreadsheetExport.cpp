#include "platform/shell/SpreadsheetExport.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>
#include <sys/stat.h>
#include <vector>

#include <xlsxwriter.h>

#include "platform/runtime/Dates.h"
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

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A cell's text read back as the value it shows, with the number format that shows the value as
// the text did.
struct ShownValue {
  enum class Kind { Text, Number, Date } kind = Kind::Text;
  double number = 0;
  lxw_datetime date{};
  std::string format;
};

// A number as a grid shows one: an optional "-", whole digits either ungrouped or grouped in
// threes by the thousands separator, and optional decimals after the decimal separator, with no
// more digits than a spreadsheet keeps. A leading zero before more digits marks an id ("007"),
// which stays text. "5,000.00" is 5000 shown as "#,##0.00", ".50" is 0.5 shown as "#.00", "50" is
// 50 shown as "0".
bool readShownNumber(const std::string& s, const NumberSeparators& sep, ShownValue& out) {
  // A thousands separator that is also the decimal one could not be told apart: none is read.
  const std::string grouping = sep.thousands == sep.decimal ? std::string() : sep.thousands;
  std::size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) ++i;
  std::string whole, decimals;
  std::size_t groupLength = 0;
  bool grouped = false;
  while (i < s.size()) {
    if (isDigit(s[i])) {
      whole += s[i++];
      ++groupLength;
    } else if (!grouping.empty() && s.compare(i, grouping.size(), grouping) == 0) {
      // The first group holds one to three digits, every later one three.
      if (groupLength == 0 || groupLength > 3 || (grouped && groupLength != 3)) return false;
      grouped = true;
      groupLength = 0;
      i += grouping.size();
    } else {
      break;
    }
  }
  if (grouped && groupLength != 3) return false;
  const bool point = !sep.decimal.empty() && s.compare(i, sep.decimal.size(), sep.decimal) == 0;
  if (point) {
    i += sep.decimal.size();
    while (i < s.size() && isDigit(s[i])) decimals += s[i++];
  }
  if (i != s.size() || (whole.empty() && decimals.empty())) return false;
  if (whole.size() + decimals.size() > kSpreadsheetDigits) return false;
  if (whole.size() > 1 && whole[0] == '0') return false;
  out.kind = ShownValue::Kind::Number;
  out.number = std::strtod(((negative ? "-" : "") + (whole.empty() ? "0" : whole) + "." + decimals).c_str(), nullptr);
  out.format = whole.empty() ? "#" : grouped ? "#,##0" : "0";
  if (point) out.format += "." + std::string(decimals.size(), '0');
  return true;
}

// A date as a grid shows one: month, day and four-digit year joined by "/" ("3/14/2026" or
// "03/14/2026"), a day of the calendar from 1900 on, shown as the text showed it.
bool readShownDate(const std::string& s, ShownValue& out) {
  std::size_t first = s.find('/'), second = first == std::string::npos ? first : s.find('/', first + 1);
  if (second == std::string::npos) return false;
  const std::string month = s.substr(0, first), day = s.substr(first + 1, second - first - 1), year = s.substr(second + 1);
  const auto digits = [](const std::string& part, std::size_t least, std::size_t most) {
    return part.size() >= least && part.size() <= most && std::all_of(part.begin(), part.end(), isDigit);
  };
  if (!digits(month, 1, 2) || !digits(day, 1, 2) || !digits(year, 4, 4)) return false;
  const int m = std::stoi(month), d = std::stoi(day), y = std::stoi(year);
  if (y < 1900 || m < 1 || m > 12 || d < 1 || d > DaysInMonthOf(y, m)) return false;
  out.kind = ShownValue::Kind::Date;
  out.date = lxw_datetime{y, m, d, 0, 0, 0};
  out.format = std::string(month.size() == 2 ? "mm" : "m") + "/" + (day.size() == 2 ? "dd" : "d") + "/yyyy";
  return true;
}

ShownValue readShown(const std::string& text, const NumberSeparators& separators) {
  ShownValue value;
  if (!readShownNumber(text, separators, value)) readShownDate(text, value);
  return value;
}

RuntimeError writeError(const std::string& path, const char* why) {
  return RuntimeError(err::PathFileAccessError, "Path/File access error", "while writing workbook " + path + ": " + why);
}

constexpr const char* kWorkbookPrefix = "korvane-export-";
constexpr const char* kWorkbookSuffix = ".xlsx";

}  // namespace

void WriteTextAsXlsx(const std::string& path, const std::string& tabText, const NumberSeparators& separators) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  if (!book) throw writeError(path, "cannot create the file");
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
  std::string text = tabText;
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.erase(text.size() - 2);
  std::vector<std::string> rows = text.empty() ? std::vector<std::string>{} : split(text, "\r\n");
  // One format for each number format the cells need.
  std::map<std::string, lxw_format*> formats;
  const auto formatFor = [&](const std::string& numberFormat) {
    lxw_format*& format = formats[numberFormat];
    if (!format) {
      format = workbook_add_format(book);
      format_set_num_format(format, numberFormat.c_str());
    }
    return format;
  };
  for (std::size_t r = 0; r < rows.size() && sheet; ++r) {
    std::vector<std::string> cells = split(rows[r], "\t");
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (cells[c].empty()) continue;
      auto row = static_cast<lxw_row_t>(r);
      auto col = static_cast<lxw_col_t>(c);
      ShownValue value = readShown(cells[c], separators);
      switch (value.kind) {
        case ShownValue::Kind::Number:
          worksheet_write_number(sheet, row, col, value.number, formatFor(value.format));
          break;
        case ShownValue::Kind::Date:
          worksheet_write_datetime(sheet, row, col, &value.date, formatFor(value.format));
          break;
        case ShownValue::Kind::Text: worksheet_write_string(sheet, row, col, cells[c].c_str(), nullptr); break;
      }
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

OpenedWorkbook OpenTextInNewSpreadsheet(const std::string& tabText) {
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
    WriteTextAsXlsx(path, tabText, RegionalSeparators());
  } catch (const RuntimeError&) {
    ::unlink(path.c_str());
    throw;
  }
  ::chmod(path.c_str(), 0600);
  const long opener = OpenDocument(path);
  if (opener == 0) {
    // Nothing will read it: it goes at once.
    ::unlink(path.c_str());
    throw RuntimeError(err::CantCreateObject, "No program could be started to open the workbook",
                       "while opening " + path);
  }
  return {path, opener};
}

}  // namespace kv
