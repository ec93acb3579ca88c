// The file-selection window driven through the test backend: the file proposed for a date, the
// hand-over into the download context, the missing-file question, browsing, the settings it keeps
// in HVWIN.INI and the options file, its toolbar, and the load driver showing it.
#include "import/FileSelectionWindow.h"

#include <gtest/gtest.h>

#include <ostream>

#include "base/DataFileSpecs.h"
#include "base/Session.h"
#include "desktop/ProgramSettings.h"
#include "import/FileSelectionSettings.h"
#include "import/RegisterFixture.h"
#include "import/StatementLoader.h"
#include "platform/runtime/Dates.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ProgramEnd.h"
#include "testui/Drivers.h"

namespace {

using kv::mb::No, kv::mb::OK;
constexpr const char* kSelectionAccount = "12345";
constexpr const char* kSection = "Galdrin Prices";

// Gives each test its own windows folder, so HVWIN.INI and the proposed files live in the test's
// directory and start empty.
class FileSelection : public kvtest::RegisterTest {
 protected:
  FileSelection() {
    // The windows folder is set before the program-wide values are read, so that every later
    // settings read and write goes to this directory.
    kv::SetWindowsFolder(dir.path());
    Session::InitProgramWideValues();
    Register::SetBankAccountNumber(kSelectionAccount);
    // The trailing slash lets expected paths be written as folder plus file name, e.g. folder +
    // "wm013125.ofx".
    folder = dir.path() + "/";
  }
  // Undoes the static state some tests change (loader bindings, the file-spec entry, the
  // program-end handler), which would otherwise carry over into later tests.
  ~FileSelection() override {
    StatementLoader::reset();
    DataFileSpecs::reset();
    kv::SetProgramEndHandler(nullptr);
  }
  // The account's institution and statement dates as a load left them in the options file.
  void account(const std::string& id, const std::string& date = "", const std::string& to = "") {
    RegisterOptions::SaveBrokerIdOption(kSelectionAccount, id);
    RegisterOptions::SaveDatemmddyyOption(kSelectionAccount, date);
    RegisterOptions::SaveToDateOption(kSelectionAccount, to);
  }
  // Stores the test folder under "<id>Path" in the Demo section; the window proposes files from
  // there and copies it into its own section.
  void knownFolder(const std::string& id) { ProgramSettings::WriteHVWinIni("Demo", id + "Path", folder); }
  // Shows the window as the load driver does; the script works it.
  void show(std::function<void(FileSelectionWindow&)> script) {
    // The handler is registered before ShowSelection because the window is modal: the script runs
    // while it is shown, and ShowSelection returns once it closes.
    ui.onModal("frmKVPrices", [script](kv::Form& f) { script(static_cast<FileSelectionWindow&>(f)); });
    FileSelectionWindow::ShowSelection();
  }
  static std::string ini(const std::string& section, const std::string& key) {
    return ProgramSettings::GetHVWinIni(section, key);
  }

  std::string folder;
};

// The stored date 013125 shows as "Jan 31 25" and proposes prefix wm plus that date plus .ofx; the
// account label keeps the last four characters and masks the rest, so 12345 becomes X2345.
TEST_F(FileSelection, TheStatementDateProposesTheInstitutionsFileInItsFolder) {
  account("WaMu", "013125");
  knownFolder("WaMu");
  show([this](FileSelectionWindow& w) {
    EXPECT_EQ(w.Caption(), "Select Korvane File");
    EXPECT_EQ(w.lblBroker.Caption(), "Washington Mutual");
    EXPECT_EQ(w.txtKVPrices(0).Text(), "Jan 31 25");
    EXPECT_EQ(w.lblFileName(0).Caption(), folder + "wm013125.ofx");
    EXPECT_EQ(w.lblBrokerageActNum.Caption(), "Bank Account Number: X2345");
    EXPECT_EQ(w.cmdKVPrices(5).Caption(), "&Change Bank...");
    EXPECT_EQ(w.fraBrokerBank.Caption(), "Banks && Cred&it Cards");
    EXPECT_TRUE(w.cmdKVPrices(4).Enabled());
    EXPECT_FALSE(w.cmdKVPrices(3).Enabled());  // no direct connect for banks
    EXPECT_FALSE(w.lblFileName(1).Visible());
    EXPECT_EQ(FileSelectionWindow::SelectedInstitutionId(), "WaMu");
    kv::test::closeWindow(w);
  });
  // Closing without loading clears the selected institution and hands over no transaction file.
  EXPECT_EQ(FileSelectionWindow::SelectedInstitutionId(), "");
  EXPECT_EQ(Register::GetTransactionFileName(), "");
}

// With the proposed file present, Load closes the window and sets the file, the From and To dates
// and the bank in the register, and writes them to the options file.
TEST_F(FileSelection, LoadHandsTheFileAndTheDatesOver) {
  account("WaMu", "013125");
  knownFolder("WaMu");
  dir.write("wm013125.ofx", "OFXHEADER:100\r\n");
  show([](FileSelectionWindow& w) {
    // Typing a To Date shows the second file-name line.
    kv::test::type(w.txtKVPrices(1), "Feb 02 25");
    EXPECT_TRUE(w.lblFileName(1).Visible());
    kv::test::click(w.cmdKVPrices(4));
    EXPECT_FALSE(w.Loaded());
  });
  EXPECT_EQ(Register::GetTransactionFileName(), folder + "wm013125.ofx");
  EXPECT_EQ(Register::GetFromDate(), "013125");
  EXPECT_EQ(Register::GetToDate(), "020225");
  EXPECT_EQ(Register::GetBankId(), "WaMu");
  EXPECT_EQ(ini(kSection, "EvaluationMMDDYY"), "020225");  // the To Date is stored last
  EXPECT_EQ(RegisterOptions::ReadDatemmddyyOption(kSelectionAccount), "013125");
  EXPECT_EQ(RegisterOptions::ReadToDateOption(kSelectionAccount), "020225");
  EXPECT_EQ(statusText(), "Loading transaction file...");
}

// The question is asked with Yes, No and Cancel; answering No keeps the window open and leaves the
// status panel empty.
TEST_F(FileSelection, AMissingFileOffersToBrowse) {
  account("WaMu", "013125");
  knownFolder("WaMu");
  const std::string file = folder + "wm013125.ofx";
  ui.expectMsgBox("Did not find Bank transaction file: \r\n" + file + "\r\n\r\nBrowse to find file?", No,
                  kv::mb::YesNoCancel);
  show([](FileSelectionWindow& w) {
    kv::test::click(w.cmdKVPrices(4));
    EXPECT_TRUE(w.Loaded());
    EXPECT_EQ(w.sbrStatusBar.Panels(1).Text(), "");
    kv::test::closeWindow(w);
  });
  EXPECT_EQ(Register::GetTransactionFileName(), "");
}

// Chase has no file prefix, so nothing is proposed. Load therefore asks where the file is, and the
// date is then read from the picked name: Stmt_20250131 gives "Jan 31 25".
TEST_F(FileSelection, AnInstitutionWithoutAPrefixIsPickedInTheDialog) {
  account("Chase", "013125");
  ui.expectMsgBox("Location not set for Bank transaction file.\r\nBrowse to find file?", kv::mb::Yes)
      .expectDialog(kv::DialogKind::Open, [this](kv::CommonDialog& d) {
        EXPECT_EQ(d.DialogTitle, "Open Chase Transaction File");
        EXPECT_EQ(d.FileName, "");
        EXPECT_EQ(d.Filter,
                  "Chase (*.ofx;*.qfx)|*.ofx;*.qfx|OFX Files (*.ofx)|*.ofx|QFX Files (*.qfx)|*.qfx|Posted Files "
                  "(*.of9;*.qf9)|*.of9;*.qf9|Unposted Files (*.unp)|*.unp|All Files (*.*)|*.*");
        EXPECT_EQ(d.HelpContext, 103);
        // Returning true with a file name set stands for the user choosing that file.
        d.FileName = folder + "Stmt_20250131.ofx";
        return true;
      });
  show([this](FileSelectionWindow& w) {
    EXPECT_EQ(w.lblFileName(0).Caption(), "");
    kv::test::click(w.cmdKVPrices(4));
    EXPECT_EQ(w.txtKVPrices(0).Text(), "Jan 31 25");
    EXPECT_EQ(w.lblFileName(0).Caption(), folder + "Stmt_20250131.ofx");
    kv::test::closeWindow(w);
  });
  // The folder of the picked file is kept for the institution in both sections.
  EXPECT_EQ(ini("Demo", "ChasePath"), folder);
  EXPECT_EQ(ini(kSection, "ChasePath"), folder);
  EXPECT_EQ(ini(kSection, "Bank"), "Chase");
}

// Without a known folder nothing is proposed and no path is written, yet closing still stores the
// bank and keeps the To Date option.
TEST_F(FileSelection, ClosingWithoutAFolderKeepsTheDatesButNoPath) {
  account("BofA", "013125", "020225");
  show([](FileSelectionWindow& w) {
    // The stored To Date 020225 fills the second box with its day padded by a blank, not by a
    // zero.
    EXPECT_EQ(w.txtKVPrices(1).Text(), "Feb  2 25");
    kv::test::closeWindow(w);
  });
  EXPECT_EQ(ini(kSection, "Bank"), "BofA");
  EXPECT_EQ(ini(kSection, "BofAPath"), "");
  EXPECT_EQ(ini("Demo", "BofAPath"), "");
  EXPECT_EQ(RegisterOptions::ReadToDateOption(kSelectionAccount), "020225");
}

// The Demo folder is proposed and replaces the "/elsewhere/" path stored in the window's own
// section.
TEST_F(FileSelection, AStoredFolderOfTheEntityComesFirst) {
  account("BofA", "013125");
  ProgramSettings::WriteHVWinIni(kSection, "BofAPath", "/elsewhere/");
  knownFolder("BofA");
  show([this](FileSelectionWindow& w) {
    EXPECT_EQ(w.lblFileName(0).Caption(), folder + "ba013125.ofx");
    kv::test::closeWindow(w);
  });
  EXPECT_EQ(ini(kSection, "BofAPath"), folder);
}

// With no institution set, the bank pick list opens before the window; escaping it leaves the
// broker label blank but still shows the window.
TEST_F(FileSelection, WithoutAnInstitutionThePickListComesFirst) {
  account("");
  ui.onModal("frmListbox", [](kv::Form& f) {
    EXPECT_EQ(f.Caption(), "Select Bank");
    kv::test::pressKey(f, kv::key::Escape);
  });
  show([](FileSelectionWindow& w) {
    EXPECT_EQ(w.lblBroker.Caption(), "");
    kv::test::closeWindow(w);
  });
}

// Tools > Transaction Options shows the options window of the download's institution, then the
// account number again (the window may have changed it); without an institution it asks for one.
TEST_F(FileSelection, TheOptionsCommandNeedsAnInstitution) {
  account("WaMu", "013125");
  int shown = 0;
  // The bound options window counts its calls and changes the account number, so the test can
  // check that the label is read again afterwards.
  StatementLoader::BindLoadControls({.showOptionsWindow = [&shown](const std::string&) {
    ++shown;
    Register::SetBankAccountNumber("99-8765");
  }});
  ui.onModal("frmListbox", [](kv::Form& f) {
    EXPECT_EQ(f.Caption(), "Select Bank");
    kv::test::pressKey(f, kv::key::Escape);
  });
  show([&shown](FileSelectionWindow& w) {
    EXPECT_TRUE(w.mnuTools.Visible());
    kv::test::chooseMenu(w.mnuKVTrnOptions);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w.lblBrokerageActNum.Caption(), "Bank Account Number: XX-8765");
    // With the bank cleared, the command opens the pick list instead; escaping it leaves the
    // options window unshown.
    Register::SetBankId("");
    kv::test::chooseMenu(w.mnuKVTrnOptions);
    EXPECT_EQ(shown, 1) << "the institution is chosen first";
    kv::test::closeWindow(w);
  });
}

// With the To Date box focused, Browse targets row 1. Picking wm020225.ofx fills the thru line and
// takes its date as the To Date, while the From file stays wm013125.ofx; the window then closes
// and hands both over.
TEST_F(FileSelection, BrowsingFromTheToDateFillsTheThruLineAndHandsTheFileOver) {
  account("WaMu", "013125");
  knownFolder("WaMu");
  dir.write("wm013125.ofx", "OFXHEADER:100\r\n");
  dir.write("wm020225.ofx", "OFXHEADER:100\r\n");
  ui.expectFileDialog(kv::DialogKind::Open, folder + "wm020225.ofx");
  show([this](FileSelectionWindow& w) {
    w.txtKVPrices(1).SetFocus();
    kv::test::click(w.cmdKVPrices(2));
    EXPECT_EQ(w.ActiveDateRow(), 1);
    EXPECT_EQ(w.lblFileName(1).Caption(), folder + "wm020225.ofx");
    EXPECT_FALSE(w.Loaded());
  });
  EXPECT_EQ(Register::GetTransactionFileName(), folder + "wm013125.ofx");
  EXPECT_EQ(Register::GetToDate(), "020225");
}

// Esc passes on when the text is unchanged (sendKeyDown returns true). After the text was edited,
// the key is consumed (set to 0) and the text goes back to its value at focus.
TEST_F(FileSelection, EscInADateBoxPutsBackAChangedText) {
  account("WaMu", "013125");
  show([](FileSelectionWindow& w) {
    kv::TextBox& box = w.txtKVPrices(0);
    box.SetFocus();
    int key = kv::key::Escape;
    EXPECT_TRUE(w.sendKeyDown(&box, key, 0));  // unchanged: the key goes on
    box.Text = "Feb 01 25";
    key = kv::key::Escape;
    w.sendKeyDown(&box, key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(box.Text(), "Jan 31 25");
    kv::test::closeWindow(w);
  });
}

// With no stored date, the down arrow (value + 1) gives yesterday and the up arrow (value - 1)
// gives tomorrow.
TEST_F(FileSelection, TheSpinBarStepsTheDateFromToday) {
  account("WaMu");
  show([](FileSelectionWindow& w) {
    const kv::DateValue today = kv::Today();
    w.vsbDate(0).userScroll(w.vsbDate(0).Value() + 1, true);  // the down arrow
    EXPECT_EQ(w.txtKVPrices(0).Text(), kv::Format(kv::DateValue{today.serial - 1}, "mmm dd yy"));
    // The box is emptied first so the second step again counts from today, not from the first
    // result.
    w.txtKVPrices(0).Text = "";
    w.vsbDate(0).userScroll(w.vsbDate(0).Value() - 1, true);  // the up arrow
    EXPECT_EQ(w.txtKVPrices(0).Text(), kv::Format(kv::DateValue{today.serial + 1}, "mmm dd yy"));
    kv::test::closeWindow(w);
  });
}

// The default list holds five buttons and a trailing empty entry. The checked icon option is
// disabled, so the current choice cannot be unchecked.
TEST_F(FileSelection, TheDefaultToolbarAndItsStoredForm) {
  account("WaMu");
  show([](FileSelectionWindow& w) {
    EXPECT_EQ(w.CurrentToolbarList(), (std::vector<std::string>{"Open", "Lo&ad", "Ca&lendar", "Help", "Close", ""}));
    EXPECT_TRUE(w.mnuToolBarIcons(2).Checked());
    EXPECT_FALSE(w.mnuToolBarIcons(2).Enabled());
    kv::test::closeWindow(w);
  });
  // As the file holds them: the flags are "1" and "0", no blank in front.
  const std::string hvwin = dir.read("HVWIN.INI");
  // Each needle begins and ends with a line break, so it matches a whole line and its exact value,
  // with no blank before the key.
  for (const char* line : {"\nTBPreference=Open:Lo&ad:Ca&lendar:Help:Close:\n", "\nToolBar=1\n",
                           "\nToolBarText=1\n", "\nToolBarIcons=0\n"})
    EXPECT_NE(hvwin.find(line), std::string::npos) << line << " in\n" << hvwin;

  // Storing ToolBarIcons as 1 moves the checked and disabled mark to option 1 on the next showing.
  ProgramSettings::WriteHVWinIni(kSection, "ToolBarIcons", "1");
  show([](FileSelectionWindow& w) {
    EXPECT_TRUE(w.mnuToolBarIcons(1).Checked());
    EXPECT_FALSE(w.mnuToolBarIcons(1).Enabled());
    w.mnuToolBarIcons(1).Click();  // already checked: nothing changes
    EXPECT_TRUE(w.mnuToolBarIcons(1).Checked());
    kv::test::closeWindow(w);
  });
}

// View Price shows the price file, by its button as by its (hidden) menu item; a missing one is
// named.
TEST_F(FileSelection, ViewPriceShowsThePriceFile) {
  account("WaMu");
  const std::string prices = dir.file("APR2.PRN");
  // The spec entry the View Price command reads is pointed at a file in the test folder.
  DataFileSpecs::FileSpecs()[49] = prices;
  dir.write("APR2.PRN", "ACME,12.50\r\n");
  dir.write("statement.ofx", "OFXHEADER:100\r\n");
  show([&](FileSelectionWindow& w) {
    w.lblFileName(0).Caption = dir.file("statement.ofx");
    w.ToolbarCommand("View Price");
    // The price file is started through the shell once, with its path as the last argument.
    ASSERT_EQ(ui.shell().started.size(), 1u);
    EXPECT_EQ(ui.shell().started[0].back(), prices);
    // Once the price file is deleted, the menu item names the missing file instead of starting it.
    std::remove(prices.c_str());
    ui.expectMsgBox(prices + "\r\nTransaction file does not exist.");
    w.mnuViewPriceFile.Click();
    kv::test::closeWindow(w);
  });
}

// A toolbar button acts only while its menu item is enabled (a right the user lacks turns the
// item off): the web button says no host is set, and says nothing once its item is off.
TEST_F(FileSelection, ToolbarButtonsFollowTheirMenuItems) {
  account("WaMu");
  show([this](FileSelectionWindow& w) {
    ui.expectMsgBox("No web host is set for the HV Help Desk.", OK, kv::mb::Exclamation, "HVI on the Web");
    w.ToolbarCommand("Web");
    // With both menu items disabled, neither the Web nor the Update button acts, and no message is
    // shown.
    w.mnuHelpHVIontheWeb.Enabled = false;
    w.mnuHelpUpdateSoftware.Enabled = false;
    w.ToolbarCommand("Web");
    w.ToolbarCommand("Update");  // would close the window for the update
    EXPECT_TRUE(w.Loaded());
    kv::test::closeWindow(w);
  });
}

// Each case pairs a path with the date text expected from it. "*" stands for a name with no valid
// date, and "" for the short name a.of.
struct FileNameCase {
  const char* path;
  const char* date;
};
// Lets the test framework print a failing case by its path.
std::ostream& operator<<(std::ostream& os, const FileNameCase& c) { return os << c.path; }

class DateFromFileName : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(DateFromFileName, ReadsTheNamesDate) {
  EXPECT_EQ(FileSelectionWindow::DateFromFileName(GetParam().path), GetParam().date);
}

// These cases read yyyymmdd after an underscore, mmddyy after a two-letter prefix, yymmdd after
// TR, and mm-dd-yy; xx023125 gives "*" because February 31 is no date.
INSTANTIATE_TEST_SUITE_P(Names, DateFromFileName,
                         ::testing::Values(FileNameCase{"/dl/BAATRX_20250131.trn", "Jan 31 25"},
                                           FileNameCase{"/dl/xx013125.ofx", "Jan 31 25"},
                                           FileNameCase{"/dl/TR250131.trn", "Jan 31 25"},
                                           FileNameCase{"/dl/stmt01-31-25.ofx", "Jan 31 25"},
                                           FileNameCase{"/dl/report.ofx", "*"}, FileNameCase{"/dl/xx023125.ofx", "*"},
                                           FileNameCase{"a.of", ""}));

// A known institution gives its lower-case prefix and an unknown one an empty prefix; the
// extension is .qif for PAYTRUST and .ofx for an empty id.
TEST(FileSelectionNames, PrefixesAndExtensions) {
  EXPECT_EQ(FileSelectionWindow::InstitutionFilePrefix("ING"), "ing");
  EXPECT_EQ(FileSelectionWindow::InstitutionFilePrefix("SunTrust"), "");
  EXPECT_EQ(FileSelectionWindow::InstitutionFileExtension("PAYTRUST"), ".qif");
  EXPECT_EQ(FileSelectionWindow::InstitutionFileExtension(""), ".ofx");
}

// The load driver shows the window itself; closing it without a file ends the program.
TEST_F(FileSelection, TheLoadDriverShowsTheWindow) {
  // The handler throws so the test can see the program end instead of the process exiting; the
  // fixture's destructor removes it.
  kv::SetProgramEndHandler([] { throw kv::ProgramEnded{}; });
  account("WaMu", "013125");
  knownFolder("WaMu");
  // Both modal windows are answered: the pick list by Escape, and the selection window by closing
  // it without a file.
  ui.onModal("frmListbox", [](kv::Form& f) { kv::test::pressKey(f, kv::key::Escape); })
      .onModal("frmKVPrices", [](kv::Form& f) { kv::test::closeWindow(f); });
  EXPECT_THROW(StatementLoader::LoadTransactions(), kv::ProgramEnded);
}

}  // namespace
