/*
 * Builds documents and reads them back. addText, addLine and addImage append items to the last
 * page, starting a first page when there is none. pageText turns a page's texts into rows and
 * fixed 120-twip columns through overlay. SplitHeaderText splits header texts at "|" and expands
 * "%d", and DocumentFileName turns a title into a file name, with withoutFolders asking the file
 * system which parts of a path are folders.
 */
#include "platform/print/PrintDocument.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>

namespace kv {
namespace {

// Writes `text` into `line` (a row of characters, one string each) from column `col` on.
void overlay(std::vector<std::string>& line, int col, std::string_view text) {
  // Steps by UTF-8 sequence: the lead byte gives a length of 4, 3, 2 or 1, clipped at the text's
  // end so a cut sequence stays in bounds. Each character fills one cell, overwriting what is
  // there, and a gap before col is padded with blanks. Example: an empty line, col 2 and "ab" give
  // [" ", " ", "a", "b"].
  size_t i = 0;
  while (i < text.size()) {
    size_t len = 1;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    len = std::min(len, text.size() - i);
    if (static_cast<int>(line.size()) <= col) line.resize(col + 1, " ");
    line[col] = std::string(text.substr(i, len));
    ++col;
    i += len;
  }
}

// The error_code overload gives false for a missing or unreadable path instead of throwing.
bool isFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// The title without the folders of the paths in it. A path starts a word with "/"; its folders
// run to the last "/" of that word, or past blanks in a folder's name up to the last "/" that
// ends a folder on the disk.
std::string withoutFolders(std::string_view title) {
  // Only a "/" at the start or after a blank starts a path; any other character is copied. cut
  // begins at the word's last "/", and each later "/" that ends an existing folder moves it on.
  // Example: "print /tmp/a b/c.txt" with "/tmp/a b" a folder gives "print c.txt". Without that
  // folder it gives "print a b/c.txt".
  std::string out;
  std::size_t i = 0;
  while (i < title.size()) {
    if (title[i] != '/' || (i > 0 && title[i - 1] != ' ')) {
      out += title[i++];
      continue;
    }
    const std::size_t wordEnd = std::min(title.find(' ', i), title.size());
    std::size_t cut = title.rfind('/', wordEnd - 1);
    for (std::size_t q = title.find('/', wordEnd); q != std::string_view::npos; q = title.find('/', q + 1))
      if (isFolder(std::string(title.substr(i, q - i)))) cut = q;
    i = cut + 1;
  }
  return out;
}

// Bytes that start a UTF-8 sequence (or stand alone).
bool startsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

// Margins under 360 twips are raised to it, and wider ones are kept.
PageSetup PageSetup::keepingSheetEdge() const {
  PageSetup s = *this;
  for (int* m : {&s.marginLeft, &s.marginTop, &s.marginRight, &s.marginBottom}) *m = std::max(*m, kSheetEdgeTwips);
  return s;
}

// On each page the first text is the one with the smallest y, then the smallest x. Pages holding
// no non-empty text are skipped, so a later page can give the title.
std::string PrintDocument::title() const {
  if (!name.empty()) return name;
  for (const PrintPage& page : pages) {
    const PrintItem* first = nullptr;
    for (const PrintItem& item : page.items)
      if (item.kind == PrintItem::Kind::Text && !item.text.empty() &&
          (!first || item.y < first->y || (item.y == first->y && item.x < first->x)))
        first = &item;
    if (first) return first->text;
  }
  return "";
}

PrintPage& PrintDocument::newPage() {
  pages.emplace_back();
  return pages.back();
}

PrintPage& PrintDocument::currentPage() { return pages.empty() ? newPage() : pages.back(); }

void PrintDocument::addText(int x, int y, std::string text, const PrintFont& font, long color) {
  PrintItem item;
  item.kind = PrintItem::Kind::Text;
  item.x = x;
  item.y = y;
  item.text = std::move(text);
  item.font = font;
  item.color = color;
  currentPage().items.push_back(std::move(item));
}

void PrintDocument::addLine(int x, int y, int x2, int y2, long color) {
  // Aggregate order follows PrintItem's fields, so a line gets no text and the default font.
  currentPage().items.push_back({PrintItem::Kind::Line, x, y, x2, y2, {}, {}, color});
}

void PrintDocument::addImage(int x, int y, int x2, int y2, std::string png) {
  // The PNG bytes go in the text field.
  currentPage().items.push_back({PrintItem::Kind::Image, x, y, x2, y2, std::move(png), {}, 0});
}

std::string PrintDocument::pageText(int page) const {
  if (page < 1 || page > pageCount()) return {};
  // Rows by vertical position; texts of one row in the order of their columns.
  std::map<int, std::vector<const PrintItem*>> rows;
  for (const PrintItem& item : pages[page - 1].items)
    if (item.kind == PrintItem::Kind::Text) rows[item.y].push_back(&item);
  std::string out;
  bool first = true;
  for (auto& [y, items] : rows) {
    // stable_sort keeps texts that share an x in insertion order, so overlay lets the later one
    // overwrite the earlier.
    std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->x < b->x; });
    std::vector<std::string> line;
    for (const PrintItem* item : items) {
      // Columns round to the nearest cell. Example: 250 twips past the margin gives 2.08, so
      // column 2; a text left of the margin is clamped to column 0.
      int col = static_cast<int>(std::lround(double(item->x - setup.marginLeft) / kTextCellWidth));
      overlay(line, std::max(0, col), item->text);
    }
    std::string row;
    for (const auto& ch : line) row += ch;
    while (!row.empty() && row.back() == ' ') row.pop_back();
    if (!first) out += '\n';
    out += row;
    first = false;
  }
  return out;
}

std::string PrintDocument::text() const {
  std::string out;
  for (int p = 1; p <= pageCount(); ++p) {
    // Pages are joined by a line holding only a form feed, with nothing after the last page.
    if (p > 1) out += "\n\f\n";
    out += pageText(p);
  }
  return out;
}

// Parts fill left to right, so a text with no "|" is the left part only. Every "%d" in a part is
// replaced, and a lone "%" is kept. Example: "Report|Page %d" on page 3 gives left "Report",
// centre "Page 3" and right "".
HeaderParts SplitHeaderText(std::string_view text, int pageNumber) {
  std::string number = std::to_string(pageNumber);
  auto expand = [&](std::string_view part) {
    std::string out;
    for (size_t i = 0; i < part.size(); ++i) {
      if (part[i] == '%' && i + 1 < part.size() && part[i + 1] == 'd') {
        out += number;
        ++i;
      } else {
        out += part[i];
      }
    }
    return out;
  };
  HeaderParts parts;
  std::string* slots[] = {&parts.left, &parts.centre, &parts.right};
  int slot = 0;
  size_t start = 0;
  while (true) {
    size_t bar = text.find('|', start);
    // A fourth part and beyond stay with the right part, bars included.
    if (slot == 2 || bar == std::string_view::npos) {
      *slots[slot] = expand(text.substr(start));
      break;
    }
    *slots[slot++] = expand(text.substr(start, bar - start));
    start = bar + 1;
  }
  return parts;
}

std::string DocumentFileName(std::string_view title, std::string_view extension, std::size_t maxBytes) {
  std::string name;
  for (char c : withoutFolders(title)) {
    // Control characters and any of \/:*?"<>| become "_".
    const bool refused = static_cast<unsigned char>(c) < 0x20 || std::string_view(R"(\/:*?"<>|)").find(c) != std::string_view::npos;
    name += refused ? '_' : c;
  }
  // room is what the extension leaves for the name; an extension of maxBytes or more leaves 0.
  const std::size_t room = maxBytes > extension.size() ? maxBytes - extension.size() : 0;
  if (name.size() > room) {
    std::size_t end = room;
    while (end > 0 && !startsCharacter(name[end])) --end;
    name.resize(end);
  }
  // Trimming comes after the cut, so blanks exposed by the cut go too; a name of blanks only gives
  // "" without the extension.
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  return name + std::string(extension);
}

}  // namespace kv
