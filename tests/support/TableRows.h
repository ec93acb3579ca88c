// Every row of a ledger's tables, one line each ("Table|value|value..."), sorted within each table:
// two readings are equal exactly when the tables hold the same rows.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/db/Connection.h"

namespace kvtest {

inline std::string SortedRows(kv::Connection& db, const std::vector<std::string>& tables) {
  std::string all;
  for (const std::string& table : tables) {
    std::vector<std::string> lines;
    for (const auto& row : db.execute("SELECT * FROM " + table, {}).rows) {
      std::string line = table;
      for (const auto& v : row) line += "|" + v.toText();
      lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    for (const std::string& l : lines) all += l + "\n";
  }
  return all;
}

}  // namespace kvtest
