/*
 * Small helpers for the update check. ReadWholeFile wraps the runtime's reader so that an error
 * names the path. Other helpers join paths, map mode letters and product codes to names, and build
 * the version text from the Version constants.
 */
#include "base/UpdateCheckHelpers.h"

#include "base/Version.h"
#include "platform/runtime/Format.h"

#include <utility>

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"

namespace UpdateCheckHelpers {

std::string ReadWholeFile(const std::string& path) {
  try {
    return kv::ReadWholeFile(path);
  } catch (kv::RuntimeError& e) {
    // Rethrows the same error with the path added to its context, so the caller's handler still
    // sees the original number.
    throw e.addContext("while reading " + path);
  }
}

std::string GetWindowsDir() { return kv::WindowsFolder(); }

std::string JoinPath(const std::string& folder, const std::string& file) {
  // An empty folder gives "/" plus the file name.
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) return folder + file;
  return folder + "/" + file;
}

// Always "x", so RunModeName of this letter gives "Normal Mode".
std::string RunModeLetter() { return "x"; }

std::string RunModeName(const std::string& letter) {
  // Any text that is not one character gives "", while an unknown single letter gives "No Such
  // Mode".
  if (letter.size() != 1) return "";
  if (letter == "x") return "Normal Mode";
  if (letter == "t") return "Test Mode";
  return "No Such Mode";
}

std::string ProductNameFromCode(const std::string& code) {
  if (code.size() != 2) return "";
  // The maker's products by their two-letter code.
  static const std::pair<const char*, const char*> products[] = {
      {"hv", "Halvorn"},          {"kv", "Korvane"},        {"gd", "Galdrin"},        {"hp", "Halvorn Payroll"},
      {"hb", "Halvorn Billing"},  {"hi", "Halvorn Inventory"}, {"hf", "Halvorn Fixed Assets"},
      {"hr", "Halvorn Reports"},  {"hs", "Halvorn SQL"},    {"hw", "Halvorn Web"},    {"hx", "Halvorn Exchange"},
  };
  // A linear search. A code that is two characters long but not in the table gives "".
  for (const auto& [c, name] : products)
    if (code == c) return name;
  return "";
}

std::string VersionString(const std::string& separator) {
  return std::to_string(Version::Major) + separator + std::to_string(Version::Minor) + separator +
         std::to_string(Version::Revision);
}

std::string VersionStringPadded(const std::string& separator) {
  // The "000" format pads the revision, so revision 0 gives "9.0.000".
  return std::to_string(Version::Major) + separator + std::to_string(Version::Minor) + separator +
         kv::Format(Version::Revision, "000");
}

}  // namespace UpdateCheckHelpers
