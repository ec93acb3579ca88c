/*
 * Decides when the update reminder is due from the reminder file, runs the update check for a
 * window, and compares version texts. The due date is the LastUpdate date plus DaysBetween.
 * CheckSoftwareUpdate copies the window's reminder menu item into a shared switch before opening
 * the update window, and copies the switch back after it closes.
 */
#include "dialogs/SoftwareUpdate.h"

#include <array>
#include <optional>

#include "base/Edition.h"
#include "base/Session.h"
#include "base/UpdateCheckHelpers.h"
#include "desktop/NetworkSettings.h"
#include "desktop/ProgramFiles.h"
#include "desktop/ProgramSettings.h"
#include "dialogs/UpdateWindow.h"
#include "platform/forms/Menu.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace SoftwareUpdate {

namespace {

constexpr const char* kReminderSection = "Software Update";

struct State {
  bool reminderOn = false;
};
State& state() {
  static State s;
  return s;
}

std::optional<std::array<long, 3>> parseVersion(const std::string& text) {
  std::array<long, 3> parts{};
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t dot = text.find('.', start);
    // The first two parts must end at a dot and the third must not: a dot is needed exactly when i
    // is below 2.
    if ((i < 2) != (dot != std::string::npos)) return std::nullopt;
    const std::string part = text.substr(start, i < 2 ? dot - start : std::string::npos);
    if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    parts[static_cast<std::size_t>(i)] = std::stol(part);
    start = dot + 1;
  }
  return parts;
}

}  // namespace

kv::DateValue ReadLastUpdateDate(const std::string& file) {
  const std::string text = ProgramSettings::GetIniString(file, kReminderSection, "LastUpdate");
  // A missing or unreadable date becomes serial 0, so the due date is then DaysBetween alone.
  return kv::IsDate(text) ? kv::CDate(text) : kv::DateValue{0};
}

double ReadDaysBetween(const std::string& file) {
  const std::string text = kv::Trim(ProgramSettings::GetIniString(file, kReminderSection, "DaysBetween"));
  return kv::IsNumeric(text) ? kv::Val(text) : 90;
}

kv::DateValue NextUpdateDueDate(const std::string& file) {
  return kv::DateValue{ReadLastUpdateDate(file).serial + ReadDaysBetween(file)};
}

bool IsUpdateReminderDue(const std::string& file) {
  const kv::DateValue due = NextUpdateDueDate(file);
  // A due serial of zero or less turns the reminder off, as with no date and a DaysBetween of 0 or
  // below.
  return due.serial > 0 && kv::Now().serial >= due.serial;
}

// With no web host set there is no server to ask, and a reminder would only report a failure at
// every start.
void CheckUpdateReminderAtStart(kv::Form& form) {
  if (NetworkSettings::WebHost().empty()) return;
  if (IsUpdateReminderDue(ReminderFilePath())) CheckSoftwareUpdate(form);
}

void CheckSoftwareUpdate(kv::Form& form) {
  auto* item = dynamic_cast<kv::Menu*>(form.findControl("mnuSoftwareUpdateReminder"));
  // No item, or an unchecked one, starts the switch off.
  UpdateReminderOn() = item && item->Checked();
  UpdateWindow window;
  window.ShowUpdateInfo(&form, UpdateProductCode(), UpdateCheckHelpers::VersionStringPadded("."),
                        Session::IsTestMode() ? "t" : "x", "");
  if (window.Loaded()) window.Unload();
  // The switch goes back only when the item exists and its form is still loaded.
  if (item && form.Loaded()) item->Checked = UpdateReminderOn();
}

void RunSoftwareUpdate() {
  for (kv::Form* form : kv::Forms())
    if (form->name() == "frmKVTrn") {
      CheckSoftwareUpdate(*form);
      return;
    }
}

std::string UpdateProductCode() { return Edition::IsBankEdition() ? "kv" : "gd"; }
std::string ReminderFilePath() { return ProgramFiles::AddPath(kv::AppPath(), "gd090.ini"); }

std::string UpdaterProgramPath() { return UpdateCheckHelpers::JoinPath(kv::AppPath(), "hvupdate"); }
bool& UpdateReminderOn() { return state().reminderOn; }

int CompareVersionTexts(const std::string& a, const std::string& b) {
  const auto x = parseVersion(a), y = parseVersion(b);
  // With one side invalid, the valid side counts as newer; two invalid texts compare equal.
  // Otherwise std::array compares the three parts in order.
  if (!x || !y) return x ? 1 : y ? -1 : 0;
  return *x < *y ? -1 : *x > *y ? 1 : 0;
}

void reset() { state() = State{}; }

}  // namespace SoftwareUpdate
