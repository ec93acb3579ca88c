// The options window's payee-assignment tree at size: the bank tree built from an account's
// section of 20,000 remembered names (about 700 KB, spread over the 17 codes, in the order the
// register remembered them), the section read from the options file included. Must stay under
// 0.5 s.
#include <benchmark/benchmark.h>

#include <string>

#include "base/Session.h"
#include "platform/forms/Form.h"
#include "platform/forms/TreeView.h"
#include "platform/runtime/Folders.h"
#include "program/PayeeAssignmentTree.h"
#include "register/DownloadContext.h"
#include "register/RegisterOptions.h"
#include "register/TransactionCodes.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"

namespace {

void BM_BuildBankPayeeTree(benchmark::State& state) {
  kv::test::TestBackend ui;
  kvtest::TempFolder folder;
  kv::SetAppPath(folder.path());
  Session::SetCurrentEntity("Bench");
  Register::SetBankAccountNumber("12-345678");
  Register::SetBankId("OFX");
  TransactionCodes::OFXTrnTypeList();
  const auto names = static_cast<int>(state.range(0));
  std::string text = "[12-345678]\r\nSetup=1\r\nStatus=C\r\n";
  for (int i = 0; i < names; ++i) {
    const std::string code = TransactionCodes::OFXTrnTypeCode(static_cast<std::int16_t>(1 + (i * 7) % 17));
    text += code + "--merchant " + std::to_string((i * 7919) % 100000) + " store=Payee " + std::to_string(i % 500) +
            "\r\n";
  }
  folder.write("Bench.gdo", text);
  for (auto _ : state) {
    kv::Form window("frmKVTrnOptions");
    kv::TreeView tree(window, "tvwKVTrnOpt");
    PayeeAssignmentTree::PayeeTree payees(tree);
    payees.BuildBankPayeeTree(RegisterOptions::ReadOptionsSection(Register::CurrentBankAccountNumber()));
    benchmark::DoNotOptimize(tree.Nodes.Count());
    if (tree.Nodes.Count() != names + 18) state.SkipWithError("a name was lost");
  }
  TransactionCodes::reset();
  Register::reset();
  Session::reset();
  kv::resetFolders();
}

}  // namespace

BENCHMARK(BM_BuildBankPayeeTree)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
