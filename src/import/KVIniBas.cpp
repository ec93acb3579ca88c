/*
 * Keeps per-institution import settings in the program's ini store through WinIniHVbas, keyed by
 * institution id. A folder is written both to the current entity's section and to the shared
 * kSection. It is read back from the entity's section first and then from the shared one, so an
 * entity without its own entry gets the folder any entity saved last.
 */
#include "import/KVIniBas.h"

#include "app/KorvaneBas.h"
#include "app/WinIniHVbas.h"
#include "platform/runtime/Text.h"

namespace KVIniBas {

namespace {

std::string folderKey(std::string_view id) { return std::string(id) + "Path"; }
std::string entitySection() { return kv::Trim(KorvaneBas::CurrentEntityName()); }

}  // namespace

std::string ReadInstitutionFolder(std::string_view id) {
  // An empty id gives an empty folder without reading the store.
  if (id.empty()) return "";
  std::string folder = WinIniHVbas::GetHVWinIni(entitySection(), folderKey(id));
  if (folder.empty()) folder = WinIniHVbas::GetHVWinIni(kSection, folderKey(id));
  return folder;
}

void SaveInstitutionFolder(std::string_view id, std::string_view folder) {
  WinIniHVbas::WriteHVWinIni(entitySection(), folderKey(id), folder);
  WinIniHVbas::WriteHVWinIni(kSection, folderKey(id), folder);
}

void SaveEvaluationDate(std::string_view mmddyy) { WinIniHVbas::WriteHVWinIni(kSection, "EvaluationMMDDYY", mmddyy); }
std::string ReadEvaluationDate() { return WinIniHVbas::GetHVWinIni(kSection, "EvaluationMMDDYY"); }

std::string ExtensionKey(std::string_view id, int kind) {
  // Kind 1 gives the price key, e.g. "CSPriceExt"; any other kind gives the transaction key.
  return std::string(id) + (kind == 1 ? "PriceExt" : "TranExt");
}

void SaveInstitutionExtension(std::string_view id, int kind, std::string_view extension) {
  // Only the CS institution is recorded, and never a ".unp" extension or one ending in '9'.
  if (id != "CS" || extension == ".unp" || (!extension.empty() && extension.back() == '9')) return;
  WinIniHVbas::WriteHVWinIni(kSection, ExtensionKey(id, kind), extension);
}

}  // namespace KVIniBas
