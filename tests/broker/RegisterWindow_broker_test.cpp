// The register window in the broker edition: its design captions stay, as the bank edition's
// start changes them; the window's caption names the broker product.
#include "program/RegisterWindow.h"

#include <gtest/gtest.h>

#include "import/StatementLoader.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/ProgramEnd.h"
#include "register/LedgerFixture.h"
#include "support/TempFolder.h"
#include "testui/Drivers.h"
#include "testui/TestBackend.h"

namespace {

TEST(BrokerRegisterWindow, KeepsItsDesignCaptions) {
  kvtest::TempFolder dir;
  kv::SetAppPath(dir.path());
  kv::SetWindowsFolder(dir.path());
  kv::SetProgramEndHandler([] { throw kv::ProgramEnded(); });
  {
    kv::test::TestBackend ui;
    RegisterWindow w;
    // The start runs up to File > Open; no institution is picked, and the file-selection window
    // closed without a file ends the program.
    ui.onModal("frmListbox", [](kv::Form& f) { kv::test::pressKey(f, kv::key::Escape); });
    ui.onModal("frmKVPrices", [&w](kv::Form& f) {
      EXPECT_EQ(w.Caption(), "Galdrin Transactions");
      EXPECT_EQ(w.fraGrd.Caption(), "New &Galdrin Transactions");
      EXPECT_EQ(w.fraBrokerStmt.Caption(), "Broker Statement");
      EXPECT_EQ(w.mnuViewBrokerStmt.Caption(), "&Broker Statement");
      EXPECT_EQ(w.mnuViewInvestmentData.Caption(), "Broker D&ata");
      EXPECT_EQ(w.mnuFileOpen.Caption(), "&Open Galdrin File...");
      EXPECT_EQ(w.mnuHelpAbout.Caption(), "&About Galdrin...");
      EXPECT_FALSE(w.mnuFilePost.Enabled());
      kv::test::closeWindow(f);
    });
    EXPECT_THROW(w.Show(), kv::ProgramEnded);
  }
  kvtest::ResetRegisterModules();
  StatementLoader::reset();
  kv::SetProgramEndHandler(nullptr);
  kv::resetFolders();
}

}  // namespace
