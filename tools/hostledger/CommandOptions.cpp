/*
 * Turns the words after a hostledger command's folder into its options. Both readers walk the
 * words in order, and a later repeat of an option overwrites the earlier one. Any unknown option,
 * missing value or out-of-range value makes the whole read return nullopt. The two readers share
 * numberIn for their range checks.
 */
#include "CommandOptions.h"

#include <cctype>
#include <charconv>

namespace hostledger {
namespace {

// The whole word as a number from `low` to `high`: digits only, nothing before or after them.
std::optional<int> numberIn(const std::string& word, int low, int high) {
  int value = 0;
  const char* end = word.data() + word.size();
  // The leading-digit check refuses a sign, which from_chars would accept, and stop != end refuses
  // trailing text, so "-5" and "12x" both give none. Overflow is caught by the error code.
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  if (word.empty() || !std::isdigit(static_cast<unsigned char>(word.front())) || error != std::errc() ||
      stop != end || value < low || value > high)
    return std::nullopt;
  return value;
}

constexpr int kFirstYear = 1901, kLastYear = 9999;  // the ledger reads dates up to 1900 as none
constexpr int kMaxAccounts = 30000;                 // the account index's limit

}  // namespace

std::optional<CreateOptions> ReadCreateOptions(const std::vector<std::string>& words, short year) {
  CreateOptions options;
  options.demo.year = year;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& option = words[i];
    if (option == "--broker") {
      options.demo.broker = true;
      continue;
    }
    // Every option except --broker takes the next word, so a trailing option gives none.
    if (i + 1 >= words.size()) return std::nullopt;
    const std::string& value = words[++i];
    // An empty value fails every branch and lands in the final else.
    if (option == "--mysql" && !value.empty()) {
      options.mysql = value;
    } else if (option == "--year") {
      const auto y = numberIn(value, kFirstYear, kLastYear);
      if (!y) return std::nullopt;
      options.demo.year = static_cast<short>(*y);
    } else if (option == "--database" && IsDatabaseName(value)) {
      options.database = value;
    } else if (option == "--program" && !value.empty()) {
      options.program = value;
    } else if (option == "--accounts") {
      const auto n = numberIn(value, 0, kMaxAccounts);
      if (!n) return std::nullopt;
      options.demo.accounts = *n;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

std::optional<ChartOptions> ReadChartOptions(const std::vector<std::string>& words) {
  ChartOptions options;
  // An odd count means some option lacks its value.
  if (words.size() % 2 != 0) return std::nullopt;
  for (std::size_t i = 0; i < words.size(); i += 2) {
    const std::string& option = words[i];
    std::optional<int> value;
    if (option == "--entity") value = numberIn(words[i + 1], 1, 32767);
    else if (option == "--year") value = numberIn(words[i + 1], kFirstYear, kLastYear);
    else if (option == "--month") value = numberIn(words[i + 1], 1, 12);
    // An unknown option leaves value empty and fails here.
    if (!value) return std::nullopt;
    // Every accepted range ends at or below 32767, so the narrowing keeps the value.
    const auto v = static_cast<std::int16_t>(*value);
    if (option == "--entity") options.entity = v;
    else if (option == "--year") options.year = v;
    else options.month = v;
  }
  return options;
}

}  // namespace hostledger
