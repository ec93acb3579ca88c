/*
 * Holds the run's values in two function-local statics. Values has the journal context, the entity
 * name, the options file name and the qualifier. EntityValues has the settings read from the
 * entity's row. The accessors hand out references, so callers write the statics directly. The two
 * are cleared separately: reset clears only Values, and ResetEntitySettings clears only
 * EntityValues.
 */
#include "base/Session.h"

#include "base/FileErrorTexts.h"
#include "base/FiscalMonths.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace Session {

namespace {

struct Values {
  std::string qualifierExpression;
  std::int32_t journalAccountNo = 0;
  std::int16_t currentMonth = 0;
  std::string currentEntityName;
  std::string trnOptionsFileName;
};

Values& State() {
  static Values values;
  return values;
}

constexpr std::int16_t kTestModeAbove = 8;
constexpr int kRunModeElement = 16;
constexpr int kFileSpecsLastElement = 62;

struct EntityValues {
  Settings settings{};
  UserAmountArray amounts{};
  std::int32_t journal = 0;
  std::int16_t lastTransCategory = 0;
  std::int16_t lastEvalDate = 0;
  std::int16_t transEntryReportStatus = 0;
};

EntityValues& Entity() {
  static EntityValues values;
  return values;
}

}  // namespace

Settings& EntitySettings() { return Entity().settings; }
UserAmountArray& UserAmounts() { return Entity().amounts; }
std::int32_t& EntityJournal() { return Entity().journal; }
std::int16_t& LastTransCategory() { return Entity().lastTransCategory; }
std::int16_t& LastEvalDate() { return Entity().lastEvalDate; }
std::int16_t& TransEntryReportStatus() { return Entity().transEntryReportStatus; }
void ResetEntitySettings() { Entity() = EntityValues{}; }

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
  // The file name is built from the already trimmed name, so blanks around the entity name never
  // reach it.
  State().trnOptionsFileName = FileErrorTexts::ValidFileName(State().currentEntityName + ".gdo");
}

void InitProgramWideValues() {
  State().qualifierExpression.clear();
  FiscalMonths::SetCalendarMonthTables();
  // Only element 62 is set here; every other setting keeps whatever it held.
  EntitySettings()[kFileSpecsLastElement] = 75;
}

// A run mode of 9 or higher counts as test mode; 8 does not.
bool IsTestMode() { return EntitySettings()[kRunModeElement] > kTestModeAbove; }

std::int32_t ProgramPermissionId() { return 207; }

std::string TransactionOptionsFilePath() {
  std::string folder = kv::AppPath();
  // A folder without a final slash gets one before the file name is appended: "/opt/prog" and
  // "Main.gdo" give "/opt/prog/Main.gdo".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + State().trnOptionsFileName;
}

void reset() { State() = Values{}; }

}  // namespace Session
