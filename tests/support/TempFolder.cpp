/*
 * mkdtemp fills in the XXXXXX of kvtest.XXXXXX and creates the folder; the destructor removes it
 * with all its contents, ignoring errors. write and read move whole files as bytes.
 */
#include "support/TempFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/AccessLists.h"

namespace kvtest {

TempFolder::TempFolder() : TempFolder(std::filesystem::temp_directory_path().string()) {}

TempFolder::TempFolder(const std::string& parent) {
  std::string pattern = (std::filesystem::path(parent) / "kvtest.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(file(name), std::ios::binary);
  out << bytes;
}

std::string TempFolder::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string MemoryFoldersParent() {
  const std::string memory = "/dev/shm";
  std::error_code ec;
  if (!std::filesystem::is_directory(memory, ec) || ::access(memory.c_str(), W_OK) != 0) return {};
  const TempFolder probe(memory);
  // Gives /dev/shm only when it is a writable folder where a probe folder accepts an access list;
  // the probe is removed on return, and an empty result means the system's temporary folder.
  return SetAccessList(probe.path(), AccessListOf(0755, {{AclEntry::Group, 7, 4300}})) ? memory : std::string();
}

}  // namespace kvtest
