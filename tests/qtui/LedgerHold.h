// What another program sees of this program's hold on its ledger: a statement run by another user
// of the host in a process of its own, and the locks another process finds on a file. A close of
// any descriptor of an open SQLite ledger's file drops this process's locks on it; the other user
// then takes the ledger for unused, and its close removes the write-ahead log under this program.
// For the desktop's tests (test_qtui), which know where the hostledger tool is.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/FileLocks.h"

namespace kvtest::qt {

// The rows of a statement run by another user of the host, in a process of its own.
inline std::string HostQuery(const std::string& ledgerFolder, const std::string& sql) {
  QProcess host;
  host.start(KV_HOSTLEDGER, {"query", QString::fromStdString(ledgerFolder), QString::fromStdString(sql)});
  if (!host.waitForFinished(60000) || host.exitStatus() != QProcess::NormalExit || host.exitCode() != 0) {
    ADD_FAILURE() << "hostledger query failed: " << host.readAllStandardError().toStdString();
    return {};
  }
  return host.readAllStandardOutput().trimmed().toStdString();
}

using kvtest::LockedForOthers;

// $HOME names another folder while it lives.
class HomeFolder {
 public:
  explicit HomeFolder(const std::string& folder) {
    if (const char* was = std::getenv("HOME")) was_ = was;
    setenv("HOME", folder.c_str(), 1);
  }
  ~HomeFolder() {
    if (was_) setenv("HOME", was_->c_str(), 1);
    else unsetenv("HOME");
  }
  HomeFolder(const HomeFolder&) = delete;
  HomeFolder& operator=(const HomeFolder&) = delete;

 private:
  std::optional<std::string> was_;
};

}  // namespace kvtest::qt
