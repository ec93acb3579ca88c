#include "accounts/QualifierTableFile.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "accounts/QualifierTableListWindow.h"
#include "base/FileErrorTexts.h"
#include "base/MessageBoxes.h"
#include "base/Session.h"
#include "controls/FlexGridOps.h"
#include "desktop/ProgramFiles.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/StepRunner.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace QualifierTableFile {
namespace {

constexpr long kFileNotFound = 53;

std::size_t tableCells(std::size_t tables, std::size_t fields) {
  if (fields != 0 && tables > std::numeric_limits<std::size_t>::max() / fields)
    return std::numeric_limits<std::size_t>::max();
  return tables * fields;
}

kv::StepAsk FileErrorAsk(const char* heading, const std::string& path) {
  return [heading, path](const kv::RuntimeError& e, std::string_view) {
    // Another program's save still under way is told by its text alone: its number tells nothing.
    const std::string number =
        kv::IsLockBusy(e) ? "" : "Error:" + kv::StrForm(static_cast<std::int64_t>(e.number())) + "\r\n";
    return kv::StepChoiceFromButton(
        MessageBoxes::AlertError(std::string(heading) + "\r\n" + path + "\r\n" + number + e.description()));
  };
}

// A row of empty fields ("", ";;") names no table and holds no qualifier: no table.
bool isBlankRow(std::string_view line) { return line.find_first_not_of(';') == std::string_view::npos; }

// Calls tableRow with each row of the text that is a table: rows end at CR, CR LF or LF, and a
// blank row is passed over.
template <typename TableRow>
void forEachTableRow(std::string_view text, TableRow tableRow) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    const std::string_view line = text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
    if (!isBlankRow(line)) tableRow(line);
    if (end == std::string_view::npos) break;
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
}

}  // namespace

void GetQualifierTableFile(std::string& path, std::string& baseName) {
  baseName = Session::CurrentEntityName();
  path = ProgramFiles::AddPath(kv::AppPath(), FileErrorTexts::ValidFileName(baseName + ".aqt"));
}

Rows ParseQualifierTables(std::string_view text) {
  Rows rows;
  forEachTableRow(text, [&rows](std::string_view line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
      const std::size_t semi = line.find(';', from);
      fields.emplace_back(line.substr(from, semi == std::string_view::npos ? std::string_view::npos : semi - from));
      if (semi == std::string_view::npos) break;
      from = semi + 1;
    }
    rows.push_back(std::move(fields));
  });
  return rows;
}

Shape MeasureQualifierTables(std::string_view text) {
  Shape shape;
  forEachTableRow(text, [&shape](std::string_view line) {
    ++shape.rows;
    shape.fields = std::max(shape.fields, static_cast<std::size_t>(std::count(line.begin(), line.end(), ';')) + 1);
  });
  return shape;
}

bool TablesFit(std::size_t tables, std::size_t fields) {
  return tables <= MaxTables && fields <= MaxTableQualifiers + 1 && tableCells(tables, fields) <= MaxTableCells;
}

std::string TablesFitText(std::size_t tables, std::size_t fields) {
  const std::size_t longest = fields == 0 ? 0 : fields - 1;
  return std::to_string(tables) + (tables == 1 ? " table" : " tables") + ", the longest with " +
         std::to_string(longest) + (longest == 1 ? " qualifier" : " qualifiers") + ", in " +
         std::to_string(tableCells(tables, fields)) +
         " cells (the tables times the longest table's qualifiers and name).\r\nAt most " + std::to_string(MaxTables) +
         " tables, " + std::to_string(MaxTableQualifiers) + " qualifiers in a table and " +
         std::to_string(MaxTableCells) + " cells can be kept.";
}

std::string FormatQualifierTables(const Rows& rows) {
  std::string text;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += ';';
      text += row[i];
    }
    text += '\r';
  }
  return text;
}

std::vector<std::string> TableOfRow(std::vector<std::string> row) {
  while (row.size() > 1 && row.back().empty()) row.pop_back();
  return row;
}

Rows TablesOfImage(kv::FlexGrid& image) {
  Rows rows(static_cast<std::size_t>(image.Rows()));
  for (int r = 0; r < image.Rows(); ++r) {
    auto& row = rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < image.Cols(); ++c) row.push_back(image.TextMatrix(r, c));
    row = TableOfRow(std::move(row));
  }
  return rows;
}

void FillQualifierTableImage(kv::FlexGrid& image, const Rows& rows) {
  std::size_t fields = 0;
  for (const auto& row : rows) fields = std::max(fields, row.size());
  image.FixedRows = 0;
  image.FixedCols = 0;
  image.Rows = 0;
  image.Cols = 0;
  image.Cols = static_cast<int>(fields);
  image.Rows = static_cast<int>(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      image.TextMatrix(static_cast<int>(r), static_cast<int>(c)) = rows[r][c];
}

bool HoldsFieldBreak(std::string_view text) { return text.find_first_of(";\r\n") != std::string_view::npos; }

std::string TableExpression(const std::vector<std::string>& row) {
  std::string expression;
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (row[i].empty()) continue;
    if (!expression.empty()) expression += ';';
    expression += row[i];
  }
  return expression;
}

namespace {

// The file's text; none for a missing file. Any other read error is raised.
std::optional<std::string> tablesText(const std::string& path) {
  try {
    return kv::DecodeFileText(kv::ReadWholeFile(path));
  } catch (const kv::RuntimeError& e) {
    if (e.number() != kFileNotFound) throw;
    return std::nullopt;
  }
}

void clearImage(kv::FlexGrid& image) {
  image.FixedRows = 0;
  image.FixedCols = 0;
  image.Rows = 0;
  image.Cols = 0;
}

// The text's tables into the image; the refusal's text, and an empty image, when they are beyond
// TablesFit.
std::optional<std::string> fillImage(kv::FlexGrid& image, const std::string& text, const std::string& path) {
  // Measured before any field is kept: a file of a few kilobytes can ask for more cells than
  // memory holds.
  const Shape shape = MeasureQualifierTables(text);
  if (!TablesFit(shape.rows, shape.fields))
    return "Qualifier Table file too large to load:\r\n" + path + "\r\n" + TablesFitText(shape.rows, shape.fields);
  const FlexGridOps::HeldFlexRedraw held(image);
  FillQualifierTableImage(image, ParseQualifierTables(text));
  // Every row that is not blank is a table, one without a name too (it keeps its qualifiers and
  // can be renamed): a save then never writes a file that reads back with fewer tables.
  if (image.Rows() == 0) return std::nullopt;
  image.Col = 0;
  image.ColSel = 0;
  image.Sort = kv::flex::SortGenericAscending;
  return std::nullopt;
}

}  // namespace

ReadResult LoadQualifierTableImage(kv::FlexGrid& image, const std::string& path) {
  clearImage(image);
  std::optional<std::string> text;
  const auto outcome = kv::RunStep("reading", [&] { text = tablesText(path); },
                                   FileErrorAsk("Error Loading Data from Qualifier Table file:", path));
  if (outcome != kv::StepOutcome::Done) return ReadResult::Failed;
  if (!text) return ReadResult::Missing;
  if (const auto tooLarge = fillImage(image, *text, path)) {
    kv::MsgBox(*tooLarge);
    return ReadResult::Failed;
  }
  return ReadResult::Read;
}

ReadResult ReadQualifierTableImage(kv::FlexGrid& image, const std::string& path) {
  clearImage(image);
  const std::optional<std::string> text = tablesText(path);
  if (!text) return ReadResult::Missing;
  if (const auto tooLarge = fillImage(image, *text, path))
    throw kv::RuntimeError(kv::err::OutOfMemory, *tooLarge, "reading " + path);
  return ReadResult::Read;
}

void WriteQualifierTableImage(kv::FlexGrid& image, const std::string& path) {
  Rows rows(static_cast<std::size_t>(image.Rows()));
  for (int r = 0; r < image.Rows(); ++r)
    for (int c = 0; c < image.Cols(); ++c) rows[static_cast<std::size_t>(r)].push_back(image.TextMatrix(r, c));
  std::string text = FormatQualifierTables(rows);
  // Reading drops one byte-order mark at the start: a first name that begins with U+FEFF keeps
  // it behind a mark of the file's own.
  if (text.starts_with("\xEF\xBB\xBF")) text.insert(0, "\xEF\xBB\xBF");
  // Written beside the file and renamed over it: the old file stays whole until the new one is.
  kv::ReplaceFile(path, text, kv::FileModeOr(path, 0644));
}

bool SaveQualifierTableImage(kv::FlexGrid& image, const std::string& path) {
  // Under the folder's lock, as the editor's save: never between another program's read of the
  // file and its replacement.
  return kv::RunLockedStep(path, [&] { WriteQualifierTableImage(image, path); }, SaveErrorAsk(path)) ==
         kv::StepOutcome::Done;
}

kv::StepAsk SaveErrorAsk(const std::string& path) {
  return FileErrorAsk("Error Saving Data from Qualifier Table file:", path);
}

void SelectQualifierTable(std::string& name, std::string& expression) {
  name.clear();
  expression.clear();
  try {
    QualifierTableListWindow list;
    list.Load();
    list.Show(kv::vbModal);
    if (!list.Loaded()) return;  // closed by its close box
    const std::string tag = list.cmdListBox(QualifierTableListWindow::OkButton).Tag();
    const int row = list.flexTableList.RowSel();
    if (!tag.empty() && tag != "True" && row > 0) {
      name = list.flexTableList.TextMatrix(row, QualifierTableListWindow::NameCol);
      expression = list.TableExpressionOfRow(row);
    }
    list.Unload();
  } catch (const kv::RuntimeError& e) {
    kv::MsgBox(e.description());
  }
}

}  // namespace QualifierTableFile
