/*
 * Checks how statement account ids are compared, split and looked up. The last test points the
 * program folder at a temporary folder and sets the entity, so the options file path resolves
 * there; it then resets the session and folders so later tests start clean.
 */
#include "import/StatementAccountIds.h"

#include <gtest/gtest.h>

#include "base/Session.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Ini.h"
#include "support/TempFolder.h"

namespace {

using namespace StatementAccountIds;

// Digits alone decide: blanks, dashes and dots drop out and letters match either case. Long
// numbers are compared digit by digit, so ids past 2^53 still differ, and "1E5" is not read as a
// number.
TEST(StatementAccountIds, AccountIdsCompareAsDigitTexts) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"000123-45", "12345", true},
      {"12.34", "1234", true},
      {" abc-1 ", "ABC1", true},
      {"4111 1111 1111 1111", "4111111111111111", true},
      {"0012", "12", true},
      {"000", "0", true},
      // Beyond 2^53 a floating-point number holds neither of these exactly.
      {"9111111111111111", "9111111111111112", false},
      {"12345678901234567890", "12345678901234567891", false},
      {"A012", "A12", false},
      {"", "0", false},
      {"1E5", "100000", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SameAccountId(c.a, c.b), c.same) << c.a << " / " << c.b;
  EXPECT_EQ(NormalizeAccountId(" 12-34.5/6 & #7,8 "), "12345678");
  EXPECT_TRUE(IsStatementAccount("000123-45", std::vector<std::string>{"999", "12345"}));
  EXPECT_FALSE(IsStatementAccount("000123-45", std::vector<std::string>{}));
}

TEST(StatementAccountIds, SplitAccountIds) {
  const struct {
    const char* text;
    std::vector<std::string> ids;  // entries 1..count
  } cases[] = {
      {"12345", {"12345"}},
      {"111,222", {"111", "222"}},
      {"111, 222", {"111", "222"}},
      {"111\r\n222", {"111", "222"}},
      {"111\r\n222\r\n", {"111", "222", ""}},
      {"\"1,5\",2", {"1,5", "2"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> list;
    // Starting at -1 shows the call set count, including to 0 for empty text.
    std::int32_t count = -1;
    SplitAccountIds(c.text, list, count);
    ASSERT_EQ(count, static_cast<std::int32_t>(c.ids.size())) << c.text;
    // Entries start at index 1. A trailing CR LF adds an empty last entry, and quotes keep a comma
    // inside one id.
    for (std::size_t i = 0; i < c.ids.size(); ++i) EXPECT_EQ(list[i + 1], c.ids[i]) << c.text;
  }
}

TEST(StatementAccountIds, StoredIdsOrTheNumberItself) {
  kvtest::TempFolder dir;
  kv::SetAppPath(dir.path());
  Session::SetCurrentEntity("Demo");
  const std::string options = Session::TransactionOptionsFilePath();
  EXPECT_EQ(AccountIdsOf("12-345"), std::vector<std::string>{"12-345"});
  kv::WritePrivateProfileString("12-345", "Acctids", "111,000222", options);
  // Once Acctids is stored, only the stored ids match, so "12345", the number's own digits, no
  // longer does.
  EXPECT_EQ(AccountIdsOf("12-345"), (std::vector<std::string>{"111", "000222"}));
  EXPECT_TRUE(IsStatementAccount("222", std::string("12-345")));
  EXPECT_FALSE(IsStatementAccount("12345", std::string("12-345")));
  Session::reset();
  kv::resetFolders();
}

}  // namespace
