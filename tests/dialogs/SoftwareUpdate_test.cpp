// The software-update check against a test HTTPS server playing the update server (HVWIN.INI
// [Network] WebHost and CAFile): the request, the version comparison, every rejected reply, the
// unreachable server, and the reminder dates.
#include "dialogs/SoftwareUpdate.h"

#include <gtest/gtest.h>

#include "base/Session.h"
#include "desktop/NetworkTestWindow.h"
#include "desktop/ProgramSettings.h"
#include "dialogs/DialogFixture.h"
#include "dialogs/UpdateWindow.h"
#include "platform/forms/Menu.h"
#include "platform/runtime/DatabaseFiles.h"
#include "platform/runtime/Files.h"
#include "support/TempFolder.h"
#include "support/TlsTestServer.h"
#include "testui/Drivers.h"

namespace {

using kvtest::CannedReply;
using kvtest::TlsTestServer;

// A window with the reminder item the check reads and writes.
class CallingWindow : public kv::Form {
 public:
  CallingWindow() : Form("frmCaller") {}
  kv::Menu mnuoptions{*this, "mnuoptions"};
  // Made a submenu of mnuoptions, so mnuoptions must be declared first, since members are built in
  // declaration order.
  kv::Menu mnuSoftwareUpdateReminder{*this, "mnuSoftwareUpdateReminder", -1, &mnuoptions};
};

// Each test gets its own TLS server. The constructor points the network settings at it before the
// caller form loads, and the destructor resets the session, the update state and the network
// window for the next test.
class Update : public kvtest::DialogTest {
 protected:
  // server is declared before caller, so it is built first, and the constructor body can read its
  // host and CA file.
  explicit Update(TlsTestServer::Certificate certificate = TlsTestServer::Certificate::Trusted)
      : server(certificate) {
    ProgramSettings::WriteHVWinIni("Network", "WebHost", server.hostPort());
    ProgramSettings::WriteHVWinIni("Network", "CAFile", server.caFile());
    ProgramSettings::WriteHVWinIni("Network", "Timeout", "5");
    // The endless reply runs into this cap, which is where the "larger than 1 MB" text in its
    // message comes from.
    ProgramSettings::WriteHVWinIni("Network", "MaxAnswerMB", "1");
    caller.Load();
  }
  ~Update() override {
    Session::EntitySettings()[16] = 0;  // test mode ends with the test that set it
    NetworkTestWindow::release();
    SoftwareUpdate::reset();
    Session::reset();
  }
  // Shows the update window for a running version; the script runs once the reply is in.
  void check(const std::string& running, std::function<void(UpdateWindow&)> script) {
    // Registered before the window is shown, because ShowUpdateInfo blocks in its modal loop. The
    // handler checks the waiting text, then advances the backend's time by 0.2 so that the reply
    // is handled before the script runs.
    ui.onModal("FrmUpdateInfo", [this, script](kv::Form& f) {
      auto& w = static_cast<UpdateWindow&>(f);
      EXPECT_EQ(w.Text1.Text(), "Please wait while software update connects to the update server...");
      ui.advance(0.2);
      script(w);
    });
    UpdateWindow window;
    // "t" or "x" becomes the am= field of the request body, as the first two tests check.
    window.ShowUpdateInfo(&caller, SoftwareUpdate::UpdateProductCode(), running, Session::IsTestMode() ? "t" : "x",
                          "");
  }
  TlsTestServer server;
  CallingWindow caller;
};

}  // namespace

TEST_F(Update, AnOlderVersionIsOfferedTheUpdate) {
  // The ";" line does not show, the second line is the latest version, and the rest are notes.
  // Each "\n" becomes "\r\n", even after an existing "\r", hence the "\r\r\n" below.
  server.reply({200, ";latest release\n9.0.13\nFaster matching.\r\nNew reports.\n", "text/plain"});
  check("9.0.012", [](UpdateWindow& w) {
    // 9.0.012 against 9.0.13 compares 12 with 13, so the running version is older; the title keeps
    // the text as given, leading zero and all.
    EXPECT_EQ(w.lblTitle.Caption(), " Software Update for Korvane 9.0.012 - Normal Mode");
    EXPECT_EQ(w.Label3.Caption(), "You have an older version. Do you want to continue with the software update?");
    EXPECT_EQ(w.Label3.ForeColor(), 255);
    EXPECT_EQ(w.Text1.Text(), "You are using version:        9.0.012\r\nLatest available version :    9.0.13\r\n\r\n"
                              "---------- Korvane 9.0.13 Update Information ----------\r\nFaster matching.\r\r\n"
                              "New reports.");
    EXPECT_TRUE(w.cmdUpdInfo(0).Visible());
    EXPECT_FALSE(w.cmdUpdInfo(4).Visible());
    // Button 1 is what every script clicks to let the dialog return.
    kv::test::click(w.cmdUpdInfo(1));
  });
  const auto received = server.requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].path, "/web/product/updates2.pl");
  // av is 90 here and in the test-mode test alike, whatever running text was passed.
  EXPECT_EQ(received[0].body, "ai=kv&av=90&am=x");
}

TEST_F(Update, TestModeAsksForTheTestChannelAndTheSwitchGoesBack) {
  // With this setting the session reports test mode: the title ends in "Test Mode" and the body
  // asks with am=t.
  Session::EntitySettings()[16] = 9;
  caller.mnuSoftwareUpdateReminder.Checked = true;
  server.reply({200, "9.0.0\n", "text/plain"});
  ui.onModal("FrmUpdateInfo", [this](kv::Form& f) {
    auto& w = static_cast<UpdateWindow&>(f);
    // The checked reminder item shows as a ticked box; unticking it is written back to the menu
    // item once the window closes.
    EXPECT_EQ(w.chkUpdate.Value(), 1);
    ui.advance(0.2);
    EXPECT_TRUE(w.lblTitle.Caption().ends_with(" - Test Mode"));
    // CheckSoftwareUpdate runs as 9.0.0, the same version the reply gives.
    EXPECT_EQ(w.Label3.Caption(), "You have the same version. Would you like to download the latest update anyway?");
    kv::test::click(w.chkUpdate);
    kv::test::click(w.cmdUpdInfo(1));
  });
  SoftwareUpdate::CheckSoftwareUpdate(caller);
  EXPECT_EQ(server.requests().at(0).body, "ai=kv&av=90&am=t");
  EXPECT_FALSE(caller.mnuSoftwareUpdateReminder.Checked());
}

TEST_F(Update, RejectedRepliesShowTheUpdateError) {
  struct Case {
    const char* name;
    CannedReply reply;
    std::string detail;  // the end of the message box
  };
  // An error reply shows its own text, and an HTTP failure shows a number after "Unable to contact
  // server". A malformed reply shows its second line, and a long information text is cut to 1500
  // characters plus an ellipsis.
  const Case cases[] = {
      {"error reply", {200, "error: no such product", "text/plain"}, "error: no such product"},
      {"HTTP 500", {500, "boom", "text/plain"}, "error: Unable to contact server 500"},
      {"cut off", {200, "9.0.13\nnotes\n", "text/plain", CannedReply::Mode::CutOff}, "error: Unable to contact server 18"},
      {"malformed", {200, "<html>moved</html>\nsee there\n", "text/plain"}, "see there"},
      {"endless", {200, "9.0.13\n", "text/plain", CannedReply::Mode::Endless},
       "error: Unable to contact server 63\r\nThe answer is larger than 1 MB."},
      {"long information", {200, "<html>\n" + std::string(5000, 'w'), "text/plain"}, std::string(1500, 'w') + "\u2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each reply replaces the last one, and each check opens a new window.
    server.reply(c.reply);
    // Expected beforehand, because the box appears while the window is still modal.
    ui.expectMsgBox("Error retrieving update information for Korvane\r\nContact HV for more information on updates "
                    "for this product.\r\n\r\n" + c.detail,
                    kv::mb::OK, kv::mb::Exclamation, "Software Update");
    check("9.0.012", [&](UpdateWindow& w) {
      EXPECT_EQ(w.Label3.Caption(), "Software Update Error.");
      EXPECT_FALSE(w.Loaded()) << "the window closes after the message";
    });
  }
}

class UpdateUntrusted : public Update {
 protected:
  // The server presents a certificate for another host, so the connection fails before any request
  // is made.
  UpdateUntrusted() : Update(TlsTestServer::Certificate::WrongHost) {}
};

TEST_F(UpdateUntrusted, AServerThatFailsItsChecksIsAFailedConnection) {
  ui.expectMsgBox("Connection to update server failed.\r\nCheck your network settings and try again.\r\n"
                  "update server maybe be offline for maintenance.",
                  kv::mb::OK, kv::mb::Exclamation, "Software Update");
  check("9.0.012", [](UpdateWindow& w) { EXPECT_FALSE(w.Loaded()); });
  EXPECT_TRUE(server.requests().empty());
}

// CAFile names the open ledger's file: no connection is tried, and the box says why.
TEST_F(Update, ACaFileThatIsTheOpenLedgerIsRefused) {
  kvtest::TempFolder dir;
  const std::string ledger = dir.file("hv001.sqlite");
  // The ledger holds the real CA certificate bytes, so the file's content is not what gets it
  // refused.
  kv::WriteWholeFile(ledger, kv::ReadWholeFile(server.caFile()));
  const kv::DatabaseFileHold open(ledger);
  ProgramSettings::WriteHVWinIni("Network", "CAFile", ledger);
  ui.expectMsgBox("Connection to update server failed.\r\nThe certificate file " + ledger +
                      " is a file of the open ledger; it is not read.",
                  kv::mb::OK, kv::mb::Exclamation, "Software Update");
  check("9.0.012", [](UpdateWindow& w) { EXPECT_FALSE(w.Loaded()); });
  EXPECT_TRUE(server.requests().empty());
}

TEST(UpdateVersions, ComparedPartByPart) {
  struct Case {
    const char *a, *b;
    int order;
  };
  // Parts compare as numbers, so 012 equals 12 and 10 beats 9. A text that is not three numeric
  // parts sorts below a valid one, and two such texts compare equal.
  const Case cases[] = {{"9.0.012", "9.0.13", -1}, {"9.0.12", "9.0.012", 0},  {"9.10.1", "10.0.1", -1},
                        {"9.1.5", "9.0.99", 1},    {"9.0", "1.0.0", -1},      {"9.0.x", "1.0.0", -1},
                        {"1.2.3.4", "1.0.0", -1},  {"bad", "worse", 0}};
  for (const Case& c : cases) EXPECT_EQ(SoftwareUpdate::CompareVersionTexts(c.a, c.b), c.order) << c.a << " " << c.b;
}

TEST_F(Update, TheReminderFallsDueAfterItsDays) {
  dir.write("gd090.ini", "[Software Update]\r\nLastUpdate=2026-01-01\r\nDaysBetween=30\r\n");
  const std::string file = dir.file("gd090.ini");
  // Noon with tm_isdst at -1 lets mktime apply daylight saving itself, so a clock change cannot
  // move the day.
  auto at = [this](int y, int m, int d) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    ui.fakeClock().setNow(std::chrono::system_clock::from_time_t(std::mktime(&t)));
  };
  at(2026, 1, 30);
  // With 30 days between updates, it is not due on the 29th day after the last update but is due
  // on the 30th.
  EXPECT_FALSE(SoftwareUpdate::IsUpdateReminderDue(file));
  at(2026, 1, 31);
  EXPECT_TRUE(SoftwareUpdate::IsUpdateReminderDue(file));
  dir.write("gd090.ini", "[Software Update]\r\nDaysBetween=often\r\n");
  // A DaysBetween that is not a number falls back to 90.
  EXPECT_EQ(SoftwareUpdate::ReadDaysBetween(file), 90);
  // A missing file counts as due.
  EXPECT_TRUE(SoftwareUpdate::IsUpdateReminderDue(dir.file("missing.ini")));

  // Without a web host no reminder shows and nothing is sent.
  ProgramSettings::WriteHVWinIni("Network", "WebHost", "");
  SoftwareUpdate::CheckUpdateReminderAtStart(caller);
  EXPECT_TRUE(server.requests().empty());
}

// The window's own reminder counts calendar days from the date it is given: from the 90th day on,
// while the reminder is on, it shows the window and gives now back.
TEST_F(Update, TheWindowsOwnReminderShowsItAfterEightyNineDays) {
  // Taken once; each case's reminder date is counted back from it in days.
  const kv::DateValue now = kv::Now();
  struct Case {
    const char* name;
    bool reminderOn;
    double daysBefore;  // the reminder date, this long before now
    bool shown;
  };
  const Case cases[] = {{"89 days", true, 89, false},
                        {"90 days", true, 90, true},
                        {"90 days by the calendar, 89.6 by the clock", true, 89.6, true},
                        {"reminder off", false, 400, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoftwareUpdate::UpdateReminderOn() = c.reminderOn;
    // serial counts days with the time of day as a fraction, so 89.6 days back still falls on the
    // 90th calendar day.
    const kv::DateValue date{now.serial - c.daysBefore};
    int shown = 0;
    // Only the cases that show the window get a reply and a handler; shown counts how many times
    // the window opened.
    if (c.shown) {
      server.reply({200, "9.0.13\nnotes\n", "text/plain"});
      ui.onModal("FrmUpdateInfo", [&](kv::Form& f) {
        ++shown;
        auto& w = static_cast<UpdateWindow&>(f);
        EXPECT_EQ(w.lblTitle.Caption(), " Software Update for Korvane 9.0.0 - Normal Mode");
        ui.advance(0.2);
        kv::test::click(w.cmdUpdInfo(1));
      });
    }
    UpdateWindow window;
    const kv::DateValue asked = kv::Now();
    const kv::DateValue answer = window.UpdateReminder(&caller, date);
    EXPECT_EQ(shown, c.shown ? 1 : 0);
    // When the window shows, the time it was asked comes back; otherwise the given date comes back
    // unchanged.
    EXPECT_EQ(answer.serial, c.shown ? asked.serial : date.serial);
  }
  // Two of the four cases show the window, so two requests reach the server.
  EXPECT_EQ(server.requests().size(), 2u);
}
