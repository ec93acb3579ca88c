// The software-update check: the reminder read from gd090.ini (never written here), the check on
// demand, and the window that asks the maker's update server for the latest version, compares it
// with the running one and on Yes starts the maker's updater. The server is the web host of the
// network settings; an empty host sends no request. Owns the program-wide update values.
#pragma once

#include <string>

#include "platform/forms/Form.h"
#include "platform/runtime/Dates.h"

namespace SoftwareUpdate {

// The reminder file: gd090.ini in the program folder.
std::string ReminderFilePath();
// The reminder file's rules ("Software Update": LastUpdate, DaysBetween 90 by default).
kv::DateValue ReadLastUpdateDate(const std::string& file);
double ReadDaysBetween(const std::string& file);
kv::DateValue NextUpdateDueDate(const std::string& file);
bool IsUpdateReminderDue(const std::string& file);

// When a reminder is due (and a web host is set), the check for the window.
void CheckUpdateReminderAtStart(kv::Form& form);
// The update window for the calling window, whose menu item mnuSoftwareUpdateReminder holds the
// reminder switch; the switch comes back to the item when the window closes.
void CheckSoftwareUpdate(kv::Form& form);
// The check for the register window (found among the loaded windows as "frmKVTrn").
void RunSoftwareUpdate();

// This program's two-letter product code ("kv" for the bank edition, "gd" for the broker's).
std::string UpdateProductCode();
std::string UpdaterProgramPath();
bool& UpdateReminderOn();

// -1, 0 or 1 as version a is older than, the same as or newer than b, compared part by part
// ("9.0.12" and "9.0.012" are the same; 9.10.1 is older than 10.0.1). A version without exactly
// three parts of digits is older than every valid one.
int CompareVersionTexts(const std::string& a, const std::string& b);

void reset();

}  // namespace SoftwareUpdate
