// What the previous release read over a name index it built (tests/fixtures/name-order): its
// entries in index order, the answer of its search for each key typed, and the places it gave new
// names.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kvtest {

struct NameOrderReadings {
  struct Entry {
    std::int32_t number;
    std::string name, forText;
  };
  struct Find {
    std::string key;
    std::int32_t found;  // the number of the entry found; 0 when none
    std::int32_t place;  // when none: minus the place the key takes
  };
  struct Place {
    std::string name, forText;
    std::int32_t place;
  };
  std::vector<Entry> entries;
  std::vector<Find> finds;
  std::vector<Place> places;
};

inline NameOrderReadings ReadNameOrder(const std::string& file) {
  NameOrderReadings r;
  std::ifstream in(std::string(KV_FIXTURES) + "/name-order/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    for (std::size_t at = 0;;) {
      const std::size_t tab = line.find('\t', at);
      f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    f.resize(4);
    if (f[0] == "entry") r.entries.push_back({std::stoi(f[1]), f[2], f[3]});
    if (f[0] == "find")
      r.finds.push_back({f[1], f[2][0] == '=' ? std::stoi(f[2].substr(1)) : 0, f[2][0] == '=' ? 0 : std::stoi(f[2])});
    if (f[0] == "place") r.places.push_back({f[1], f[2], std::stoi(f[3])});
  }
  return r;
}

}  // namespace kvtest
