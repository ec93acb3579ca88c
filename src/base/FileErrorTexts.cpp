/*
 * Builds the text of an error paragraph from a runtime error number and the lines of a fixed
 * advice map, and replaces the characters a file name cannot hold. The overload that takes a
 * raised error uses the number's text only when the error's description is empty or is the stock
 * one for its number.
 */
#include "base/FileErrorTexts.h"

#include <map>
#include <vector>

#include "platform/runtime/RuntimeError.h"

namespace FileErrorTexts {

std::string FileErrorAdvice(long n) {
  static const std::map<long, std::vector<const char*>> advice = {
      {7, {"Reduce the number of programs running."}},
      {14, {"Not enough memory."}},
      {57, {"Device error - check drive."}},
      {61, {"Move some files to another disk, or delete some files."}},
      {64, {"Check file name."}},
      {76, {"Check file name."}},
      {67, {"Disk folder full - try another disk."}},
      {68, {"Disk error - check drive and disk.", "If new diskette, it may need to be formatted."}},
      {70, {"File is read-only - change file attributes.", "Diskette is write protected - remove tab."}},
      {71, {"Check drive door and disk.", "If new diskette, it may need to be formatted."}},
      {75, {"Check file name.", "File is read-only.", "Change file attributes or user's rights to write file."}},
      {482, {"Check print setup."}},
  };
  // A non-negative number gets a blank after "#": 53 shows as "(Error # 53)" and -1 as "(Error
  // #-1)".
  std::string text = kv::ErrorDescription(n) + " (Error #" + (n >= 0 ? " " : "") + std::to_string(n) + ")\r\n\r\n";
  auto it = advice.find(n);
  // A number with no advice ends after the description's CR LF CR LF.
  if (it == advice.end()) return text;
  for (const char* line : it->second) text += std::string(line) + "\r\n";
  return text + "\r\n";
}

std::string FileErrorAdvice(const kv::RuntimeError& error) {
  const long n = error.number();
  if (error.description().empty() || error.description() == kv::ErrorDescription(n)) return FileErrorAdvice(n);
  // A description of its own gets no advice lines at all.
  return error.description() + " (Error #" + (n >= 0 ? " " : "") + std::to_string(n) + ")\r\n\r\n";
}

std::string ValidFileName(const std::string& text) {
  std::string out = text;
  // The check works byte by byte; every replaced character is ASCII, so the bytes of UTF-8
  // characters are never changed.
  for (char& c : out) {
    switch (c) {
      case '\\': case ':': case '*': case '?': case '/': case '|': case '<': case '>': case '"':
        c = '_';
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace FileErrorTexts
