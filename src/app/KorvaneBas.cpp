#include "app/KorvaneBas.h"

#include "app/MonthBas.h"
#include "app/ValidFilBas.h"
#include "data/SQLEntityBas.h"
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

bool IsTestMode() { return SQLEntityBas::EntitySettings()[kRunModeElement] > kTestModeAbove; }

std::int32_t ProgramPermissionId() { return 207; }

std::string TransactionOptionsFilePath() {
  std::string folder = kv::AppPath();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + State().trnOptionsFileName;
}

void reset() { State() = Values{}; }

}  // namespace KorvaneBas
