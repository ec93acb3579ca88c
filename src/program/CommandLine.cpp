#include "program/CommandLine.h"

#include <vector>

#include "base/Base64.h"
#include "base/TextFields.h"
#include "ledger/LedgerConnection.h"
#include "platform/runtime/Values.h"

namespace CommandLine {

void ParseCommandLine(const std::string& commandLine, std::int32_t& journal, std::int16_t& month,
                      std::int16_t& entity, std::int16_t& year, std::string& userName, std::string& password,
                      bool& passed) {
  journal = 0;
  month = 1;
  entity = 0;
  year = 0;
  passed = false;
  if (commandLine.empty()) return;
  std::int16_t count = 0;
  std::vector<std::string> words;
  TextFields::ParseFields(commandLine, count, words);
  auto number = [](const std::string& word) { return kv::RoundHalfEven(kv::Val(word)); };
  // The settings word may stand anywhere; positions count the other words only, so it is never
  // taken for a user name or a password.
  int position = 0;
  for (std::int16_t i = 1; i <= count; ++i) {
    const std::string& word = words[static_cast<std::size_t>(i)];
    if (LedgerConnection::ParseSQLIniSwitch(word)) continue;
    switch (++position) {
      case 1: journal = kv::CLng(number(word)); break;
      case 2:
        month = kv::CInt(std::string_view(word));
        passed = true;
        break;
      case 3:
        entity = kv::CInt(number(word));
        LedgerConnection::SetCurrentEntityNo(entity);
        break;
      case 4:
        year = kv::CInt(number(word));
        LedgerConnection::SetCurrentYear(year);
        break;
      case 5:
        if (word != "/t") userName = word;
        break;
      case 6: password = Base64::DecodeStr64Utf8(word); break;
      default: break;
    }
  }
}

std::string JoinArguments(int argc, const char* const* argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (!text.empty()) text += ' ';
    const bool quote = word.empty() || word.find(' ') != std::string::npos;
    text += quote ? '"' + word + '"' : word;
  }
  return text;
}

namespace {
std::string usageLine(const std::string& programName) { return programName + " Journal# Month# Entity# Year"; }
}  // namespace

std::string UsageMessage(const std::string& programName) { return "No parameters passed.\r\n" + usageLine(programName); }

std::string StartUpRefusal(bool passed, std::int16_t month, std::int16_t entity, std::int16_t year,
                           const std::string& programName) {
  // Every ledger read is scoped by entity and year, and the month names the posting month: the
  // program never runs on an entity or year of 0 or a month that does not exist.
  if (!passed) return UsageMessage(programName);
  std::string wrong;
  if (month < 1 || month > 12) wrong = "Month# " + std::to_string(month) + " is not a month from 1 to 12.";
  else if (entity == 0) wrong = "Entity# 0 is not an entity number.";
  else if (year == 0) wrong = "Year 0 is not a year.";
  return wrong.empty() ? std::string() : wrong + "\r\n" + usageLine(programName);
}

void WipePasswordArgument(int argc, char** argv) {
  int position = 0;
  for (int i = 1; i < argc; ++i) {
    if (LedgerConnection::IsSQLIniSwitch(argv[i])) continue;
    if (++position != 6) continue;
    for (char* c = argv[i]; *c != '\0'; ++c) *c = 'x';
    return;
  }
}

}  // namespace CommandLine
