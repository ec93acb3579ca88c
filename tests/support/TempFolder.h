// A fresh folder under the system's temporary folder for one test, removed with everything in it
// when the object goes out of scope.
#pragma once

#include <string>

namespace kvtest {

class TempFolder {
 public:
  TempFolder();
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

}  // namespace kvtest
