// What the benchmarks that measure the program in a fresh process share: this program started
// again with other arguments, and what it wrote to its standard output once it has ended (the
// child's error output, Qt's notes on the offscreen desktop among them, goes to a log file, shown
// only when a run fails); and, in the child, a window of the program once it is on view.
#pragma once

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/forms/Form.h"

namespace kvbench {

// The window named, once it is visible and drawn: every window on view has been exposed, which Qt
// answers by painting it at once. (A user clicks on nothing not yet drawn.)
inline kv::Form* ShownForm(const char* name) {
  kv::Form* form = nullptr;
  for (kv::Form* f : kv::Forms())
    if (f->name() == name && f->Visible()) form = f;
  if (!form) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !(w->windowHandle() && w->windowHandle()->isExposed())) return nullptr;
  return form;
}

inline std::string RunChild(const std::string& self, const std::vector<std::string>& args, const std::string& log) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    if (std::FILE* err = std::freopen(log.c_str(), "w", stderr); !err) std::_Exit(126);
    ::close(out[0]);
    ::close(out[1]);
    std::vector<char*> argv{const_cast<char*>(self.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(self.c_str(), argv.data());
    std::_Exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return text;
}

}  // namespace kvbench
