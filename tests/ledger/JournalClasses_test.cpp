// Journal classes by chart code: each test at and beside its bounds, as one table of which
// tests a code passes.
#include "ledger/JournalClasses.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

namespace {

using namespace JournalClasses;

// Each predicate is paired with a name, so a case can list the predicates it passes by name.
struct ClassTest {
  const char* name;
  bool (*test)(std::int32_t);
};
// All eleven predicates are run on every case, so a case also checks every predicate it must fail.
const ClassTest kTests[] = {{"CheckNumber", IsCheckNumberClass},   {"Kind2", IsJournalKind2Class},
                       {"Payment", IsPaymentClass},           {"Kind4", IsJournalKind4Class},
                       {"JournalEntry", IsJournalEntryClass}, {"InvoiceNumber", IsInvoiceNumberClass},
                       {"ReferenceNumber", IsReferenceNumberClass}, {"Kind9", IsJournalKind9Class},
                       {"Kind10", IsJournalKind10Class},      {"IdNumber", IsIdNumberClass},
                       {"TransferClearing", IsTransferClearingClass}};

// A name in passes that matches no entry of kTests is never looked up. That predicate is then
// still expected to fail.
struct JournalClassCase {
  std::int32_t code;
  std::set<std::string> passes;
  friend std::ostream& operator<<(std::ostream& os, const JournalClassCase& c) { return os << c.code; }
};

// The codes sit at each bound and just past it. For example, 102 and 105 pass CheckNumber but 106
// does not, and 195 to 197 are JournalEntry while 194 and 198 pass nothing. Kind10 takes 400 to
// 406, 410, 416 to 424 and 490 to 495, but not 407, 411, 415, 425 or 496. The 25xx and 10xxx codes
// have bounds of their own, and -102 passes nothing.
const JournalClassCase kJournalClassCases[] = {
    {100, {}},
    {101, {"Kind4"}},
    {102, {"CheckNumber", "IdNumber"}},
    {105, {"CheckNumber", "IdNumber"}},
    {106, {"IdNumber"}},
    {119, {"IdNumber"}},
    {120, {"Kind2", "IdNumber"}},
    {130, {"Kind2", "IdNumber"}},
    {131, {}},
    {170, {"Kind9"}},
    {180, {"InvoiceNumber"}},
    {190, {"TransferClearing"}},
    {194, {}},
    {195, {"JournalEntry"}},
    {197, {"JournalEntry"}},
    {198, {}},
    {199, {"TransferClearing"}},
    {400, {"Kind10"}},
    {406, {"Kind10"}},
    {407, {}},
    {410, {"Kind10"}},
    {411, {}},
    {415, {}},
    {416, {"Kind10"}},
    {424, {"Kind10"}},
    {425, {}},
    {490, {"Kind10"}},
    {495, {"Kind10"}},
    {496, {}},
    {2502, {"Kind4"}},
    {2504, {"CheckNumber", "IdNumber"}},
    {2505, {"IdNumber"}},
    {2506, {"Kind2", "IdNumber"}},
    {2510, {"Kind2", "IdNumber"}},
    {2511, {}},
    {2515, {"InvoiceNumber"}},
    {2590, {"TransferClearing"}},
    {2595, {"JournalEntry"}},
    {2597, {"JournalEntry"}},
    {2599, {"TransferClearing"}},
    {10100, {}},
    {10101, {"Payment"}},
    {10105, {"Payment"}},
    {10106, {}},
    {10110, {"ReferenceNumber"}},
    {10140, {"Payment"}},
    {10141, {}},
    {12501, {"Payment"}},
    {12502, {"ReferenceNumber"}},
    {12510, {"ReferenceNumber"}},
    {-102, {}},
};

class JournalClassTests : public ::testing::TestWithParam<JournalClassCase> {};

TEST_P(JournalClassTests, PassesExactlyItsTests) {
  const JournalClassCase& c = GetParam();
  // The test expects each predicate to be true exactly when its name is in the case's set. The
  // predicate's name goes into the failure message.
  for (const ClassTest& t : kTests) EXPECT_EQ(t.test(c.code), c.passes.count(t.name) == 1) << t.name;
}

INSTANTIATE_TEST_SUITE_P(Codes, JournalClassTests, ::testing::ValuesIn(kJournalClassCases),
                         [](const auto& info) {
                           // A parameter name may hold only letters, digits and underscores, so a
                           // negative code is shown as 0: the case -102 is named c0.
                           std::string name = "c";
                           name += std::to_string(info.param.code < 0 ? 0 : info.param.code);
                           return name;
                         });

}  // namespace
