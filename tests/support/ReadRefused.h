// A file this user may not read (another user's statement in a shared folder, made under a mask
// of 077), for tests run as root too. Root reads any file whatever its mode: while a ReadRefused
// lives, the file's mode is 0 and this thread reads as the mode bits allow, root having left the
// capabilities that pass over them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) out of its effective set
// until the scope ends. The test's own files, which this user owns, stay readable.
#pragma once

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace kvtest {

class ReadRefused {
 public:
  explicit ReadRefused(std::string path) : path_(std::move(path)) {
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) mode_ = st.st_mode & 07777;
    ::chmod(path_.c_str(), 0);
    if (::geteuid() != 0 || syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~ReadRefused() {
    if (lowered_) syscall(SYS_capset, &header_, saved_);
    ::chmod(path_.c_str(), mode_);
  }
  ReadRefused(const ReadRefused&) = delete;
  ReadRefused& operator=(const ReadRefused&) = delete;

 private:
  std::string path_;
  mode_t mode_ = 0644;
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

}  // namespace kvtest
