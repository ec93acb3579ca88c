#include "register/RegisterOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>

#include "base/Session.h"
#include "import/RegisterFixture.h"
#include "register/LedgerFixture.h"
#include "ledger/tables/EntityTable.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/RuntimeError.h"
#include "support/FileLocks.h"

namespace {

using namespace RegisterOptions;
namespace mb = kv::mb;

// The register options file of the fixture's entity "Demo": Demo.gdo in the program folder.
class RegisterOptionsTest : public kvtest::RegisterTest {
 protected:
  RegisterOptionsTest() {
    EntityTable::reset();
    Register::SetBankAccountNumber("12-345678");
    Register::SetBankId("OFX");
  }
  ~RegisterOptionsTest() override { EntityTable::reset(); }
  void writeFile(const std::string& text) { dir.write("Demo.gdo", text); }
  std::string readFile() const { return kv::ReadWholeFile(dir.file("Demo.gdo")); }
  std::string file() { return dir.read("Demo.gdo"); }
};

TEST_F(RegisterOptionsTest, ANewAccountTakesTheDefaults) {
  writeFile("[999]\r\nStatus=O\r\n");
  Session::EntitySettings()[44] = 77;
  LoadTrnOptions("12-345678");
  EXPECT_EQ(GetTrnStatusOption(), "C");
  EXPECT_EQ(GetSelectAccount(), 1);
  EXPECT_EQ(GetPostMonth(), 1);
  EXPECT_TRUE(GetMemosfromComments());
  EXPECT_TRUE(GetMemosfromSymbols());
  EXPECT_TRUE(GetMemosfromName());
  EXPECT_EQ(GetNumberofMemos(), 0);
  EXPECT_EQ(GetNumberofMatchDays(), 7);
  EXPECT_EQ(GetNumberofMatchDaysforChecks(), 7);
  EXPECT_TRUE(GetRenameFile());
  EXPECT_FALSE(GetAddNewSymbol());
  EXPECT_FALSE(GetUpdatePrice());
  EXPECT_FALSE(GetCreateSecName());
  EXPECT_FALSE(GetAutoPostInvTrans());
  EXPECT_EQ(GetSecNameQual(), "");
  EXPECT_TRUE(GetStripDigits());
  EXPECT_EQ(GetRememberBy(), 1);
  const auto& settings = Session::EntitySettings();
  EXPECT_EQ(settings[44], 1);
  EXPECT_EQ(settings[64], 0);
  EXPECT_EQ(settings[63], 0);

  // The rename default follows the institution of the download on every load.
  Register::SetBankId("QIF");
  LoadTrnOptions("12-345678");
  EXPECT_FALSE(GetRenameFile());
}

struct ReadCase {
  const char* name;
  const char* section;  // the lines of section [A]
  std::function<std::string()> read;
  const char* expected;
};
std::ostream& operator<<(std::ostream& os, const ReadCase& c) { return os << c.name; }

class OptionReading : public RegisterOptionsTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(OptionReading, FollowsTheReadingRules) {
  writeFile(std::string("[A]\r\n") + GetParam().section);
  LoadTrnOptions("A");
  EXPECT_EQ(GetParam().read(), GetParam().expected);
}

std::string flag(bool on) { return on ? "on" : "off"; }
std::string num(int n) { return std::to_string(n); }

INSTANTIATE_TEST_SUITE_P(Table, OptionReading, ::testing::Values(
    ReadCase{"name_follows_symbols", "MemosfromSymbols=0\r\n", [] { return flag(GetMemosfromName()); }, "off"},
    ReadCase{"name_keeps_its_own", "MemosfromSymbols=0\r\nMemosfromName=1\r\n", [] { return flag(GetMemosfromName()); }, "on"},
    ReadCase{"checks_follow_days", "NumberofMatchDays=3\r\n", [] { return num(GetNumberofMatchDaysforChecks()); }, "3"},
    ReadCase{"unlimited_checks", "NumberofMatchDaysforChecks=9999\r\n", [] { return num(GetNumberofMatchDaysforChecks()); }, "9999"},
    ReadCase{"status_lower_c", "Status=c\r\n", [] { return GetTrnStatusOption(); }, "C"},
    ReadCase{"status_x", "Status=X\r\n", [] { return GetTrnStatusOption(); }, "C"},
    ReadCase{"status_o", "Status = O \r\n", [] { return GetTrnStatusOption(); }, "O"},
    ReadCase{"strip_minus_one", "StripDigits=-1\r\n", [] { return flag(GetStripDigits()); }, "off"},
    ReadCase{"strip_text", "StripDigits=abc\r\n", [] { return flag(GetStripDigits()); }, "off"},
    ReadCase{"strip_empty", "StripDigits=\r\n", [] { return flag(GetStripDigits()); }, "on"},
    ReadCase{"number_half_even", "NumberofMatchDays=12.5\r\n", [] { return num(GetNumberofMatchDays()); }, "12"},
    ReadCase{"number_prefix", "NumberofMatchDays=5 days\r\n", [] { return num(GetNumberofMatchDays()); }, "5"},
    ReadCase{"number_too_large", "NumberofMatchDays=70000\r\n", [] { return num(GetNumberofMatchDays()); }, "7"},
    ReadCase{"remember_by_3", "RememberBy=3\r\n", [] { return num(GetRememberBy()); }, "3"},
    ReadCase{"qualifier", "SecNameQual=Fund  \r\n", [] { return GetSecNameQual(); }, "Fund"},
    ReadCase{"keys_ignore_case", "numberofmatchdays=2\r\n", [] { return num(GetNumberofMatchDays()); }, "2"},
    ReadCase{"first_key_wins", "NumberofMatchDays=3\r\nNumberofMatchDays=5\r\n", [] { return num(GetNumberofMatchDays()); }, "3"},
    ReadCase{"first_section_only", "[B]\r\n[A]\r\nNumberofMatchDays=4\r\n", [] { return num(GetNumberofMatchDays()); }, "7"},
    ReadCase{"line_without_value", "Status\r\nRememberBy\r\n", [] { return GetTrnStatusOption() + num(GetRememberBy()); }, "C1"},
    // A value is cut at 255 characters, and blanks before the cut go with the rest.
    ReadCase{"long_value_cut", "SecNameQual=1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890     X\r\n", [] { return std::to_string(GetSecNameQual().size()); }, "250"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegisterOptionsTest, SaveWritesTheRecordInItsOrder) {
  writeFile("[Other]\r\nStatus=O\r\n");
  LoadTrnOptions("12-345678");
  SetTrnStatusOption("O");
  SetNumberofMatchDaysforChecks(kUnlimitedMatchDays);
  SetSecNameQual("Fund");
  EXPECT_TRUE(SaveTrnOptions({{"DEBIT-", "Shell Oil"}, {"CHECK-", ""}, {"POS-", " "}}));
  EXPECT_EQ(file(),
            "[Other]\r\nStatus=O\r\n"
            "[12-345678]\r\nSetup=1\r\nStatus=O\r\nSelectAccount=1\r\nPostMonth=1\r\nMemosfromComments=1\r\n"
            "MemosfromName=1\r\nMemosfromSymbols=1\r\nNumberofMemos=0\r\nNumberofMatchDays=7\r\n"
            "NumberofMatchDaysforChecks=9999\r\nRenameFile=1\r\nAddNewSymbol=0\r\nUpdatePrice=0\r\n"
            "AutoPostInvTrans=0\r\nCreateSecName=0\r\nSecNameQual=Fund\r\nStripDigits=1\r\nRememberBy=1\r\n"
            "DEBIT-=Shell Oil\r\nPOS-= \r\n");
  // A cleared assignment (one blank) reads back as no payee.
  EXPECT_EQ(GetPayeeMemory("POS-"), "");
  EXPECT_EQ(GetPayeeMemory("DEBIT-"), "Shell Oil");
  RegisterOptions::reset();
  LoadTrnOptions("12-345678");
  EXPECT_EQ(GetTrnStatusOption(), "O");
  EXPECT_EQ(GetNumberofMatchDaysforChecks(), 9999);
}

TEST_F(RegisterOptionsTest, RememberPayeeBoxFollowsTheSection) {
  writeFile("[12-345678]\r\nRememberBy=2\r\nRememberPayee=0\r\n");
  LoadTrnOptions("12-345678");
  LoadRememberPayee("12-345678");
  EXPECT_EQ(chkRememberPay.Caption(), "&Remember Payee by Name and Comment");
  EXPECT_EQ(chkRememberPay.Value(), 0);
  chkRememberPay.Value = 1;
  SaveRememberPayee();
  EXPECT_NE(file().find("RememberPayee=1\r\n"), std::string::npos);

  SetRememberBy(3);
  LoadRememberPayee("no such section");
  EXPECT_EQ(chkRememberPay.Caption(), "&Remember Payee by Name");
  EXPECT_EQ(chkRememberPay.Value(), 1);

  Register::BindRegisterControls({});
  try {
    SaveRememberPayee();
    FAIL() << "no error";
  } catch (const kv::RuntimeError& e) {
    EXPECT_EQ(e.number(), kv::err::ObjectNotSet);
  }
}

// The box is written at the register's close only when the user changed it since the load: left
// as the load set it, it writes nothing over another program's change of the setting since, nor
// brings back the options of an account number another program deleted.
TEST_F(RegisterOptionsTest, AnUntouchedRememberPayeeBoxKeepsAnotherProgramsSetting) {
  writeFile("[12-345678]\r\nSetup=1\r\nRememberPayee=1\r\n");
  LoadTrnOptions("12-345678");
  LoadRememberPayee("12-345678");
  ASSERT_EQ(chkRememberPay.Value(), 1);
  // Another program unticked the box and closed its register.
  writeFile("[12-345678]\r\nSetup=1\r\nRememberPayee=0\r\n");
  SaveRememberPayee();
  EXPECT_EQ(file(), "[12-345678]\r\nSetup=1\r\nRememberPayee=0\r\n");
  // Another program deleted the account number's options.
  writeFile("[99-000001]\r\nSetup=1\r\n");
  SaveRememberPayee();
  EXPECT_EQ(file(), "[99-000001]\r\nSetup=1\r\n");
  // Unticked here: the user's choice is written.
  chkRememberPay.Value = 0;
  SaveRememberPayee();
  EXPECT_EQ(file(), "[99-000001]\r\nSetup=1\r\n[12-345678]\r\nRememberPayee=0\r\n");
}

TEST_F(RegisterOptionsTest, AccountKeys) {
  SaveBrokerIdOption("12-345678", "BofA");
  SaveDatemmddyyOption("12-345678", "031524");
  SaveToDateOption("12-345678", "  ");
  SavePostedDateOption("12-345678", "03/15/2024");
  EXPECT_EQ(ReadBrokerIdOption("12-345678"), "BofA");
  EXPECT_EQ(ReadDatemmddyyOption("12-345678"), "031524");
  EXPECT_EQ(ReadToDateOption("12-345678"), "");
  EXPECT_EQ(ReadPostedDateOption("12-345678"), "03/15/2024");
  EXPECT_EQ(ReadBrokerIdOption("elsewhere"), "");
  EXPECT_EQ(file(), "[12-345678]\nBank=BofA\nDatemmddyy=031524\nToDate=\nPostedDate=03/15/2024\n");
  EXPECT_EQ(ReadOptionsSection("12-345678").substr(0, 20), std::string("Bank=BofA\0Datemmddyy", 20));
  EXPECT_EQ(ReadOptionsSection("12-345678"),
            std::string("Bank=BofA\0Datemmddyy=031524\0ToDate=\0PostedDate=03/15/2024\0\0", 59));
  DeleteOptionsSection("12-345678");
  EXPECT_EQ(ReadBrokerIdOption("12-345678"), "");
}

TEST_F(RegisterOptionsTest, PayeeMemoryEntries) {
  WritePayeeMemory("DEBIT--shell", "Shell Oil");
  WritePayeeMemory("DEBIT--empty", "");
  EXPECT_EQ(GetPayeeMemory("DEBIT--shell"), "Shell Oil");
  EXPECT_EQ(GetPayeeMemory("DEBIT--empty"), "");
  EXPECT_EQ(file(), "[12-345678]\nDEBIT--shell=Shell Oil\n");
  RemovePayeeMemory("DEBIT--shell");
  EXPECT_EQ(GetPayeeMemory("DEBIT--shell"), "");
  EXPECT_EQ(file(), "[12-345678]\n");
}

// Keys come from statement text; those an INI key cannot hold are stored escaped and read back.
TEST_F(RegisterOptionsTest, PayeeMemoryKeysAreEscapedReversibly) {
  const std::string awkward[] = {"DEBIT--a=b", "DEBIT--line\r\nbreak", std::string("DEBIT--nul\0x", 12),
                                 "[DEBIT--x", ";DEBIT--x", "DEBIT--100%", "DEBIT--[x;y]", "POS--Café=Bar "};
  for (const std::string& key : awkward) {
    WritePayeeMemory(key, "Payee " + std::to_string(key.size()));
    EXPECT_EQ(UnescapePayeeMemoryKey(EscapePayeeMemoryKey(key)), key);
  }
  for (const std::string& key : awkward) EXPECT_EQ(GetPayeeMemory(key), "Payee " + std::to_string(key.size())) << key;
  {
    PayeeMemorySnapshot snapshot;  // the same keys read from one reading of the section
    for (const std::string& key : awkward)
      EXPECT_EQ(GetPayeeMemory(key), "Payee " + std::to_string(key.size())) << key;
    EXPECT_EQ(GetPayeeMemory("pos--café=bar"), "Payee 15");  // keys match without regard to case
  }
  EXPECT_EQ(EscapePayeeMemoryKey("DEBIT--a=b%"), "DEBIT--a%3Db%25");
  EXPECT_EQ(EscapePayeeMemoryKey("[x;y["), "%5Bx;y[");
  EXPECT_EQ(EscapePayeeMemoryKey(";"), "%3B");
  EXPECT_EQ(EscapePayeeMemoryKey(std::string("ab\0", 3)), "ab%00");
  EXPECT_EQ(EscapePayeeMemoryKey(""), "");
  // A key without such characters is stored byte for byte.
  EXPECT_EQ(EscapePayeeMemoryKey("DEBIT--café [x]"), "DEBIT--café [x]");
  EXPECT_NE(file().find("\nDEBIT--[x;y]=Payee 12\n"), std::string::npos);
  EXPECT_NE(file().find("\nDEBIT--line%0D%0Abreak=Payee 18\n"), std::string::npos);
}

// A key holding "%" written plainly (an older options file, a hand edit: "POS--50% off=Acme") is
// found, by a single read and by a display pass alike, where it proposed no payee; remembering it
// again leaves one key, escaped, where a second one was written beside it, and forgetting it
// leaves none. A plain key that is another key's escaped form stays that key's: "POS--a%3D" is
// how "POS--a=" is stored, and the name "a%3d" is not given its payee.
TEST_F(RegisterOptionsTest, APayeeRememberedUnderAPlainKeyIsFoundAndKeptOnce) {
  writeFile("[12-345678]\r\nPOS--50% off=Acme\r\nPOS--a%3D=Equals Co\r\nPOS--100%=Whole Co\r\n");
  for (const bool displayPass : {false, true}) {
    SCOPED_TRACE(displayPass ? "a display pass" : "single reads");
    std::optional<PayeeMemorySnapshot> snapshot;
    if (displayPass) snapshot.emplace();
    EXPECT_EQ(GetPayeeMemory("POS--50% off"), "Acme");
    EXPECT_EQ(GetPayeeMemory("POS--100%"), "Whole Co");
    EXPECT_EQ(GetPayeeMemory("POS--a="), "Equals Co");
    EXPECT_EQ(GetPayeeMemory("POS--a%3d"), "");
  }
  WritePayeeMemory("POS--50% off", "Acme Co");
  WritePayeeMemory("POS--a%3d", "Percent Co");
  RemovePayeeMemory("POS--100%");
  EXPECT_EQ(file(), "[12-345678]\r\nPOS--a%3D=Equals Co\r\nPOS--50%25 off=Acme Co\r\nPOS--a%253d=Percent Co\r\n");
  EXPECT_EQ(GetPayeeMemory("POS--50% off"), "Acme Co");
  EXPECT_EQ(GetPayeeMemory("POS--a%3d"), "Percent Co");
  EXPECT_EQ(GetPayeeMemory("POS--a="), "Equals Co");
}

TEST_F(RegisterOptionsTest, SnapshotReadsAsTheFileDoes) {
  writeFile("[12-345678]\r\nDEBIT--Shell = Shell Oil  \r\ndebit--shell=Second\r\nDEBIT--long=" +
            std::string(300, 'x') + "\r\n[Other]\r\nDEBIT--other=No\r\n");
  const std::string direct = GetPayeeMemory("DEBIT--shell");
  const std::string longValue = GetPayeeMemory("DEBIT--long");
  EXPECT_EQ(direct, "Shell Oil");
  EXPECT_EQ(longValue.size(), 255u);
  {
    PayeeMemorySnapshot snapshot;
    EXPECT_EQ(GetPayeeMemory("DEBIT--shell"), direct);
    EXPECT_EQ(GetPayeeMemory("DEBIT--long"), longValue);
    EXPECT_EQ(GetPayeeMemory("DEBIT--other"), "");
    WritePayeeMemory("POS--a=b", "Acme");
    EXPECT_EQ(GetPayeeMemory("POS--a=b"), "Acme");
    RemovePayeeMemory("DEBIT--shell");
    EXPECT_EQ(GetPayeeMemory("DEBIT--shell"), "");
  }
  EXPECT_EQ(GetPayeeMemory("POS--a=b"), "Acme");
  EXPECT_EQ(GetPayeeMemory("DEBIT--shell"), "");
}

TEST_F(RegisterOptionsTest, CommentPart) {
  EXPECT_EQ(PayeeMemoryCommentPart("Pump7", true), "");
  SetRememberBy(2);
  EXPECT_EQ(PayeeMemoryCommentPart("Pump7", true), "+Pump");
  EXPECT_EQ(PayeeMemoryCommentPart("Pump7", false), "+Pump7");
  EXPECT_EQ(PayeeMemoryCommentPart("", false), "");
}

// A write that cannot reach the file shows the operation's error box instead of passing silently.
TEST_F(RegisterOptionsTest, FailedWritesShowTheirErrorBox) {
  std::filesystem::create_directory(dir.file("Demo.gdo"));
  const std::string error = "\r\nError:  75\r\nPath/File access error";
  ui.expectMsgBox("Error while writing Korvane Payee\r\nShell Oil\r\nfor DEBIT--shell" + error, mb::Ignore);
  WritePayeeMemory("DEBIT--shell", "Shell Oil");
  LoadRememberPayee("12-345678");
  chkRememberPay.Value = 0;
  ui.expectMsgBox("Error while saving Remember Payee setting" + error, mb::Abort);
  SaveRememberPayee();
  // Retry writes again; Ignore leaves the options unsaved.
  ui.expectMsgBox("Error while saving Korvane Transaction Options" + error, mb::Retry)
      .expectMsgBox("Error while saving Korvane Transaction Options" + error, mb::Ignore);
  EXPECT_FALSE(SaveTrnOptions()) << "a save the file refused is no save";
}

// A key written while another program's save of the options holds their lock (from its read of
// the file to its replacement) waits for it with the busy pointer, and is written once that save
// is done: written in between, it would be lost when that save replaces the file. A wait that ends
// with the save still under way is told by the write's error box.
TEST_F(RegisterOptionsTest, AKeyWaitsForAnotherProgramsSaveOfTheOptions) {
  writeFile("[12-345678]\r\nSetup=1\r\n");
  Register::SetBankAccountNumber("12-345678");
  kvtest::OtherProgramsLock otherProgramsSave(dir.file("Demo.gdo"));
  ASSERT_TRUE(otherProgramsSave.held());
  kv::SetLockWaitHook([](bool) { return false; });
  ui.expectMsgBox("Error while writing Korvane Payee\r\nShell Oil\r\nfor DEBIT--shell\r\n" +
                      std::string(kv::SettingsBusyText),
                  mb::Ignore);
  WritePayeeMemory("DEBIT--shell", "Shell Oil");
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_EQ(readFile(), "[12-345678]\r\nSetup=1\r\n");
  kv::SetLockWaitHook([&](bool first) {
    if (first) otherProgramsSave.release();
    return true;
  });
  const int pointerChanges = ui.pointerChanges();
  WritePayeeMemory("DEBIT--shell", "Shell Oil");
  kv::SetLockWaitHook({});
  EXPECT_EQ(ui.pointerChanges(), pointerChanges + 2) << "the busy pointer shows while the write waits";
  EXPECT_EQ(ui.mousePointer(), 0);
  EXPECT_EQ(readFile(), "[12-345678]\r\nSetup=1\r\nDEBIT--shell=Shell Oil\r\n");

  // Inside a long step under the busy pointer (a post), the wait leaves that pointer on.
  kvtest::OtherProgramsLock again(dir.file("Demo.gdo"));
  ASSERT_TRUE(again.held());
  kv::SetLockWaitHook([&](bool first) {
    if (first) again.release();
    return true;
  });
  ui.setMousePointer(11);
  WritePayeeMemory("DEBIT--fuel", "Gas-N-Go");
  kv::SetLockWaitHook({});
  EXPECT_EQ(ui.mousePointer(), 11);
  ui.setMousePointer(0);
}

// A section of many remembered names is read whole, and a save writes every entry back: nothing
// beyond 32767 characters is lost, and nothing is written cut off.
TEST_F(RegisterOptionsTest, ALongSectionIsReadWholeAndSavedOnce) {
  std::string text = "[12-345678]\r\n";
  for (int i = 0; i < 1500; ++i) text += "DEBIT--name " + std::to_string(i) + "=Payee number " + std::to_string(i) + "\r\n";
  writeFile(text);
  ASSERT_GT(text.size(), 32767u);
  const auto entries = SectionEntries(ReadOptionsSection("12-345678"));
  ASSERT_EQ(entries.size(), 1500u);
  EXPECT_EQ(entries.back(), (std::pair<std::string, std::string>{"DEBIT--name 1499", "Payee number 1499"}));
  LoadTrnOptions("12-345678");
  std::vector<NodePayee> nodes;
  for (const auto& [key, value] : entries) nodes.push_back({key, value});
  nodes.push_back({"DEBIT--a%3Db", "Kept as stored"});
  ASSERT_TRUE(SaveTrnOptions(nodes));
  const std::string saved = file();
  EXPECT_EQ(saved.substr(0, text.size()), text) << "every entry stays as it was";
  EXPECT_NE(saved.find("RememberBy=1\r\nDEBIT--a%3Db=Kept as stored\r\n"), std::string::npos);
  EXPECT_EQ(GetPayeeMemory("DEBIT--a=b"), "Kept as stored") << "the stored key is the escaped one";
}

// On the ledger: options that name no gain account keep the accounts the entity's row holds,
// read at start-up or chosen since, whatever another account's options named before them; options
// that name them have theirs. With none held the unrealised gain is account 1 and the others 0.
class GainAccountOptions : public kvtest::LedgerRegister {
 protected:
  // The entity's row as the program's start reads it.
  static void readEntity() {
    EntityTable::EntityRecord record;
    EntityTable::USRSQLRead(1, record, Session::EntitySettings(), Session::UserAmounts(), 1);
  }
  // The unrealised, short- and long-term gain accounts the section's load gives.
  static std::string gains(std::string_view section) {
    LoadTrnOptions(section);
    const auto& s = Session::EntitySettings();
    return std::to_string(s[44]) + "|" + std::to_string(s[63]) + "|" + std::to_string(s[64]);
  }
};

TEST_P(GainAccountOptions, OptionsThatNameNoGainAccountKeepTheLedgersOwn) {
  auto db = ledger->connect();
  ledger->folder().write("Demo.gdo", "[A]\r\nUnrealized Gain=33\r\nShort Term Cap Gain=31\r\nLong Term Cap Gain=32\r\n"
                                     "[B]\r\nStatus=O\r\n[C]\r\nShort Term Cap Gain=\r\n");
  readEntity();
  EXPECT_EQ(gains("B"), "1|0|0") << "the entity holds none";
  db->execute("UPDATE Entity SET Unreal_Gain_ActNo = 23, Cap_Gain_Short_ActNo = 21, Cap_Gain_Long_ActNo = 22 "
              "WHERE Entity_No = 1", {});
  readEntity();
  EXPECT_EQ(gains("A"), "33|31|32");
  EXPECT_EQ(gains("B"), "23|21|22");
  EXPECT_EQ(gains("C"), "23|21|22") << "an empty value names none";
  ASSERT_TRUE(EntityTable::USRUpdateField(1, 38, 24));
  EXPECT_EQ(gains("B"), "23|24|22") << "the short-term account chosen since";
}

// Another user's choice since the program read the entity, and a delete that cleared a default
// (another program's chart delete of account 21), are what options naming no gain account take:
// the start's copy would book the gains to the deleted account.
TEST_P(GainAccountOptions, OptionsThatNameNoGainAccountTakeTheRowAsItIsAtTheLoad) {
  auto db = ledger->connect();
  ledger->folder().write("Demo.gdo", "[A]\r\nShort Term Cap Gain=31\r\n[B]\r\nStatus=O\r\n");
  db->execute("UPDATE Entity SET Unreal_Gain_ActNo = 23, Cap_Gain_Short_ActNo = 21, Cap_Gain_Long_ActNo = 22 "
              "WHERE Entity_No = 1", {});
  readEntity();
  db->execute("UPDATE Entity SET Cap_Gain_Short_ActNo = 0, Cap_Gain_Long_ActNo = 25 WHERE Entity_No = 1", {});
  EXPECT_EQ(gains("B"), "23|0|25");
  EXPECT_EQ(gains("A"), "23|31|25") << "an account's own stays";
  EXPECT_EQ(EntityTable::StoredGainAccounts().longTerm, 25) << "the program's copy follows the row";
}

INSTANTIATE_TEST_SUITE_P(Engines, GainAccountOptions, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
