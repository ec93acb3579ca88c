/*
 * Builds the posting tests' ledger and reads it back. SetUp runs the register's base setup, then
 * adds three accounts and one payee through the shared connection db. The fill and
 * writeLedgerRowOf helpers put rows into the register as the user or a load would. The rows,
 * snapshot, balances, changes and unbalancedMonths helpers turn tables into sorted text or
 * per-account cent arrays that tests compare. twoPrograms drops db for the length of the run and
 * connects again afterwards.
 */
#include "posting/PostingFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "base/FiscalMonths.h"
#include "ledger/tables/TransactionsTable.h"
#include "platform/runtime/Values.h"
#include "register/LedgerRows.h"

namespace kvtest {

namespace {

// A number in general form whatever the engine gives (MariaDB's decimals come as "12.3400").
std::string FieldText(const kv::FieldValue& v) {
  // A null field becomes the text NULL, so it stays distinct from an empty string.
  if (v.isNull()) return "NULL";
  const std::string t = v.toText();
  char* end = nullptr;
  const double d = std::strtod(t.c_str(), &end);
  // The whole text must parse as a number: "12.3400" becomes 12.34 in general form, while "ACME"
  // stops strtod at its start and is returned unchanged. The empty check is needed because strtod
  // on "" leaves end at the start, which is also the end.
  if (!t.empty() && end == t.c_str() + t.size()) return kv::GeneralNumber(d);
  return t;
}

}  // namespace

void PostingLedger::SetUp() {
  LedgerRegister::SetUp();
  // When the base fixture skips, no accounts are added and db stays empty.
  if (IsSkipped()) return;
  FiscalMonths::SetCalendarMonthTables();
  db = ledger->connect();
  const char* insert =
      "INSERT INTO Accounts (Entity_No, Account_No, Account_Name, Account_Class, Account_Code, Format_Type, "
      "Amt_Currency) VALUES (1, ?, ?, ?, ?, 0, '$')";
  // Account_Class is the class index of the code, as the program writes it: 0 asset, 4 expense.
  db->execute(insert, {42L, "Paint Supplies", 4, 30120L});
  // Accounts 0 and -1 are the two class-total accounts.
  db->execute(insert, {0L, "Balance Sheet Totals", 0, 0L});
  db->execute(insert, {-1L, "Income and Expense Totals", 4, 30000L});
  db->execute("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, PayeePayor) VALUES (1, 57, 'ACME HARDWARE', 1)", {});
}

void PostingLedger::TearDown() {
  // Releases this fixture's connection before the months and the base ledger are torn down.
  db.reset();
  FiscalMonths::reset();
  LedgerRegister::TearDown();
}

TwoOutputs PostingLedger::twoPrograms(std::optional<LockWaitWatch>& watch, const std::string& watched,
                                      const std::function<std::string(const std::string& who, OtherProgram&)>& work) {
  // The fixture holds no connection while both programs work on the ledger, and gets a new one
  // once they finish.
  db.reset();
  const TwoOutputs outputs = DataFixture::twoPrograms(1, 2024, watch, watched, work);
  db = ledger->connect();
  return outputs;
}

void PostingLedger::fill(int row, const Row& r) {
  using namespace Register;
  grid.SetText(col::Code, row, r.code);
  grid.SetText(col::Id, row, r.id);
  grid.SetText(col::LedgerDate, row, r.date);
  grid.SetText(col::Payee, row, r.payee);
  grid.SetText(col::PayNo, row, r.payNo);
  grid.SetText(col::Status, row, r.status);
  grid.SetText(col::Deposit, row, r.deposit);
  grid.SetText(col::Charge, row, r.charge);
  grid.SetText(col::AccountName, row, r.account);
  grid.SetText(col::AcctNo, row, r.acctNo);
  grid.SetText(col::Memo, row, r.memo);
}

void PostingLedger::writeLedgerRowOf(int ledgerRow, std::int32_t transNo) {
  TransactionsTable::TrnRecord read;
  // On a failed read, ASSERT_TRUE returns from this function, so no ledger row is written.
  ASSERT_TRUE(TransactionsTable::TRNSQLRead(transNo, read));
  Register::LedgerRowNames names;
  Register::WriteLedgerRow(ledgerRow, read, static_cast<std::int32_t>(journal()), names);
}

std::string PostingLedger::rows(const std::string& select) {
  std::vector<std::string> lines;
  for (const auto& row : db->execute(select, {}).rows) {
    std::string line;
    for (const auto& v : row) {
      if (!line.empty()) line += '|';
      line += FieldText(v);
    }
    lines.push_back(line);
  }
  // Sorting makes the text independent of the order the engine returns rows in.
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

std::string PostingLedger::snapshot() {
  std::string all;
  for (const char* table : {"Transactions", "Distributions", "MemoPayees", "Balances", "Accounts", "AccountIdx",
                            "COAIdx"})
    all += std::string(table) + ":\n" + rows(std::string("SELECT * FROM ") + table);
  return all;
}

std::map<long, std::array<long long, 13>> PostingLedger::balances() {
  std::string columns = "Account_No";
  for (int m = 0; m <= 12; ++m) columns += ", Balance" + std::to_string(m);
  std::map<long, std::array<long long, 13>> result;
  for (const auto& row :
       db->execute("SELECT " + columns + " FROM Balances WHERE Entity_No = 1 AND Yr = 2024", {}).rows) {
    // Account_No goes through stod, so both "42" and "42.0000" give 42.
    auto& months = result[static_cast<long>(std::stod(row[0].toText()))];
    for (int m = 0; m <= 12; ++m)
      months[static_cast<std::size_t>(m)] = std::llround(std::stod(row[static_cast<std::size_t>(m + 1)].toText()) * 100);
  }
  return result;
}

std::map<long, std::array<long long, 13>> PostingLedger::changes(
    const std::map<long, std::array<long long, 13>>& before, const std::map<long, std::array<long long, 13>>& after) {
  std::map<long, std::array<long long, 13>> result;
  for (const auto& [account, months] : after) {
    std::array<long long, 13> delta = months;
    // An account missing from the first reading counts its whole balances as the change.
    if (auto it = before.find(account); it != before.end())
      for (std::size_t m = 0; m < 13; ++m) delta[m] -= it->second[m];
    // An account whose 13 deltas are all zero is left out of the result.
    if (std::any_of(delta.begin(), delta.end(), [](long long d) { return d != 0; })) result[account] = delta;
  }
  return result;
}

std::string PostingLedger::unbalancedMonths() {
  std::string out;
  std::array<long long, 13> sums{};
  for (const auto& [account, months] : balances())
    for (std::size_t m = 0; m < 13; ++m) sums[m] += months[m];
  for (std::size_t m = 0; m < 13; ++m)
    if (sums[m] != 0) out += "Balance" + std::to_string(m) + " sums to " + std::to_string(sums[m]) + "\n";
  return out;
}

}  // namespace kvtest
