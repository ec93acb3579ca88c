#include "payees/AutoEntryTurn.h"

#include <cstdlib>
#include <optional>

#include "base/MessageBoxes.h"
#include "base/NameCharacters.h"
#include "desktop/BusyPointer.h"
#include "ledger/LedgerConnection.h"
#include "ledger/LedgerEdits.h"
#include "ledger/LiveRecords.h"
#include "ledger/TableSupport.h"
#include "ledger/records/AccountIndexCache.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/AccountIndexTable.h"
#include "ledger/tables/AccountsTable.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "payees/AddPayee.h"
#include "payees/AutoEntryEditor.h"
#include "payees/MaintainedPayee.h"
#include "payees/PayeeLookup.h"
#include "payees/PayeeSearch.h"
#include "payees/Payees.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "users/UserProfiles.h"

namespace AutoEntryTurn {

namespace {

constexpr const char* CrLf = "\r\n";
constexpr int kCopyTo = 4;
constexpr int kPaymentCode = 35;
using Lines = AutoEntryLinesTable::AutoEntryLines;

// The account's Payment of a code-35 line: stored as the line's amount, negated for a
// credit-normal account.
bool WritePayment(std::int32_t account, double amount) {
  auto& a = AccountRecords::CurrentAccount();
  a.AccountNo = account;
  a.ReadMode = 4;
  a.MonthFrom = 0;
  a.MonthTo = 12;
  AccountRecords::ReadAccountRecord();
  AccountRecords::ApplyNormalBalanceSign();
  a.Payment = amount;
  AccountRecords::ApplyNormalBalanceSign();
  return AccountRecords::WriteAccountRecord();
}

}  // namespace

Lines StoredLines(const Lines& working) {
  Lines out;
  std::size_t i = 0;
  for (std::size_t k = 0; k < AutoEntryLinesTable::LineCount; ++k) {
    const std::int16_t code = working.Action[k];
    if (code == -1) continue;
    if (code == 0) break;
    const int magnitude = std::abs(code);
    out.Action[i] = code;
    const bool keepsValues = magnitude <= 111 && magnitude != 1;
    out.Account[i] = keepsValues ? working.Account[k] : 0;
    out.Amount[i] = keepsValues && magnitude != kPaymentCode ? working.Amount[k] : 0;
    out.Memo[i] = magnitude > 119 ? working.Memo[k] : std::string();
    ++i;
  }
  return out;
}

bool StoreAutoEntries(const PayeesTable::PayeeRecord& asRead, const Lines& working, const Lines& shown,
                      std::int16_t md, std::int32_t& payeeNumber, std::int32_t& position, bool copyTarget) {
  if (!MaintainedPayee::MayChange(MaintainedPayee::AutoEntriesRight, "change automatic entries")) return false;
  auto& payee = PayeeRecords::CurrentPayee();
  PayeesTable::PayeeRecord edited = payee;
  edited.MD = md;
  edited.Lines = StoredLines(working);
  edited.Lines.owner = Lines::Owner::Payee;
  edited.Lines.ownerPayee = payee.PayNo;
  // A Payment the user left as the window showed it for its account is not written: the figure
  // shown may be one another program has changed since.
  const auto paymentLine = [&](std::size_t k) {
    if (std::abs(working.Action[k]) != kPaymentCode) return false;
    for (std::size_t j = 0; j < AutoEntryLinesTable::LineCount && shown.Action[j] != 0; ++j)
      if (std::abs(shown.Action[j]) == kPaymentCode && shown.Account[j] == working.Account[k])
        return shown.Amount[j] != working.Amount[k];
    return true;
  };
  PayeesTable::PayeeRecord stored = edited;
  bool renamed = false;
  // A payment's account another user deleted since the window showed it: a Payment written there
  // would land on a deleted account, or make a nameless one of a row no longer in the ledger.
  std::int32_t goneAccount = 0;
  LiveRecords::Standing gone = LiveRecords::Standing::Live;
  const bool written = LedgerEdits::WriteInOneTransaction(
      [&] {
        // The rows in the order posting takes them: the payments' accounts, then the payee, then
        // the balances the payments are written to (with their accounts).
        for (std::size_t k = 0; k < AutoEntryLinesTable::LineCount && working.Action[k] != 0; ++k) {
          if (!paymentLine(k)) continue;
          const std::optional<LiveRecords::Standings> standing = LiveRecords::AccountAndPayee(working.Account[k], 0);
          if (!standing) return false;
          if (standing->account != LiveRecords::Standing::Live) {
            goneAccount = working.Account[k];
            gone = standing->account;
            return false;
          }
        }
        if (!LiveRecords::AccountAndPayee(0, payee.PayNo)) return false;
        // A Copy-to target was chosen by its name: the lines go to it only while it carries it.
        if (copyTarget && !MaintainedPayee::CarriesChosenName(asRead.PayNo, asRead.Name, asRead.For)) {
          renamed = true;
          return false;
        }
        for (std::size_t k = 0; k < AutoEntryLinesTable::LineCount && working.Action[k] != 0; ++k)
          if (paymentLine(k) && !WritePayment(working.Account[k], working.Amount[k])) return false;
        return PayeeRecords::WritePayeeChanges(asRead, edited, stored);
      },
      true);
  if (!written) {
    if (goneAccount != 0) {
      std::string name;
      AccountsTable::ACTReadName(goneAccount, name);
      MessageBoxes::AlertExclamation(
          std::string("Account:") + CrLf + "     " +
          kv::Trim(TableSupport::NameBeforeDeletion(name, goneAccount) + " (" + std::to_string(goneAccount) + ")") +
          CrLf + (gone == LiveRecords::Standing::Missing ? "is no longer in the ledger." : "has been deleted."));
    }
    if (renamed) {
      MaintainedPayee::TellRenamedMeanwhile(asRead.PayNo, asRead.Name, asRead.For,
                                            "No automatic entries were copied.");
      // The rename has moved the payee in the stored index.
      PayeeLookup::ReloadPayeeIndex();
    } else if (!LedgerConnection::LedgerLost()) {
      kv::MsgBox(LedgerEdits::NotSavedMessage);
    }
    // The payee and its lines are read again as the ledger holds them, another user's change
    // included (MaintainedPayee::SaveMaintainedPayee).
    payee.LoadEntries = 1;
    PayeeRecords::ReadPayeeRecord(payee);
    return false;
  }
  payee = stored;
  MaintainedPayee::NoteSaved(payeeNumber, position);
  return true;
}

void AutoEntriesTurn(std::int16_t& payeeIndexFlag, std::int16_t& accountIndexFlag, std::int32_t& payeeNumber,
                     std::int32_t& position, std::string& title, std::int16_t& code) {
  auto& account = AccountRecords::CurrentAccount();
  account.ReadMode = 4;
  account.MonthFrom = 0;
  account.MonthTo = 12;
  if (accountIndexFlag == 0) {
    BusyPointer::PleaseWaitOn();
    AccountIndexTable::ACTIDXReadAll(AccountIndexCache::AccountIndex());
    accountIndexFlag = -1;
    BusyPointer::PleaseWaitOff();
  }
  auto& payee = PayeeRecords::CurrentPayee();
  // The payee whose lines are stored as it was read: this one, or the Copy-to target.
  PayeesTable::PayeeRecord asRead = payee;
  Lines working = payee.Lines;
  std::int16_t md = payee.MD;
  bool copied = false;
  for (;;) {
    code = 0;
    AutoEntryEditor::ShowAutoEntryWindow(md, working, title, code);
    if (code == 0) return;
    if (code != kCopyTo) break;
    bool cancelled = false;
    CopyAutoEntriesTo(payeeIndexFlag, payeeNumber, position, cancelled, asRead);
    if (cancelled) return;
    MaintainedPayee::PayeeLoaded() = false;
    copied = true;
  }
  // Moving on from the lines, or looking at them, changes nothing: only lines the user changed,
  // or copied to another payee, are stored, and only a store asks for the right to change them.
  if (!copied && !AutoEntryEditor::ShownLinesChanged()) {
    MaintainedPayee::NoteSaved(payeeNumber, position);
    return;
  }
  StoreAutoEntries(asRead, working, AutoEntryEditor::ShownLines(), md, payeeNumber, position, copied);
}

void AddCopyTargetPayee(std::int16_t& payeeIndexFlag, std::int32_t& payeeNumber, std::int32_t& position,
                        std::int32_t& positionMark, std::int16_t type, std::int16_t md, bool& notAdded) {
  notAdded = true;
  auto& payee = PayeeRecords::CurrentPayee();
  const std::string name = kv::RTrim(payee.Name), forText = kv::RTrim(payee.For);
  if (NameCharacters::RefuseControlCharacters(name, forText)) return;
  if (PayeeRecords::RefuseNameNotHeld(name, forText)) return;
  if (MessageBoxes::AlertYesNoCancel(std::string("Payee/Payor:") + CrLf + "     " +
                                     PayeeRecords::PayeeDisplayName(name, forText) + CrLf + "not found." + CrLf +
                                     CrLf + "Add new Payee/Payor?") != 1)
    return;
  if (!UserProfiles::UserCanAddPayees()) {
    kv::MsgBox(std::string("Permission does not allow this user to add new payees.") + CrLf + CrLf +
               "Request user profile for this user to be changed by Administrator.");
    return;
  }
  // What the record holds now (the source's periodic data and lines), which the searches below
  // read other payees over.
  const PayeesTable::PayeeRecord held = payee;
  // The number first: its search reads the payee index again when another user changed it, and
  // the place must be found in the index the write checks its neighbours against.
  std::int32_t number = 0;
  AddPayee::NextFreePayeeNumber(payeeIndexFlag, number);
  if (number == 0) return;
  std::int32_t at = 0;
  PayeeSearch::FindPayeeByWholeName(name, forText, at, 0, PayeeSearch::NoPayee, PayeeSearch::Written::Typed);
  if (at > 0) {
    // Another user has given two payees the name typed meanwhile (one of them after blanks): the
    // user picks the target from the list, which opens on them; nothing picked, the user picks
    // again.
    if (PayeeSearch::PayeeMatchState() == PayeeSearch::Ambiguous) {
      std::int32_t listed = at;
      const std::int32_t picked = PayeeLookup::SelectPayee(listed, 0, name, forText);
      if (picked <= 0) return;
      at = Payees::PositionOfPayee(picked);
      if (at < 1) return;
    }
    // Another user has given a payee the name meanwhile: the lines go to that payee, the one the
    // user named, as to a payee picked (it is current now, and an existing target).
    position = at;
    payeeNumber = Payees::PayeeAt(at);
    notAdded = false;
    return;
  }
  // The place the name takes as it is stored, where the search reads it.
  std::vector<PayeeIndexTable::NamedRows::Texts> read;
  PayeeSearch::FindPayeeByStoredWholeName(name, forText, at, 0, &read);
  at = std::abs(at);
  // The new payee keeps what the record holds (the source's periodic data and lines) under its
  // own name and number, with the source's type and flag.
  PayeesTable::PayeeRecord target = held;
  target.Name = name;
  target.For = forText;
  target.PayeePayor = type;
  target.MD = md;
  target.Lines.owner = AutoEntryLinesTable::AutoEntryLines::Owner::Fresh;
  if (!AddPayee::WriteNewPayee(number, at, target, read)) return;
  positionMark = -at;
  position = at;
  payeeNumber = number;
  MaintainedPayee::PayeeLoaded() = true;
  PayeeLookup::MarkPayeeListExtended();
  notAdded = false;
}

void CopyAutoEntriesTo(std::int16_t& payeeIndexFlag, std::int32_t& payeeNumber, std::int32_t& position,
                       bool& cancelled, PayeesTable::PayeeRecord& targetAsRead) {
  auto& payee = PayeeRecords::CurrentPayee();
  const std::int16_t sourceType = payee.PayeePayor;
  const std::int32_t source = payee.PayNo;
  const std::int16_t sourceMD = payee.MD;
  std::int32_t positionMark = position > 0 && position <= Payees::PayeeIndexCount()
                                  ? PayeeIndexTable::PayeeIndex()[static_cast<std::size_t>(position)]
                                  : 0;
  for (;;) {
    std::string title = "Copy Automatic Entry to: ", text;
    bool copyMode = true;
    MaintainedPayee::PickMaintainedPayee(payeeIndexFlag, copyMode, title, payeeNumber, position, text, cancelled);
    if (cancelled) return;
    if (position < 0 && copyMode) {
      bool notAdded = true;
      AddCopyTargetPayee(payeeIndexFlag, payeeNumber, position, positionMark, sourceType, sourceMD, notAdded);
      if (notAdded) continue;
    }
    if (payee.PayeePayor != sourceType &&
        MessageBoxes::AlertOKCancel("Copy to name is not a " + PayeeSearch::PayeeKindWord(sourceType) + " OK?") != 1)
      continue;
    const PayeesTable::PayeeRecord target = payee;
    MaintainedPayee::ReadMaintainedPayee(source);
    if (kv::RTrim(target.Name) == kv::RTrim(payee.Name) && kv::RTrim(target.For) == kv::RTrim(payee.For)) {
      MessageBoxes::AlertInfo("Copy to name was identical.");
      return;
    }
    payee.PayNo = target.PayNo;
    payee.Name = target.Name;
    payee.For = target.For;
    payee.PayeePayor = target.PayeePayor;
    const bool hadPeriodic = target.DueDate != 0 || target.HowOftenNo != 0 || target.HowOften != 0;
    if (positionMark >= 0 && hadPeriodic &&
        MessageBoxes::AlertYesNoCancel("Copy periodic data also? ") != 1) {
      payee.SetNo = target.SetNo;
      payee.DueDate = target.DueDate;
      payee.HowOften = target.HowOften;
      payee.HowOftenNo = target.HowOftenNo;
    }
    payeeNumber = target.PayNo;
    targetAsRead = target;
    return;
  }
}

}  // namespace AutoEntryTurn
