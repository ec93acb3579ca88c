// Help pages: a temporary program folder with help/index.htm and a few topic pages; the test
// backend's shell runner records what was opened.
#include "desktop/HelpPages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "base/Session.h"
#include "desktop/HelpTopics.h"
#include "ledger/tables/EntityTable.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/ProgramEnd.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"

namespace {

// Points the program folder at a temporary folder holding six help pages, so each test's help
// lookups resolve to files it made.
class Help : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::SetAppPath(dir.path());
    std::filesystem::create_directories(dir.path() + "/help");
    for (const char* page : {"index", "contents", "search", "selectpayee", "12", "customizingatoolbar"})
      dir.write(std::string("help/") + page + ".htm", "<html></html>");
    // Reset in both SetUp and TearDown, so each test starts from, and leaves behind, the same
    // state.
    HelpPages::reset();
    EntityTable::reset();
  }
  void TearDown() override {
    kv::resetFolders();
    HelpPages::reset();
    EntityTable::reset();
  }
  // The full path the shell runner is expected to receive for a page name.
  std::string page(const std::string& name) { return dir.path() + "/help/" + name + ".htm"; }
  kvtest::TempFolder dir;
  kv::test::TestBackend ui;
};

TEST_F(Help, CommandsNumbersAndKeywordsOpenTheirPages) {
  struct Case {
    const char* text;
    const char* page;
  };
  // Cases run from top to bottom: matching ignores case and outer spaces, an unknown keyword falls
  // back to index, and "../../etc/passwd" is reduced to a name with no page, so it falls back to
  // index too. In a window caption only the text before the first " - " counts, so "Missing -
  // Select Payee" also falls back to index.
  for (Case c : {Case{"", "index"}, Case{"Index", "index"}, Case{"Contents", "contents"},
                 Case{"Search for Help on", "search"}, Case{"How to Use Help", "contents"}, Case{"12", "12"},
                 Case{"  Select Payee ", "selectpayee"}, Case{"Missing Keyword", "index"}, Case{"index", "index"},
                 Case{"../../etc/passwd", "index"},
                 // A window's caption names its page without what it shows after " - ".
                 Case{"Select Payee - XXXXXX5678 - /statements/fx033126.ofx", "selectpayee"},
                 Case{"Missing - Select Payee", "index"}}) {
    SCOPED_TRACE(c.text);
    HelpPages::ShowHelp(c.text);
    // Asserted first, so that back() is never called on an empty list.
    ASSERT_FALSE(ui.shell().opened.empty());
    EXPECT_EQ(ui.shell().opened.back(), page(c.page));
  }
}

TEST_F(Help, TopicNamesKeepOnlySafeCharacters) {
  EXPECT_EQ(HelpPages::TopicFileName(" Customizing a Toolbar "), "customizingatoolbar");
  // Dots and slashes are dropped and letters lowercased, while the underscore and hyphen are kept:
  // "../x/Y_z-1" becomes "xy_z-1".
  EXPECT_EQ(HelpPages::TopicFileName("../x/Y_z-1"), "xy_z-1");
  // An upper-case .CHM extension still counts, and a path without the extension does not.
  EXPECT_TRUE(HelpPages::IsCompiledHelpFile("/opt/KORVANESQL.CHM"));
  EXPECT_FALSE(HelpPages::IsCompiledHelpFile("/opt/help"));
}

TEST_F(Help, TestModeAsksUntilDeclined) {
  // With this entity setting in place, each ShowHelp expects the question box before it opens the
  // page.
  Session::EntitySettings()[16] = 9;
  const std::string ask = "call Help for \r\nCalendar\r\n 8\r\n\r\nContinue to receive these messages?";
  ui.expectMsgBox(ask, kv::mb::Yes, kv::mb::YesNoCancel, std::string("Help"));
  HelpPages::ShowHelp("Calendar");
  // Yes keeps the question coming on the next call, and No stops it for the calls after.
  ui.expectMsgBox(ask, kv::mb::No, kv::mb::YesNoCancel, std::string("Help"));
  HelpPages::ShowHelp("Calendar");
  HelpPages::ShowHelp("Calendar");  // silent now, help still opens
  // All three calls opened a page, including the one answered No, so the answer only decides
  // whether the question is asked again.
  EXPECT_EQ(ui.shell().opened.size(), 3u);
}

TEST_F(Help, TopicPagesAndTheMissingHelpMessage) {
  kv::Form owner("frmOwner");
  std::string folder = dir.path() + "/help";
  HelpTopics::ShowHelpTopic(owner, folder, "Customizing a Toolbar");
  EXPECT_EQ(ui.shell().opened.back(), page("customizingatoolbar"));
  HelpTopics::ShowHelpTopicPrint(owner, folder);
  EXPECT_EQ(ui.shell().opened.back(), page("contents"));
  // The page exists but is empty, and an empty page is reported as missing.
  dir.write("help/empty.htm", "");
  ui.expectMsgBox("Help file not found.\r\n\r\n   " + page("empty") +
                      "\r\n\r\nReinstall application or contact Halvorn, Inc. for support",
                  kv::mb::OK, kv::mb::Exclamation, std::string("Missing help file"));
  HelpTopics::ShowHelpTopic(owner, folder, "Empty");
  // With an empty folder the message still shows, with a blank line where the path would be.
  ui.expectMsgBox("Help file not found.\r\n\r\n   \r\n\r\nReinstall application or contact Halvorn, Inc. for support",
                  kv::mb::OK, kv::mb::Exclamation, std::string("Missing help file"));
  HelpTopics::ShowHelpTopic(owner, "", "Customizing a Toolbar");
  // Only the two successful topic opens were recorded: neither the empty page nor the empty folder
  // reached the shell.
  EXPECT_EQ(ui.shell().opened.size(), 2u);
}

// A desktop without an opener opens no page: every way into help says so, naming the page.
TEST_F(Help, WithoutAProgramToOpenThePageEveryHelpCommandSaysSo) {
  // The recording shell still records each target but reports the open as failed.
  ui.shell().failOpens = true;
  kv::Form owner("frmOwner");
  const std::string folder = dir.path() + "/help";
  struct Case {
    const char* name;
    std::function<void()> command;
    const char* page;
  };
  const Case cases[] = {
      {"Help > Contents", [] { HelpPages::ShowHelp("Contents"); }, "contents"},
      {"Help > Index", [] { HelpPages::ShowHelp("Index"); }, "index"},
      {"Help > Search for Help on", [] { HelpPages::ShowHelp("Search for Help on"); }, "search"},
      {"F1 on a window",
       [] {
         // F1 picks the page from the window's caption, not from its form name.
         kv::Form window("frmPayBox");
         window.Caption = "Select Payee";
         HelpPages::ShowHelpForForm(window);
       },
       "selectpayee"},
      {"a Help button's topic", [&] { HelpTopics::ShowHelpTopic(owner, folder, "Customizing a Toolbar"); },
       "customizingatoolbar"},
      {"the preview's Help", [&] { HelpTopics::ShowHelpTopicPrint(owner, folder); }, "contents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.expectMsgBox("No program could be started to open the help page\r\n\r\n   " + page(c.page) +
                        "\r\n\r\nThe desktop's opener, xdg-open (from xdg-utils), could not be started.",
                    kv::mb::OK, kv::mb::Exclamation, std::string("Help"));
    c.command();
    // Every case must show its queued box exactly once, and still record the attempted page below.
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(ui.shell().opened.back(), page(c.page));
  }
}

TEST_F(Help, CloseHelpAndEndEndsTheProgram) {
  kv::SetProgramEndHandler([] { throw kv::ProgramEnded(); });
  EXPECT_THROW(HelpPages::CloseHelpAndEnd(), kv::ProgramEnded);
  kv::SetProgramEndHandler(nullptr);
}

// The help folder the build puts beside the programs holds a page for every topic the program
// names (menu commands, named topics, window captions of both editions), and its pages link only
// to pages it holds, and to parts those pages name.
TEST(ShippedHelp, EveryTopicTheProgramOpensHasAPage) {
  // Reads the help folder next to the running test binary through the Linux /proc link.
  const std::filesystem::path help = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "help";
  for (const char* topic :
       {"Contents", "Index", "Search", "Troubleshooting", "Procedures", "Korvane Transactions", "Galdrin Transactions",
        "Select Korvane File", "Select Galdrin File", "Korvane Transaction Options", "Galdrin Transaction Options",
        "Korvane Transactions Summary", "Split Transaction", "Chart of Accounts", "Select Account",
        "Select Account List", "Account Qualifier", "Select Payee", "Select Payee/Payor List", "Periodic Transactions",
        "Manage User Profiles", "Edit User", "Edit All Users", "Copy Permissions", "Create Admin Password",
        "Administrator Password", "Customizing a Toolbar", "Testing Your Network Connection",
        "Network Connection Test", "Receiving Software Updates", "Software Update", "About Korvane",
        "About Galdrin"}) {
    // Names come from the same TopicFileName the program uses at run time, and the topic is
    // streamed so a failure names it.
    EXPECT_TRUE(std::filesystem::exists(help / (HelpPages::TopicFileName(topic) + ".htm"))) << topic;
  }
  int pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(help)) {
    ++pages;
    std::ifstream in(entry.path());
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each match moves at past the six characters of href=" and on to the link text.
    for (std::size_t at = 0; (at = html.find("href=\"", at)) != std::string::npos;) {
      at += 6;
      // The link runs up to the next quote: href="a.htm#x" gives link a.htm#x, target a.htm and
      // part x.
      const std::string link = html.substr(at, html.find('"', at) - at);
      // A link to a part of a page names the part by its id.
      const std::size_t hash = link.find('#');
      // With no '#' in the link, hash is npos and the whole link is the target.
      const std::string target = link.substr(0, hash);
      EXPECT_TRUE(std::filesystem::exists(help / target)) << entry.path().filename() << " links to " << target;
      if (hash == std::string::npos) continue;
      std::ifstream part(help / target);
      const std::string page((std::istreambuf_iterator<char>(part)), std::istreambuf_iterator<char>());
      // The target page must carry an id attribute equal to the part after '#'.
      EXPECT_NE(page.find("id=\"" + link.substr(hash + 1) + "\""), std::string::npos)
          << entry.path().filename() << " links to " << link;
    }
  }
  // Guards against an empty folder letting every check above pass without testing anything.
  EXPECT_GT(pages, 0);
}

}  // namespace
