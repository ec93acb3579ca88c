/*
 * Holds the program-wide journal context in one function-local static record and reads the
 * start-up command line into it and into the connection. SetCurrentEntity derives the options file
 * name from the entity name, so the two always change together. ParseCommandLine fills its outputs
 * by word position and passes entity and year to SQLConnectBas as it goes. reset puts the whole
 * record back to its defaults.
 */
#include "app/KorvaneBas.h"

#include "app/MonthBas.h"
#include "app/ParseBas.h"
#include "app/basRadix64.h"
#include "data/SQLConnectBas.h"
#include "platform/runtime/Values.h"
#include "app/ValidFilBas.h"
#include "data/SQLEntityBas.h"
#include "import/BankIdBas.h"
#include "import/frmKVPrices.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Text.h"

namespace KorvaneBas {

namespace {

struct Values {
  std::string qualifierExpression;
  std::int32_t journalAccountNo = 0;
  std::int16_t currentMonth = 0;
  std::string currentEntityName;
  std::string trnOptionsFileName;
};

// The record is made on first use, so every accessor shares it and no start-up order is needed to
// create it.
Values& State() {
  static Values values;
  return values;
}

constexpr std::int16_t kTestModeAbove = 8;
constexpr int kRunModeElement = 16;
constexpr int kFileSpecsLastElement = 62;

}  // namespace

const std::string& EscapeChar() {
  static const std::string escape(1, '\x1b');
  return escape;
}

std::string& QualifierExpression() { return State().qualifierExpression; }
std::int32_t& JournalAccountNo() { return State().journalAccountNo; }
std::int16_t& CurrentMonth() { return State().currentMonth; }
const std::string& CurrentEntityName() { return State().currentEntityName; }
const std::string& TrnOptionsFileName() { return State().trnOptionsFileName; }

void SetCurrentEntity(std::string_view entityName) {
  State().currentEntityName = kv::Trim(entityName);
  State().trnOptionsFileName = ValidFilBas::ValidFileName(State().currentEntityName + ".gdo");
}

void InitProgramWideValues() {
  State().qualifierExpression.clear();
  MonthBas::SetCalendarMonthTables();
  SQLEntityBas::EntitySettings()[kFileSpecsLastElement] = 75;
}

// Example: a run mode of 9 is test mode, and 8 is not.
bool IsTestMode() { return SQLEntityBas::EntitySettings()[kRunModeElement] > kTestModeAbove; }

std::int32_t ProgramPermissionId() { return 207; }

std::string SelectedInstitutionId() {
  const std::string name = frmKVPrices::InstitutionLabelText();
  return name.empty() ? std::string() : BankIdBas::BankNameToId(name);
}

std::string TransactionOptionsFilePath() {
  std::string folder = kv::AppPath();
  // The separator is added only when the folder does not already end with one.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + State().trnOptionsFileName;
}

void ParseCommandLine(const std::string& commandLine, std::int32_t& journal, std::int16_t& month,
                      std::int16_t& entity, std::int16_t& year, std::string& userName, std::string& password,
                      bool& passed) {
  journal = 0;
  month = 1;
  entity = 0;
  year = 0;
  passed = false;
  // An empty line keeps these defaults: month 1 and passed false, with the user name and password
  // untouched.
  if (commandLine.empty()) return;
  std::int16_t count = 0;
  std::vector<std::string> words;
  ParseBas::ParseFields(commandLine, count, words);
  // Example: "12.5" gives 12 and "13.5" gives 14 before CLng or CInt.
  auto number = [](const std::string& word) { return kv::RoundHalfEven(kv::Val(word)); };
  // The settings word may stand anywhere; positions count the other words only, so it is never
  // taken for a user name or a password.
  int position = 0;
  for (std::int16_t i = 1; i <= count; ++i) {
    // ParseFields fills words from index 1, so index 0 is never read.
    const std::string& word = words[static_cast<std::size_t>(i)];
    if (SQLConnectBas::ParseSQLIniSwitch(word)) continue;
    // Example: "1010 hvsqlini=x 3 2 24" gives journal 1010, month 3, entity 2 and year 24.
    switch (++position) {
      case 1: journal = kv::CLng(number(word)); break;
      case 2:
        // The month is converted from the word itself, without the rounding the other numbers get.
        month = kv::CInt(std::string_view(word));
        passed = true;
        break;
      case 3:
        entity = kv::CInt(number(word));
        SQLConnectBas::SetCurrentEntityNo(entity);
        break;
      case 4:
        year = kv::CInt(number(word));
        SQLConnectBas::SetCurrentYear(year);
        break;
      case 5:
        // "/t" stands for no user name and leaves the caller's value.
        if (word != "/t") userName = word;
        break;
      case 6: password = basRadix64::DecodeStr64(word); break;
      default: break;
    }
  }
}

std::string JoinArguments(int argc, const char* const* argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (!text.empty()) text += ' ';
    // Example: the arguments x, "a b" and an empty one join as x "a b" "".
    const bool quote = word.empty() || word.find(' ') != std::string::npos;
    text += quote ? '"' + word + '"' : word;
  }
  return text;
}

std::string UsageMessage(const std::string& programName) {
  return "No parameters passed.\r\n" + programName + " Journal# Month# Entity# Year";
}

// Assigning a fresh Values record empties every field at once.
void reset() { State() = Values{}; }

}  // namespace KorvaneBas
