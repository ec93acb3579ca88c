// The register options window over a register stand-in (the two grids and the Remember Payee
// box, bound as the register's controls) on the demo ledger of one engine, the options file
// "Demo.gdo" in the program folder: the fixture of the window's tests in both editions.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/Session.h"
#include "import/StatementLoader.h"
#include "ledger/DataFixture.h"
#include "payees/PayeeLookup.h"
#include "platform/forms/CommonControls.h"
#include "platform/grids/SpreadGrid.h"
#include "platform/runtime/Ini.h"
#include "program/RegisterOptionsWindow.h"
#include "register/DownloadContext.h"
#include "register/RegisterGrid.h"
#include "register/RegisterOptions.h"
#include "register/TransactionCodes.h"
#include "support/UserProfiles.h"

namespace kvtest {

class OptionsWindowFixture : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (IsSkipped()) return;
    resetModules();
    Session::SetCurrentEntity("Demo");
    for (kv::SpreadGrid* g : {&grid, &ledgerGrid}) {
      g->MaxCols = Register::kMaxCols;
      g->MaxRows = 20;
      Register::LayoutRegisterColumns(*g, 1, Register::kMaxCols);
    }
    Register::BindRegisterControls({&grid, &ledgerGrid, &status, &chkRememberPay});
    TransactionCodes::OFXTrnTypeList();
    Register::SetBankAccountNumber("12-345678");
    Register::SetBankId("OFX");
    StatementLoader::BindLoadControls({.showOptionsWindow = &RegisterOptionsWindow::ShowModal});
  }
  void TearDown() override {
    resetModules();
    ResetUserProfiles();
    DataFixture::TearDown();
  }
  static void resetModules() {
    StatementLoader::reset();
    Register::reset();
    RegisterOptions::reset();
    TransactionCodes::reset();
    PayeeLookup::reset();
    Session::reset();
  }
  void writeOptions(const std::string& text) { ledger->folder().write("Demo.gdo", text); }
  std::string options() {
    const std::string path = ledger->folder().file("Demo.gdo");
    return std::filesystem::is_regular_file(path) ? ledger->folder().read("Demo.gdo") : "";
  }
  // A value of the options file as a read finds it ("" when absent).
  std::string stored(const std::string& key, const std::string& section = "12-345678") {
    std::string buffer(512, '\0');
    const long n = kv::GetPrivateProfileString(section, key, "", buffer, 512, ledger->folder().file("Demo.gdo"));
    return buffer.substr(0, static_cast<std::size_t>(n));
  }
  // Opens the window as the register's Tools menu does; the script works it.
  void open(std::function<void(RegisterOptionsWindow&)> script) {
    ui->onModal("frmKVTrnOptions", [script](kv::Form& f) { script(static_cast<RegisterOptionsWindow&>(f)); });
    StatementLoader::ShowTrnOptionsDialog();
  }
  static std::string imageKey(const RegisterOptionsWindow& w, const std::string& nodeKey) {
    const int image = w.tvwKVTrnOpt.Nodes(nodeKey).Image();
    return image == 0 ? "" : w.imlTreeView.ListImages(image).Key();
  }

  kv::Form form{"frmKVTrn"};
  kv::SpreadGrid grid{form, "grdKVTrn"};
  kv::SpreadGrid ledgerGrid{form, "grdHVTrn"};
  kv::StatusBar status{form, "sbrStatusBar"};
  kv::CheckBox chkRememberPay{form, "chkRememberPay"};
};

}  // namespace kvtest
