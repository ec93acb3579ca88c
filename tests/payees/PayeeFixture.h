// A fixture for the payee look-ups: the data layer's fixture on entity 7, the payee modules
// reset, and helpers that lay payees into the
// Payee and PayeeIdx tables in name order and load the program-wide PayeeIndex from them.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "ledger/EntityFixture.h"
#include "ledger/records/PayeeRecords.h"
#include "ledger/tables/PayeeIndexTable.h"
#include "ledger/tables/PayeesTable.h"
#include "payees/PayeeChanges.h"
#include "payees/PayeeLookup.h"
#include "payees/PayeeSearch.h"
#include "platform/runtime/Text.h"

namespace kvtest {

class PayeeFixture : public EntityFixture {
 public:
  struct Payee {
    std::int32_t number;
    std::string name;
    std::string forText;
    std::int16_t type = 1;
    std::int16_t set = 0;
  };

 protected:
  void resetModules() override {
    PayeesTable::reset();
    PayeeIndexTable::reset();
    PayeeRecords::reset();
    PayeeSearch::reset();
    PayeeLookup::reset();
    PayeeChanges::reset();
  }

  void addPayees(const std::vector<Payee>& payees) {
    for (const auto& p : payees)
      exec("INSERT INTO Payee (Entity_No, Pay_No, Pay_Name, Pay_For, PayeePayor, Set_No) VALUES (7, ?, ?, ?, ?, ?)",
           {p.number, p.name, p.forText, p.type, p.set});
  }
  // The count row and rows 1..n holding the numbers as given; PayeeIndex loaded from them.
  void index(const std::vector<std::int32_t>& numbers) {
    exec("DELETE FROM PayeeIdx WHERE Entity_No = 7");
    exec("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (7, 0, ?)", {static_cast<int>(numbers.size())});
    for (size_t i = 0; i < numbers.size(); ++i)
      exec("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (7, ?, ?)",
           {static_cast<int>(i + 1), numbers[i]});
    PayeeIndexTable::PayeeIndex().assign(101, 0);
    PayeeIndexTable::PAYIDXReadAll(PayeeIndexTable::PayeeIndex());
  }
  // Payees, and the index in name order (then For text), upper-cased; returns the numbers in index
  // order. Earlier payees and index rows of the entity are dropped first.
  std::vector<std::int32_t> seed(std::vector<Payee> payees) {
    exec("DELETE FROM Payee WHERE Entity_No = 7");
    addPayees(payees);
    std::stable_sort(payees.begin(), payees.end(), [](const Payee& a, const Payee& b) {
      return std::pair(kv::UCase(a.name), kv::UCase(a.forText)) < std::pair(kv::UCase(b.name), kv::UCase(b.forText));
    });
    std::vector<std::int32_t> numbers;
    for (const auto& p : payees) numbers.push_back(p.number);
    index(numbers);
    return numbers;
  }
  static std::int32_t positionOf(std::int32_t payee) {
    const auto& idx = PayeeIndexTable::PayeeIndex();
    for (std::int32_t i = 1; i <= idx[0]; ++i)
      if (std::abs(idx[static_cast<std::size_t>(i)]) == payee) return i;
    return 0;
  }
  static PayeesTable::PayeeRecord& current() { return PayeeRecords::CurrentPayee(); }
};

}  // namespace kvtest
