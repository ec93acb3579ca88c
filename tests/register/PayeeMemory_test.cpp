/*
 * Tests the register helpers that read one grid row: its payee-memory key under the strip-digits
 * and remember-by options, the lookup of remembered payees, check-number detection, packed dates,
 * the statement detail labels and the memo. The fixture binds the grid, the ledger grid, the
 * status bar and labels 2 to 12, then loads the transaction options for the account it sets. Each
 * test only fills cells through row() or SetText and calls a helper.
 */
#include "register/PayeeMemory.h"

#include <gtest/gtest.h>

#include <ostream>

#include "import/RegisterFixture.h"
#include "platform/forms/ControlArray.h"
#include "register/RegisterDisplay.h"
#include "register/RegisterOptions.h"

namespace {

using namespace Register;

class PayeeMemory : public kvtest::RegisterTest {
 protected:
  PayeeMemory() {
    TransactionCodes::OFXTrnTypeList();
    // Labels 2 to 12 are the ones the detail panel fills, so label(i) reads them by that same
    // index.
    for (int i = 2; i <= 12; ++i) labels.add(i);
    BindRegisterControls({.grdKVTrn = &grid, .grdHVTrn = &ledger, .sbrStatusBar = &status, .lblBrokerStmt = &labels});
    Register::SetBankAccountNumber("0012345678");
    Register::SetBankId("OFX");
    // Options are loaded for the account number set two lines above.
    RegisterOptions::LoadTrnOptions("0012345678");
  }
  // Omitted comment and security are written as empty, so reusing a row clears what an earlier
  // case left there.
  void row(int r, const char* code, const char* name, const char* comment = "", const char* security = "") {
    grid.SetText(col::Code, r, code);
    grid.SetText(col::SecId, r, security);
    grid.SetText(col::Name, r, name);
    grid.SetText(col::Comment, r, comment);
  }
  std::string label(int i) const { return labels(i).Caption(); }
  kv::ControlArray<kv::Label> labels{form, "lblBrokerStmt"};
};

struct KeyCase {
  const char* name;
  const char* code;
  const char* rowName;
  const char* comment;
  bool strip;
  int rememberBy;
  const char* key;
};
// Prints only the case name, so failures show which row of the table failed.
std::ostream& operator<<(std::ostream& os, const KeyCase& c) { return os << c.name; }

class MemoryKeys : public PayeeMemory, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MemoryKeys, AreBuiltFromCodeSecurityNameAndComment) {
  const KeyCase& c = GetParam();
  RegisterOptions::SetStripDigits(c.strip);
  RegisterOptions::SetRememberBy(static_cast<std::int16_t>(c.rememberBy));
  row(1, c.code, c.rowName, c.comment);
  EXPECT_EQ(RowPayeeMemoryKey(1), c.key);
}

// Traced from the cases: "DEBIT", "SHELL1234", "Pump7" with strip and rememberBy 2 gives
// "DEBIT--shell+pump". That is the code, the empty security between dashes, the name lower-cased
// without digits, then "+" and the stripped comment. rememberBy 1 and 3 drop the comment, and a
// CHECK name keeps its digits.
INSTANTIATE_TEST_SUITE_P(Table, MemoryKeys, ::testing::Values(
    KeyCase{"strip_by_name", "DEBIT", "SHELL1234", "Pump7", true, 1, "DEBIT--shell"},
    KeyCase{"strip_by_name_and_comment", "DEBIT", "SHELL1234", "Pump7", true, 2, "DEBIT--shell+pump"},
    KeyCase{"keep_digits_by_name_and_comment", "DEBIT", "SHELL1234", "Pump7", false, 2, "DEBIT--shell1234+pump7"},
    KeyCase{"no_comment_no_plus", "DEBIT", "SHELL1234", "", true, 2, "DEBIT--shell"},
    KeyCase{"check_keeps_its_digits", "CHECK", "CHECK 1001", "", true, 1, "CHECK--check 1001"},
    KeyCase{"check_comment_still_stripped", "CHECK", "CHECK 1001", "Rent 3", true, 2, "CHECK--check 1001+rent "},
    KeyCase{"remember_by_3_is_by_name", "DEBIT", "Café 9", "x", true, 3, "DEBIT--café "}),
    [](const auto& info) { return std::string(info.param.name); });

// The unstripped key keeps the name's digits, and PayeeMemoryName returns the name as typed.
TEST_F(PayeeMemory, KeysOfSecuritiesAndTheUnstrippedForm) {
  row(1, "INT", "Fund 12", "", "mf");
  EXPECT_EQ(RowPayeeMemoryKey(1), "INT-mf-fund ");
  EXPECT_EQ(RowPayeeMemoryKeyUnstripped(1), "INT-mf-fund 12");
  EXPECT_EQ(PayeeMemoryName(1, false, false), "Fund 12");
}

// The stored key "INT-mf-Fund 12" matches through the unstripped name passed last, not through the
// stripped "fund ". "INT-xx" then answers any INT row with that security. For DEBIT,
// "DEBIT--shell" wins over the bare code, and CREDIT finds nothing.
TEST_F(PayeeMemory, RememberedPayeesAreLookedUpFromTheLongestKey) {
  RegisterOptions::WritePayeeMemory("INT-mf-Fund 12", "As imported");
  EXPECT_EQ(LookupRememberedPayee("INT", "mf", "fund ", "Fund 12"), "As imported");
  EXPECT_EQ(LookupRememberedPayee("INT", "xx", "fund ", "Fund 12"), "");
  RegisterOptions::WritePayeeMemory("INT-xx", "By type");
  RegisterOptions::WritePayeeMemory("DEBIT", "By code");
  RegisterOptions::WritePayeeMemory("DEBIT--shell", "Shell Oil");
  EXPECT_EQ(LookupRememberedPayee("INT", "xx", "fund ", "Fund 12"), "By type");
  EXPECT_EQ(LookupRememberedPayee("DEBIT", "", "SHELL", "SHELL1234"), "Shell Oil");
  EXPECT_EQ(LookupRememberedPayee("DEBIT", "", "texaco", "TEXACO"), "By code");
  EXPECT_EQ(LookupRememberedPayee("CREDIT", "", "texaco", "TEXACO"), "");
}

// Id "12" counts because "CHECK 112" ends with it. "113" does not match, and an empty Id never
// counts.
TEST_F(PayeeMemory, CheckNumberAtTheEndOfTheName) {
  row(1, "CHECK", "CHECK 112");
  grid.SetText(col::Id, 1, "12");
  EXPECT_TRUE(IsIdCheckNumber(1));
  EXPECT_TRUE(IsCheckRow(1));
  grid.SetText(col::Id, 1, "113");
  EXPECT_FALSE(IsIdCheckNumber(1));
  grid.SetText(col::Id, 1, "");
  EXPECT_FALSE(IsIdCheckNumber(1));
  row(2, "check", "1");
  EXPECT_FALSE(IsCheckRow(2));
}

// "03152024" packs as 15 + 3*32 + 44*512 = 22639, with 2024 stored as 44. An empty cell packs to
// 0.
TEST_F(PayeeMemory, PackedDatesOfRowCells) {
  grid.SetText(col::LedgerDate, 1, "03152024");
  EXPECT_EQ(GetRowPackedDate(col::LedgerDate, 1), 15 + 3 * 32 + 44 * 512);
  EXPECT_EQ(GetRowPackedDate(col::LedgerDate, 2), 0);
}

// Ampersands are doubled so the label shows them instead of taking them as access keys. A check
// number of blanks leaves label 7 empty.
TEST_F(PayeeMemory, StatementPanelShowsTheRowsImportedFields) {
  row(1, "DEBIT", "Tom & Jerry", "Pump & go");
  grid.SetText(col::Date, 1, "03152024");
  grid.SetText(col::Amount, 1, "-1234.5");
  grid.SetText(col::CheckNo, 1, "  ");
  grid.SetText(col::Bank, 1, "Main Street Bank");
  grid.SetText(col::FitId, 1, "F100");
  TransactionDetailText(1);
  EXPECT_EQ(label(2), TransactionCodes::TrnCodeDescription("DEBIT"));
  EXPECT_EQ(label(3), "Date: 03/15/2024");
  EXPECT_EQ(label(4), "ID: F100");
  EXPECT_EQ(label(6), "Amount: -1,234.50");
  EXPECT_EQ(label(7), "");
  EXPECT_EQ(label(9), "Bank: Main Street Bank");
  EXPECT_EQ(label(11), "Name: Tom && Jerry");
  EXPECT_EQ(label(12), "Comment: Pump && go");
  grid.SetText(col::RefNo, 1, "R7");
  TransactionDetailText(1);
  EXPECT_EQ(label(4), "Ref#: R7");
  // Neither reference number nor FITID: label 4 stays empty.
  row(2, "CREDIT", "");
  TransactionDetailText(2);
  EXPECT_EQ(label(4), "");
  EXPECT_EQ(label(11), "");
  // Row 0 empties every label from 2 to 12.
  TransactionDetailText(0);
  for (int i = 2; i <= 12; ++i) EXPECT_EQ(label(i), "") << i;
}

struct MemoCase {
  const char* name;
  bool fromComments, fromName;
  const char* memo;
  // The first four cases use these defaults, so they differ only in the two options.
  const char* rowName = "  SHELL  ";
  const char* comment = " Pump 7 ";
};

// The comment comes first, then the name, each trimmed and joined by one blank. A part that is
// only blanks is dropped with its separator.
TEST_F(PayeeMemory, MemosFollowTheMemoOptions) {
  const MemoCase cases[] = {{"both", true, true, "Pump 7 SHELL"},
                            {"name_only", false, true, "SHELL"},
                            {"comment_only", true, false, "Pump 7"},
                            {"neither", false, false, ""},
                            // A text of blanks adds no blank of its own.
                            {"blank_comment", true, true, "SHELL", "  SHELL  ", "   "},
                            {"blank_name", true, true, "Pump 7", "  ", " Pump 7 "},
                            {"inner_blanks_kept", true, true, "Pump  7 SHELL  CO", " SHELL  CO", "Pump  7"}};
  for (const MemoCase& c : cases) {
    row(1, "DEBIT", c.rowName, c.comment);
    RegisterOptions::SetMemosfromComments(c.fromComments);
    RegisterOptions::SetMemosfromName(c.fromName);
    SetRowMemo(1);
    EXPECT_EQ(GridGetText(col::Memo, 1), c.memo) << c.name;
  }
}

}  // namespace
