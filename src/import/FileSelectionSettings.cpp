/*
 * Reads and writes the file-selection window's values in HVWIN.INI through ProgramSettings, and
 * keeps nothing between calls. An institution's folder is looked up first under the current
 * entity's section, whose name is trimmed, and then under the window's own section. Saving a
 * folder writes both sections, so either lookup finds it.
 */
#include "import/FileSelectionSettings.h"

#include "base/Session.h"
#include "desktop/ProgramSettings.h"
#include "platform/runtime/Text.h"

namespace FileSelectionSettings {

namespace {

std::string folderKey(std::string_view id) { return std::string(id) + "Path"; }
std::string entitySection() { return kv::Trim(Session::CurrentEntityName()); }

}  // namespace

std::string ReadInstitutionFolder(std::string_view id) {
  if (id.empty()) return "";
  std::string folder = ProgramSettings::GetHVWinIni(entitySection(), folderKey(id));
  if (folder.empty()) folder = ProgramSettings::GetHVWinIni(kSection, folderKey(id));
  return folder;
}

void SaveInstitutionFolder(std::string_view id, std::string_view folder) {
  ProgramSettings::WriteHVWinIni(entitySection(), folderKey(id), folder);
  ProgramSettings::WriteHVWinIni(kSection, folderKey(id), folder);
}

void SaveEvaluationDate(std::string_view mmddyy) { ProgramSettings::WriteHVWinIni(kSection, "EvaluationMMDDYY", mmddyy); }
std::string ReadEvaluationDate() { return ProgramSettings::GetHVWinIni(kSection, "EvaluationMMDDYY"); }

std::string ExtensionKey(std::string_view id, int kind) {
  return std::string(id) + (kind == 1 ? "PriceExt" : "TranExt");
}

void SaveInstitutionExtension(std::string_view id, int kind, std::string_view extension) {
  // Only "CS" keeps an extension. For example, kind 3 with ".ofx" writes "CSTranExt", while ".unp"
  // or ".of9" write nothing.
  if (id != "CS" || extension == ".unp" || (!extension.empty() && extension.back() == '9')) return;
  ProgramSettings::WriteHVWinIni(kSection, ExtensionKey(id, kind), extension);
}

}  // namespace FileSelectionSettings
