/*
 * Handles a payee or payor text typed into the register that names no payee in the list. The text
 * is split into a name and a for text, each limited to 255 characters and refused if it holds
 * control characters, and the user's right to add payees is checked before the three-button
 * question. OK passes the name, with an entry kind taken from the row, to the add-payee window and
 * sets number and AutoEntryChoice from the payee added. The memo button sets memo and empties the
 * shared current payee's automatic-entry lines.
 */
#include "posting/NewPayeePrompt.h"

#include "base/MessageBoxes.h"
#include "base/NameCharacters.h"
#include "desktop/ThreeButtonQuestion.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/AutoEntryLinesTable.h"
#include "payees/AddPayee.h"
#include "payees/AutoEntryFromRow.h"
#include "payees/PayeeNameEdit.h"
#include "platform/forms/Backend.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Menu.h"
#include "platform/runtime/Text.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "register/RowAudit.h"
#include "users/UserProfiles.h"

namespace NewPayeePrompt {

namespace {

constexpr const char* CrLf = "\r\n";
constexpr std::size_t kMaxText = 255;

// The text and the limit message when it is too long; false when it is.
bool withinLimit(const std::string& text, const char* what) {
  if (kv::CharCount(text) <= kMaxText) return true;
  MessageBoxes::AlertExclamation(text + CrLf + what + " cannot be longer than 255.");
  return false;
}

void checkSaveAutoEntry() {
  kv::ControlArray<kv::Menu>* items = Register::BoundRegisterControls().mnuAutoEntry;
  // Item 1 of the auto-entry menu is ticked only when the register's controls are bound and hold
  // that item.
  if (items != nullptr && items->exists(1)) (*items)(1).Checked = true;
}

}  // namespace

void PromptAddNewPayee(bool& memo, const std::string& text, std::int32_t& number, std::int32_t row) {
  const std::size_t slash = text.find('/');
  // For example, "A/B/C" gives the name "A" and the for text "B/C"; without a slash the for text
  // is empty.
  std::string name = slash == std::string::npos ? text : text.substr(0, slash);
  std::string forText = slash == std::string::npos ? std::string() : text.substr(slash + 1);
  // The name is checked first, so a name that is too long shows only its own message.
  if (!withinLimit(name, "Name") || !withinLimit(forText, "For")) return;
  // Neither a payee nor a memo payee may take it.
  if (NameCharacters::RefuseControlCharacters(name, forText)) return;
  if (!UserProfiles::UserCanAddPayees()) {
    kv::MsgBox(std::string("Permission does not allow this user to add new payees.") + CrLf + CrLf +
               "Request user profile for this user to be changed by Administrator.");
    return;
  }
  const std::int16_t answer =
      ThreeButtonQuestion::AlertB3(std::string("Payee or Payor:") + CrLf + kv::RTrim(text) + CrLf +
                               "is not in the payee or payor list." + CrLf + CrLf + "Add new payee or payor?",
                           "&Memo payee");
  // Set only after the refusals above, so their early returns leave memo unchanged.
  memo = false;
  PayeesTable::PayeeRecord& payee = PayeeRecords::CurrentPayee();
  if (answer == 1) {
    std::int16_t kind = 1;
    // kind starts at 1 and is passed by reference, so ChangePayeeName gets whatever value
    // RowEntryKind leaves in it.
    AutoEntryFromRow::RowEntryKind(row, kind);
    std::int16_t payeeIndexLoaded = -1, accountIndexLoaded = 0, added = 0;
    std::int32_t maintained = number, position = 0;
    std::string title;
    AddPayee::ChangePayeeName(name, forText, kind, payeeIndexLoaded, accountIndexLoaded, maintained, position,
                                 title, 1, added);
    // When the window added no payee, number keeps its incoming value.
    if (added == 0) return;
    number = payee.PayNo;
    if (payee.Lines.Action[0] != 0) return;
    if (Register::IsTwoWayTrnType(row)) {
      Register::AutoEntryChoice() = 0;
    } else {
      Register::AutoEntryChoice() = 1;
      checkSaveAutoEntry();
    }
    return;
  }
  if (answer == 3) {
    memo = true;
    // Emptied for the row, not taken as the current payee's own: a later write of that payee
    // keeps its stored automatic entry.
    AutoEntryLinesTable::PAYAEClearFrom(payee.Lines, 0);
    payee.Lines.owner = AutoEntryLinesTable::AutoEntryLines::Owner::NotLoaded;
  }
}

}  // namespace NewPayeePrompt
