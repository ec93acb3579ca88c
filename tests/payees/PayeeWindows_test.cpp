// The payee box, the change-or-delete-name window and the periodic-transactions window as their
// drivers show them: labels, texts split and refused, stepping, and when the periodic window
// asks before it accepts or cancels.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/FiscalMonths.h"
#include "desktop/ThreeButtonQuestion.h"
#include "ledger/LedgerConnection.h"
#include "payees/MaintainedPayee.h"
#include "payees/PayeeBoxDialog.h"
#include "payees/PayeeFixture.h"
#include "payees/PayeeMaintenance.h"
#include "payees/PayeeNameEdit.h"
#include "payees/PayeeNameWindow.h"
#include "payees/PeriodicTransactionsWindow.h"
#include "testui/Drivers.h"

namespace {

using PT = PeriodicTransactionsWindow;

// Payees 1 Acme (payor), 2 Baker, 3 Cole of entity 7 in name order.
class PayeeWindowsTest : public kvtest::PayeeFixture {
 protected:
  // After the base setup, a skipped engine returns before anything else, so nothing is seeded on
  // an engine the fixture turned down. Otherwise the year is fixed at 2024 and the calendar month
  // tables are set before seeding, so every engine starts from the same dates.
  void SetUp() override {
    PayeeFixture::SetUp();
    if (IsSkipped()) return;
    LedgerConnection::SetCurrentYear(2024);
    FiscalMonths::SetCalendarMonthTables();
    seed({{1, "Acme", "", 2}, {2, "Baker", ""}, {3, "Cole", ""}});
  }
  // Adds to the base reset: the periodic window is unloaded and the MaintainedPayee and
  // FiscalMonths state is reset, so a window left loaded or month tables set in one test don't
  // carry into the next.
  void resetModules() override {
    PayeeFixture::resetModules();
    PayeeMaintenance::UnloadPeriodicWindow();
    MaintainedPayee::reset();
    FiscalMonths::reset();
  }
  // The payee box shown with the script; its answer and the mode after it.
  std::int16_t box(std::function<void(PayeeBoxDialog&)> script, std::int16_t type = 0, std::int32_t mode = 0,
                   const std::string& name = "") {
    // The handler must be registered before PayeeBox runs, because the box is modal and the script
    // only runs while it is shown. modeAfter is handed in by name because the box writes it back;
    // TheBoxSplitsAndRefusesNames reads it afterwards.
    ui->onModal("frmPayBox", [script](kv::Form& f) { script(static_cast<PayeeBoxDialog&>(f)); });
    modeAfter = mode;
    return PayeeBoxDialog::PayeeBox(name, "", "Select", type, modeAfter);
  }
  // The periodic turn on the payee, the window answered by the script; its code.
  std::int16_t periodic(std::int32_t payee, std::function<void(PT&)> script) {
    // The payee's record, with its entries, is read into current() first, so the window opens on
    // that payee's stored values. code starts at -1, so a turn that never sets it can be told from
    // one that does.
    current().PayNo = payee;
    current().LoadEntries = 1;
    PayeeRecords::ReadPayeeRecord(current());
    ui->onModal("frmPerTrans", [script](kv::Form& f) { script(static_cast<PT&>(f)); });
    std::int32_t number = payee, position = positionOf(payee);
    std::string title;
    std::int16_t code = -1;
    PayeeMaintenance::PeriodicTurn(number, position, title, code);
    return code;
  }
  static void close(kv::Form& f) { kv::test::closeWindow(f); }
  // The mode given to the latest box call, and the mode the box left in it.
  std::int32_t modeAfter = 0;
};

// Type 2 gives the payor labels and type 0 the combined ones. Each script closes the window
// itself, or the box would never return.
TEST_P(PayeeWindowsTest, TheBoxLabelsFollowTheType) {
  box([](PayeeBoxDialog& w) {
    EXPECT_EQ(w.lblPayBox.Caption(), "Pa&yor:");
    EXPECT_EQ(w.lblPayFor.Caption(), "&From:");
    close(w);
  }, 2);
  box([](PayeeBoxDialog& w) {
    EXPECT_EQ(w.lblPayBox.Caption(), "Pa&yee/Payor:");
    EXPECT_EQ(w.lblPayFor.Caption(), "&For:");
    close(w);
  }, 0);
}

// A slash splits the box text into name and "for" text, and the separate "ignored" text is
// dropped. With no slash, 300 characters give a 255-character name, and the other 45 become the
// "for" text. A leading slash, or an unknown name in mode 0, is refused with a message, and the
// box stays open. Closing it returns 0.
TEST_P(PayeeWindowsTest, TheBoxSplitsAndRefusesNames) {
  EXPECT_EQ(box([this](PayeeBoxDialog& w) {
              std::string name, forText;
              w.cboPayBox.Text = "Acme/Main Street";
              w.txtPayFor.Text = "ignored";
              EXPECT_FALSE(w.SplitPayBoxText(name, forText));
              EXPECT_EQ(name, "Acme");
              EXPECT_EQ(forText, "Main Street");
              w.cboPayBox.Text = std::string(255, 'N') + std::string(45, 'F');
              w.txtPayFor.Text = "";
              EXPECT_FALSE(w.SplitPayBoxText(name, forText));
              EXPECT_EQ(name.size(), 255u);
              EXPECT_EQ(forText, "F" + std::string(44, 'f')) << "the rest, proper-cased";
              w.cboPayBox.Text = "/Acme";
              ui->expectMsgBox("/Acme\r\nName cannot start with a slash(/)!");
              kv::test::click(w.cmdPayBox(PayeeBoxDialog::OkButton));
              EXPECT_TRUE(w.Visible()) << "the box stays open";
              w.cboPayBox.Text = "Zed";
              ui->expectMsgBox("Payee/Payor:\r\n     Zed\r\n not found.");
              kv::test::click(w.cmdPayBox(PayeeBoxDialog::OkButton));
              EXPECT_TRUE(w.Visible()) << "mode 0: a name must exist";
              close(w);
            }),
            0);
  // In mode 1 an unknown name is accepted. The box returns 1, leaves a negative mode and puts the
  // name into the current record.
  EXPECT_EQ(box([](PayeeBoxDialog& w) {
              w.cboPayBox.Text = "Zed";
              kv::test::click(w.cmdPayBox(PayeeBoxDialog::OkButton));
            }, 0, 1),
            1);
  EXPECT_LT(modeAfter, 0) << "mode 1: a new name, its place in the index";
  EXPECT_EQ(kv::RTrim(current().Name), "Zed");
}

// "baker" typed in lower case shows as the stored "Baker" after Next. Later presses step in name
// order and wrap from Cole to Acme. OK then selects payee 1.
TEST_P(PayeeWindowsTest, NextAfterTypingANameShowsThatPayeeFirst) {
  box([](PayeeBoxDialog& w) {
    w.cboPayBox.SetFocus();
    w.cboPayBox.Text = "baker";
    kv::test::click(w.cmdPayBox(PayeeBoxDialog::NextButton));
    EXPECT_EQ(w.cboPayBox.Text(), "Baker");
    kv::test::click(w.cmdPayBox(PayeeBoxDialog::NextButton));
    EXPECT_EQ(w.cboPayBox.Text(), "Cole");
    kv::test::click(w.cmdPayBox(PayeeBoxDialog::NextButton));
    EXPECT_EQ(w.cboPayBox.Text(), "Acme") << "past the last: the first";
    kv::test::click(w.cmdPayBox(PayeeBoxDialog::OkButton));
  });
  EXPECT_EQ(current().PayNo, 1);
}

// Payee 2 opened in change mode shows its number in brackets and a visible Delete button. The
// three-button question must be answered with button 1 for OK to go through. "smith/home" then
// comes back split and proper-cased, and ShowChgPayNameWindow returns code 8 and the window title.
TEST_P(PayeeWindowsTest, TheNameWindowSplitsANameAndRefusesASlash) {
  current().PayNo = 2;
  PayeeRecords::ReadPayeeRecord(current());
  ui->onModal("frmChgPayName", [this](kv::Form& f) {
    auto& w = static_cast<PayeeNameWindow&>(f);
    EXPECT_EQ(w.lblChgPayName(0).Caption(), "Payee: ");
    EXPECT_EQ(w.lblChgPayName(3).Caption(), "(2)");
    EXPECT_TRUE(w.cmdChgPayName(PayeeNameWindow::DeleteButton).Visible());
    w.txtPayName.Text = "/Baker";
    ui->expectMsgBox("Name:\r\n     /Baker\r\nName cannot start with a slash(/)!");
    kv::test::click(w.cmdChgPayName(PayeeNameWindow::NextButton));
    EXPECT_TRUE(w.Visible());
    w.txtPayName.Text = "";
    EXPECT_FALSE(w.cmdChgPayName(PayeeNameWindow::PeriodicButton).Enabled()) << "no name, no other window";
    w.txtPayName.Text = "smith/home";
    ui->onModal("frmAlertB3", [](kv::Form& q) {
      kv::test::click(static_cast<ThreeButtonQuestionWindow&>(q).cmdAlertB3(1));
    });
    kv::test::click(w.cmdChgPayName(PayeeNameWindow::OkButton));
  });
  std::string name = "Baker", forText;
  std::int16_t type = 1, code = -1;
  std::string title;
  PayeeNameEdit::ShowChgPayNameWindow(PayeeNameEdit::ChangeMode, name, forText, type, title, code);
  EXPECT_EQ(code, 8);
  EXPECT_EQ(name, "Smith");
  EXPECT_EQ(forText, "Home");
  EXPECT_EQ(title, "Change or Delete Payee/Payor Name");
}

// A name or "for" text with a control character is refused in the window, which stays open:
// renaming and adding alike. A stored name holding one may still be moved on from.
TEST_P(PayeeWindowsTest, TheNameWindowRefusesControlCharacters) {
  // One refused input: a trace label, the window mode and the two texts typed.
  struct Case {
    const char* name;
    std::int16_t mode;
    std::string payee, forText;
  };
  // The literal is split after "\xA8" because "\xA8ee" would be read as one longer hex escape.
  const Case cases[] = {{"rename, a tab", PayeeNameEdit::ChangeMode, "Bak\ter", ""},
                        {"rename, U+0085 in the for text", PayeeNameEdit::ChangeMode, "Baker", "Ho\xC2\x85me"},
                        {"add, U+2028", PayeeNameEdit::AddingMode, "Pay\xE2\x80\xA8" "ee", ""},
                        {"add, a line break", PayeeNameEdit::AddingMode, "Pay\r\nee", ""}};
  // Payee 2 is reloaded for each case, so every case starts from the same record; SCOPED_TRACE
  // labels any failure with the case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    current().PayNo = 2;
    PayeeRecords::ReadPayeeRecord(current());
    ui->onModal("frmChgPayName", [this, &c](kv::Form& f) {
      auto& w = static_cast<PayeeNameWindow&>(f);
      w.txtPayName.Text = c.payee;
      w.txtPayFor.Text = c.forText;
      // OK and AutoEntries each expect the message before the click and must leave the window
      // open. Cancel then closes it, which returns code 0. allAnswered checks that every expected
      // message box was shown.
      for (int button : {PayeeNameWindow::OkButton, PayeeNameWindow::AutoEntriesButton}) {
        ui->expectMsgBox("A name cannot hold a line break, a tab or another control character.");
        kv::test::click(w.cmdChgPayName(button));
        EXPECT_TRUE(w.Visible());
      }
      kv::test::click(w.cmdChgPayName(PayeeNameWindow::CancelButton));
    });
    // Change mode passes in the stored name, while adding mode passes the typed text as the new
    // name.
    std::string name = c.mode == PayeeNameEdit::ChangeMode ? "Baker" : c.payee, forText;
    std::int16_t type = 1, code = -1;
    std::string title;
    PayeeNameEdit::ShowChgPayNameWindow(c.mode, name, forText, type, title, code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ui->allAnswered());
  }
  // Payee 3 stored with a tab by another program: Next moves on from it without a word.
  exec("UPDATE Payee SET Pay_Name = ? WHERE Entity_No = 7 AND Pay_No = 3", {std::string("Co\tle")});
  // The tab goes straight into the table, and no message box is expected. The turn must still
  // return NextButton's code.
  current().PayNo = 3;
  PayeeRecords::ReadPayeeRecord(current());
  ui->onModal("frmChgPayName", [](kv::Form& f) {
    kv::test::click(static_cast<PayeeNameWindow&>(f).cmdChgPayName(PayeeNameWindow::NextButton));
  });
  std::string name = kv::RTrim(current().Name), forText;
  std::int16_t type = 1, code = -1;
  std::string title;
  PayeeNameEdit::ShowChgPayNameWindow(PayeeNameEdit::ChangeMode, name, forText, type, title, code);
  EXPECT_EQ(code, PayeeNameWindow::NextButton);
}

// With a due date of 1 March, choosing option 3 and pressing OK raises no message, returns 5 and
// stores How_Often 3. Typing a count for option 5 brings the completeness question. Cancel keeps
// the window open, and OK on Next saves 5 and 2 and returns 3.
TEST_P(PayeeWindowsTest, ThePeriodicWindowAsksOnlyAfterABoxChanged) {
  // Only the option changed, the due date a 1st: accepted without a question.
  exec("UPDATE Payee SET Due_Date = '2025-03-01' WHERE Entity_No = 7 AND Pay_No = 2");
  EXPECT_EQ(periodic(2, [](PT& w) {
              EXPECT_EQ(w.txtDate.Text(), "Mar  1 25");
              kv::test::click(w.optHowOften(3));
              kv::test::click(w.cmdPerTrans(PT::OkButton));
            }),
            5);
  EXPECT_EQ(value("SELECT How_Often FROM Payee WHERE Entity_No = 7 AND Pay_No = 2"), "3");
  // A count typed: the question, and its Cancel keeps the window open.
  EXPECT_EQ(periodic(2, [this](PT& w) {
              kv::test::click(w.optHowOften(5));
              w.txtHowOften(5).Text = "2";
              ui->expectMsgBox("Is this entry complete?", kv::mb::Cancel);
              kv::test::click(w.cmdPerTrans(PT::OkButton));
              EXPECT_TRUE(w.Visible());
              ui->expectMsgBox("Is this entry complete?", kv::mb::OK);
              kv::test::click(w.cmdPerTrans(PT::NextButton));
            }),
            3);
  EXPECT_EQ(rows("SELECT How_Often, How_OftenNo FROM Payee WHERE Entity_No = 7 AND Pay_No = 2"),
            (Rows{{"5", "2"}}));
}

// Payee 3 has no due date, so option 3 is refused on OK with a blank date in the message. A count
// of 128 for option 7 is over the 1 to 127 limit, and Next does not step. After a valid count,
// Cancel asks whether to save. No discards and returns 0, which the unchanged 0 and 0 row
// confirms.
TEST_P(PayeeWindowsTest, ThePeriodicWindowRefusesAndCancels) {
  EXPECT_EQ(periodic(3, [this](PT& w) {
              // A blank due date does not suit 1st/15th; a count out of range stops Next.
              kv::test::click(w.optHowOften(3));
              ui->expectMsgBox("Next Due Date:\r\n              \r\nis not 1st or 15th!");
              kv::test::click(w.cmdPerTrans(PT::OkButton));
              EXPECT_TRUE(w.Visible());
              kv::test::click(w.optHowOften(7));
              w.txtHowOften(7).Text = "128";
              ui->expectMsgBox("How Often:\r\n      128\r\nmust be between 1 and 127 years!");
              kv::test::click(w.cmdPerTrans(PT::NextButton));
              EXPECT_TRUE(w.Visible()) << "no step";
              w.txtHowOften(7).Text = "12";  // the box checks its count again when the focus leaves it
              ui->expectMsgBox("Save changes before exiting?", kv::mb::No);
              kv::test::click(w.cmdPerTrans(PT::CancelButton));
            }),
            0);
  // A turn with no edit cancels straight away, since no message box is expected.
  EXPECT_EQ(periodic(3, [](PT& w) { kv::test::click(w.cmdPerTrans(PT::CancelButton)); }), 0)
      << "nothing changed: no question";
  EXPECT_EQ(rows("SELECT How_Often, How_OftenNo FROM Payee WHERE Entity_No = 7 AND Pay_No = 3"), (Rows{{"0", "0"}}));
}

// Each test runs once per engine that AllEngines gives, named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, PayeeWindowsTest, kvtest::AllEngines(), kvtest::EngineName);

}  // namespace
