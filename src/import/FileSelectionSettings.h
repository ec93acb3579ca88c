// The settings of the file-selection window in HVWIN.INI: the section "Galdrin Prices" (window
// place, status bar, toolbar, the institution shown, the last statement date) and, for the folder
// of each institution's files, also the section named after the current entity, which is read
// first. The statement dates of an account live in the register options file (RegisterOptions).
// Owns no state: every read goes to the file.
#pragma once

#include <string>
#include <string_view>

namespace FileSelectionSettings {

// The window's section of HVWIN.INI.
inline constexpr const char* kSection = "Galdrin Prices";

// The folder of the institution's statement files, trailing "/" included: id + "Path" of the
// entity's section or, when empty there, of "Galdrin Prices". "" for an empty id.
std::string ReadInstitutionFolder(std::string_view id);
// Writes id + "Path" to the entity's section and then to "Galdrin Prices".
void SaveInstitutionFolder(std::string_view id, std::string_view folder);

// "EvaluationMMDDYY" of "Galdrin Prices": the last statement date handed over (mmddyy).
void SaveEvaluationDate(std::string_view mmddyy);
std::string ReadEvaluationDate();

// id + "PriceExt" for kind 1, id + "TranExt" otherwise.
std::string ExtensionKey(std::string_view id, int kind);
// Kept only for institution "CS", and never a posted ("...9") or unposted extension.
void SaveInstitutionExtension(std::string_view id, int kind, std::string_view extension);

}  // namespace FileSelectionSettings
