/*
 * Gives register rows a payee and account from the current payee record, and remembers, forgets or
 * spreads that choice through payee-memory keys in the register options. ApplyPayeeToRow reads the
 * automatic-entry lines of PayeeRecords::CurrentPayee, hands each line that takes part to
 * applyLineAccount, and then refreshes the row's post flag. Both share the global current payee
 * and current account records, so callers must set CurrentPayee before applying it. The file also
 * renames rows after payee changes, fills every empty row from remembered payees, builds the key
 * texts and fills the statement detail panel.
 */
#include "register/PayeeMemory.h"

#include <cmath>

#include "base/PackedDates.h"
#include "base/TextEdits.h"
#include "desktop/BusyPointer.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "payees/PayeeChanges.h"
#include "payees/PayeeSearch.h"
#include "platform/forms/Backend.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Controls.h"
#include "platform/grids/CellValues.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"
#include "register/DownloadContext.h"
#include "register/LineShares.h"
#include "register/RegisterDisplay.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/RowAudit.h"
#include "register/RowCells.h"
#include "register/TransactionCodes.h"

namespace Register {

namespace {

// An automatic-entry line's account, 0 past the last line.
std::int32_t lineAccount(const AutoEntryLinesTable::AutoEntryLines& lines, std::size_t i) {
  // Looking ahead at i + 1 or i + 2 can pass the end of Account, and a line past the end counts as
  // having no account.
  return i < lines.Account.size() ? lines.Account[i] : 0;
}

// The account of a taking-part line, unless it is the journal account, a deleted account, a
// sale's record (a sold format), a holding given a trade of no shares (a commission split out of
// one) or a holding of another security than the row's (RowHoldingRefusal): the payee's account
// is for its own security's trades, and the row's account cell is left for the user. Nor is it
// given to a row back from an unposted file that had another at the save, or none, or of a file
// that does not say which (LoadMayGiveAccount): the payee's is the whole statement line's.
void applyLineAccount(std::int32_t row, std::int32_t account) {
  // The cheap checks come before ReadAccountWithBalances because that read replaces the shared
  // CurrentAccount.
  if (account <= 0 || account == GetJournalAccountNo() || !LoadMayGiveAccount(row, account)) return;
  AccountRecords::ReadAccountWithBalances(account);
  // A name that begins with "~Del~" marks a deleted account; rfind at position 0 tests only that
  // prefix.
  if (AccountRecords::CurrentAccount().Name.rfind("~Del~", 0) == 0) return;
  if (RowHoldingRefusal(row, AccountRecords::CurrentAccount()) != HoldingRefusal::None) return;
  // A row read back that may have stood on another holding of its security is given none, and told.
  if (RowHoldingUnsaid(row) && IsInvestmentAccount(AccountRecords::CurrentAccount().Code,
                                                   AccountRecords::CurrentAccount().FormatType) &&
      HoldingsOfRowsSecurity(row) >= 2) {
    SetRowCameBackApart(row, true);
    return;
  }
  // The cancel result is not read here, so ApplyPayeeToRow goes on to its next line either way.
  bool cancel = false;
  ApplyAccountToRow(row, cancel);
}

}  // namespace

void ApplyPayeeToRow(std::int32_t row) {
  PayeesTable::PayeeRecord& payee = PayeeRecords::CurrentPayee();
  SetRowPayee(row, PayeeRecords::PayeeDisplayName(payee.Name, payee.For), payee.PayNo);
  // LoadEntries is forced to 1 so that ReadPayeeRecord fills the automatic-entry lines. The
  // caller's value is put back afterwards, because payee refers to the shared CurrentPayee.
  const std::int16_t loadEntries = payee.LoadEntries;
  payee.LoadEntries = 1;
  PayeeRecords::ReadPayeeRecord(payee);
  payee.LoadEntries = loadEntries;
  // The lines stay in CurrentPayee; each account read below replaces CurrentAccount only.
  const AutoEntryLinesTable::AutoEntryLines lines = payee.Lines;
  int counted = 0;
  // For example, Action {5, 7} with Account {10, 20} gives counted 1 (account 10 applied), then
  // counted 2 whose next line lies past the end and so reads 0, so account 20 is applied too. A
  // third counted line always ends the loop.
  for (std::size_t i = 0; i < lines.Action.size(); ++i) {
    const int action = lines.Action[i];
    if (action == 0) break;                     // End Entries
    if (action == 1 || action == -1) continue;  // Skip Entry
    ++counted;
    const bool takesPart = counted == 1 || (counted == 2 && lineAccount(lines, i + 1) == 0) ||
                           (counted == 2 && std::abs(action) == 17 && lineAccount(lines, i + 2) == 0);
    if (!takesPart) break;
    applyLineAccount(row, lines.Account[i]);
  }
  // The post flag is refreshed even when no line took part.
  RefreshRowPostFlag(row);
}

void RememberOrForgetRowPayee(std::int32_t row) {
  const kv::CheckBox* box = RegisterRememberPayCheckBox();
  // A missing check box is treated like an unchecked one, so the row's key is forgotten.
  if (box != nullptr && box->Value() != 0) {
    RememberRowPayee(row);
    PropagateRowPayee(row);
  } else {
    ForgetRowPayeeMemory(row);
  }
}

void RememberRowPayee(std::int32_t row) {
  RegisterOptions::WritePayeeMemory(RowPayeeMemoryKey(row), GridGetText(col::Payee, row));
}

void ForgetRowPayeeMemory(std::int32_t row) {
  RegisterOptions::RemovePayeeMemory(RowPayeeMemoryKey(row));
  // With strip-digits on, the digits-kept key is removed as well, so an entry stored under either
  // form goes.
  if (RegisterOptions::GetStripDigits()) RegisterOptions::RemovePayeeMemory(RowPayeeMemoryKeyUnstripped(row));
}

void ForgetRowPayee(std::int32_t row) { RegisterOptions::RemovePayeeMemory(RowPayeeMemoryKey(row)); }

void PropagateRowPayee(std::int32_t row) {
  const int last = RegisterGrid().DataRowCnt();
  // The last row has no later rows to fill. The name part is computed once, from the source row.
  if (row >= last || IsRowInBlock(row)) return;
  const bool strip = RegisterOptions::GetStripDigits();
  const std::string code = GridGetText(col::Code, row);
  const std::string security = GridGetText(col::SecId, row);
  const std::string name = PayeeMemoryName(row, true, strip);
  // The loop starts at the row itself, and hidden rows are not skipped. Each match is given
  // CurrentPayee, not the source row's cell text.
  for (int r = row; r <= last; ++r) {
    if (!GridGetText(col::Payee, r).empty() || IsRowInBlock(r)) continue;
    if (GridGetText(col::Code, r) != code || GridGetText(col::SecId, r) != security) continue;
    if (PayeeMemoryName(r, true, strip) != name) continue;
    ApplyPayeeToRow(r);
  }
}

namespace {
// Every unposted row whose number cell holds `number` takes the name and number given; its post
// flag is refreshed. An empty number cell is a memo payee's (or no account): never matched. True
// when a row changed.
bool renameRowsNaming(int nameCol, int numberCol, std::int32_t number, const std::string& name,
                      const std::string& newNumber) {
  const kv::SpreadGrid& grid = RegisterGrid();
  const int last = grid.DataRowCnt();
  bool changed = false;
  for (int row = 1; row <= last; ++row) {
    const std::string cell = grid.GetText(numberCol, row);
    // A posted row went to the ledger, where a merge found it.
    if (cell.empty() || kv::Val(cell) != number || grid.GetText(col::Post, row) == "Posted") continue;
    GridSetText(numberCol, row, newNumber);
    GridSetText(nameCol, row, name);
    RefreshRowPostFlag(row);
    changed = true;
  }
  return changed;
}
}  // namespace

bool ApplyReplacedPayees() {
  const std::vector<PayeeChanges::ReplacedPayee> replaced = PayeeChanges::TakeReplacedPayees();
  if (replaced.empty() || BoundRegisterControls().grdKVTrn == nullptr) return false;
  bool changed = false;
  for (const PayeeChanges::ReplacedPayee& change : replaced) {
    std::string name, number;
    // A target of 0 or below leaves the name and number empty, so the rows lose their payee.
    // Otherwise they take the target's display name and number.
    if (change.target > 0) {
      PayeesTable::PayeeRecord target;
      target.PayNo = change.target;
      PayeeRecords::ReadPayeeRecord(target);
      name = PayeeRecords::PayeeDisplayName(target.Name, target.For);
      number = kv::StrForm(static_cast<std::int64_t>(change.target));
    }
    // The call stands before `|| changed` so that every change is applied, not only those up to
    // the first success.
    changed = renameRowsNaming(col::Payee, col::PayNo, change.payee, name, number) || changed;
  }
  return changed;
}

void LeaveRowsWithoutPayee(std::int32_t payee) {
  if (BoundRegisterControls().grdKVTrn != nullptr && payee > 0) renameRowsNaming(col::Payee, col::PayNo, payee, "", "");
}

void LeaveRowsWithoutAccount(std::int32_t account) {
  if (BoundRegisterControls().grdKVTrn != nullptr && account > 0)
    renameRowsNaming(col::AccountName, col::AcctNo, account, "", "");
}

void ApplyRememberedPayees(bool rebuildMemos) {
  kv::SpreadGrid& grid = RegisterGrid();
  const int last = grid.DataRowCnt();
  // An empty grid returns before the busy pointer and ReDraw are switched, so each "on" here is
  // always followed by its "off".
  if (last < 1) return;
  BusyPointer::PleaseWaitOn();
  grid.ReDraw = false;
  RegisterOptions::PayeeMemorySnapshot snapshot;
  const bool strip = RegisterOptions::GetStripDigits();
  const std::string status = RegisterOptions::GetTrnStatusOption();
  RememberedPayeeOffers offers;
  for (int r = 1; r <= last; ++r) {
    const std::string code = GridGetText(col::Code, r);
    // Only rows with an empty Payee and a known transaction code are offered a remembered payee.
    if (GridGetText(col::Payee, r).empty() && IsKnownTrnType(code)) {
      const std::string payee = LookupRememberedPayee(code, GridGetText(col::SecId, r), PayeeMemoryName(r, true, strip),
                                                      GridGetText(col::Name, r));
      if (!payee.empty()) OfferRememberedPayee(r, payee, offers);
    }
    // Status is written only where it differs from the option's value, and the same holds for Memo
    // below.
    if (GridGetText(col::Status, r) != status) GridSetText(col::Status, r, status);
    if (rebuildMemos) {
      const std::string memo = BuildRowMemo(r);
      if (GridGetText(col::Memo, r) != memo) GridSetText(col::Memo, r, memo);
    }
  }
  grid.ReDraw = true;
  BusyPointer::PleaseWaitOff();
  // The collected offers are reported only after drawing and the pointer are restored.
  TellRememberedNamesLeftToTheUser(offers);
}

std::string PayeeMemoryName(std::int32_t row, bool lowerCase, bool stripDigits) {
  return PayeeMemoryNameOf(GridGetText(col::Name, row), GridGetText(col::Code, row), GridGetText(col::Comment, row),
                           lowerCase, stripDigits);
}

std::string PayeeMemoryNameOf(const std::string& name, const std::string& code, const std::string& comment,
                              bool lowerCase, bool stripDigits) {
  // A "CHECK" row keeps its digits, because its name may hold the check number.
  std::string part = stripDigits && code != "CHECK" ? TextEdits::StripDigits(name) : name;
  part += RegisterOptions::PayeeMemoryCommentPart(comment, stripDigits);
  // Lower-casing covers the comment part too, so keys ignore case throughout.
  return lowerCase ? kv::LCase(part) : part;
}

std::string PayeeMemoryKey(std::int32_t row, const std::string& namePart) {
  // For example, code DEBIT, no security and name part "shell" give "DEBIT--shell".
  return GridGetText(col::Code, row) + "-" + GridGetText(col::SecId, row) + "-" + namePart;
}

std::string RowPayeeMemoryKey(std::int32_t row) {
  return PayeeMemoryKey(row, PayeeMemoryName(row, true, RegisterOptions::GetStripDigits()));
}

std::string RowPayeeMemoryKeyUnstripped(std::int32_t row) {
  return PayeeMemoryKey(row, PayeeMemoryName(row, true, false));
}

bool IsCheckRow(std::int32_t row) { return GridGetText(col::Code, row) == "CHECK"; }

bool IsIdCheckNumber(std::int32_t row) {
  const std::string id = GridGetText(col::Id, row);
  if (id.empty()) return false;
  const std::string name = PayeeMemoryName(row, true, false);
  // For example, ID "1234" with name "check 1234" is true. An empty ID returns false first, since
  // an empty suffix would match every name.
  return name.size() >= id.size() && name.compare(name.size() - id.size(), id.size(), id) == 0;
}

std::int16_t GetRowPackedDate(std::int32_t col, std::int32_t row) {
  const std::string text = GridGetText(col, row);
  // FormatText gives a fallback. A text that ParseDate reads is rebuilt through DateSerial, so the
  // packer always receives the "Mmm dd yyyy" form.
  std::string monthText = kv::FormatText(text, "Mmm dd yyyy");
  if (auto d = kv::cells::ParseDate(text)) monthText = kv::Format(kv::DateSerial(d->year, d->month, d->day), "Mmm dd yyyy");
  std::int16_t day = 0, month = 0, year = 0, packed = 0;
  // Only the packed value is returned; the day, month and year outputs are discarded.
  PackedDates::DateTextToPacked(monthText, day, month, year, packed);
  return packed;
}

// ---- the statement panel ----

void SetDetailLabel(int label, const std::string& text) {
  kv::ControlArray<kv::Label>* labels = BoundRegisterControls().lblBrokerStmt;
  // A missing label array or label index is ignored, so callers need not check for them.
  if (labels != nullptr && labels->exists(label)) (*labels)(label).Caption = text;
}

void SetDetailLabelIfText(int label, const std::string& prefix, const std::string& value) {
  // A value that is blank after trimming empties the label, prefix included.
  SetDetailLabel(label, kv::Trim(value).empty() ? std::string() : prefix + value);
}

void TransactionDetailText(std::int32_t row) {
  if (row <= 0) {
    for (int label = 2; label <= 12; ++label) SetDetailLabel(label, "");
    return;
  }
  const kv::SpreadGrid& grid = RegisterGrid();
  SetDetailLabel(2, TransactionCodes::TrnCodeDescription(grid.GetText(col::Code, row)));
  SetDetailLabel(3, "Date: " + grid.GetText(col::Date, row));
  const std::string refNo = grid.GetText(col::RefNo, row);
  // The Ref# is preferred; the FITID is shown only when there is no reference number.
  if (!refNo.empty()) SetDetailLabelIfText(4, "Ref#: ", refNo);
  else SetDetailLabelIfText(4, "ID: ", grid.GetText(col::FitId, row));
  SetDetailLabel(5, "");
  // The cell's number is used when it has one; otherwise its text is parsed.
  const double amount = grid.GetNumber(col::Amount, row).value_or(kv::Val(grid.GetText(col::Amount, row)));
  SetDetailLabel(6, "Amount: " + kv::Format(amount, "#,###.00"));
  SetDetailLabelIfText(7, "Check#: ", grid.GetText(col::CheckNo, row));
  SetDetailLabel(8, "");
  SetDetailLabelIfText(9, std::string("Bank") + ": ", grid.GetText(col::Bank, row));
  SetDetailLabel(10, "");
  SetDetailLabelIfText(11, "Name: ",
                       TextEdits::DoubleAmpersands(TransactionCodes::DistAccountDescription(grid.GetText(col::Name, row))));
  SetDetailLabelIfText(12, "Comment: ", TextEdits::DoubleAmpersands(grid.GetText(col::Comment, row)));
}

void LayoutStatementPanel(double top) {
  const RegisterControls& c = BoundRegisterControls();
  if (c.fraBrokerStmt == nullptr || c.lblBrokerStmt == nullptr) return;
  kv::Frame& frame = *c.fraBrokerStmt;
  kv::ControlArray<kv::Label>& labels = *c.lblBrokerStmt;
  // The frame keeps equal margins: with a ScaleWidth of 9000 and a Left of 120, width is 8760.
  const int width = frame.form().ScaleWidth() - 2 * frame.Left();
  frame.Width = width;
  for (int label : {12, 11})
    if (labels.exists(label)) labels(label).Width = width - 2 * labels(label).Left();
  frame.Top = static_cast<int>(std::lround(top));
  if (labels.exists(10)) labels(10).Visible = false;
  // Label 4 spans from its own Left to the frame width, less label 12's left inset.
  if (labels.exists(4) && labels.exists(12)) labels(4).Width = width - labels(4).Left() - labels(12).Left();
}

}  // namespace Register
