/*
 * Checks the INI settings layer against files in a throwaway folder: reads with their defaults,
 * number and boolean parsing, how much of a value each reader keeps, exact round trips of awkward
 * values, section deletes with their one-time error box, whole-section reads and WIN.INI values.
 * Each fixture test points the Windows folder at a subfolder that does not exist yet, so a test
 * can see when a write first creates HVWIN.INI there. Writes report 1 on success.
 */
#include "desktop/ProgramSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/TextEdits.h"
#include "desktop/IniFiles.h"
#include "desktop/ToolbarPreferences.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/runtime/Folders.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"

namespace {

using namespace ProgramSettings;
using namespace std::string_literals;

// Each test gets an empty Windows folder and program folder of its own.
class IniSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::SetWindowsFolder(dir.file("windows"));
    kv::SetAppPath(dir.path());
  }
  void TearDown() override { kv::resetFolders(); }
  kvtest::TempFolder dir;
};

TEST_F(IniSettings, WithoutHVWinIniReadsGiveTheirDefaultsAndTheFirstWriteCreatesIt) {
  EXPECT_EQ(GetHVWinIni("frmKVTrn", "Top"), "");
  EXPECT_EQ(GetHVWinIniLong("frmKVTrn", "Top", 1440), 1440);
  EXPECT_EQ(GetHVWinIniDefault("frmKVTrn", "Font", "Arial"), "Arial");
  EXPECT_TRUE(GetHVWinIniBool("Korvane", "SoftwareUpdateReminder", true));
  EXPECT_EQ(GetCalculatorPath(), "Calc.Exe");
  EXPECT_EQ(GetCalculatorTitle(), "Calculator");
  // Reads alone never create the Windows folder; only the write below does.
  EXPECT_FALSE(std::filesystem::exists(dir.file("windows")));

  EXPECT_EQ(WriteHVWinIni("frmKVTrn", "Top", "600"), 1);
  EXPECT_EQ(dir.read("windows/HVWIN.INI"), "[frmKVTrn]\nTop=600\n");
  // Section and key are found whatever their case.
  EXPECT_EQ(GetHVWinIniLong("FRMKVTRN", "top", 0), 600);
}

TEST_F(IniSettings, NumbersAndBooleansReadAsTheirLeadingNumber) {
  struct Case {
    const char* stored;  // nullptr: the key is absent
    std::int32_t asLong;
    bool asBool;
  };
  // A number reads as its leading number, rounded half to even: 12.5 gives 12 and 13.5 gives 14. A
  // leading blank is skipped and &H marks hexadecimal, so &H10 is 16. The booleans here are true
  // for the positive numbers and false for 0 and -1. An absent key gives each reader's default.
  const Case cases[] = {
      {"12.5", 12, true}, {"13.5", 14, true}, {"-1", -1, false}, {"2", 2, true},
      {" 1", 1, true},    {"abc", 0, false},  {"True", 0, false}, {"&H10", 16, true},
      {nullptr, 77, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    if (c.stored) ASSERT_EQ(WriteHVWinIni("Opts", "Value", c.stored), 1);
    else ASSERT_EQ(IniFiles::PutPrivateIniString("Opts", "Value", std::nullopt, GetHVWinIniName()), 1);
    EXPECT_EQ(GetHVWinIniLong("Opts", "Value", 77), c.asLong);
    EXPECT_EQ(GetHVWinIniBool("Opts", "Value", true), c.asBool);
    EXPECT_EQ(GetIniLong(dir.file("windows/HVWIN.INI"), "opts", "VALUE", 77), c.asLong);
  }
}

TEST_F(IniSettings, LongValuesAreCutToEachReadersBuffer) {
  std::string value;
  for (int i = 0; i < 30; ++i) value += "0123456789";  // 300 characters
  ASSERT_EQ(WriteHVWinIni("Long", "Text", value), 1);
  const std::string file = dir.file("windows/HVWIN.INI");
  // GetHVWinIni and GetIniString keep only the first 255 of the 300 characters; GetIniStringLarge
  // and the toolbar reader keep all of them.
  EXPECT_EQ(GetHVWinIni("Long", "Text"), value.substr(0, 255));
  EXPECT_EQ(GetIniString(file, "Long", "Text"), value.substr(0, 255));
  EXPECT_EQ(IniFiles::GetIniStringLarge("Long", "Text", "none", file), value);
  EXPECT_EQ(IniFiles::GetIniStringLarge("Long", "Missing", "none", file), "none");
  EXPECT_EQ(ToolbarPreferences::ReadIniString(file, "Long", "Text"), value);
  ASSERT_EQ(ToolbarPreferences::WriteIniString(file, "Long", "Text", value + value + value + value), 1);
  // Four copies make 1200 characters, of which the toolbar reader keeps 1023.
  EXPECT_EQ(ToolbarPreferences::ReadIniString(file, "Long", "Text").size(), 1023u);
}

TEST_F(IniSettings, ValuesReadBackExactlyExceptForBlanksAroundThem) {
  const std::string file = dir.file("opts.ini");
  // Backslashes, '=' and ';', brackets, UTF-8 and quotes each come back byte for byte, from a
  // section whose name has a blank in it.
  const std::string values[] = {"C:\\Program Files\\calc.exe", "a=b;c", "[not a section]",
                                "Gr\xC3\xBC\xC3\x9F" "e \"quoted\"", "ABC:Separator1:XYZ"};
  for (const auto& v : values) {
    ASSERT_EQ(PutIniString(file, "Account 1234", "Key", v), 1);
    EXPECT_EQ(GetIniString(file, "account 1234", "key"), v);
    EXPECT_EQ(ToolbarPreferences::ReadIniString(file, "Account 1234", "KEY"), v);
  }
  ASSERT_EQ(PutIniString(file, "Account 1234", "Key", "  padded  "), 1);
  // Blanks around a value are dropped on the way back.
  EXPECT_EQ(GetIniString(file, "Account 1234", "Key"), "padded");
}

TEST_F(IniSettings, AMenuStateReadsBackAsWritten) {
  kv::test::TestBackend ui;
  kv::Form window{"frmKVTrn"};
  kv::Menu item{window, "mnuSoftwareUpdateReminder"};
  for (bool checked : {true, false}) {
    item.Checked = checked;
    WriteMenuCheckedToIni("Korvane", "SoftwareUpdateReminder", item);
    EXPECT_EQ(GetHVWinIniBool("Korvane", "SoftwareUpdateReminder", !checked), checked);
  }
  // The menu's state is written with a blank before the digit, unlike BoolToIniText. Reading it
  // back with the opposite default shows that it was written.
  EXPECT_EQ(dir.read("windows/HVWIN.INI"), "[Korvane]\nSoftwareUpdateReminder= 0\n");
  EXPECT_EQ(BoolToIniText(true), "1");
  EXPECT_EQ(BoolToIniText(false), "0");
}

TEST_F(IniSettings, BlankAccessoryNamesFallBackToTheirKeys) {
  // The key is the accessory's default name. A value of blanks alone reads as that name; a real
  // value replaces it.
  ASSERT_EQ(WriteHVWinIniHalvorn("Calc.Exe", "   "), 1);
  EXPECT_EQ(GetCalculatorPath(), "Calc.Exe");
  ASSERT_EQ(WriteHVWinIniHalvorn("Calculator", "Rechner"), 1);
  EXPECT_EQ(GetCalculatorTitle(), "Rechner");
}

TEST_F(IniSettings, ASectionDeleteRemovesEveryKey) {
  const std::string file = dir.file("options.gdo");
  dir.write("options.gdo", "[1234]\nDays=3\nMemo=1\n[5678]\nDays=4\n");
  bool shown = true;
  IniFiles::DeleteIniSection("1234", file, shown);
  // A delete that succeeds clears the error flag.
  EXPECT_FALSE(shown);
  EXPECT_EQ(dir.read("options.gdo"), "[5678]\nDays=4\n");
  EXPECT_EQ(GetIniLong(file, "1234", "Days", -5), -5);
  EXPECT_EQ(GetIniString(file, "1234", "Memo"), "");
}

// A delete that could not be written is told once per flag, and the file stays as it was: a file
// whose save cannot make its temporary beside it (its name leaves no room for the temporary's), and
// a file marked read-only, which was replaced anyway and came back read-only with the change in it.
TEST_F(IniSettings, AFailedSectionDeleteIsReportedOncePerFlag) {
  struct Case {
    const char* name;
    std::string file;
    mode_t mode;
  };
  // The temporary file beside a 254-character name would need more than the 255 characters a
  // file name may have.
  const Case cases[] = {{"a name too long for the temporary", std::string(250, 'o') + ".gdo", 0644},
                        {"a file marked read-only", "Demo.gdo", 0444}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write(c.file, "[1234]\nDays=3\n");
    const std::string file = dir.file(c.file);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    kv::test::TestBackend ui;
    ui.expectMsgBox("Error writing to file:\r\n" + file +
                        "\r\nChanges were not saved.\r\n\r\nVerify file is not read only or\r\n"
                        "you have permission to write to this file and folder.",
                    kv::mb::OK, kv::mb::OKOnly);
    bool shown = false;
    IniFiles::DeleteIniSection("1234", file, shown);
    EXPECT_TRUE(shown);
    IniFiles::DeleteIniSection("1234", file, shown);  // already shown: silent
    EXPECT_EQ(dir.read(c.file), "[1234]\nDays=3\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    // A write result of 1 clears the flag, so the next failure is shown again.
    IniFiles::CheckIniWrite(1, file, shown);
    EXPECT_FALSE(shown);
  }
}

TEST_F(IniSettings, WholeSectionsReadAndReplace) {
  const std::string file = dir.file("s.ini");
  ASSERT_EQ(IniFiles::PutPrivateIniSection("S", "a=1\0b=two\0\0"s, file), 1);
  std::string buffer;
  // The section name is matched without case. The 10 counted are the characters of a=1 and b=two
  // with their NULs. The buffer is filled out to the 32767 asked for, with blanks after the
  // closing pair of NULs.
  EXPECT_EQ(IniFiles::GetPrivateIniSection("s", buffer, 32767, file), 10);
  EXPECT_EQ(buffer.size(), 32767u);
  EXPECT_EQ(buffer.substr(0, 12), "a=1\0b=two\0\0 "s);
}

TEST_F(IniSettings, WinIniValuesAreTrimmed) {
  // Blanks around WIN.INI values are trimmed on reading, so " . " gives ".".
  ASSERT_EQ(IniFiles::PutPrivateIniString("Intl", "sThousand", " . ", "WIN.INI"), 1);
  ASSERT_EQ(IniFiles::PutPrivateIniString("Microsoft System Info", "MSINFO", "/usr/bin/hardinfo",
                                        "WIN.INI"),
            1);
  EXPECT_EQ(GetThousandSeparator(), ".");
  EXPECT_EQ(GetMSInfoPath(), "/usr/bin/hardinfo");
}

TEST(TextEdits, CutsAtTheFirstNul) {
  EXPECT_EQ(TextEdits::StripNullTerm("abc\0def\0"s), "abc");
  // StripNullTerm keeps what comes before the first NUL: nothing when the text starts with one,
  // and nothing at all when it has none.
  EXPECT_EQ(TextEdits::StripNullTerm("\0abc"s), "");
  EXPECT_EQ(TextEdits::StripNullTerm("no nul at all"), "");
}

}  // namespace
