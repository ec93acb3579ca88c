// Whether a register row may be posted, and the row as posting writes it. ValidateRow reads the
// row's cells once, through the register's grid accessors, and returns either the validated row
// (the numbers and amounts the row writer needs, amounts read from the cells' numeric values and
// limits already checked) or the refusal with its message. It shows nothing and writes nothing,
// so a row writer can validate before its first write and a refused row writes nothing.
// Knows the register row's columns; owns no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/Dates.h"

namespace RowValidation {

// A row that passed every test.
struct ValidatedRow {
  std::int32_t row = 0;
  std::string id;                // "Dep", "Chg" or a check number, as the ID cell holds it
  std::string dateText;          // the Date cell
  kv::DateValue date{};
  std::string payeeText;         // the Payee/Payor cell
  std::int32_t payeeNo = 0;      // Pay# as a whole number; 0 or below: no payee of the list
  // Pay# names no payee: posting makes a memo payee named by payeeText. Every such row gets a
  // memo payee of its own, even when the texts are alike.
  bool newMemoPayee = false;
  std::string status;            // the Status cell
  std::string accountName;       // the Account cell
  std::int32_t accountNo = 0;    // Acct#, above 0
  // Whole cents, charge positive and deposit negative: 12.34 charged is 1234, 50.00 deposited is
  // -5000, a charge of -5.00 is -500 (taken as a deposit). |cents| < MaxAmount.
  double cents = 0;
  double units() const { return cents / 100; }
  // A zero amount stands in the Deposit cell: a deposit of 0.00, such as a worthless position
  // sold, which posts as a deposit like any other.
  bool zeroDeposit = false;
  bool isDeposit() const { return cents < 0 || zeroDeposit; }
};

// Why a row was refused. Only the amount limit has a message; the other tests refuse silently,
// as an incomplete row is normal while the user edits it.
struct Refusal {
  std::string message;  // "" for a silent refusal
};

struct RowCheck {
  std::optional<ValidatedRow> valid;
  Refusal refusal;  // meaningful when valid is empty
  explicit operator bool() const { return valid.has_value(); }
};

// The tests (the amount first; then the others, up to the first that fails):
//   ID "Dep" needs a numeric Deposit, "Chg" a numeric Charge, any other ID must not be empty
//   (case counts: "dep" is an ordinary ID);
//   the Date cell is a date; Payee/Payor, Status and Account are not empty; Acct# is above 0;
//   the amount: the Charge, or minus the Deposit when the Charge is zero cents; its cents below
//   MaxAmount, else the refusal "The change in account balance will exceed transaction limits of
//   9,000,000,000,009.99", whatever the other tests say.
// Acct# and Pay# must fit a 32-bit number; a cell beyond that names no account or payee.
RowCheck ValidateRow(std::int32_t row);

// The amount-limit message of a refused amount.
std::string AmountLimitMessage();

}  // namespace RowValidation
