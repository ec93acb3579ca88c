/*
 * Lets the user pick an action code for an automatic-entry line, shows the amount text each code
 * stands for, and edits the rate and limit pairs kept in the session's user amounts. The pick-list
 * texts are built once into a static cache, one slot per code shifted by one, and stay there until
 * reset() clears them. ListedActionCodes filters the class's valid codes by line position, and
 * SelectActionCode maps the chosen row back to a code through that shift. ActionAmountText and
 * EditActionRates both read the current account, payee and user amounts. EditActionRates writes
 * changed values to the entity's row and then reloads memory from the ledger.
 */
#include "payees/ActionSelection.h"

#include <cmath>

#include "base/MessageBoxes.h"
#include "base/Session.h"
#include "desktop/BusyPointer.h"
#include "desktop/ProgramSettings.h"
#include "desktop/WindowHelpers.h"
#include "desktop/WindowPlacement.h"
#include "dialogs/EditBoxDialog.h"
#include "dialogs/PickList.h"
#include "dialogs/TextScreenPlacement.h"
#include "ledger/AccountClasses.h"
#include "ledger/AccountFormats.h"
#include "ledger/LedgerConnection.h"
#include "ledger/LedgerEdits.h"
#include "ledger/Money.h"
#include "ledger/records/AccountRecords.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/EntityTable.h"
#include "payees/ActionCodes.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Values.h"

namespace ActionSelection {

namespace {

// The largest limit the rate dialog accepts, in cents; the same value is shown in the error text
// through cents().
constexpr double kMaxLimitCents = 2100000999;

// An empty cache means the items are not built yet; reset() empties it again.
std::vector<std::string>& itemTexts() {
  static std::vector<std::string> items;
  return items;
}

void buildItems() {
  auto& items = itemTexts();
  if (!items.empty()) return;
  BusyPointer::PleaseWaitOn();
  std::vector<std::string> letters, names;
  int highest = 0;
  ActionCodes::FillActionTable(letters, names, highest);
  // The list holds highest+2 items: item 0 is the heading and item code+1 is the text for a code.
  // Spare codes, which have no letters, stay as empty texts. For example, item 19 reads "Balance x
  // (Rate/Cycle)  (18)".
  items.assign(static_cast<std::size_t>(highest) + 2, "");
  items[0] = "Select Action";
  for (int code = 0; code <= highest; ++code) {
    const auto i = static_cast<std::size_t>(code);
    if (!letters[i].empty()) items[i + 1] = names[i] + "  (" + std::to_string(code) + ")";
  }
  BusyPointer::PleaseWaitOff();
}

// Rules of the lines before: codes 23 to 31 and 76 need two lines above, 77 three.
bool allowedOnLine(int code, int line) {
  if (((code >= 23 && code <= 31) || code == 76) && line <= 2) return false;
  if (code == 77 && line <= 3) return false;
  return true;
}

// Periods a year of the payee's recurrence code 0..7.
double periodsPerYear(int howOften) {
  static const char* const kPeriods = "012365052024024012012001";
  // Each code reads the three characters starting at 3×code as a number. A code outside 0..7 gives
  // 0, which ActionAmountText treats as no recurrence.
  if (howOften < 0 || howOften > 7) return 0;
  return kv::Val(std::string(kPeriods + howOften * 3, 3));
}

std::string cents(double amount) { return Money::FormatCents(amount); }

// rate and limit are indexes into Session::UserAmounts. first and firstPart2 make the rate prompt,
// and second starts the limit prompt.
struct RateSlots {
  int rate = 0, limit = -1;  // limit -1: none
  std::string first, firstPart2 = "Rate %", second;
};

// Traces: 22 gives slot 0 with no limit; 23 gives slots 1 and 2; 24..27 give k 1..4, so rate slots
// 3, 5, 7, 9 with the limit slot one above. For 28..31, k starts at 5 and drops by 4, so 29 reuses
// slots 5 and 6 of code 25, with "Amount " as the second prompt. Only rate codes 22..31 reach this
// function.
RateSlots slotsOf(int code) {
  RateSlots s;
  if (code == 22) {
    s.first = "Discount ";
    return s;
  }
  if (code == 23) {
    s.first = "FICA ";
    s.rate = 1;
    s.limit = 2;
    s.second = "Balance ";
    return s;
  }
  int k = code - 23;
  if (k > 4) k -= 4;
  s.first = "Tax #" + std::to_string(k) + " ";
  s.rate = k * 2 + 1;
  s.limit = s.rate + 1;
  s.second = code <= 27 ? "Balance " : "Amount ";
  return s;
}

void addRateField(EditBoxDialog& w, int f, const std::string& prompt, const std::string& text) {
  // Element 0 already exists on the dialog; only later elements are loaded into the control
  // arrays.
  if (f > 0) {
    w.lblPrompt.Load(f);
    w.txtEditField.Load(f);
  }
  auto& label = w.lblPrompt(f);
  auto& field = w.txtEditField(f);
  label.Move(120, 240 + 480 * f, 1320);
  label.Alignment = kv::align::Right;
  label.Caption = prompt;
  label.Visible = true;
  label.TabIndex = 2 * f;
  field.Move(1560, 240 + 480 * f, 2160, 240);
  field.Text = text;
  // Preselecting the whole text lets typing replace the shown value outright.
  field.SelStart(0);
  field.SelLength(static_cast<int>(text.size()));
  field.Visible = true;
  field.TabIndex = 2 * f + 1;
}

}  // namespace

std::vector<int> ListedActionCodes(int accountClass, std::int16_t md, int line) {
  std::vector<int> listed;
  const int bit = ActionCodes::PlacementBit(line, line == 1 && md == 1);
  const std::string codes = ActionCodes::ValidActionTable(0, accountClass);
  const std::string digits = ActionCodes::ValidActionTable(1, accountClass);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int code = static_cast<unsigned char>(codes[i]);
    if (((digits[i] - '0') & bit) == 0 || !allowedOnLine(code, line)) continue;
    listed.push_back(code);
  }
  return listed;
}

std::int16_t SelectActionCode(std::int16_t& code, int accountClass, std::int16_t md, int line, std::string& item) {
  buildItems();
  const auto& items = itemTexts();
  const std::vector<int> listed = ListedActionCodes(accountClass, md, line);
  // order[0] is unused. Row r holds code+1, which is the code's index in the item texts. start
  // preselects the row of the current code and falls back to row 1.
  std::vector<long> order(listed.size() + 1, 0);
  long start = 1;
  for (std::size_t r = 0; r < listed.size(); ++r) {
    order[r + 1] = listed[r] + 1;
    if (listed[r] == code) start = static_cast<long>(r + 1);
  }
  int width = static_cast<int>(TextScreenPlacement::LenMax(items, ActionCodes::HighestCode));
  int top = 4, left = 40, bottom = 0;
  const int row = PickList::ShowListBox(items, order, static_cast<long>(listed.size()), start, width, top, left, bottom);
  // A cancelled list returns 0 and leaves code and item unchanged.
  if (row < 1) return 0;
  code = static_cast<std::int16_t>(order[static_cast<std::size_t>(row)] - 1);
  item = items[static_cast<std::size_t>(order[static_cast<std::size_t>(row)])];
  return code;
}

std::string ActionAmountText(int code, int index, int month, const AutoEntryLinesTable::AutoEntryLines& lines) {
  const auto& a = AccountRecords::CurrentAccount();
  // The month is clamped to 1..12 so that m-1 is a valid index for the previous month.
  const auto m = static_cast<std::size_t>(std::clamp(month, 1, 12));
  const double balance = a.Balances[m], previous = a.Balances[m - 1];
  const double budget = a.BudgetOrAL[m], previousBudget = a.BudgetOrAL[m - 1];
  const double taxBasis = a.BudgetOrAL[0], proceeds = a.BudgetOrAL[1], price = a.BudgetOrAL[2], qty = a.BudgetOrAL[3],
               costBasis = a.BudgetOrAL[5];
  const double bond = AccountFormats::IsBondFormat(a.FormatType) ? 10 : 1;
  const auto& payee = PayeeRecords::CurrentPayee();
  const double p = periodsPerYear(payee.HowOften), n = payee.HowOftenNo;
  const bool noHowOften = payee.HowOften == 0 || payee.HowOftenNo == 0 || p == 0;
  // The index is clamped to the line table's bounds, so an out-of-range index reads the first or
  // last line.
  const auto i = static_cast<std::size_t>(std::clamp(index, 0, AutoEntryLinesTable::LineCount - 1));
  const double amount = lines.Amount[i];
  switch (code) {
    // Example: price 6, balance 100000, n 1 and p 12 give 6/100×100000×1/12 = 500.
    case 18: return noHowOften ? "No How Often  " : cents(Money::RoundCents(price / 100 * balance * n / p));
    case 19: return cents(Money::RoundCents(price * 100 * qty * bond - balance));
    case 20: {
      // Caps the payment by the budget still unspent, never below 0. For example, budget 50000 and
      // balance 42000 with payment 10000 show 8000.
      const double d = std::max(budget - balance, 0.0);
      return cents(a.Payment < d ? a.Payment : d);
    }
    case 22: case 23: case 24: case 25: case 26: case 27: case 28: case 29: case 30: case 31:
      return FormatRatePercent(Session::UserAmounts()[static_cast<std::size_t>(slotsOf(code).rate)]);
    // A balance-sheet account shows its balance; any other account shows the month's change.
    case 33: return cents(AccountClasses::IsBalanceSheetCode(a.Code) ? balance : balance - previous);
    case 34: return cents(budget - previousBudget);
    case 35: return cents(a.Payment);
    case 36: return cents(taxBasis);
    case 37: return cents(proceeds);
    case 38: return cents(Money::RoundCents(price * 100));
    case 39: return cents(Money::RoundCents(qty * 100));
    case 40: return cents(Money::RoundCents(qty * price * 100 * bond));
    case 41: return cents(Money::RoundCents(a.Payment * qty));
    case 42: return cents(balance - taxBasis);
    case 43: return cents(proceeds - taxBasis);
    case 44: return cents(costBasis);
    case 45: return cents(balance - costBasis);
    case 46: return cents(proceeds - costBasis);
    case 47: return noHowOften ? "No How Often  " : cents(Money::RoundCents(a.Payment * qty * n / p));
    case 48: {
      // d is the change since Balances[0], with the sign flipped for liability and equity codes.
      double d = balance - a.Balances[0];
      if (AccountClasses::IsLiabilityEquityCode(a.Code)) d = -d;
      // The account number is copied first because reading account -1 replaces the current account
      // that a refers to. The last read puts the line's account back for the caller.
      const std::int32_t lineAccount = a.AccountNo;
      AccountRecords::ReadAccountWithBalances(-1);
      const std::string text = cents(AccountRecords::CurrentAccount().Balances[m] - d);
      AccountRecords::ReadAccountWithBalances(lineAccount);
      return text;
    }
    case 96: return FormatRatePercent(amount);
    case 104: case 105: case 106: return cents(amount);
    // The line's own memo as the window holds it, which moves with its line when rows are
    // inserted or deleted above it.
    case 120: case 121: case 122: case 123: case 124: return lines.Memo[i];
    default:
      // Factor codes show the line amount with up to nine decimals; any code not handled above
      // gives empty text.
      if (ActionCodes::IsFactorAction(code)) return kv::Format(amount, "#.#########");
      return {};
  }
}

// Both branches give 14 characters: the integer part right-aligned in six places, a point, five
// decimals and " %". Decimals beyond the fifth are cut, not rounded.
std::string FormatRatePercent(double value) {
  const std::string text = "       " + kv::StrForm(value);
  const std::size_t point = text.find('.');
  if (point != std::string::npos) return (text + "00000").substr(point - 6, 12) + " %";
  const std::string whole = text + ".00000 %";
  return whole.substr(whole.size() - 14);
}

// Takes the code's absolute value and does nothing for codes outside 22..31. Code 22 has one
// field; the others have a rate field and a limit field, and the window grows by 480 for each
// field.
void EditActionRates(int code) {
  code = std::abs(code);
  if (!ActionCodes::IsRateAction(code)) return;
  const RateSlots s = slotsOf(code);
  const int fields = s.limit < 0 ? 1 : 2;
  const std::string caption =
      code == 22 ? ActionCodes::GetActionInfo(code).name : "Rate w/" + s.second + " Limit";
  auto& amounts = Session::UserAmounts();
  EditBoxDialog w;
  w.Load();
  w.Move(5400, 5280 - 480 * fields, 3960, 1200 + 480 * fields);
  WindowPlacement::RestoreFormPosition(caption, w, false, true);
  w.Caption = caption;
  const std::string shownRate = FormatRatePercent(amounts[static_cast<std::size_t>(s.rate)]);
  const std::string shownLimit = fields == 2 ? cents(amounts[static_cast<std::size_t>(s.limit)]) : std::string();
  addRateField(w, 0, s.first + "&" + s.firstPart2, shownRate);
  if (fields == 2) addRateField(w, 1, s.second + "&Limit " + ProgramSettings::GetCurrencySymbol(), shownLimit);
  // The field count travels in field 0's Tag.
  w.txtEditField(0).Tag = kv::StrForm(fields);
  // The loop shows the dialog again after invalid input. It stops on any close other than OK, or
  // after one attempt to write.
  for (;;) {
    w.Show(kv::vbModal);
    if (!w.Loaded() || w.cmdEditBox(1).Tag() != "OK") break;
    const double rate = WindowHelpers::TextBoxNumber(w.txtEditField(0));
    // The limit is typed in currency and kept in cents, rounded half to even: 12.345 becomes
    // 1234.5, then 1234.
    const double limit = fields == 2 ? kv::RoundHalfEven(WindowHelpers::TextBoxNumber(w.txtEditField(1)) * 100) : 0;
    if (rate < 0 || rate > 100) {
      MessageBoxes::AlertExclamation("Rate % is invalid!\r\nMust be between 0 & 100%");
      continue;
    }
    if (fields == 2 && (limit < 0 || limit > kMaxLimitCents)) {
      MessageBoxes::AlertExclamation("Limit is invalid!\r\nMust be between 0 & " + cents(kMaxLimitCents));
      continue;
    }
    // The rate and its limit are stored together or not at all. Only a box whose text the user
    // changed is written, and only while the entity's row holds what the box showed: the amounts
    // shown are the run's copy, which another user may have changed since.
    const std::int16_t entity = LedgerConnection::CurrentEntityNo();
    // A box counts as changed only if its text differs from what was shown, so retyping the same
    // value writes nothing.
    const bool rateTyped = w.txtEditField(0).Text() != shownRate;
    const bool limitTyped = fields == 2 && w.txtEditField(1).Text() != shownLimit;
    const auto writeTyped = [&](int index, double typed) {
      const auto slot = static_cast<std::int16_t>(index);
      const std::optional<double> stored = EntityTable::USRReadUserAmt(entity, slot);
      return stored && *stored == amounts[static_cast<std::size_t>(index)] &&
             EntityTable::USRUpdateUserAmt(entity, slot, typed);
    };
    if (!rateTyped && !limitTyped) break;
    LedgerEdits::WriteInOneTransaction([&] {
      // Evaluation short-circuits: when the rate write is refused, the limit is not tried.
      return (!rateTyped || writeTyped(s.rate, rate)) && (!limitTyped || writeTyped(s.limit, limit));
    });
    // Memory takes what the ledger holds now, the user's change or the other user's.
    for (int index : {s.rate, s.limit})
      if (index >= 0)
        if (const std::optional<double> now = EntityTable::USRReadUserAmt(entity, static_cast<std::int16_t>(index)))
          amounts[static_cast<std::size_t>(index)] = *now;
    // A refused write ends the dialog without a message; memory then shows the other user's value.
    break;
  }
  // The dialog may already be unloaded when the user closed it, hence the check.
  if (w.Loaded()) w.Unload();
}

// Clears the cache so the next SelectActionCode call rebuilds the item texts.
void reset() { itemTexts().clear(); }

}  // namespace ActionSelection
