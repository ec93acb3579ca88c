// A C library locale whose decimal point is a comma, as a German or French desktop sets it (the
// Qt desktop takes the user's locale for the whole process). Tests use it to show that numbers
// written for the database, the trace and files never follow the locale.
// Built with localedef into a temporary folder (only the numeric category, an ASCII character
// map of its own, so nothing beyond the C library's own tools is needed) and made current for
// LC_NUMERIC while the object lives; the "C" locale is restored afterwards.
#pragma once

#include <string>

#include "support/TempFolder.h"

namespace kvtest {

class CommaDecimalLocale {
 public:
  // Fails the running test when the locale cannot be built or made current.
  CommaDecimalLocale();
  ~CommaDecimalLocale();
  CommaDecimalLocale(const CommaDecimalLocale&) = delete;
  CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

  bool active() const { return active_; }

 private:
  TempFolder folder_;
  bool active_ = false;
  bool hadLocPath_ = false;
  std::string oldLocPath_;
};

}  // namespace kvtest
