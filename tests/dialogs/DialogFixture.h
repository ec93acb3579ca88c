// The setting every dialog test runs in: the test backend, and a temporary folder that serves as
// the Windows folder (HVWIN.INI placements) and as the program folder, whose help folder holds
// only the index page (any help topic opens the index).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/Folders.h"
#include "support/TempFolder.h"
#include "testui/TestBackend.h"

namespace kvtest {

class DialogTest : public testing::Test {
 protected:
  DialogTest() {
    kv::SetWindowsFolder(dir.path());
    kv::SetAppPath(dir.path());
    std::filesystem::create_directories(dir.path() + "/help");
    dir.write("help/index.htm", "<html></html>");
  }
  ~DialogTest() override { kv::resetFolders(); }
  // The help pages opened so far, as paths below the help folder.
  std::vector<std::string> helpOpened() {
    std::vector<std::string> pages;
    for (const auto& p : ui.shell().opened) pages.push_back(p.substr(p.rfind('/') + 1));
    return pages;
  }
  TempFolder dir;
  kv::test::TestBackend ui;
};

}  // namespace kvtest
