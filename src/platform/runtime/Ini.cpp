#include "platform/runtime/Ini.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Files.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Text.h"

namespace kv {
namespace {

// ---- The file as lines -----------------------------------------------------------------------

// One line of the file as read, without its line end, and what it means.
struct Line {
  enum class Kind { Other, Section, Setting };
  std::string text;
  Kind kind = Kind::Other;
  std::string name;   // section name or key, blanks around it removed
  std::string value;  // setting value, blanks around it removed
};

struct IniFile {
  std::string path;
  std::string eol = "\n";  // the file's own line end is kept on writing
  bool endsWithEol = true;
  std::vector<Line> lines;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::string trimmedRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && isBlank(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = asciiLower(c);
  return out;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

Line parseLine(std::string text) {
  Line line;
  line.text = std::move(text);
  std::string t = trimmed(line.text);
  if (t.empty() || t[0] == ';') return line;
  if (t[0] == '[') {
    // The name runs to the last "]"; a "[" line without one is not a section header.
    size_t close = t.rfind(']');
    if (close != std::string::npos) {
      line.kind = Line::Kind::Section;
      line.name = trimmed(std::string_view(t).substr(1, close - 1));
    }
    return line;
  }
  size_t eq = t.find('=');
  if (eq == std::string::npos) return line;
  line.kind = Line::Kind::Setting;
  line.name = trimmed(std::string_view(t).substr(0, eq));
  line.value = trimmed(std::string_view(t).substr(eq + 1));
  return line;
}

// Reads the file's bytes: nothing, or why they could not be read. A file that is missing (its name
// or its folder) reads as empty, and so does anything but a plain file (a FIFO would hold the
// program at its open), which a write is refused.
std::optional<RuntimeError> readFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  int fd = -1;
  try {
    fd = OpenToRead(path, "reading");
  } catch (const RuntimeError& e) {
    const bool missing = e.number() == err::FileNotFound || e.number() == err::PathNotFound;
    if (missing) return std::nullopt;
    return e;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  int error = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (error != 0) return FileError(error, path, "reading");
  return std::nullopt;
}

IniFile parse(std::string path, std::string_view bytes) {
  IniFile ini;
  ini.path = std::move(path);
  // A byte-order mark some editors put first is no part of the first line.
  size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  bool eolSeen = false;
  while (start < bytes.size()) {
    size_t nl = bytes.find('\n', start);
    size_t end = nl == std::string::npos ? bytes.size() : nl;
    std::string text(bytes.substr(start, end - start));
    if (nl != std::string::npos && !eolSeen) {
      eolSeen = true;
      ini.eol = (!text.empty() && text.back() == '\r') ? "\r\n" : "\n";
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // A line a Windows program wrote in its code page is read as Windows-1252 (and written back
    // in UTF-8 with the file's next write): names in it compare with the program's own.
    if (!IsValidUtf8(text)) text = Cp1252ToUtf8(text);
    ini.lines.push_back(parseLine(std::move(text)));
    if (nl == std::string::npos) {
      ini.endsWithEol = false;
      break;
    }
    start = nl + 1;
  }
  return ini;
}

// The file as reads see it: one that cannot be read gives every value its default.
IniFile load(std::string_view file) {
  std::string path = ResolveSettingsPath(file), bytes;
  readFile(path, bytes);
  return parse(std::move(path), bytes);
}

// Why the last write of this thread returned 0 (ProfileWriteError).
thread_local std::optional<RuntimeError> lastWriteError;

long refused(RuntimeError error) {
  lastWriteError = std::move(error);
  return 0;
}

// A write that could not be read back as written.
long refusedText() {
  return refused(RuntimeError(err::PathFileAccessError, ErrorDescription(err::PathFileAccessError),
                              "writing a setting that would not read back as written"));
}

// Writes the lines to a temporary file beside the target and renames it over the target, so a
// failed write never leaves a half-written settings file. An existing file keeps its mode.
long save(const IniFile& ini) {
  std::string bytes;
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    bytes += ini.lines[i].text;
    if (i + 1 < ini.lines.size() || ini.endsWithEol) bytes += ini.eol;
  }

  try {
    ReplaceFile(ini.path, bytes, FileModeOr(ini.path, 0644));
  } catch (const RuntimeError& e) {
    return refused(e);
  }
  return 1;
}


// Applies `change` to the file (it answers whether it changed anything) and replaces the file when
// it did. The read and the replacement hold the lock of the file's folder, so that another
// program's write between them is never lost; a change that changes nothing writes nothing and
// takes no lock (a folder this user may not write still answers such writes). A lock another
// program holds past the wait, or one that cannot be taken, refuses the write.
long changeFile(std::string_view file, const std::function<bool(IniFile&)>& change) {
  lastWriteError.reset();
  const std::string path = ResolveSettingsPath(file);
  std::string read;
  // A file that exists but cannot be read refuses the write: replaced with only this write's
  // change, it would lose every other setting it holds (another user's file, say, that this user may
  // not read in a folder both may write).
  if (auto e = readFile(path, read)) return refused(std::move(*e));
  IniFile ini = parse(path, read);
  if (!change(ini)) return 1;
  const std::string folder = FolderOf(path);
  if (folder == WindowsFolder() && !EnsureFolder(folder))
    return refused(FileError(errno, path, "writing"));
  const FolderLock lock(path, SettingsLockWaitMs);
  if (!lock.Held() && !lock.NothingToGuard()) return refused(lock.Refusal());
  // The file as it is now, under the lock: another program's save since the first read is kept.
  // The same bytes make the same lines, which hold the change already.
  std::string now;
  if (auto e = readFile(path, now)) return refused(std::move(*e));
  if (now != read) {
    ini = parse(path, now);
    if (!change(ini)) return 1;
  }
  return save(ini);
}

// Index of the header of the first section of that name, or npos.
size_t findSection(const IniFile& ini, std::string_view section, size_t from = 0) {
  const std::string name = trimmed(section);
  for (size_t i = from; i < ini.lines.size(); ++i)
    if (ini.lines[i].kind == Line::Kind::Section && sameName(ini.lines[i].name, name)) return i;
  return std::string::npos;
}

// One past the last line belonging to the section whose header is at `header`.
size_t sectionEnd(const IniFile& ini, size_t header) {
  size_t i = header + 1;
  while (i < ini.lines.size() && ini.lines[i].kind != Line::Kind::Section) ++i;
  return i;
}

// Where a new setting of the section goes: after its last non-empty line, so blank lines that
// separate it from the next section stay where they are.
size_t insertionPoint(const IniFile& ini, size_t header) {
  size_t end = sectionEnd(ini, header);
  while (end > header + 1 && trimmed(ini.lines[end - 1].text).empty()) --end;
  return end;
}

size_t findKey(const IniFile& ini, size_t header, std::string_view key) {
  const std::string name = trimmed(key);
  size_t end = sectionEnd(ini, header);
  for (size_t i = header + 1; i < end; ++i)
    if (ini.lines[i].kind == Line::Kind::Setting && sameName(ini.lines[i].name, name)) return i;
  return std::string::npos;
}

void appendSectionHeader(IniFile& ini, std::string_view section) {
  ini.lines.push_back(parseLine('[' + trimmed(section) + ']'));
  ini.endsWithEol = true;
}

// A line end inside a name or value would split it into lines of its own and damage the file.
bool fitsOnOneLine(OptText text) {
  return !text || text->find_first_of("\r\n") == std::string_view::npos;
}

// A line written as a setting that begins with "[" would start a section of its own.
bool startsASection(std::string_view entry) {
  const std::string t = trimmed(entry);
  return !t.empty() && t[0] == '[';
}

// A key must read back as written: one beginning like a section header or a comment would never
// be found again (or would split its section), one holding "=" would be cut there, and every
// rewrite of such a key would add another line.
bool keyReadsBack(OptText key) {
  if (!key) return true;
  const std::string k = trimmed(*key);
  return !startsASection(k) && (k.empty() || k[0] != ';') && k.find('=') == std::string::npos;
}

// ---- Copying into the caller's buffer ---------------------------------------------------------

void prepare(std::string& buffer, long size) {
  if (static_cast<long>(buffer.size()) < size) buffer.resize(static_cast<size_t>(size), '\0');
}

// Puts the first `bytes` of text and `nuls` NULs at the start of the buffer, growing it when the
// characters take more bytes than it holds.
void place(std::string_view text, size_t bytes, size_t nuls, std::string& buffer) {
  if (buffer.size() < bytes + nuls) buffer.resize(bytes + nuls, '\0');
  buffer.replace(0, bytes, text.substr(0, bytes));
  for (size_t i = 0; i < nuls; ++i) buffer[bytes + i] = '\0';
}

// One value: at most size-1 characters and a NUL. The limit counts characters, not bytes, so
// a value of accented letters is cut at the same length as a plain one and never inside one.
long copyValue(std::string_view value, std::string& buffer, long size) {
  if (size <= 0) return 0;
  prepare(buffer, size);
  const size_t n = CharPrefixBytes(value, static_cast<size_t>(size - 1));
  place(value, n, 1, buffer);
  return static_cast<long>(n);
}

// A list of NUL-ended entries followed by a second NUL; cut to size-2 with two NULs when longer.
long copyList(const std::vector<std::string>& entries, std::string& buffer, long size) {
  if (size <= 0) return 0;
  prepare(buffer, size);
  std::string list;
  for (const auto& e : entries) {
    list += e;
    list += '\0';
  }
  if (list.empty()) {
    buffer[0] = '\0';
    if (size > 1) buffer[1] = '\0';
    return 0;
  }
  if (static_cast<long>(CharCount(list)) + 1 <= size) {
    place(list, list.size(), 1, buffer);
    return static_cast<long>(list.size());
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  const size_t keep = CharPrefixBytes(list, static_cast<size_t>(size - 2));
  place(list, keep, 2, buffer);
  return static_cast<long>(keep);
}

// ---- WIN.INI [Intl] from the locale -----------------------------------------------------------

std::optional<std::string> intlFromLocale(std::string_view key) {
  locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
  if (!loc) loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  auto info = [&](nl_item item) { return loc ? std::string(nl_langinfo_l(item, loc)) : std::string(); };
  std::optional<std::string> out;
  // The C locale knows no separators or currency; a fresh Windows installation answers with
  // the United States settings, which the program's formats expect.
  if (sameName(key, "sThousand")) {
    std::string s = info(THOUSEP);
    out = s.empty() ? "," : s;
  } else if (sameName(key, "sDecimal")) {
    std::string s = info(RADIXCHAR);
    out = s.empty() ? "." : s;
  } else if (sameName(key, "sCurrency")) {
    // CRNCYSTR starts with a mark of where the symbol stands ("-" before, "+" after, "." for the
    // decimal point); the symbol follows it.
    std::string s = info(CRNCYSTR);
    if (!s.empty() && (s[0] == '-' || s[0] == '+' || s[0] == '.')) s.erase(0, 1);
    out = s.empty() ? "$" : s;
  } else if (sameName(key, "sList")) {
    out = std::string(1, info(RADIXCHAR) == "," ? ';' : ',');
  }
  if (loc) freelocale(loc);
  return out;
}

long getString(const IniFile& ini, OptText section, OptText key, std::string_view defaultText,
               std::string& buffer, long size, bool intlFallback) {
  if (!section) {
    std::vector<std::string> names;
    for (const auto& l : ini.lines)
      if (l.kind == Line::Kind::Section) names.push_back(l.name);
    return copyList(names, buffer, size);
  }
  size_t header = findSection(ini, *section);
  if (!key) {
    std::vector<std::string> names;
    if (header != std::string::npos) {
      size_t end = sectionEnd(ini, header);
      for (size_t i = header + 1; i < end; ++i)
        if (ini.lines[i].kind == Line::Kind::Setting) names.push_back(ini.lines[i].name);
    }
    return copyList(names, buffer, size);
  }
  if (header != std::string::npos) {
    size_t k = findKey(ini, header, *key);
    if (k != std::string::npos) return copyValue(ini.lines[k].value, buffer, size);
  }
  if (intlFallback && sameName(*section, "Intl"))
    if (auto v = intlFromLocale(*key)) return copyValue(*v, buffer, size);
  return copyValue(trimmedRight(defaultText), buffer, size);
}

}  // namespace

long GetPrivateProfileString(OptText section, OptText key, std::string_view defaultText,
                             std::string& buffer, long size, std::string_view file) {
  return getString(load(file), section, key, defaultText, buffer, size, false);
}

long GetProfileString(OptText section, OptText key, std::string_view defaultText,
                      std::string& buffer, long size) {
  return getString(load(WinIniFileName), section, key, defaultText, buffer, size, true);
}

long WritePrivateProfileString(OptText section, OptText key, OptText value, std::string_view file) {
  lastWriteError.reset();
  if (!section) return refusedText();
  if (!fitsOnOneLine(section) || !fitsOnOneLine(key) || !fitsOnOneLine(value)) return refusedText();
  if (!keyReadsBack(key)) return refusedText();
  if (!key) return WritePrivateProfileSection(*section, std::nullopt, file);

  return changeFile(file, [&](IniFile& ini) {
    size_t header = findSection(ini, *section);
    if (!value) {
      if (header == std::string::npos) return false;
      size_t k;
      bool changed = false;
      while ((k = findKey(ini, header, *key)) != std::string::npos) {
        ini.lines.erase(ini.lines.begin() + static_cast<long>(k));
        changed = true;
      }
      return changed;
    }
    if (header == std::string::npos) {
      appendSectionHeader(ini, *section);
      header = ini.lines.size() - 1;
    }
    size_t k = findKey(ini, header, *key);
    if (k != std::string::npos) {
      // The key keeps the spelling it has in the file. A line that already reads so is left as it
      // is: settings are written again and again with the value they hold, and each rewrite of the
      // file waits for the disk.
      Line line = parseLine(ini.lines[k].name + "=" + std::string(*value));
      if (line.text == ini.lines[k].text) return false;
      ini.lines[k] = std::move(line);
    } else {
      size_t at = insertionPoint(ini, header);
      ini.lines.insert(ini.lines.begin() + static_cast<long>(at), parseLine(trimmed(*key) + "=" + std::string(*value)));
      if (at == ini.lines.size() - 1) ini.endsWithEol = true;
    }
    return true;
  });
}

long WritePrivateProfileKeys(std::string_view section, const ProfileKeys& keys, std::string_view file) {
  lastWriteError.reset();
  if (!fitsOnOneLine(section)) return refusedText();
  for (const auto& [key, value] : keys)
    if (!fitsOnOneLine(key) || !keyReadsBack(key) || (value && !fitsOnOneLine(*value))) return refusedText();

  return changeFile(file, [&](IniFile& ini) {
    size_t header = findSection(ini, section);
    if (header == std::string::npos) {
      if (std::none_of(keys.begin(), keys.end(), [](const auto& k) { return k.second.has_value(); }))
        return false;
      appendSectionHeader(ini, section);
      header = ini.lines.size() - 1;
    }
    // The section's settings by key in lower case (the first line of a key wins, as reads find
    // it), so that a save of thousands of keys does not search the section for each.
    std::unordered_map<std::string, size_t> at;
    const size_t end = sectionEnd(ini, header);
    for (size_t i = header + 1; i < end; ++i)
      if (ini.lines[i].kind == Line::Kind::Setting) at.emplace(lowered(ini.lines[i].name), i);
    std::vector<bool> removed(ini.lines.size(), false);
    std::vector<Line> added;
    std::unordered_map<std::string, size_t> addedAt;
    bool changed = false;
    for (const auto& [key, value] : keys) {
      const std::string name = lowered(trimmed(key));
      if (auto it = at.find(name); it != at.end() && !removed[it->second]) {
        Line& line = ini.lines[it->second];
        if (!value) {
          // Every line of the key goes, as a single delete removes them all.
          for (size_t i = header + 1; i < end; ++i)
            if (ini.lines[i].kind == Line::Kind::Setting && sameName(ini.lines[i].name, name)) removed[i] = true;
          changed = true;
          continue;
        }
        Line replaced = parseLine(line.name + "=" + *value);
        if (replaced.text != line.text) {
          line = std::move(replaced);
          changed = true;
        }
      } else if (auto a = addedAt.find(name); a != addedAt.end()) {
        if (value) added[a->second] = parseLine(added[a->second].name + "=" + *value);
        else added[a->second].kind = Line::Kind::Other;  // dropped below
      } else if (value) {
        addedAt.emplace(name, added.size());
        added.push_back(parseLine(trimmed(key) + "=" + *value));
      }
    }
    std::erase_if(added, [](const Line& l) { return l.kind != Line::Kind::Setting; });
    if (!changed && added.empty()) return false;
    const size_t insertAt = insertionPoint(ini, header);
    std::vector<Line> lines;
    lines.reserve(ini.lines.size() + added.size());
    for (size_t i = 0; i <= ini.lines.size(); ++i) {
      if (i == insertAt) {
        for (Line& l : added) lines.push_back(std::move(l));
        if (!added.empty() && i == ini.lines.size()) ini.endsWithEol = true;
      }
      if (i < ini.lines.size() && !removed[i]) lines.push_back(std::move(ini.lines[i]));
    }
    ini.lines = std::move(lines);
    return true;
  });
}

long GetPrivateProfileSection(std::string_view section, std::string& buffer, long size,
                              std::string_view file) {
  IniFile ini = load(file);
  size_t header = findSection(ini, section);
  if (header == std::string::npos) {
    if (size > 0) {
      prepare(buffer, size);
      buffer[0] = '\0';
      if (size > 1) buffer[1] = '\0';
    }
    return 0;
  }
  std::vector<std::string> entries;
  size_t end = sectionEnd(ini, header);
  for (size_t i = header + 1; i < end; ++i) {
    const Line& l = ini.lines[i];
    if (l.kind == Line::Kind::Setting) entries.push_back(l.name + "=" + l.value);
    else if (std::string t = trimmed(l.text); !t.empty() && t[0] != ';') entries.push_back(t);
  }
  return copyList(entries, buffer, size);
}

std::vector<std::string> PrivateProfileSectionsWhere(std::string_view key, std::string_view value,
                                                     std::string_view file) {
  const IniFile ini = load(file);
  const std::string name = trimmed(key);
  std::vector<std::string> found;
  std::vector<const std::string*> seen;
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    const Line& l = ini.lines[i];
    if (l.kind != Line::Kind::Section) continue;
    // A later section of a name read before is never read.
    if (std::any_of(seen.begin(), seen.end(), [&](const std::string* s) { return sameName(*s, l.name); })) continue;
    seen.push_back(&l.name);
    const size_t k = findKey(ini, i, name);
    if (k != std::string::npos && ini.lines[k].value == value) found.push_back(l.name);
  }
  return found;
}

long WritePrivateProfileSection(std::string_view section, OptText text, std::string_view file) {
  lastWriteError.reset();
  if (!fitsOnOneLine(section) || !fitsOnOneLine(text)) return refusedText();
  std::vector<Line> entries;
  if (text) {
    std::string_view rest = *text;
    while (!rest.empty()) {
      size_t nul = rest.find('\0');
      std::string_view entry = rest.substr(0, nul);
      if (entry.empty()) break;  // a double NUL ends the list
      if (startsASection(entry)) return refusedText();
      entries.push_back(parseLine(std::string(entry)));
      if (nul == std::string_view::npos) break;
      rest.remove_prefix(nul + 1);
    }
  }
  return changeFile(file, [&](IniFile& ini) {
    size_t header = findSection(ini, section);
    if (!text) {
      if (header == std::string::npos) return false;
      while (header != std::string::npos) {
        size_t end = sectionEnd(ini, header);
        ini.lines.erase(ini.lines.begin() + static_cast<long>(header), ini.lines.begin() + static_cast<long>(end));
        header = findSection(ini, section, header);
      }
      return true;
    }
    if (header == std::string::npos) {
      appendSectionHeader(ini, section);
      ini.lines.insert(ini.lines.end(), entries.begin(), entries.end());
    } else {
      size_t from = header + 1, to = insertionPoint(ini, header);
      ini.lines.erase(ini.lines.begin() + static_cast<long>(from), ini.lines.begin() + static_cast<long>(to));
      ini.lines.insert(ini.lines.begin() + static_cast<long>(from), entries.begin(), entries.end());
      if (from + entries.size() == ini.lines.size()) ini.endsWithEol = true;
    }
    return true;
  });
}

const std::optional<RuntimeError>& ProfileWriteError() { return lastWriteError; }

void RaiseProfileWriteError() {
  if (lastWriteError) throw *lastWriteError;
  throw RuntimeError(err::PathFileAccessError, ErrorDescription(err::PathFileAccessError));
}

}  // namespace kv
