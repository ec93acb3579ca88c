// Lines of fixed-column records for the reader tests.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

namespace kvtest {

// A line with each text at its 1-based position, blanks between, as long as `length` at least.
inline std::string at(std::initializer_list<std::pair<std::size_t, std::string>> fields, std::size_t length = 0) {
  std::string text;
  for (const auto& [pos, value] : fields) {
    if (text.size() < pos - 1) text.resize(pos - 1, ' ');
    text.replace(pos - 1, value.size(), value);
  }
  if (text.size() < length) text.resize(length, ' ');
  return text;
}

}  // namespace kvtest
