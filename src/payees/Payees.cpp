#include "payees/Payees.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "platform/runtime/Text.h"

namespace Payees {

namespace {

constexpr int kPayeeStep = 3;  // the statement number the file-error prompt shows

}  // namespace

std::int32_t PayeeIndexCount() { return OrderedIndex::EntryCount(PayeeIndexTable::PayeeIndex()); }

std::int32_t PayeeAt(std::int32_t position) {
  return static_cast<std::int32_t>(std::llabs(PayeeIndexTable::PayeeIndex()[static_cast<std::size_t>(position)]));
}

std::string PayeeNumberInParens(std::int32_t number) {
  std::string text(1, '(');
  text += std::to_string(std::llabs(static_cast<long long>(number)));
  text += ')';
  return text;
}

void FindPayeeIndex(std::int32_t& position) { position = PositionOfPayee(PayeeRecords::CurrentPayee().PayNo); }

std::int32_t PositionOfPayee(std::int32_t number) {
  if (number < 0) return 0;
  // Straight over the array: a whole-name look-up asks this of the payee it found, at every
  // statement row a load shows, in an index of up to 32,000 payees.
  const OrderedIndex::IndexArray& index = PayeeIndexTable::PayeeIndex();
  const std::int32_t n = PayeeIndexCount();
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t entry = index[static_cast<std::size_t>(i)];
    if (entry == number || entry == -number) return i;
  }
  return 0;
}

void HighestPayeeNumber(std::int32_t& number) {
  number = 0;
  const std::int32_t n = PayeeIndexCount();
  for (std::int32_t i = 1; i <= n; ++i) number = std::max(number, PayeeAt(i));
}

void FindFreePayeeNumber(std::int32_t& number) {
  auto& index = PayeeIndexTable::PayeeIndex();
  if (index.empty() || PayeeIndexTable::PAYIDXCount() != index[0]) PayeeIndexTable::PAYIDXReadAll(index);
  const std::int64_t n = PayeeIndexCount();
  if (!index.empty() && index[0] >= MaxPayees) {
    number = 0;
    return;
  }
  // Of the numbers 1 to n + 1 at least one is free, so the marks need reach no further than that,
  // however large a number a damaged index holds.
  std::int32_t highest = 0;
  HighestPayeeNumber(highest);
  const std::int64_t last = std::min<std::int64_t>(static_cast<std::int64_t>(highest) + 2, n + 1);
  std::vector<bool> used(static_cast<std::size_t>(last) + 1, false);
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int64_t payee = PayeeAt(i);
    if (payee >= 1 && payee <= last) used[static_cast<std::size_t>(payee)] = true;
  }
  for (std::int64_t k = 1; k <= last; ++k)
    if (!used[static_cast<std::size_t>(k)]) {
      number = static_cast<std::int32_t>(k);
      return;
    }
  number = static_cast<std::int32_t>(last);  // not reached: one of 1..n + 1 is always free
}

void ReadCurrentPayee() { PayeeRecords::ReadPayeeRecord(PayeeRecords::CurrentPayee(), kPayeeStep); }

bool WriteCurrentPayeeChanges(const PayeesTable::PayeeRecord& asRead) {
  auto& current = PayeeRecords::CurrentPayee();
  PayeesTable::PayeeRecord stored = current;
  if (!PayeeRecords::WritePayeeChanges(asRead, current, stored, kPayeeStep)) return false;
  current = stored;
  return true;
}

}  // namespace Payees
