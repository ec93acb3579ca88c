// Steps of a test run as other Unix users of the machine, as on a shared install where each user
// has a primary group of their own and shares the program folder through a further group. Each
// step runs in a child process that takes the user's ids (no account needs to exist: the ids are
// numbers) and reports back in text, which the test compares. Taking other ids needs root: a test
// without it skips, saying so (the test scripts and CI run as root).
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kvtest {

struct UnixUser {
  uid_t uid;
  gid_t primary;              // the user's own group
  std::vector<gid_t> groups;  // the further groups the user belongs to
};

// The shared install's group, and two of its users of different primary groups.
inline constexpr gid_t kSharedGroup = 4300;
inline const UnixUser kFirstUser{4301, 4301, {kSharedGroup}};
inline const UnixUser kSecondUser{4302, 4302, {kSharedGroup}};
// A user outside the shared group.
inline const UnixUser kOutsider{4303, 4303, {}};
// Another user outside it, who may only enter the folders the group shares.
inline const UnixUser kStranger{4304, 4304, {}};

inline bool CanActAsOtherUsers() { return ::geteuid() == 0; }

// The process's file-creation mask set for a while (a user's usual 022), put back at the end.
class CreationMask {
 public:
  explicit CreationMask(mode_t mask) : was_(::umask(mask)) {}
  ~CreationMask() { ::umask(was_); }
  CreationMask(const CreationMask&) = delete;
  CreationMask& operator=(const CreationMask&) = delete;

 private:
  mode_t was_;
};

#define KV_SKIP_WITHOUT_OTHER_USERS()                                                                         \
  do {                                                                                                        \
    if (!kvtest::CanActAsOtherUsers())                                                                        \
      GTEST_SKIP() << "acting as two Unix users of different primary groups needs root (scripts/test and CI " \
                      "run as root)";                                                                         \
  } while (0)

// Takes the user's ids in this (child) process: false where it could not.
inline bool BecomeUser(const UnixUser& user) {
  return ::setgroups(user.groups.size(), user.groups.data()) == 0 &&
         ::setresgid(user.primary, user.primary, user.primary) == 0 &&
         ::setresuid(user.uid, user.uid, user.uid) == 0;
}

// Runs `step` as the user in a child process and returns what it said; a child that could not take
// the user's ids, or whose checks failed, says so instead.
inline std::string AsUser(const UnixUser& user, const std::function<std::string()>& step) {
  int report[2];
  if (::pipe(report) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no child";
  if (child == 0) {
    ::close(report[0]);
    if (!BecomeUser(user)) ::_exit(2);
    const bool failedBefore = testing::Test::HasFailure();
    std::string said = step();
    if (!failedBefore && testing::Test::HasFailure()) said += " (a check failed as user " + std::to_string(user.uid) + ")";
    const char* at = said.data();
    std::size_t left = said.size();
    while (left > 0) {
      const ssize_t n = ::write(report[1], at, left);
      if (n <= 0) ::_exit(3);
      at += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(report[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return said + " (the child as user " + std::to_string(user.uid) + " ended with " + std::to_string(status) + ")";
  return said;
}

// A program of the user's own that lives on and takes orders, one line each, answering each with a
// line: many steps as the user, without a process for each. `run` carries out an order; a child that
// could not take the user's ids, or whose checks failed in an order, says so in its answer.
class UserProgram {
 public:
  UserProgram(const UnixUser& user, std::function<std::string(const std::string& order)> run) : uid_(user.uid) {
    int orders[2], answers[2];
    if (::pipe(orders) != 0 || ::pipe(answers) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(orders[1]);
      ::close(answers[0]);
      // The other programs' ends: each ends when this process closes its orders.
      for (int fd : openEnds()) ::close(fd);
      FILE* in = ::fdopen(orders[0], "r");
      if (!BecomeUser(user) || in == nullptr) ::_exit(2);
      const auto failures = [] {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        return test == nullptr ? 0 : test->result()->total_part_count();
      };
      char* line = nullptr;
      std::size_t room = 0;
      for (ssize_t n; (n = ::getline(&line, &room, in)) > 0;) {
        const int before = failures();
        std::string said = run(std::string(line, static_cast<std::size_t>(n - 1)));
        if (failures() != before) said += " (a check failed as user " + std::to_string(user.uid) + ")";
        for (char& c : said)
          if (c == '\n') c = ' ';
        said += '\n';
        for (std::size_t at = 0; at < said.size();) {
          const ssize_t put = ::write(answers[1], said.data() + at, said.size() - at);
          if (put <= 0) ::_exit(3);
          at += static_cast<std::size_t>(put);
        }
      }
      ::_exit(0);
    }
    ::close(orders[0]);
    ::close(answers[1]);
    orders_ = orders[1];
    answers_ = ::fdopen(answers[0], "r");
    openEnds().push_back(orders_);
    openEnds().push_back(answers[0]);
  }
  ~UserProgram() {
    std::erase_if(openEnds(), [this](int fd) { return fd == orders_ || (answers_ != nullptr && fd == ::fileno(answers_)); });
    if (orders_ >= 0) ::close(orders_);
    if (answers_ != nullptr) ::fclose(answers_);
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
  }
  UserProgram(const UserProgram&) = delete;
  UserProgram& operator=(const UserProgram&) = delete;

  // Sends the order (one line) without waiting for its answer.
  void send(const std::string& order) {
    const std::string line = order + "\n";
    if (orders_ >= 0 && ::write(orders_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      std::erase(openEnds(), orders_);
      ::close(orders_);
      orders_ = -1;
    }
  }
  // The answer to the order sent first and not answered yet.
  std::string answer() {
    char* line = nullptr;
    std::size_t room = 0;
    const ssize_t n = answers_ == nullptr ? -1 : ::getline(&line, &room, answers_);
    std::string said = n > 0 ? std::string(line, static_cast<std::size_t>(n - 1))
                             : "(the program of user " + std::to_string(uid_) + " ended)";
    std::free(line);
    return said;
  }
  std::string ask(const std::string& order) {
    send(order);
    return answer();
  }

 private:
  // This process's ends of the pipes of the programs living: a program started later holds none.
  static std::vector<int>& openEnds() {
    static std::vector<int> ends;
    return ends;
  }

  uid_t uid_;
  pid_t child_ = -1;
  int orders_ = -1;
  FILE* answers_ = nullptr;
};

}  // namespace kvtest
