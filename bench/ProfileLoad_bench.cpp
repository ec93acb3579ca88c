// The user-profile store as the start-up meets it, on the Qt desktop (offscreen): the profile
// file loaded into the Edit User window's grid (the window loaded hidden, as the start-up loads
// it) and a user's password checked, which is what stands before the program's first window.
// Two files hold the same users and rights: one of the shape the user windows write, and one
// whose size line declares 997 x 1,003 cells (999,991, just within the refusal), as a file of a few
// kilobytes may. Target: the second costs no more than a few times the first; the load is linear
// in the cells the file holds, not in the cells it declares. The figure is the process's CPU time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "QtBench.h"

#include "platform/forms/Form.h"
#include "platform/grids/FlexGrid.h"
#include "platform/runtime/Folders.h"
#include "program/StartUpUser.h"
#include "support/TempFolder.h"
#include "support/UserProfiles.h"
#include "users/UserProfiles.h"

namespace {

struct Profiles : kvbench::AppReady {
  Profiles() {
    kv::SetAppPath(folder.path());
    kv::SetWindowsFolder(folder.path());
    kvtest::MakeUserProfiles({{"CLERK", "pw", {}}});
    normal = folder.read("hvu2.dat");
    // The same cells under a declared shape of nearly MaxFileCells.
    kv::Form form{"frmScratch"};
    kv::FlexGrid grid{form, "grdScratch"};
    grid.LoadGrid(UserProfiles::UserProfileFilePath());
    cells = grid.Rows() * grid.Cols();
    grid.Rows = 997;
    grid.Cols = 1003;
    grid.SaveGrid(UserProfiles::UserProfileFilePath());
    large = folder.read("hvu2.dat");
    kvtest::ResetUserProfiles();
  }
  kvtest::TempFolder folder;
  kv::qt::QtBackend ui;
  std::string normal, large;
  int cells = 0;
};

Profiles& profiles() {
  static Profiles p;
  return p;
}

void BM_LoadProfilesAndCheckAUser(benchmark::State& state) {
  Profiles& p = profiles();
  const bool large = state.range(0) == 1;
  p.folder.write("hvu2.dat", large ? p.large : p.normal);
  for (auto _ : state) {
    kvtest::ResetUserProfiles();
    kvbench::Settle();
    const double cpu = kvbench::ProcessCpuSeconds();
    const bool valid = StartUpUser::ValidateUserPassword("CLERK", "pw");
    kvbench::Settle();
    state.SetIterationTime(kvbench::ProcessCpuSeconds() - cpu);
    if (!valid) state.SkipWithError("the user was refused");
  }
  kv::FlexGrid& grid = UserProfiles::PermissionGrid();
  state.counters["declared_cells"] = static_cast<double>(grid.Rows()) * grid.Cols();
  state.counters["file_kB"] = static_cast<double>((large ? p.large : p.normal).size()) / 1024;
  kvtest::ResetUserProfiles();
  kvbench::Settle();
}
BENCHMARK(BM_LoadProfilesAndCheckAUser)
    ->ArgName("declared_large")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
