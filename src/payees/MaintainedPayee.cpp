/*
 * The payee that payee maintenance works on lives in PayeeRecords::CurrentPayee, and every step
 * here reads or writes it: the pick loop clears and refills it around the payee box, stepping and
 * reading load it with its entries, and saving writes the changed parts and then copies the stored
 * row back into it. Position and payee number are in-out arguments that each call keeps in step
 * through PayeeIndex. A function-local flag remembers whether a payee is loaded, so the next pick
 * starts on it. Rights checks show their message before they refuse.
 */
#include "payees/MaintainedPayee.h"

#include <cstdlib>

#include "base/MessageBoxes.h"
#include "base/Session.h"
#include "ledger/LedgerEdits.h"
#include "ledger/Money.h"
#include "ledger/records/PayeeRecords.h"
#include "payees/PayeeBoxDialog.h"
#include "payees/PayeeLookup.h"
#include "payees/PayeeSearch.h"
#include "payees/Payees.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "users/UserProfiles.h"

namespace MaintainedPayee {

namespace {

constexpr const char* CrLf = "\r\n";

// PermissionDenied is asked with the user's change or delete column and the function number; on a
// refusal the message carries the action text, and the caller must stop.
bool Permitted(std::int32_t column, std::int32_t function, const std::string& action) {
  if (!UserProfiles::PermissionDenied(column, function)) return true;
  kv::MsgBox("Permission does not allow this user to " + action + "." + CrLf + CrLf +
             "Request user profile for this user to be changed by Administrator.");
  return false;
}

}  // namespace

// A function-local static, created on first use and shared by every caller; the reference lets
// callers set and clear it.
bool& PayeeLoaded() {
  static bool loaded = false;
  return loaded;
}

bool MayChange(std::int32_t function, const std::string& action) {
  return Permitted(UserProfiles::CurrentUserChangeCol(), function, action);
}

bool MayDelete(std::int32_t function, const std::string& action) {
  return Permitted(UserProfiles::CurrentUserDeleteCol(), function, action);
}

void ReadMaintainedPayee(std::int32_t payeeNumber) {
  auto& payee = PayeeRecords::CurrentPayee();
  // The sign is dropped, so a negative number reads the same payee; LoadEntries = 1 makes the read
  // bring the automatic entries along.
  payee.PayNo = std::abs(payeeNumber);
  payee.LoadEntries = 1;
  PayeeRecords::ReadPayeeRecord(payee);
}

void PickMaintainedPayee(std::int16_t& payeeIndexFlag, bool copyMode, std::string& title, std::int32_t& payeeNumber,
                         std::int32_t& position, std::string& text, bool& cancelled) {
  // 0 means the index was not refreshed for this caller yet; setting -1 keeps later picks with the
  // same flag from refreshing it again.
  if (payeeIndexFlag == 0) {
    PayeeLookup::RefreshPayeeIndex();
    payeeIndexFlag = -1;
  }
  // In copy mode cancelled is left as the caller set it.
  if (!copyMode) cancelled = false;
  auto& payee = PayeeRecords::CurrentPayee();
  for (;;) {
    // Outside copy mode each turn starts from an empty record, so the box shows a name only when a
    // loaded payee is read back just below; in copy mode the payee being copied stays and prefills
    // the box.
    if (!copyMode) PayeeRecords::ClearPayeeRecord(payee);
    // When no payee number is known, it is taken from PayeeIndex at the position, so the box opens
    // on the payee shown last.
    if (PayeeLoaded() && position > 0 && position <= Payees::PayeeIndexCount()) {
      if (payeeNumber < 1 && Payees::PayeeAt(position) > 0) payeeNumber = Payees::PayeeAt(position);
      if (payeeNumber > 0) ReadMaintainedPayee(payeeNumber);
    }
    std::int32_t mode = copyMode ? 1 : 0;
    // A return of 0 is a close or cancel. mode goes in as 1 for copy mode, and the box may hand it
    // back negative for a new name.
    if (PayeeBoxDialog::PayeeBox(payee.Name, payee.For, title, 0, mode) == 0) {
      // A cancel with a blank name drops the loaded flag, so the next pick does not start on a
      // stale payee.
      if (kv::Trim(payee.Name).empty()) PayeeLoaded() = false;
      cancelled = true;
      text = Session::EscapeChar();
      return;
    }
    text.clear();
    // For a new name the negative mode becomes the position, which marks it for the caller; the
    // payee number is left unchanged.
    if (mode < 0) {
      position = mode;  // a new name, in copy mode only
    } else {
      Payees::FindPayeeIndex(position);
      payeeNumber = payee.PayNo;
      PayeeLoaded() = true;
    }
    // Payee 0 named "Void" stands for voided cheques and is not maintained.
    if (kv::Trim(payee.Name) == "Void" && payee.PayNo == 0 && !Session::IsTestMode()) {
      Money::BeepIfSoundOn();
      MessageBoxes::AlertInfo(std::string("Payee:") + CrLf + "     " + kv::RTrim(payee.Name) + " (0)" + CrLf +
                              "cannot be changed.");
      continue;
    }
    return;
  }
}

void StepMaintainedPayee(std::int16_t direction, std::int32_t& position, std::int32_t& payeeNumber) {
  position = std::abs(position);
  // step is set back to the direction on each turn. Index entries of 0 are skipped. With one entry
  // or fewer, the loop stops after one step, so it cannot run forever when only payee 0 is listed.
  do {
    std::int16_t step = direction;
    PayeeSearch::StepPayee(step, direction, position, 0);
    payeeNumber = position > 0 && position <= Payees::PayeeIndexCount() ? Payees::PayeeAt(position) : 0;
  } while (Payees::PayeeIndexCount() > 1 && payeeNumber == 0);
  PayeeLoaded() = true;
}

void NoteSaved(std::int32_t& payeeNumber, std::int32_t& position) {
  PayeeLoaded() = true;
  position = std::abs(position);
  if (position > 0 && position <= Payees::PayeeIndexCount()) payeeNumber = Payees::PayeeAt(position);
}

bool SaveMaintainedPayee(const PayeesTable::PayeeRecord& asRead, std::int32_t& payeeNumber, std::int32_t& position) {
  auto& payee = PayeeRecords::CurrentPayee();
  // stored is handed to WritePayeeChanges, which fills it with the row as written. When nothing
  // changed there is no write: stored stays a copy of the payee, and the save still counts as
  // done.
  PayeesTable::PayeeRecord stored = payee;
  if (PayeesTable::PAYChangedParts(asRead, payee) != 0 &&
      !LedgerEdits::WriteInOneTransaction([&] { return PayeeRecords::WritePayeeChanges(asRead, payee, stored); })) {
    // What was refused is not kept to be shown, or written by a later turn, as if stored: the payee
    // is read again as the ledger holds it, another user's change included.
    PayeeRecords::ReadPayeeRecord(payee);
    return false;
  }
  payee = stored;
  NoteSaved(payeeNumber, position);
  return true;
}

bool CarriesChosenName(std::int32_t number, const std::string& name, const std::string& forText) {
  // A fresh read into a local record, so CurrentPayee is left untouched.
  PayeesTable::PayeeRecord now;
  now.PayNo = number;
  PayeeRecords::ReadPayeeRecord(now);
  return kv::TrimBlanksOfAnyKind(now.Name) == kv::TrimBlanksOfAnyKind(name) &&
         kv::TrimBlanksOfAnyKind(now.For) == kv::TrimBlanksOfAnyKind(forText);
}

void TellRenamedMeanwhile(std::int32_t number, const std::string& name, const std::string& forText,
                          const std::string& notDone) {
  PayeesTable::PayeeRecord now;
  now.PayNo = number;
  PayeeRecords::ReadPayeeRecord(now);
  // Each name is shown with the payee's number in parentheses, so the old and new names read
  // alike.
  const auto shown = [number](const std::string& n, const std::string& f) {
    return PayeeRecords::PayeeDisplayName(n, f) + Payees::PayeeNumberInParens(number);
  };
  MessageBoxes::AlertExclamation(std::string("Payee/Payor:") + CrLf + "     " + shown(name, forText) + CrLf +
                                 "has been renamed by another user to:" + CrLf + "     " + shown(now.Name, now.For) +
                                 CrLf + CrLf + notDone);
}

void reset() { PayeeLoaded() = false; }

}  // namespace MaintainedPayee
