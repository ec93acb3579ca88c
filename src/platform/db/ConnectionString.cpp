/*
 * Reads ADO-style connection strings through one scanner, scan, which splits "Key=Value" parts at
 * ";" and records where each value stands in the text. The public functions each run their own
 * scan: the pairs in order, a lookup by key ignoring letter case, the choice of engine and its
 * settings, and masking, which copies the text around each password value. QuoteConnectionValue
 * writes a value in braces in the form scan reads back whole.
 */
#include "platform/db/ConnectionString.h"

#include <cstdlib>

#include "platform/runtime/RuntimeError.h"

namespace kv {
namespace {

struct Entry {
  std::string key;
  std::string value;
  // These offsets let MaskPasswords replace the value in place and keep the rest of the text as
  // written.
  size_t valueBegin = 0, valueEnd = 0;  // the value as written, quotes included
};

bool isSpace(char c) { return c == ' ' || c == '\t'; }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// A braced or quoted value runs to its closing character even across ";"; any other value ends at
// the next ";" and is trimmed.
std::vector<Entry> scan(std::string_view text) {
  std::vector<Entry> out;
  size_t i = 0;
  while (i < text.size()) {
    size_t eq = text.find('=', i);
    size_t semi = text.find(';', i);
    // A part with no "=" before its ";" is skipped: in "a;b=c" the "a" carries nothing.
    if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
      if (semi == std::string_view::npos) break;
      i = semi + 1;  // a part without "=" carries nothing
      continue;
    }
    Entry e;
    e.key = trim(text.substr(i, eq - i));
    size_t v = eq + 1;
    while (v < text.size() && isSpace(text[v])) ++v;
    e.valueBegin = v;
    if (v < text.size() && (text[v] == '{' || text[v] == '"' || text[v] == '\'')) {
      // The closing character written twice stands for itself ("{a}}b}" is "a}b", 'it''s' is
      // "it's"), so a value holding it is read, and masked, whole.
      const char close = text[v] == '{' ? '}' : text[v];
      size_t end = v + 1;
      // For "{a}}b}" the first "}" is followed by another, so the search goes on past both; the
      // last "}" ends the value. Without any closing character the value runs to the end of the
      // text.
      for (;; ++end) {
        end = text.find(close, end);
        if (end == std::string_view::npos) {
          end = text.size();
          break;
        }
        if (end + 1 < text.size() && text[end + 1] == close) {
          ++end;  // a doubled closing character: the value goes on
          continue;
        }
        break;
      }
      for (size_t k = v + 1; k < end; ++k) {
        e.value += text[k];
        if (text[k] == close) ++k;  // the second of a doubled closing character
      }
      // Clamped so that an unclosed value ends at the text's end.
      e.valueEnd = std::min(end + 1, text.size());
      // Anything between the closing character and the next ";" is dropped.
      size_t next = text.find(';', e.valueEnd);
      i = next == std::string_view::npos ? text.size() : next + 1;
    } else {
      size_t end = semi == std::string_view::npos ? text.size() : semi;
      e.value = trim(text.substr(v, end - v));
      e.valueEnd = end;
      while (e.valueEnd > v && isSpace(text[e.valueEnd - 1])) --e.valueEnd;
      i = end == text.size() ? end : end + 1;
    }
    out.push_back(std::move(e));
  }
  return out;
}

bool isPasswordKey(const std::string& key) {
  const std::string k = lower(key);
  // Matches "pwd" and any key ending in "password", such as "Jet OLEDB:Database Password".
  return k == "pwd" || (k.size() >= 8 && k.compare(k.size() - 8, 8, "password") == 0);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ParseConnectionPairs(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& e : scan(text)) out.emplace_back(std::move(e.key), std::move(e.value));
  return out;
}

std::optional<std::string> ConnectionValue(std::string_view text, std::string_view key) {
  const std::string wanted = lower(key);
  for (auto& e : scan(text))
    if (lower(e.key) == wanted) return e.value;
  return std::nullopt;
}

ConnectionSettings ParseConnectionString(std::string_view text, const std::string& baseFolder) {
  ConnectionSettings s;
  std::optional<std::string> driver, server, dataSource, database;
  for (const auto& e : scan(text)) {
    const std::string k = lower(e.key);
    if (k == "driver") driver = e.value;
    else if (k == "server" || k == "host") server = e.value;
    else if (k == "data source") dataSource = e.value;
    else if (k == "database" || k == "initial catalog") database = e.value;
    else if (k == "port") s.port = static_cast<unsigned>(std::strtoul(e.value.c_str(), nullptr, 10));
    else if (k == "socket") s.socket = e.value;
    else if (k == "uid" || k == "user" || k == "user id") s.user = e.value;
    else if (k == "pwd" || k == "password") s.password = e.value;
  }
  // DRIVER= or Server= chooses MariaDB even when Data Source= is also given.
  if (driver || server) {
    s.engine = Engine::MariaDB;
    s.host = server.value_or("");
    s.database = database.value_or("");
    return s;
  }
  // Data Source= wins over Database= when both are given.
  std::string file = dataSource ? *dataSource : database.value_or("");
  if (file.empty())
    throw RuntimeError(err::DbLocked,
                       "The connection string names no database (Data Source=, Database= or Server=).");
  for (char& c : file)
    if (c == '\\') c = '/';
  // With base "/opt/app", "data\ledger.db" becomes "/opt/app/data/ledger.db".
  if (file[0] != '/' && !baseFolder.empty()) file = baseFolder + "/" + file;
  s.engine = Engine::SQLite;
  s.file = file;
  return s;
}

std::string QuoteConnectionValue(std::string_view value) {
  // Leading or trailing blanks also need braces, since scan trims them from an unquoted value.
  const bool plain = value.find_first_of(";{}\"'") == std::string_view::npos &&
                     (value.empty() || (!isSpace(value.front()) && !isSpace(value.back())));
  if (plain) return std::string(value);
  std::string out = "{";
  for (const char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  return out + "}";
}

std::string MaskPasswords(std::string_view text) {
  std::string out;
  size_t done = 0;
  for (const auto& e : scan(text)) {
    // An empty value is left as written: "PWD=;" stays "PWD=;".
    if (!isPasswordKey(e.key) || e.valueBegin == e.valueEnd) continue;
    out.append(text.substr(done, e.valueBegin - done));
    out += "****";
    done = e.valueEnd;
  }
  out.append(text.substr(done));
  return out;
}

}  // namespace kv
