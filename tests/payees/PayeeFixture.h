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
  // Payees, and the index in name order (then For text), upper-cased as ledgers keep it; returns the numbers in index
  // order. Earlier payees and index rows of the entity are dropped first.
  std::vector<std::int32_t> seed(std::vector<Payee> payees) {
    exec("DELETE FROM Payee WHERE Entity_No = 7");
    addPayees(payees);
    std::stable_sort(payees.begin(), payees.end(), [](const Payee& a, const Payee& b) {
      return std::pair(kv::UCaseLatin1(a.name), kv::UCaseLatin1(a.forText)) <
             std::pair(kv::UCaseLatin1(b.name), kv::UCaseLatin1(b.forText));
    });
    std::vector<std::int32_t> numbers;
    for (const auto& p : payees) numbers.push_back(p.number);
    index(numbers);
    return numbers;
  }
  // Another user's change of the stored index (made on the other connection as that user's
  // program leaves it): the payee put in at the position (the rows from there on one further,
  // one more counted), or moved from one position to another.
  void otherAddsPayee(std::int32_t payee, const std::string& name, std::int32_t position) {
    addPayees({{payee, name, ""}});
    exec("UPDATE PayeeIdx SET Index_No = -(Index_No + 1) WHERE Entity_No = 7 AND Index_No >= ?", {position});
    exec("UPDATE PayeeIdx SET Index_No = -Index_No WHERE Entity_No = 7 AND Index_No < 0");
    exec("INSERT INTO PayeeIdx (Entity_No, Index_No, Pay_No) VALUES (7, ?, ?)", {position, payee});
    exec("UPDATE PayeeIdx SET Pay_No = Pay_No + 1 WHERE Entity_No = 7 AND Index_No = 0");
  }
  void otherRenamesPayee(std::int32_t payee, const std::string& name, std::int32_t from, std::int32_t to) {
    exec("UPDATE Payee SET Pay_Name = ? WHERE Entity_No = 7 AND Pay_No = ?", {name, payee});
    exec("UPDATE PayeeIdx SET Index_No = -999999 WHERE Entity_No = 7 AND Index_No = ?", {from});
    if (from < to)
      exec("UPDATE PayeeIdx SET Index_No = -(Index_No - 1) WHERE Entity_No = 7 AND Index_No > ? AND Index_No <= ?", {from, to});
    else
      exec("UPDATE PayeeIdx SET Index_No = -(Index_No + 1) WHERE Entity_No = 7 AND Index_No >= ? AND Index_No < ?", {to, from});
    exec("UPDATE PayeeIdx SET Index_No = ? WHERE Entity_No = 7 AND Index_No = -999999", {to});
    exec("UPDATE PayeeIdx SET Index_No = -Index_No WHERE Entity_No = 7 AND Index_No < 0");
  }
  // The stored names in the stored index's order, upper-cased.
  std::vector<std::string> storedNames() {
    std::vector<std::string> out;
    for (const auto& r : rows("SELECT p.Pay_Name FROM PayeeIdx i JOIN Payee p ON p.Entity_No = i.Entity_No AND "
                              "p.Pay_No = i.Pay_No WHERE i.Entity_No = 7 AND i.Index_No > 0 ORDER BY i.Index_No"))
      out.push_back(kv::UCase(r[0]));
    return out;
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
