// OFX direct connect end to end: the file-selection window's Signon opens the direct-connect
// window for "Bank of America", whose server a test HTTPS server on 127.0.0.1 plays (HVWIN.INI
// section "OFX Bank of America"). What the server receives, what the user is told on each
// failure, what is kept (and never kept) on disk, and the password change.
#include "import/DirectConnectWindow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Base64.h"
#include "desktop/ProgramSettings.h"
#include "desktop/SettingsMerge.h"
#include "import/FileSelectionWindow.h"
#include "import/OfxExchange.h"
#include "import/OfxRequests.h"
#include "import/PasswordChangeDialog.h"
#include "import/RegisterFixture.h"
#include "dialogs/CalendarWindow.h"
#include "import/StatementLoader.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/OwnFiles.h"
#include "platform/runtime/ProgramEnd.h"
#include "support/FileSizeLimit.h"
#include "support/TestLedger.h"
#include "support/TlsTestServer.h"
#include "support/TwoPrograms.h"
#include "support/UnixUsers.h"
#include "testui/Drivers.h"

namespace {

using kv::test::click;
using kv::test::pressKey;
using kv::test::type;
using kvtest::CannedReply;
using kvtest::TlsTestServer;
constexpr const char* kAccount = "12345";
constexpr const char* kPassword = "s&cr3t<pw>";

std::string statementAnswer(const std::string& code = "0", const std::string& message = "") {
  return "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>" + code +
         "<SEVERITY>INFO" + (message.empty() ? "" : "<MESSAGE>" + message) +
         "</STATUS></SONRS></SIGNONMSGSRSV1>\n<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>" + code +
         "<SEVERITY>INFO</STATUS><STMTRS><CURDEF>USD<BANKACCTFROM><ACCTID>1</BANKACCTFROM>\n"
         "<BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240110<TRNAMT>-12.50<FITID>77<NAME>Fuel</STMTTRN>"
         "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";
}

class DirectConnect : public kvtest::RegisterTest {
 protected:
  explicit DirectConnect(TlsTestServer::Certificate certificate = TlsTestServer::Certificate::Trusted)
      : server(certificate) {
    kv::SetWindowsFolder(dir.path());
    Session::InitProgramWideValues();
    Register::SetBankAccountNumber(kAccount);
    RegisterOptions::SaveBrokerIdOption(kAccount, "BofA");
    ProgramSettings::WriteHVWinIni("Network", "CAFile", server.caFile());
    // A time limit no exchange of a busy machine comes near (the silent server's case sets its
    // own); a small size limit for the endless answer.
    ProgramSettings::WriteHVWinIni("Network", "Timeout", "60");
    ProgramSettings::WriteHVWinIni("Network", "MaxAnswerMB", "1");
    ProgramSettings::WriteHVWinIni("OFX Bank of America", "Host", "127.0.0.1");
    ProgramSettings::WriteHVWinIni("OFX Bank of America", "Port", std::to_string(server.port()));
  }
  ~DirectConnect() override {
    StatementLoader::reset();
    OfxExchange::reset();
    DirectConnectWindow::reset();
    kv::SetProgramEndHandler(nullptr);
  }
  // The file-selection window's Signon, with the script working the direct-connect window.
  void signon(std::function<void(DirectConnectWindow&)> script) {
    ui.onModal("frmKVPrices", [](kv::Form& f) {
      auto& selection = static_cast<FileSelectionWindow&>(f);
      click(selection.cmdKVPrices(3));
      if (selection.Loaded()) kv::test::closeWindow(selection);
    });
    ui.onModal("frmOFXComm", [script](kv::Form& f) { script(static_cast<DirectConnectWindow&>(f)); });
    FileSelectionWindow::ShowSelection();
  }
  // The password-change dialog filled with the existing password and the new one twice, and its
  // question answered Yes; OK is the script's to click.
  void fillPasswordChange(PasswordChangeDialog& d) {
    type(d.txtChgPW(0), kPassword);
    type(d.txtChgPW(1), "New1");
    type(d.txtChgPW(2), "New1");
    ui.expectMsgBox("Do you want to change password?", kv::mb::Yes);
  }
  static void fillSetup(DirectConnectWindow& w, const std::string& accounts) {
    type(w.txtOFXComm(1), "jo");
    type(w.txtOFXComm(2), kPassword);
    w.txtOFXComm(3).Text = accounts;
    click(w.cmdOFXComm(1));
  }
  // Every byte the test left in its folders, for the check that no password is among them.
  std::string everyFile() const {
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
      if (entry.is_regular_file()) all += kv::ReadWholeFile(entry.path().string());
    return all;
  }
  void expectNoPasswordOnDisk(const std::string& password = kPassword) const {
    const std::string all = everyFile();
    EXPECT_EQ(all.find(password), std::string::npos);
    EXPECT_EQ(all.find(OfxRequests::OfxValue(password)), std::string::npos);
    EXPECT_EQ(all.find(Base64::EncodeStr64(password)), std::string::npos);
  }

  TlsTestServer server;
};

}  // namespace

TEST_F(DirectConnect, RetrieveSendsTheRequestAndTheStatementIsLoaded) {
  server.reply({200, statementAnswer()});
  const std::string file = dir.file("bofa.ofx");
  std::string expected;
  signon([&](DirectConnectWindow& w) {
    EXPECT_EQ(w.Caption(), "Signon Setup");
    EXPECT_EQ(w.lblBroker.Caption(), "Bank of America");
    EXPECT_FALSE(w.chkOFXComm(2).Enabled()) << "no secret store in tests";
    EXPECT_EQ(w.chkOFXComm(2).ToolTipText(),
              "No desktop secret store (keyring) is running. The password cannot be remembered; type it each time.");
    fillSetup(w, "1\r\n\r\n3");
    EXPECT_EQ(w.Caption(), "Signon Data");
    EXPECT_EQ(w.lblSignon(2).Caption(), "**********");
    expected = OfxRequests::BuildStatementRequest("jo", kPassword, {"", "1", "", "3"}, "", "", "6805", "HAN", "",
                                                  "Bank");
    ui.expectDialog(kv::DialogKind::Save, [&](kv::CommonDialog& d) {
      EXPECT_EQ(d.DialogTitle, "Download Statement to OFX File");
      EXPECT_EQ(d.FileName, "BofA_1.ofx");
      d.FileName = file;
      return true;
    });
    click(w.cmdOFXComm(7));
    EXPECT_FALSE(w.Loaded()) << "a download that did not fail closes the window";
  });
  const auto received = server.requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].path, "/cgi-forte/fortecgi");
  EXPECT_EQ(received[0].body, expected);
  EXPECT_TRUE(received[0].body.ends_with("</BANKMSGSRQV1>\r\n</OFX>"));
  EXPECT_NE(received[0].body.find("<TRNUID>3-3-"), std::string::npos);
  EXPECT_EQ(received[0].header("User-Agent"), "QWIN");
  EXPECT_EQ(received[0].header("Content-Type"), "application/x-ofx");
  EXPECT_EQ(received[0].header("Content-Length"), std::string(" ").append(std::to_string(expected.size())));
  EXPECT_EQ(kv::ReadWholeFile(file), OfxRequests::NormalizeLineEnds(statementAnswer()) + "\r\n");
  EXPECT_EQ(Register::GetTransactionFileName(), file) << "the file-selection window loads what was downloaded";
  EXPECT_EQ(Register::CurrentBankAccountNumber(), "1");
  const std::string log = kv::ReadWholeFile(OfxExchange::RequestLogPath());
  EXPECT_NE(log.find("<USERPASS>XXX   <GENUSERKEY>N\r\n"), std::string::npos);
  EXPECT_EQ(std::filesystem::status(OfxExchange::RequestLogPath()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  expectNoPasswordOnDisk();
}

// A statement downloaded into a shared statements folder (set-group-ID, its users of different
// primary groups) takes the mode any statement saved there takes, the file-creation mask's: it was
// written 0600, and another user of the folder's group could not load it ("Permission denied"),
// where every other statement there was the group's to read. The request log stays its user's own.
TEST_F(DirectConnect, ADownloadedStatementIsTheFoldersUsersToLoad) {
  KV_SKIP_WITHOUT_OTHER_USERS();
  const kvtest::CreationMask umask022(022);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string shared = dir.file("statements"), file = shared + "/bofa.ofx";
  std::filesystem::create_directory(shared);
  ASSERT_EQ(::chown(shared.c_str(), 0, kvtest::kSharedGroup), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 02775), 0);
  server.reply({200, statementAnswer()});
  signon([&](DirectConnectWindow& w) {
    fillSetup(w, "1");
    ui.expectFileDialog(kv::DialogKind::Save, file);
    click(w.cmdOFXComm(7));
  });
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(st.st_gid, kvtest::kSharedGroup);
  const auto load = [&] {
    try {
      return std::string(kv::ReadWholeFile(file).starts_with("OFXHEADER:100") ? "read" : "other bytes");
    } catch (const kv::RuntimeError& e) {
      return e.description();
    }
  };
  EXPECT_EQ(kvtest::AsUser(kvtest::kSecondUser, load), "read");
  EXPECT_EQ(std::filesystem::status(OfxExchange::RequestLogPath()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A download written over an earlier one of the same name on a disk that fills up part way: the
// earlier file stays whole, nothing cut short is left under its name or beside it, and the user is
// told.
TEST_F(DirectConnect, ADownloadThatCannotBeWrittenWholeKeepsTheEarlierFile) {
  std::string answer = statementAnswer();
  const std::string line = "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240110<TRNAMT>-12.50<FITID>77<NAME>Fuel</STMTTRN>";
  std::string lines;
  while (lines.size() < 64 * 1024) lines += line;
  answer.insert(answer.find("<BANKTRANLIST>") + 14, lines);
  server.reply({200, answer});
  dir.write("bofa.ofx", "earlier download\r\n");
  signon([&](DirectConnectWindow& w) {
    fillSetup(w, "1");
    ui.expectFileDialog(kv::DialogKind::Save, dir.file("bofa.ofx"));
    ui.expectMsgBox("Disk full\r\n" + dir.file("bofa.ofx"));
    {
      const kvtest::FileSizeLimit fullDisk(32 * 1024);
      click(w.cmdOFXComm(7));
    }
    EXPECT_TRUE(w.Loaded()) << "the window stays open";
    click(w.cmdOFXComm(8));
  });
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_EQ(dir.read("bofa.ofx"), "earlier download\r\n");
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".bofa.ofx")) << entry.path();
  EXPECT_EQ(Register::GetTransactionFileName(), "");
}

TEST_F(DirectConnect, EveryFailedExchangeIsReportedAndLeavesNoFile) {
  struct Case {
    const char* name;
    CannedReply reply;
    std::string shownFirst;  // the exchange's exclamation box ("" none)
    std::string shown;       // the window's box, by its start
  };
  const std::string host = "127.0.0.1";
  std::string firstFails = statementAnswer();
  firstFails.replace(firstFails.find("<CODE>0"), 7, "<CODE>2000<MESSAGE>Bad sign on");
  const Case cases[] = {
      {"HTTP 500", {500, "oops"}, "Unable to submit query to server:" + host + "\r\nError:500\r\nThe server answered with HTTP status 500.",
       "Unable to submit query to server:" + host + "\r\nError:500\r\n"},
      {"silent", {200, "", "", CannedReply::Mode::Silent}, "Unable to submit query to server:" + host + "\r\nError:28\r\n",
       "Unable to submit query to server:" + host + "\r\nError:28\r\n"},
      {"cut off", {200, statementAnswer(), "", CannedReply::Mode::CutOff},
       "Unable to submit query to server:" + host + "\r\nError:18\r\n",
       "Unable to submit query to server:" + host + "\r\nError:18\r\n"},
      {"not OFX", {200, "<html><body>Service moved</body></html>", "text/html"}, "",
       "Incomplete OFX response.\r\nThe answer holds no <CODE>.\r\n"},
      {"failing first code, last code 0", {200, firstFails}, "", "Error: 2000\r\nBad sign on\r\n"},
      {"endless", {200, "<MESSAGE>more ", "", CannedReply::Mode::Endless},
       "Unable to submit query to server:" + host + "\r\nError:63\r\nThe answer is larger than 1 MB.",
       "Unable to submit query to server:" + host + "\r\nError:63\r\nThe answer is larger than 1 MB.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.reply(c.reply);
    // The silent server is given up on at the limit, which must leave the connection's handshake
    // room on a loaded machine: the box would otherwise say the connection failed.
    ProgramSettings::WriteHVWinIni("Network", "Timeout", c.reply.mode == CannedReply::Mode::Silent ? "2" : "60");
    signon([&](DirectConnectWindow& w) {
      fillSetup(w, "1");
      ui.expectFileDialog(kv::DialogKind::Save, dir.file("failed.ofx"));
      if (!c.shownFirst.empty()) ui.expectMsgBoxStartingWith(c.shownFirst);
      ui.expectMsgBoxStartingWith(c.shown);
      click(w.cmdOFXComm(7));
      EXPECT_TRUE(w.Loaded()) << "the window stays open";
      EXPECT_TRUE(w.cmdOFXComm(7).Enabled());
      click(w.cmdOFXComm(8));
    });
    EXPECT_FALSE(kv::FileExists(dir.file("failed.ofx")));
    EXPECT_EQ(Register::GetTransactionFileName(), "");
    EXPECT_EQ(Register::CurrentBankAccountNumber(), kAccount);
  }
  expectNoPasswordOnDisk();
}

// A hostile server's numbers: a code too large to read is shown in the status reader's box with
// its tag and the answer, the exchange fails, the button that started it works again, and no
// answer of the box sends the request again.
TEST_F(DirectConnect, ACodeTooLargeForANumberFailsTheExchangeAndTheButtonsComeBack) {
  const std::string passwordAnswer =
      "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>1e400</STATUS></SONRS></SIGNONMSGSRSV1></OFX>";
  std::string listAnswer = statementAnswer("9e999");
  std::string retrieveAnswer = statementAnswer();
  retrieveAnswer.replace(retrieveAnswer.find("<CODE>0"), 7, "<CODE>1e309");
  auto readerBox = [this](const std::string& answer, int choice) {
    ui.expectMsgBox("Error:Overflow 6 parsing OFX Stmt Response\r\ntag:<CODE>\r\nfor data:\r\n" +
                        OfxRequests::NormalizeLineEnds(answer),
                    choice, kv::mb::AbortRetryIgnore + kv::mb::DefaultButton3);
  };

  server.reply({200, retrieveAnswer});
  signon([&](DirectConnectWindow& w) {
    fillSetup(w, "1");
    ui.expectFileDialog(kv::DialogKind::Save, dir.file("big.ofx"));
    readerBox(retrieveAnswer, kv::mb::Ignore);  // the statement's own code 0 is read on
    ui.expectMsgBox("Error: 1e309\r\n");
    click(w.cmdOFXComm(7));
    EXPECT_TRUE(w.Loaded());
    EXPECT_TRUE(w.cmdOFXComm(7).Enabled());
    click(w.cmdOFXComm(8));
  });
  EXPECT_FALSE(kv::FileExists(dir.file("big.ofx")));

  server.reply({200, listAnswer});
  signon([&](DirectConnectWindow& w) {
    type(w.txtOFXComm(1), "jo");
    type(w.txtOFXComm(2), kPassword);
    readerBox(listAnswer, kv::mb::Abort);
    ui.expectMsgBox("Error: 9e999\r\n", kv::mb::OK, kv::mb::OKOnly, "Signon Setup");
    click(w.cmdOFXComm(5));
    EXPECT_TRUE(w.cmdOFXComm(5).Enabled());
    EXPECT_EQ(w.txtOFXComm(3).Text(), kAccount) << "the account box is left as it was";
    click(w.cmdOFXComm(2));
  });

  server.reply({200, passwordAnswer});
  ui.onModal("frmOFXChgPW", [&](kv::Form& f) {
    auto& d = static_cast<PasswordChangeDialog&>(f);
    fillPasswordChange(d);
    readerBox(passwordAnswer, kv::mb::Retry);
    readerBox(passwordAnswer, kv::mb::Abort);
    ui.expectMsgBox("Error: 1e400\r\n", kv::mb::OK, kv::mb::OKOnly, "Change Password");
    click(d.cmdChgPw(0));
    EXPECT_TRUE(d.Loaded());
    EXPECT_TRUE(d.cmdChgPw(0).Enabled());
    click(d.cmdChgPw(1));
  });
  signon([&](DirectConnectWindow& w) {
    type(w.txtOFXComm(1), "jo");
    type(w.txtOFXComm(2), kPassword);
    click(w.cmdOFXComm(4));
    EXPECT_EQ(w.txtOFXComm(2).Text(), kPassword) << "no password was changed";
    click(w.cmdOFXComm(2));
  });
  EXPECT_FALSE(OfxExchange::GetPasswordChanged());
  EXPECT_EQ(server.requests().size(), 3u) << "one request for each exchange";
}

// 3 MB of status message: the box shows a readable start of it, the output box its newest text.
TEST_F(DirectConnect, AHugeStatusMessageIsCutInTheBoxAndTheOutputBoxKeepsItsNewestText) {
  ProgramSettings::WriteHVWinIni("Network", "MaxAnswerMB", "4");
  const std::string huge(3 << 20, 'M');
  server.reply({200, statementAnswer("2000", huge)});
  signon([&](DirectConnectWindow& w) {
    fillSetup(w, "1");
    ui.expectFileDialog(kv::DialogKind::Save, dir.file("huge.ofx"));
    ui.expectMsgBox("Error: 2000\r\n" + std::string(1487, 'M') + "\u2026");
    click(w.cmdOFXComm(7));
    const std::string shown = w.txtOutput.Text();  // too long to print when it fails
    EXPECT_EQ(shown.size(), 65535u);
    EXPECT_EQ(shown.find_first_not_of('M'), 65533u);
    EXPECT_TRUE(shown.ends_with("\r\n"));
    click(w.cmdOFXComm(8));
  });
}

TEST_F(DirectConnect, ArrowKeysMoveBetweenTheBoxesOfEachPage) {
  using Pick = std::function<kv::Control&(DirectConnectWindow&)>;
  auto box = [](int i) -> Pick { return [i](DirectConnectWindow& w) -> kv::Control& { return w.txtOFXComm(i); }; };
  auto tick = [](int i) -> Pick { return [i](DirectConnectWindow& w) -> kv::Control& { return w.chkOFXComm(i); }; };
  auto button = [](int i) -> Pick { return [i](DirectConnectWindow& w) -> kv::Control& { return w.cmdOFXComm(i); }; };
  struct Case {
    const char* name;
    bool dataPage;
    Pick from;
    int key;
    Pick to;
  };
  const int down = kv::key::Down, up = kv::key::Up;
  const Case cases[] = {
      {"user name, Down", false, box(1), down, tick(1)},
      {"user name, Up: the page's O&K", false, box(1), up, button(1)},
      {"password, Down", false, box(2), down, tick(2)},
      {"password, Up", false, box(2), up, tick(1)},
      {"Date From, Down", true, box(4), down, box(5)},
      {"Date From, Up", true, box(4), up, button(6)},
      {"Date To, Down", true, box(5), down, button(7)},
      {"Date To, Up", true, box(5), up, box(4)},
  };
  ui.enableSecretStore();  // "Remember Password" takes the focus only when it can be ticked
  signon([&](DirectConnectWindow& w) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      if (c.dataPage && w.Caption() != "Signon Data") fillSetup(w, "1");
      c.from(w).SetFocus();
      pressKey(w, c.key);
      EXPECT_EQ(w.ActiveControl(), &c.to(w)) << kv::test::describe(*w.ActiveControl());
    }
    // Without the right to change the sign-on, Up from Date From goes to the page's Help.
    w.cmdOFXComm(6).Enabled = false;
    w.txtOFXComm(4).SetFocus();
    pressKey(w, up);
    EXPECT_EQ(w.ActiveControl(), &w.cmdOFXComm(9));
    click(w.cmdOFXComm(8));
  });
}

// The date boxes take a date from the calendar (Alt+Down, or a click on the box's caption) and
// step it a day at a time with "+" and "-".
TEST_F(DirectConnect, TheDateBoxesTakeTheirDateFromTheCalendar) {
  signon([&](DirectConnectWindow& w) {
    fillSetup(w, "1");
    ui.onModal("MhCal", [](kv::Form& cal) {
      EXPECT_EQ(cal.Caption(), "January, 2024");
      click(static_cast<CalendarWindow&>(cal).cmdCalendar(1));
    });
    w.txtOFXComm(4).SetFocus();
    pressKey(w, kv::key::Down, kv::shiftmask::Alt);
    EXPECT_EQ(w.txtOFXComm(4).Text(), "Jan 15 24");
    EXPECT_EQ(w.ActiveControl(), &w.txtOFXComm(4)) << "the calendar gives the focus back to its box";
    kv::test::typeChar(w, '+');
    EXPECT_EQ(w.txtOFXComm(4).Text(), "Jan 16 24");

    ui.onModal("MhCal", [](kv::Form& cal) { pressKey(cal, kv::key::Escape); });
    click(w.lblOFXComm(5));
    EXPECT_EQ(w.txtOFXComm(5).Text(), "");
    EXPECT_EQ(w.ActiveControl(), &w.txtOFXComm(5));
    click(w.cmdOFXComm(8));
  });
  EXPECT_EQ(ProgramSettings::GetIniString(Session::TransactionOptionsFilePath(), "", "DateFrom"), "Jan 16 24");
}

// The focused button, check box and box label are bold, and the "Signon" frame while anything in
// it has the focus; the mouse over a button makes it bold until it moves over the window or a frame.
TEST_F(DirectConnect, FocusAndTheMouseShowCaptionsInBold) {
  signon([&](DirectConnectWindow& w) {
    struct Step {
      const char* name;
      kv::Control& focus;
      std::vector<const kv::Control*> bold;  // of the captions watched below
    };
    const std::vector<const kv::Control*> watched = {&w.fraUser, &w.lblOFXComm(1), &w.chkOFXComm(1),
                                                     &w.cmdOFXComm(5), &w.cmdOFXComm(1)};
    w.txtOFXComm(1).Text = "jo";
    const Step steps[] = {
        {"user-name box", w.txtOFXComm(1), {&w.fraUser, &w.lblOFXComm(1)}},
        {"its check box", w.chkOFXComm(1), {&w.fraUser, &w.chkOFXComm(1)}},
        {"a button in the frame", w.cmdOFXComm(5), {&w.fraUser, &w.cmdOFXComm(5)}},
        {"a button outside it", w.cmdOFXComm(1), {&w.cmdOFXComm(1)}},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.focus.SetFocus();
      for (const kv::Control* c : watched) {
        const bool expected = std::find(step.bold.begin(), step.bold.end(), c) != step.bold.end();
        EXPECT_EQ(c->FontBold(), expected) << kv::test::describe(*c);
      }
    }
    w.txtOFXComm(1).SetFocus();
    EXPECT_EQ(w.txtOFXComm(1).SelLength(), 2) << "a box selects its text";

    w.cmdOFXComm(2).MouseMove(0, 0, 10, 10);
    EXPECT_TRUE(w.cmdOFXComm(2).FontBold());
    w.fraUser.MouseMove(0, 0, 10, 10);
    EXPECT_FALSE(w.cmdOFXComm(2).FontBold());
    w.cmdOFXComm(3).MouseMove(0, 0, 10, 10);
    w.cmdOFXComm(2).MouseMove(0, 0, 10, 10);
    EXPECT_FALSE(w.cmdOFXComm(3).FontBold()) << "one button at a time";
    w.Form_MouseMove(0, 0, 10, 10);
    EXPECT_FALSE(w.cmdOFXComm(2).FontBold());
    click(w.cmdOFXComm(2));
  });
}

TEST_F(DirectConnect, CtrlAndTheRightButtonOnTheSignonFrameFillTheDevelopersSignOn) {
  ProgramSettings::WriteHVWinIni("OFX Test Fill", "Broker", "Bank of America");
  ProgramSettings::WriteHVWinIni("OFX Test Fill", "UserName", "dev");
  ProgramSettings::WriteHVWinIni("OFX Test Fill", "Password", "dev-pin");
  ProgramSettings::WriteHVWinIni("OFX Test Fill", "AccountNumber", "999");
  signon([&](DirectConnectWindow& w) {
    w.fraUser.MouseDown(kv::mousebutton::Right, 0, 10, 10);
    EXPECT_EQ(w.txtOFXComm(1).Text(), "");
    w.fraUser.MouseDown(kv::mousebutton::Right, kv::shiftmask::Ctrl, 10, 10);
    EXPECT_EQ(w.txtOFXComm(1).Text(), "dev");
    EXPECT_EQ(w.txtOFXComm(2).Text(), "dev-pin");
    EXPECT_EQ(w.txtOFXComm(3).Text(), "999");
    click(w.cmdOFXComm(2));
  });
}

// [Network] CAFile names the open ledger: the exchange refuses it before the transport could read
// it (a read in this process would drop the ledger's locks), and the boxes say that the file is
// the open ledger. Nothing is sent or kept.
TEST_F(DirectConnect, ACaFileThatIsTheOpenLedgerIsRefused) {
  const kvtest::TempLedger ledger(kv::Engine::SQLite);
  const std::shared_ptr<kv::Connection> open = ledger.connect();
  const std::string file = ledger.ledger().database;
  ProgramSettings::WriteHVWinIni("Network", "CAFile", file);
  const std::string box = "Unable to connect to server:127.0.0.1\r\nError:77\r\nThe certificate file " + file +
                          " is a file of the open ledger; it is not read.";
  server.reply({200, statementAnswer()});
  signon([&](DirectConnectWindow& w) {
    fillSetup(w, "1");
    ui.expectFileDialog(kv::DialogKind::Save, dir.file("x.ofx"));
    ui.expectMsgBox(box, kv::mb::OK, kv::mb::Exclamation);
    ui.expectMsgBoxStartingWith(box + "\r\n");
    click(w.cmdOFXComm(7));
    click(w.cmdOFXComm(8));
  });
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(kv::FileExists(dir.file("x.ofx")));
  EXPECT_EQ(open->execute("SELECT COUNT(*) FROM Entity", {}).rows.size(), 1u);
}

// The download's Save dialog refuses the program's own files, the window settings and the open
// ledger's write-ahead log among them: the refusal names the file, nothing is asked of the bank,
// and the file keeps its settings (the windows add theirs as they close).
TEST_F(DirectConnect, ADownloadIntoTheProgramsOwnFileIsRefused) {
  const kvtest::TempLedger ledger(kv::Engine::SQLite);
  const std::shared_ptr<kv::Connection> open = ledger.connect();
  const std::string settings = kv::ResolveSettingsPath("HVWIN.INI");
  kv::KeepAsOwnFile(settings);
  struct Forget {
    ~Forget() { kv::resetOwnFiles(); }
  } forget;
  const std::string before = kv::ReadWholeFile(settings);
  server.reply({200, statementAnswer()});
  signon([&](DirectConnectWindow& w) {
    fillSetup(w, "1");
    for (const std::string& own : {settings, ledger.ledger().database + "-wal"}) {
      ui.expectFileDialog(kv::DialogKind::Save, own);
      ui.expectMsgBox(
          "Permission denied: this is one of the program's own files (its ledger, its settings or the statement it "
          "shows), which it never writes over. Type the name of another file.\r\nError: 70\r\n\r\nFile name:\r\n" +
          own);
      click(w.cmdOFXComm(7));
      EXPECT_TRUE(w.Loaded());
    }
    click(w.cmdOFXComm(8));
  });
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_TRUE(server.requests().empty());
  const std::string after = kv::ReadWholeFile(settings);
  EXPECT_TRUE(after.starts_with(before)) << after;
  EXPECT_EQ(open->execute("SELECT COUNT(*) FROM Entity", {}).rows.size(), 1u);
}

class DirectConnectUntrusted : public DirectConnect {
 protected:
  DirectConnectUntrusted() : DirectConnect(TlsTestServer::Certificate::UnknownIssuer) {}
};

TEST_F(DirectConnectUntrusted, AServerWithAnUncheckedCertificateGetsNothing) {
  signon([&](DirectConnectWindow& w) {
    fillSetup(w, "1");
    ui.expectFileDialog(kv::DialogKind::Save, dir.file("x.ofx"));
    ui.expectMsgBoxStartingWith("Unable to connect to server:127.0.0.1\r\nError:60\r\n");
    ui.expectMsgBoxStartingWith("Unable to connect to server:127.0.0.1\r\nError:60\r\n");
    click(w.cmdOFXComm(7));
    click(w.cmdOFXComm(8));
  });
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(kv::FileExists(OfxExchange::RequestLogPath()));
  EXPECT_FALSE(kv::FileExists(dir.file("x.ofx")));
}

// Only an answer that confirms the change (a password-change reply of code 0 holding the change's
// answer) is a success. A sign-on alone, a reply without the change's answer, or the change's answer
// outside its reply, was told "Password was successfully changed." and the direct-connect window
// emptied the password the server still wanted: each is told as an answer that could not be read,
// the window stays open, and the existing password stays.
TEST_F(DirectConnect, OnlyAnAnswerConfirmingThePasswordChangeIsASuccess) {
  const auto answer = [](const std::string& signonMessages) {
    return "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</STATUS></SONRS>" + signonMessages +
           "</SIGNONMSGSRSV1></OFX>";
  };
  struct Case {
    const char* name;
    std::string answer;
    bool confirmed;
  };
  const Case cases[] = {
      {"a sign-on alone", answer(""), false},
      {"a reply without the change's answer", answer("<PINCHTRNRS><STATUS><CODE>0</STATUS></PINCHTRNRS>"), false},
      {"the change's answer outside its reply",
       answer("<PINCHTRNRS><STATUS><CODE>0</STATUS></PINCHTRNRS><PINCHRS><USERID>jo</PINCHRS>"), false},
      {"a confirmed change",
       answer("<PINCHTRNRS><TRNUID>1<STATUS><CODE>000</STATUS><PINCHRS><USERID>jo</PINCHRS></PINCHTRNRS>"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.reply({200, c.answer});
    ui.onModal("frmOFXChgPW", [&](kv::Form& f) {
      auto& d = static_cast<PasswordChangeDialog&>(f);
      fillPasswordChange(d);
      ui.expectMsgBox(c.confirmed ? "Password was successfully changed.\r\nUse new password."
                                  : "The server's answer could not be read as a reply to the password change: it "
                                    "holds no confirmation that the password was changed.\r\n\r\nKeep signing on "
                                    "with the existing password; if the server refuses it, try the new one.",
                      kv::mb::OK, kv::mb::OKOnly, "Change Password");
      click(d.cmdChgPw(0));
      EXPECT_EQ(d.Loaded(), !c.confirmed);
      if (d.Loaded()) click(d.cmdChgPw(1));
    });
    signon([&](DirectConnectWindow& w) {
      type(w.txtOFXComm(1), "jo");
      type(w.txtOFXComm(2), kPassword);
      click(w.cmdOFXComm(4));
      EXPECT_EQ(w.txtOFXComm(2).Text(), c.confirmed ? "" : kPassword);
      click(w.cmdOFXComm(2));
    });
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(OfxExchange::GetPasswordChanged(), c.confirmed);
  }
}

TEST_F(DirectConnect, Status15000OffersThePasswordChange) {
  server.reply({200, statementAnswer("15000", "Must change password")});
  server.reply({200, "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</STATUS></SONRS><PINCHTRNRS><STATUS><CODE>0"
                     "</STATUS><PINCHRS><USERID>jo</PINCHRS></PINCHTRNRS></SIGNONMSGSRSV1></OFX>"});
  ui.onModal("frmOFXChgPW", [this](kv::Form& f) {
    auto& d = static_cast<PasswordChangeDialog&>(f);
    EXPECT_EQ(d.lblUserName(1).Caption(), "jo");
    EXPECT_EQ(d.lblBrokerid(1).Caption(), "Bank of America");
    ui.expectMsgBox("Existing Password: must be entered.", kv::mb::OK, kv::mb::OKOnly, "Change Password");
    click(d.cmdChgPw(0));
    type(d.txtChgPW(0), kPassword);
    type(d.txtChgPW(1), "New1");
    type(d.txtChgPW(2), "new1");
    ui.expectMsgBox("New passwords are not the same.\r\n\r\nRe-enter new passwords.", kv::mb::OK);
    click(d.cmdChgPw(0));
    d.txtChgPW(2).Text = "New1";
    ui.expectMsgBox("Do you want to change password?", kv::mb::Yes, kv::mb::YesNoCancel, "Change Password");
    ui.expectMsgBox("Password was successfully changed.\r\nUse new password.");
    click(d.cmdChgPw(0));
    EXPECT_FALSE(d.Loaded());
  });
  signon([&](DirectConnectWindow& w) {
    fillSetup(w, "1");
    ui.expectFileDialog(kv::DialogKind::Save, dir.file("s.ofx"));
    ui.expectMsgBox("Error: 15000\r\nMust change password\r\n\r\n\r\nChange Password?", kv::mb::Yes,
                    kv::mb::YesNoCancel, "Signon Data");
    click(w.cmdOFXComm(7));
    EXPECT_TRUE(w.Loaded());
    EXPECT_EQ(w.txtOFXComm(2).Text(), "") << "the user enters the new password";
    EXPECT_EQ(w.Caption(), "Signon Setup");
    click(w.cmdOFXComm(2));
  });
  EXPECT_FALSE(kv::FileExists(dir.file("s.ofx")));
  const auto received = server.requests();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_NE(received[1].body.find("<NEWUSERPASS>New1</PINCHRQ>"), std::string::npos);
  const std::string log = kv::ReadWholeFile(OfxExchange::RequestLogPath());
  EXPECT_NE(log.find("<USERPASS>XXX   <GENUSERKEY>N"), std::string::npos);
  EXPECT_NE(log.find("<NEWUSERPASS>ZZZ   </PINCHRQ>"), std::string::npos);
  EXPECT_NE(log.find("<PINCHTRNRS>"), std::string::npos) << "the answer follows the request";
  expectNoPasswordOnDisk();
  expectNoPasswordOnDisk("New1");
}

// Another program saves the account's ids and the dates while this window shows them: a
// sign-on that leaves them as the window read them writes nothing over the other's; ids the user
// changes are written (the other program then changes the dates alone).
TEST_F(DirectConnect, IdsAndDatesLeftAsReadKeepAnotherProgramsChange) {
  const std::string options = Session::TransactionOptionsFilePath();
  ProgramSettings::PutIniString(options, kAccount, "UserName", Base64::EncodeStr64("jo"));
  ProgramSettings::PutIniString(options, kAccount, "Acctids", "1,2");
  ProgramSettings::PutIniString(options, "", "DateFrom", "Jan 10 24");
  const auto stored = [&] {
    return ProgramSettings::GetIniString(options, kAccount, "Acctids") + " " +
           ProgramSettings::GetIniString(options, "", "DateFrom");
  };
  for (const bool changed : {false, true}) {
    signon([&](DirectConnectWindow& w) {
      EXPECT_EQ(w.txtOFXComm(3).Text(), changed ? "3\r\n4" : "1\r\n2");
      if (!changed) ProgramSettings::PutIniString(options, kAccount, "Acctids", "3,4");
      ProgramSettings::PutIniString(options, "", "DateFrom", changed ? "Mar 01 24" : "Feb 01 24");
      if (changed) w.txtOFXComm(3).Text = "7\r\n8";
      type(w.txtOFXComm(2), kPassword);
      click(w.cmdOFXComm(1));
      click(w.cmdOFXComm(8));
    });
    EXPECT_EQ(stored(), changed ? "7,8 Mar 01 24" : "3,4 Feb 01 24");
  }
}

// Another program saves the account's sign-on while this window shows it, and this user changes
// it too: a value changed in both to different values refuses the whole save with the merge's box,
// nothing of this user's is written, and the setup page shows the sign-on as the file now holds
// it; the other's change of another value, or of the same to the same, is kept with this user's
// (the page goes on with the sign-on its user gave).
TEST_F(DirectConnect, ASignonChangedInBothProgramsIsRefusedAndShowsTheOthers) {
  const std::string options = Session::TransactionOptionsFilePath();
  struct Case {
    const char* name;
    std::string userThere, idsThere;  // written by the other program ("" leaves it as read)
    std::string userHere, idsHere;    // typed here ("" leaves the box as read)
    bool refused;
    std::string stored;  // the user name and the ids the file holds afterwards
    std::string shown;   // the caption, the user name box and the account box afterwards
  };
  const Case cases[] = {
      {"the user name in both", "bob", "", "ann", "", true, "bob 1,2", "Signon Setup bob 1\r\n2"},
      {"the ids in both", "", "5,6", "", "7\r\n8", true, "jo 5,6", "Signon Setup jo 5\r\n6"},
      {"the ids there, the user name here", "", "5,6", "ann", "", false, "ann 5,6", "Signon Data ann 1\r\n2"},
      {"the same ids in both", "", "5,6", "", "5\r\n6", false, "jo 5,6", "Signon Data jo 5\r\n6"},
      {"the user name there, one id here", "bob", "", "", "3", false, "bob ", "Signon Data jo 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramSettings::PutIniString(options, kAccount, "UserName", Base64::EncodeStr64("jo"));
    ProgramSettings::PutIniString(options, kAccount, "Acctids", "1,2");
    std::string shown;
    signon([&](DirectConnectWindow& w) {
      if (!c.userThere.empty()) ProgramSettings::PutIniString(options, kAccount, "UserName", Base64::EncodeStr64(c.userThere));
      if (!c.idsThere.empty()) ProgramSettings::PutIniString(options, kAccount, "Acctids", c.idsThere);
      if (!c.userHere.empty()) w.txtOFXComm(1).Text = c.userHere;
      if (!c.idsHere.empty()) w.txtOFXComm(3).Text = c.idsHere;
      type(w.txtOFXComm(2), kPassword);
      if (c.refused) ui.expectMsgBox(SettingsMerge::ChangedThereMessage);
      click(w.cmdOFXComm(1));
      shown = w.Caption() + " " + w.txtOFXComm(1).Text() + " " + w.txtOFXComm(3).Text();
      click(w.cmdOFXComm(c.refused ? 2 : 8));
    });
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Base64::DecodeStr64(ProgramSettings::GetIniString(options, kAccount, "UserName")) + " " +
                  ProgramSettings::GetIniString(options, kAccount, "Acctids"),
              c.stored);
  }
}

// Two programs on one options file: every writer of it holds the lock of its folder from its read
// of the file to its replacement, so a write made while the other program's write is stopped
// between the two waits for it, and neither undoes the other. The writers: the options' save, a
// remembered payee, Delete Bank Account Number..., the direct-connect window's dates (written as
// it closes) and its sign-on (O&K writes the user name and the account ids).
// An options file marked read-only is told once a run: the dates the window keeps as it closes are
// told at its first close only, where each close asked; the sign-on its user saves with OK is told
// each time. The file is left as it was.
TEST_F(DirectConnect, AnOptionsFileMarkedReadOnlyIsToldOnceARun) {
  const std::string options = Session::TransactionOptionsFilePath();
  const std::string before = kv::ReadWholeFile(options);
  ASSERT_EQ(::chmod(options.c_str(), 0444), 0);
  const std::string refused =
      std::string("Error while saving settings for Signon Setup\r\nError:  75\r\n") + kv::ReadOnlyRefusalText(options);
  ui.expectMsgBox(refused, kv::mb::Ignore);
  for (const char* date : {"Mar 01 24", "Mar 02 24"})
    signon([date](DirectConnectWindow& w) {
      w.txtOFXComm(4).Text = date;
      click(w.cmdOFXComm(2));
    });
  EXPECT_TRUE(ui.allAnswered());
  ui.expectMsgBox(refused, kv::mb::Ignore);
  signon([](DirectConnectWindow& w) {
    click(w.chkOFXComm(1));  // Remember User Name
    fillSetup(w, "1\r\n2");
    click(w.cmdOFXComm(8));
  });
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_EQ(kv::ReadWholeFile(options), before);
}

TEST_F(DirectConnect, EveryWriterOfTheOptionsFileKeepsTheOtherProgramsWrite) {
  enum class Writer { Options, Payee, Delete, Dates, Signon };
  const std::string options = Session::TransactionOptionsFilePath();
  const auto write = [&](Writer writer) {
    switch (writer) {
      case Writer::Options: {
        Register::SetBankId("BofA");
        RegisterOptions::LoadTrnOptions(kAccount);
        const RegisterOptions::OptionsAsRead asRead = RegisterOptions::TrnOptionsAsRead();
        RegisterOptions::SetNumberofMatchDays(3);
        RegisterOptions::SaveTrnOptions({}, &asRead);
        break;
      }
      case Writer::Payee: RegisterOptions::WritePayeeMemory("DEBIT--shell", "Shell Oil"); break;
      case Writer::Delete:
        ui.expectInputBox("Enter Bank Account Number:\r\n(Normally the 16 digit number for a credit card)", "99-999");
        ui.expectMsgBox("Do you want to remove the Bank Account Number:\r\n     99-999\r\nfrom the list?", kv::mb::Yes);
        StatementLoader::DeleteBankAccountNumber();
        break;
      case Writer::Dates:
        signon([](DirectConnectWindow& w) {
          w.txtOFXComm(4).Text = "Mar 01 24";
          click(w.cmdOFXComm(2));
        });
        break;
      case Writer::Signon:
        signon([](DirectConnectWindow& w) {
          click(w.chkOFXComm(1));  // Remember User Name
          fillSetup(w, "1\r\n2");
          click(w.cmdOFXComm(8));
        });
        break;
    }
  };
  // What each writer left in the file.
  const auto written = [&](Writer writer) {
    switch (writer) {
      case Writer::Options: return ProgramSettings::GetIniString(options, kAccount, "NumberofMatchDays") == "3";
      case Writer::Payee: return ProgramSettings::GetIniString(options, kAccount, "DEBIT--shell") == "Shell Oil";
      case Writer::Delete: return ProgramSettings::GetIniString(options, "99-999", "Setup").empty();
      case Writer::Dates: return ProgramSettings::GetIniString(options, "", "DateFrom") == "Mar 01 24";
      case Writer::Signon:
        return ProgramSettings::GetIniString(options, kAccount, "UserName") == Base64::EncodeStr64("jo") &&
               ProgramSettings::GetIniString(options, kAccount, "Acctids") == "1,2";
    }
    return false;
  };
  const char* names[] = {"the options' save", "a remembered payee", "Delete Bank Account Number", "the dates",
                         "the sign-on"};
  const std::pair<Writer, Writer> pairings[] = {
      {Writer::Options, Writer::Dates},  {Writer::Dates, Writer::Options},  {Writer::Options, Writer::Signon},
      {Writer::Signon, Writer::Options}, {Writer::Options, Writer::Delete}, {Writer::Delete, Writer::Options},
      {Writer::Payee, Writer::Delete},   {Writer::Delete, Writer::Payee},
  };
  for (const auto& [stopped, meanwhile] : pairings) {
    SCOPED_TRACE(std::string(names[static_cast<int>(stopped)]) + " stopped before its write, " +
                 names[static_cast<int>(meanwhile)] + " written meanwhile");
    kv::WriteWholeFile(options, "[12345]\r\nBank=BofA\r\n[99-999]\r\nSetup=1\r\n");
    const kvtest::TwoOutputs outputs = kvtest::RunTwoPrograms(
        dir.file("child.txt"), [](const std::string&) {},
        [&](const std::string& who, kvtest::OtherProgram& program) {
          if (who == "second") {
            const kvtest::StopBeforeReplacing stop(options, program);
            write(stopped);
          } else {
            program.hear();  // the other's write is stopped before its rename
            {
              const kvtest::LockWaits waits(kvtest::LockWaits::Until::TheOtherLetsGo, program);
              write(meanwhile);
            }
            program.tell();
          }
          return std::string(ui.allAnswered() ? "" : "an expected box was not shown\n");
        });
    EXPECT_TRUE(outputs.childFinished);
    EXPECT_EQ(outputs.first + outputs.second, "");
    EXPECT_TRUE(written(stopped)) << kv::ReadWholeFile(options);
    EXPECT_TRUE(written(meanwhile)) << kv::ReadWholeFile(options);
  }
}

TEST_F(DirectConnect, ARememberedPasswordLivesInTheSecretStoreOnly) {
  ui.enableSecretStore();
  const std::string user64 = Base64::EncodeStr64("jo");
  signon([&](DirectConnectWindow& w) {
    EXPECT_TRUE(w.chkOFXComm(2).Enabled());
    type(w.txtOFXComm(1), "jo");
    type(w.txtOFXComm(2), kPassword);
    click(w.chkOFXComm(1));
    click(w.chkOFXComm(2));
    w.txtOFXComm(3).Text = "1\r\n2";
    click(w.cmdOFXComm(1));
    click(w.cmdOFXComm(8));
  });
  const std::string options = Session::TransactionOptionsFilePath();
  EXPECT_EQ(ProgramSettings::GetIniString(options, kAccount, "UserName"), user64);
  EXPECT_EQ(ProgramSettings::GetIniString(options, kAccount, "Acctids"), "1,2");
  EXPECT_EQ(ui.secrets()[DirectConnectWindow::PasswordKey("BofA", "jo")], kPassword);
  expectNoPasswordOnDisk();

  // A password an older version kept Base64-coded in the options file moves to the store.
  ProgramSettings::PutIniString(options, user64, "BofA", Base64::EncodeStr64("old-pw"));
  ProgramSettings::PutIniString(options, kAccount, "Password", Base64::EncodeStr64("older-pw"));
  signon([&](DirectConnectWindow& w) {
    EXPECT_EQ(w.Caption(), "Signon Data");
    EXPECT_EQ(w.txtOFXComm(2).Text(), "old-pw");
    click(w.cmdOFXComm(8));
  });
  EXPECT_EQ(ui.secrets()[DirectConnectWindow::PasswordKey("BofA", "jo")], "old-pw");
  EXPECT_EQ(ProgramSettings::GetIniString(options, user64, "BofA"), "");
  EXPECT_EQ(ProgramSettings::GetIniString(options, kAccount, "Password"), "");
  expectNoPasswordOnDisk("old-pw");
  expectNoPasswordOnDisk("older-pw");

  // Unticking the user name forgets it; the password is then not touched.
  signon([&](DirectConnectWindow& w) {
    click(w.cmdOFXComm(6));
    click(w.chkOFXComm(1));
    click(w.cmdOFXComm(1));
    click(w.cmdOFXComm(8));
  });
  EXPECT_EQ(ProgramSettings::GetIniString(options, kAccount, "UserName"), "");
}

// A secret store that refuses the password (a keyring without a login collection): OK says that
// the password was not remembered, and the next sign-on asks for it; one an older version kept
// in the options file is told the same as it leaves the file.
TEST_F(DirectConnect, APasswordTheSecretStoreRefusesIsToldAsNotRemembered) {
  ui.enableSecretStore();
  ui.refuseSecrets();
  const std::string told = "The password was not remembered: the desktop secret store (keyring) did not keep it.\r\n"
                           "Type it again at the next sign-on.";
  signon([&](DirectConnectWindow& w) {
    type(w.txtOFXComm(1), "jo");
    type(w.txtOFXComm(2), kPassword);
    click(w.chkOFXComm(1));
    click(w.chkOFXComm(2));
    w.txtOFXComm(3).Text = "1";
    ui.expectMsgBox(told, kv::mb::OK, kv::mb::Exclamation);
    click(w.cmdOFXComm(1));
    EXPECT_EQ(w.Caption(), "Signon Data") << "the password serves this sign-on";
    click(w.cmdOFXComm(8));
  });
  EXPECT_TRUE(ui.allAnswered());
  EXPECT_TRUE(ui.secrets().empty());

  const std::string options = Session::TransactionOptionsFilePath();
  const std::string user64 = Base64::EncodeStr64("jo");
  ProgramSettings::PutIniString(options, user64, "BofA", Base64::EncodeStr64("old-pw"));
  ui.expectMsgBox(told, kv::mb::OK, kv::mb::Exclamation);
  signon([&](DirectConnectWindow& w) {
    EXPECT_EQ(w.txtOFXComm(2).Text(), "old-pw");
    EXPECT_EQ(w.chkOFXComm(2).Value(), 0) << "shown as not remembered";
    click(w.cmdOFXComm(8));
  });
  EXPECT_TRUE(ui.allAnswered());
  signon([&](DirectConnectWindow& w) {
    EXPECT_EQ(w.Caption(), "Signon Setup");
    EXPECT_EQ(w.txtOFXComm(2).Text(), "");
    EXPECT_EQ(w.chkOFXComm(2).Value(), 0);
    click(w.cmdOFXComm(2));
  });
  expectNoPasswordOnDisk();
  expectNoPasswordOnDisk("old-pw");
}

TEST_F(DirectConnect, AnInstitutionWithoutAServerIsRefusedAtSignon) {
  ProgramSettings::WriteHVWinIni("OFX Bank of America", "Host", "");
  ui.onModal("frmKVPrices", [this](kv::Form& f) {
    auto& selection = static_cast<FileSelectionWindow&>(f);
    EXPECT_FALSE(selection.cmdKVPrices(3).Enabled());
    ui.expectMsgBox("Bank Bank of America is not allowed for direct OFX access.");
    selection.SignonCommand();
    kv::test::closeWindow(selection);
  });
  FileSelectionWindow::ShowSelection();
  EXPECT_TRUE(server.requests().empty());
}
