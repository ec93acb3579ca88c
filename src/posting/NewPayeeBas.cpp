/*
 * Handles a payee or payor text typed into the register that names no payee in the list. The text
 * is split into a name and a for text, each limited to 255 characters, and the user's right to add
 * payees is checked before the three-button question. OK passes the name to the add-payee window
 * and, when a payee was added, returns its number and sets the register's AutoEntryChoice. The
 * memo button sets memo and empties the current payee's automatic-entry lines, so both branches
 * work on the shared current payee record.
 */
#include "posting/NewPayeeBas.h"

#include "app/AlertBoxBas.h"
#include "data/SQLPayAEBas.h"
#include "data/SubPayFile.h"
#include "payees/AddPayeeBas.h"
#include "payees/AutoEntrySaveBas.h"
#include "platform/forms/Backend.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Menu.h"
#include "platform/runtime/Text.h"
#include "register/DownloadContext.h"
#include "register/KVTrnBas.h"
#include "register/RowAudit.h"
#include "users/UserProfileBas.h"

namespace NewPayeeBas {

namespace {

constexpr const char* CrLf = "\r\n";
constexpr std::size_t kMaxText = 255;

// The text and the limit message when it is too long; false when it is.
bool withinLimit(const std::string& text, const char* what) {
  if (kv::CharCount(text) <= kMaxText) return true;
  AlertBoxBas::AlertExclamation(text + CrLf + what + " cannot be longer than 255.");
  return false;
}

void checkSaveAutoEntry() {
  kv::ControlArray<kv::Menu>* items = KVTrnBas::BoundRegisterControls().mnuAutoEntry;
  // Item 1 of the auto-entry menu is ticked only when the register's controls are bound and hold
  // that item; otherwise nothing happens.
  if (items != nullptr && items->exists(1)) (*items)(1).Checked = true;
}

}  // namespace

void PromptAddNewPayee(bool& memo, const std::string& text, std::int32_t& number, std::int32_t row) {
  const std::size_t slash = text.find('/');
  // Only the first slash splits: "A/B/C" gives the name "A" and the for text "B/C", and without a
  // slash the for text is empty.
  std::string name = slash == std::string::npos ? text : text.substr(0, slash);
  std::string forText = slash == std::string::npos ? std::string() : text.substr(slash + 1);
  if (!withinLimit(name, "Name") || !withinLimit(forText, "For")) return;
  if (!UserProfileBas::UserCanAddPayees()) {
    kv::MsgBox(std::string("Permission does not allow this user to add new payees.") + CrLf + CrLf +
               "Request user profile for this user to be changed by Administrator.");
    return;
  }
  const std::int16_t answer =
      AlertBoxBas::AlertB3(std::string("Payee or Payor:") + CrLf + kv::RTrim(text) + CrLf +
                               "is not in the payee or payor list." + CrLf + CrLf + "Add new payee or payor?",
                           "&Memo payee");
  // Set only after the refusals above, so their early returns leave memo as the caller passed it.
  memo = false;
  SQLPayBas::PayeeRecord& payee = SubPayFile::CurrentPayee();
  if (answer == 1) {
    std::int16_t kind = 1;
    AutoEntrySaveBas::ActiveRowEntryKind(kind);
    std::int16_t payeeIndexLoaded = -1, accountIndexLoaded = 0, added = 0;
    std::int32_t maintained = number, position = 0;
    std::string title;
    AddPayeeBas::ChangePayeeName(name, forText, kind, payeeIndexLoaded, accountIndexLoaded, maintained, position,
                                 title, 1, added);
    // When nothing was added, number keeps the value it came with.
    if (added == 0) return;
    number = payee.PayNo;
    if (payee.Lines.Action[0] != 0) return;
    if (KVTrnBas::IsTwoWayTrnType(row)) {
      KVTrnBas::AutoEntryChoice() = 0;
    } else {
      KVTrnBas::AutoEntryChoice() = 1;
      checkSaveAutoEntry();
    }
    return;
  }
  if (answer == 3) {
    memo = true;
    // Emptied for the row, not taken as the current payee's own: a later write of that payee
    // keeps its stored automatic entry.
    SQLPayAEBas::PAYAEClearFrom(payee.Lines, 0);
    payee.Lines.owner = SQLPayAEBas::AutoEntryLines::Owner::NotLoaded;
  }
}

}  // namespace NewPayeeBas
