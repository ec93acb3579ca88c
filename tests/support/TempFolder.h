// A fresh folder under the system's temporary folder for one test, removed with everything in it
// when the object goes out of scope.
#pragma once

#include <string>

namespace kvtest {

class TempFolder {
 public:
  TempFolder();
  // One under `parent` (a memory file system, where many small saves cost no disk writes).
  explicit TempFolder(const std::string& parent);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Whole-file helpers for fixtures and checks (bytes as they are).
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;

 private:
  std::string path_;
};

// A parent for test folders on a memory file system that keeps access lists (/dev/shm), where there
// is one; else empty, for the system's temporary folder. A test that saves many files many times
// runs there: on a disk each save waits for its data to reach it.
std::string MemoryFoldersParent();

}  // namespace kvtest
