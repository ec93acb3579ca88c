/*
 * Builds, for one test, a C library locale whose numeric category has ',' as its decimal point and
 * '.' as its thousands separator, compiling it with localedef into the object's temporary folder.
 * LOCPATH is pointed at that folder for as long as the object lives. The destructor sets
 * LC_NUMERIC back to "C" and restores or removes LOCPATH.
 */
#include "support/CommaLocale.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Passed to posix_spawnp so that localedef runs with this process's environment.
extern char** environ;

namespace kvtest {
namespace {

constexpr const char* LocaleName = "kv_COMMA";

// Maps each of the 128 ASCII code points to its own byte, with '/' as the escape character; for
// example, c = 65 writes "<U0041> /x41".
std::string asciiCharmap() {
  std::string out = "<code_set_name> KVTEST\n<escape_char> /\n<mb_cur_max> 1\n<mb_cur_min> 1\nCHARMAP\n";
  char line[32];
  for (int c = 0; c < 128; ++c) {
    std::snprintf(line, sizeof line, "<U%04X> /x%02x\n", c, c);
    out += line;
  }
  return out + "END CHARMAP\n";
}

// localedef warns about the categories left undefined; -c builds the locale all the same.
bool runLocaledef(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Sends localedef's stdout and stderr to /dev/null, which hides its warnings.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  // Any normal exit counts as success, whatever its code; the setlocale check in the constructor
  // is what catches a locale that was not built.
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status);
}

}  // namespace

CommaDecimalLocale::CommaDecimalLocale() {
  folder_.write("comma.def",
                "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3\nEND LC_NUMERIC\n");
  folder_.write("ascii.map", asciiCharmap());
  if (!runLocaledef({"localedef", "-c", "-i", folder_.file("comma.def"), "-f", folder_.file("ascii.map"),
                     folder_.file(LocaleName)})) {
    ADD_FAILURE() << "localedef could not be run";
    return;
  }
  // Remembers any earlier LOCPATH so that the destructor can put it back.
  if (const char* old = std::getenv("LOCPATH")) {
    hadLocPath_ = true;
    oldLocPath_ = old;
  }
  setenv("LOCPATH", folder_.path().c_str(), 1);
  // Only LC_NUMERIC is switched, and the name is looked up in the folder that LOCPATH now names.
  active_ = std::setlocale(LC_NUMERIC, LocaleName) != nullptr;
  if (!active_) ADD_FAILURE() << "the comma locale built in " << folder_.path() << " could not be made current";
  else if (std::string(std::localeconv()->decimal_point) != ",")
    ADD_FAILURE() << "the comma locale has the decimal point " << std::localeconv()->decimal_point;
}

CommaDecimalLocale::~CommaDecimalLocale() {
  std::setlocale(LC_NUMERIC, "C");
  if (hadLocPath_) setenv("LOCPATH", oldLocPath_.c_str(), 1);
  else unsetenv("LOCPATH");
}

}  // namespace kvtest
