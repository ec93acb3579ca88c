#include "payees/PayeeChanges.h"

#include <cstdlib>
#include <utility>

#include "base/MessageBoxes.h"
#include "desktop/BusyPointer.h"
#include "ledger/LedgerEdits.h"
#include "ledger/LiveRecords.h"
#include "ledger/records/AddressRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "ledger/tables/PayeesTable.h"
#include "ledger/tables/TransactionsTable.h"
#include "payees/MaintainedPayee.h"
#include "payees/PayeeLookup.h"
#include "payees/PayeeNameEdit.h"
#include "payees/PayeeSearch.h"
#include "payees/Payees.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Text.h"
#include "users/UserProfiles.h"

namespace PayeeChanges {

namespace {

constexpr const char* CrLf = "\r\n";
constexpr const char* kIndent = "     ";
constexpr std::size_t kMaxName = 255;
constexpr const char* kPayeeZero = "Payee# 0 cannot be deleted.";

// The answers of the turn's questions.
constexpr int kYes = 1, kOK = 1, kYesDefNo = 6;

std::string Displayed(const std::string& name, const std::string& forText, std::int32_t number) {
  return PayeeRecords::PayeeDisplayName(name, forText) + Payees::PayeeNumberInParens(number);
}

// PayeeIndex without the payee, and the stored index likewise; the other address links kept.
void ForgetDeletedPayee(std::int32_t payee) {
  auto& index = PayeeIndexTable::PayeeIndex();
  auto& current = PayeeRecords::CurrentPayee();
  const std::int32_t kept = current.PayNo;
  current.PayNo = payee;
  std::int32_t at = 0;
  Payees::FindPayeeIndex(at);
  current.PayNo = kept;
  if (at > 0) {
    const std::int32_t n = Payees::PayeeIndexCount();
    for (std::int32_t i = at; i < n; ++i) index[static_cast<std::size_t>(i)] = index[static_cast<std::size_t>(i) + 1];
    index[static_cast<std::size_t>(n)] = 0;
    index[0] = n - 1;
  }
  MaintainedPayee::PayeeLoaded() = false;
  current.Name = std::string(kMaxName, ' ');
  PayeeLookup::MarkPayeeListChanged();
  AddressRecords::ReadPayeeAddressList();
  auto& addresses = AddressRecords::PayeeAddressNos();
  auto& payees = AddressRecords::PayeePayNos();
  if (addresses.empty()) return;
  std::int32_t m = addresses[0];
  for (std::int32_t i = 1; i <= m;) {
    if (payees[static_cast<std::size_t>(i)] != payee) {
      ++i;
      continue;
    }
    for (std::int32_t j = i; j < m; ++j) {
      addresses[static_cast<std::size_t>(j)] = addresses[static_cast<std::size_t>(j) + 1];
      payees[static_cast<std::size_t>(j)] = payees[static_cast<std::size_t>(j) + 1];
    }
    --m;
  }
  addresses[0] = m;
}

std::vector<ReplacedPayee>& replacedPayees() {
  static std::vector<ReplacedPayee> replaced;
  return replaced;
}

// The payee moved from position from to position to in a copy of PayeeIndex (the entries
// between shift by one).
OrderedIndex::IndexArray MovedIndex(std::int32_t from, std::int32_t to, std::int32_t payee) {
  OrderedIndex::IndexArray index = PayeeIndexTable::PayeeIndex();
  const std::int32_t d = to < from ? -1 : 1;
  for (std::int32_t k = from; k != to; k += d)
    index[static_cast<std::size_t>(k)] = index[static_cast<std::size_t>(k + d)];
  index[static_cast<std::size_t>(to)] = payee;
  return index;
}

struct Former {
  std::int32_t number = 0;
  std::string name, forText;
  std::int16_t type = 3;
  PayeesTable::PayeeRecord shown;  // the payee as read when the window first showed it
};

// Step 5: the payee's row rewritten with the new texts and type, in its place or moved from
// position from to position to of the index (both 0: not moved). read: the payees' texts as the
// search for the place read them.
void WriteChangedPayee(const Former& former, const std::string& name, const std::string& forText, std::int16_t type,
                       std::int32_t from, std::int32_t to, std::int32_t& payeeNumber, std::int32_t& position,
                       const std::vector<PayeeIndexTable::NamedRows::Texts>& read = {}) {
  if (!MaintainedPayee::MayChange(MaintainedPayee::PayeesRight, "change payees")) return;
  auto& current = PayeeRecords::CurrentPayee();
  // Only the name, "for" text and type go in, and only while the ledger holds those as the window
  // showed them: the rest of the payee stays as another program may have changed it.
  PayeesTable::PayeeRecord payee = former.shown;
  payee.Name = name;
  payee.For = forText;
  payee.PayeePayor = type;
  PayeesTable::PayeeRecord stored = payee;
  const bool moving = from > 0 && to > 0 && from != to;
  // A new name goes between the neighbours the search found in PayeeIndex, named as it read them,
  // which another user may have changed or renamed since.
  const PayeeIndexTable::NamedRows relied = PayeeIndexTable::PAYIDXNamedRows(
      moving ? OrderedIndex::NeighboursOfMove(PayeeIndexTable::PayeeIndex(), from, to)
      : from > 0 && to == from ? OrderedIndex::EntryAndNeighbours(PayeeIndexTable::PayeeIndex(), from)
                               : OrderedIndex::ReliedRows{},
      former.number, read);
  bool stale = false;
  LedgerEdits::Refusal why = LedgerEdits::Refusal::Refused;
  const bool written = LedgerEdits::WriteInOneTransaction(
      [&] {
        // The index first (its count row, then the rows relied on and moved), the payee's row
        // after it: the payee writers' order (see the header).
        if (!relied.rows.empty()) {
          if (!PayeeIndexTable::PAYIDXLockIndex()) return false;
          // A payee another program deleted or merged has left the index: the user is told that,
          // not that the payee moved there.
          if (PayeesTable::PAYToldDeleted(former.number)) return false;
          if (!OrderedIndex::Held(PayeeIndexTable::PAYIDXRowsHold(relied), stale)) return false;
        }
        std::int16_t done = 0;
        if (moving && !PayeeIndexTable::PAYIDXMovePayee(from, to, former.number, done)) {
          stale = done == -1;
          return false;
        }
        return PayeeRecords::WritePayeeChanges(former.shown, payee, stored);
      },
      false, &why);
  if (!written) {
    // The payee and, where another user changed it, the index are read again as stored: a payee
    // another program deleted or merged has left the index.
    current.PayNo = former.number;
    PayeeRecords::ReadPayeeRecord(current);
    if (stale || why == LedgerEdits::Refusal::Lock || TableSupport::IsDeletedName(current.Name))
      PayeeLookup::ReloadPayeeIndex();
    return;
  }
  current = stored;
  if (moving) PayeeIndexTable::PayeeIndex() = MovedIndex(from, to, former.number);
  std::int32_t at = moving ? to : from;
  if (at <= 0) Payees::FindPayeeIndex(at);
  MaintainedPayee::NoteSaved(payeeNumber, at);
  position = at;
  PayeeLookup::MarkPayeeListChanged();
  // The register's rows show the payee by its new name.
  replacedPayees().push_back({former.number, former.number});
}

}  // namespace

std::string DeletedPayeeName(const std::string& name, std::int32_t payee) {
  const std::string marked = "~Del~" + kv::RTrim(name);
  const std::string number = Payees::PayeeNumberInParens(payee);
  if (kv::CharCount(marked) + 1 + kv::CharCount(number) <= kMaxName) return marked + " " + number;
  return kv::FirstChars(marked, kMaxName - kv::CharCount(number)) + number;
}

bool HasPostedTransactions(std::int32_t payee, bool& ran) {
  BusyPointer::PleaseWaitOn();
  QueryRunner::RecordsetVar rs;
  bool more = false;
  bool posted = false;
  ran = TransactionsTable::TRNReadMonthRangeAll(0, payee, rs, more);
  TransactionsTable::TrnRecord t;
  while (ran && more && !posted) {
    TransactionsTable::TRNSQLReadNext(rs, t, more);
    posted = more && t.payeeNo == payee && t.status != 0;
  }
  TransactionsTable::TRNCloseRecordset(rs);
  BusyPointer::PleaseWaitOff();
  return posted;
}

bool DeletePayee(std::int16_t& mode, const PayeesTable::PayeeRecord& shown, std::int16_t type,
                 const MergeTarget& target) {
  const std::int32_t payee = shown.PayNo;
  if (payee == 0) {
    MessageBoxes::AlertInfo(kPayeeZero);
    return false;
  }
  if (!MaintainedPayee::MayDelete(MaintainedPayee::PayeesRight, "delete payees")) return false;
  auto& current = PayeeRecords::CurrentPayee();
  // The mark, "for" text and type the row keeps; the rest of it stays as stored. Memory takes the
  // row only once it is stored.
  PayeesTable::PayeeRecord record = shown;
  record.Name = DeletedPayeeName(shown.Name, payee);
  record.PayeePayor = type;
  PayeesTable::PayeeRecord stored = record;
  LedgerEdits::Refusal why = LedgerEdits::Refusal::Refused;
  const bool deleted = LedgerEdits::WriteInOneTransaction(
      [&] {
        // The payee writers' order (see the header): the index first, as a rename takes it, then
        // the payee's row, before its transactions are looked at: another program posting to it
        // waits for this deletion (and then sees it), or has posted before they are looked at.
        // The row is marked only while it holds the name, "for" text and type the window showed:
        // a payee another user renamed meanwhile is another payee to this user.
        if (!PayeeIndexTable::PAYIDXLockIndex()) return false;
        if (!PayeeRecords::WritePayeeChanges(shown, record, stored)) return false;
        if (mode <= DeleteUnused) {
          bool ran = false;
          if (HasPostedTransactions(payee, ran)) mode = HasTransactions;
          if (!ran || mode == HasTransactions) return false;
        }
        // A merge reassigns every transaction of the payee, whatever their status: a payee that
        // leaves the index must leave no transaction pointing at it, nor move them to a payee
        // another program has deleted, merged or renamed meanwhile. The target's row is taken
        // after the payee's, before the transactions.
        if (mode >= DeleteReassigning) {
          const std::optional<LiveRecords::Standings> standing = LiveRecords::AccountAndPayee(0, target.number);
          if (!standing) return false;
          if (standing->payee != LiveRecords::Standing::Live) {
            mode = TargetGone;
            return false;
          }
          if (!MaintainedPayee::CarriesChosenName(target.number, target.name, target.forText)) {
            mode = TargetRenamed;
            return false;
          }
          if (!TransactionsTable::TRNReplacePayee(payee, target.number)) return false;
        }
        // A position that could not be read is no position: the payee would stay in the index.
        const std::optional<std::int32_t> at = PayeeIndexTable::PAYIDXPosition(payee);
        return at && (*at <= 0 || PayeeIndexTable::PAYIDXRemovePayee(payee));
      },
      true, &why);
  if (!deleted) {
    // The turn tells of posted transactions and of a target gone or renamed; anything else is
    // told here.
    if (mode != HasTransactions && mode != TargetGone && mode != TargetRenamed)
      kv::MsgBox(LedgerEdits::NotSavedMessage);
    current.PayNo = payee;
    PayeeRecords::ReadPayeeRecord(current);
    // Another user's change may be what holds now: a lock, or a rename that moved the payee or
    // the target in the stored index, has the index read again.
    const bool renamed =
        kv::Trim(current.Name) != kv::Trim(shown.Name) || kv::Trim(current.For) != kv::Trim(shown.For);
    if (why == LedgerEdits::Refusal::Lock || renamed || mode == TargetRenamed) PayeeLookup::ReloadPayeeIndex();
    return false;
  }
  current = stored;
  ForgetDeletedPayee(payee);
  replacedPayees().push_back({payee, mode >= DeleteReassigning ? target.number : 0});
  return true;
}

std::vector<ReplacedPayee> TakeReplacedPayees() { return std::exchange(replacedPayees(), {}); }

void reset() { replacedPayees().clear(); }

void ChangeNameTurn(std::int32_t& payeeNumber, std::int32_t& position, std::string& title, std::int16_t& code) {
  auto& payee = PayeeRecords::CurrentPayee();
  const PayeesTable::PayeeRecord shown = payee;
  if (payee.PayeePayor < 1 || payee.PayeePayor > 3) payee.PayeePayor = 3;
  const Former former{payee.PayNo, payee.Name, payee.For, payee.PayeePayor, shown};
  const std::string formerShown = PayeeRecords::PayeeDisplayName(former.name, former.forText);
  std::int16_t turnType = former.type;
  int lastAnswer = 0;
  for (;;) {
    std::string name = payee.Name, forText = payee.For;
    std::int16_t type = turnType;
    code = 0;
    PayeeNameEdit::ShowChgPayNameWindow(PayeeNameEdit::ChangeMode, name, forText, type, title, code);
    if (code == 0) return;
    turnType = type;

    if (kv::RTrim(name).empty() || code == 5) {
      std::int16_t mode = DeleteUnused;
      if (DeletePayee(mode, former.shown, type)) {
        if (lastAnswer == kYes)
          MessageBoxes::AlertInfo(std::string("Payee/Payor:") + CrLf + kIndent + formerShown + CrLf + "was deleted.");
        return;
      }
      if (mode != HasTransactions) return;
      lastAnswer = MessageBoxes::AlertYesNoCancel(
          std::string("Transactions exist for payee:") + CrLf + kIndent + formerShown + CrLf + CrLf +
          "You must reassign transactions before payee can be deleted." + CrLf +
          "Select < Yes > and use New Name to enter payee/payor" + CrLf + "to which transactions are to be reassigned.");
      if (lastAnswer != kYes) return;
      payee.PayNo = former.number;
      PayeeRecords::ReadPayeeRecord(payee);
      continue;
    }

    // A name the ledger's table cannot hold is told, and the window shows again.
    if (PayeeRecords::RefuseNameNotHeld(name, forText)) {
      payee.PayNo = former.number;
      PayeeRecords::ReadPayeeRecord(payee);
      continue;
    }
    std::int32_t p = 0;
    bool searched = false;
    // The name is the payee's own, or only its case changed, and another payee carries it too.
    bool ownName = false;
    // What the turn writes for its own name when the user declines to merge into that payee.
    const auto writeOwnName = [&]() -> bool {
      const bool same = kv::RTrim(former.forText) == kv::RTrim(forText) && kv::RTrim(former.name) == kv::RTrim(name);
      if (same && type == former.type) return true;
      // The write trims the texts it changes: a payee stored after blanks moves with them.
      const bool storedTrimmed = kv::LTrim(former.name) == former.name && kv::LTrim(former.forText) == former.forText;
      if (!storedTrimmed) return false;
      WriteChangedPayee(former, name, forText, type, 0, 0, payeeNumber, position);
      return true;
    };
    if (payee.PayNo == former.number) {
      const bool same = kv::RTrim(payee.For) == kv::RTrim(forText) && kv::RTrim(payee.Name) == kv::RTrim(name);
      const bool storedTrimmed = kv::LTrim(former.name) == former.name && kv::LTrim(former.forText) == former.forText;
      const bool caseOnly = kv::FoldCase(kv::RTrim(payee.For)) == kv::FoldCase(kv::RTrim(forText)) &&
                            kv::FoldCase(kv::RTrim(payee.Name)) == kv::FoldCase(kv::RTrim(name));
      if (same || (storedTrimmed && caseOnly)) {
        // Another payee carrying the name as well (an exact copy of it, or in another case) is the
        // one to merge into: renaming a payee to the name its twin carries is how the user ends
        // the choice a remembered name leaves between them. Without one, nothing changed, or the
        // case only.
        PayeeSearch::FindPayeeByWholeName(name, forText, p, 0, former.number, PayeeSearch::Written::Typed);
        searched = true;
        ownName = p > 0;
        if (!ownName && writeOwnName()) return;
      }
    }

    std::int32_t from = 0;
    if (!ownName) {
      payee.PayNo = former.number;
      Payees::FindPayeeIndex(from);
    }
    // Another payee that carries the new name is the one to merge into; the payee renamed is no
    // other payee of it.
    if (!searched) PayeeSearch::FindPayeeByWholeName(name, forText, p, 0, former.number, PayeeSearch::Written::Typed);
    if (p > 0 && PayeeSearch::PayeeMatchState() == PayeeSearch::Ambiguous) {
      // Two other payees carry it (one of them after blanks): the user picks the one to merge into
      // from the list that opens on them; nothing picked (or the payee renamed itself), the window
      // shows again.
      std::int32_t listed = p;
      const std::int32_t picked = PayeeLookup::SelectPayee(listed, 0, name, forText);
      p = picked > 0 && picked != former.number ? Payees::PositionOfPayee(picked) : 0;
      if (p < 1) {
        payee.PayNo = former.number;
        PayeeRecords::ReadPayeeRecord(payee);
        continue;
      }
    }
    if (p <= 0) {
      // Its place in the index: kept while nothing of its name is written (its own texts but for
      // the blanks, its type: the write leaves the stored name as it is), else where its name as
      // the write stores it sorts (a payee stored after blanks moves with them, a no-break space
      // after a new name goes with it), as the search reads the index.
      const bool nameKept = kv::Trim(name) == kv::Trim(former.name) && kv::Trim(forText) == kv::Trim(former.forText) &&
                            type == former.shown.PayeePayor;
      std::int32_t to = from;
      std::vector<PayeeIndexTable::NamedRows::Texts> read;
      if (!nameKept && from > 0) {
        std::int32_t q = 0;
        PayeeSearch::FindPayeeByStoredWholeName(name, forText, q, 0, &read);
        // A stored name that sorts as the payee's own does keeps its place.
        if (q <= 0) {
          to = -q;
          if (to > from) --to;
        }
      }
      payee.PayNo = former.number;
      WriteChangedPayee(former, name, forText, type, from, to, payeeNumber, position, read);
      return;
    }

    // Merge into the payee found, which the search left in CurrentPayee.
    const std::int32_t other = payee.PayNo;
    const std::string otherName = payee.Name, otherFor = payee.For;
    if (former.number == 0) {
      MessageBoxes::AlertInfo(kPayeeZero);
      return;
    }
    if (payee.PayeePayor != former.type && payee.PayeePayor != 3) {
      lastAnswer = MessageBoxes::AlertOKCancel("New name is not a " + PayeeSearch::PayeeKindWord(former.type));
      if (lastAnswer != kOK) {
        PayeeRecords::ReadPayeeRecord(payee);
        continue;
      }
    }
    if (UserProfiles::PermissionDenied(UserProfiles::CurrentUserDeleteCol(), MaintainedPayee::PayeesRight)) {
      kv::MsgBox(std::string("User does not have permission to delete payees.") + CrLf + CrLf +
                 "Request user profile for this user to be changed by Administrator.");
      PayeeRecords::ReadPayeeRecord(payee);
      continue;
    }
    const int agreed = MessageBoxes::AlertYesNoCancelDefNo(
        std::string("Delete payee:") + CrLf + kIndent + Displayed(former.name, former.forText, former.number) + CrLf +
        "and reassign transactions to payee:" + CrLf + kIndent + Displayed(otherName, otherFor, other) + "?");
    if (agreed != kYesDefNo) {
      // Declined for the payee's own name: it keeps it (in the case the user gave), beside its twin.
      if (ownName) {
        payee.PayNo = former.number;
        PayeeRecords::ReadPayeeRecord(payee);
        if (writeOwnName()) return;
        continue;
      }
      PayeeRecords::ReadPayeeRecord(payee);
      continue;
    }
    std::int16_t mode = DeleteReassigning;
    if (!DeletePayee(mode, former.shown, type, {other, otherName, otherFor})) {
      if (mode == TargetGone)
        MessageBoxes::AlertExclamation(std::string("Payee/Payor:") + CrLf + kIndent +
                                       Displayed(otherName, otherFor, other) + CrLf +
                                       "has been deleted or merged into another payee." + CrLf + CrLf +
                                       "No transactions were reassigned.");
      if (mode == TargetRenamed)
        MaintainedPayee::TellRenamedMeanwhile(other, otherName, otherFor, "No transactions were reassigned.");
      return;
    }
    MessageBoxes::AlertInfo(std::string("Payee:") + CrLf + kIndent + formerShown + " " +
                            Payees::PayeeNumberInParens(former.number) + CrLf + "was deleted." + CrLf +
                            "Transactions were reassigned to payee:" + CrLf + kIndent +
                            PayeeRecords::PayeeDisplayName(otherName, otherFor) + " " +
                            Payees::PayeeNumberInParens(other));
    return;
  }
}

}  // namespace PayeeChanges
