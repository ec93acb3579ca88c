// The error object of the program: a run-time error number, its description and the phrase
// naming what was being done. Platform pieces raise it with the numbers the program's error
// handlers test (file errors from errno, database errors as the host's engines report them).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kv {

// Error numbers the program tests. Database errors keep the host engines' 32-bit codes.
namespace err {
inline constexpr long InvalidProcedureCall = 5;
inline constexpr long Overflow = 6;
inline constexpr long OutOfMemory = 7;
inline constexpr long SubscriptOutOfRange = 9;
inline constexpr long DivisionByZero = 11;
inline constexpr long TypeMismatch = 13;
inline constexpr long OutOfStringSpace = 14;
inline constexpr long InternalError = 51;
inline constexpr long BadFileNameOrNumber = 52;
inline constexpr long FileNotFound = 53;
inline constexpr long BadFileMode = 54;
inline constexpr long FileAlreadyOpen = 55;
inline constexpr long DeviceIOError = 57;
inline constexpr long FileAlreadyExists = 58;
inline constexpr long DiskFull = 61;
inline constexpr long InputPastEndOfFile = 62;
inline constexpr long BadFileName = 64;
inline constexpr long TooManyFiles = 67;
inline constexpr long DeviceUnavailable = 68;
inline constexpr long PermissionDenied = 70;
inline constexpr long DiskNotReady = 71;
inline constexpr long PathFileAccessError = 75;
inline constexpr long CantRenameWithDifferentDrive = 74;
inline constexpr long PathNotFound = 76;
inline constexpr long ObjectNotSet = 91;
inline constexpr long InvalidPatternString = 93;
inline constexpr long InvalidPropertyValue = 380;
inline constexpr long CantCreateObject = 429;  // no program to hand a document to
inline constexpr long PrinterError = 482;
inline constexpr long NoCurrentRecord = 3021;
// Database engine codes (as signed 32-bit values).
inline constexpr long DbLocked = static_cast<int32_t>(0x80004005u);      // locked row or busy database
inline constexpr long DbLoginRefused = static_cast<int32_t>(0x80040E4Du);
inline constexpr long DbBusy = static_cast<int32_t>(0x80040E21u);
inline constexpr long DbBusyAlt = static_cast<int32_t>(0x80040E23u);
inline constexpr long DbUnexpected = static_cast<int32_t>(0x8000FFFFu);
}  // namespace err

// The run-time library's standard description of an error number; "Application-defined or
// object-defined error" for a number it does not know.
std::string ErrorDescription(long number);

class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(long number);
  RuntimeError(long number, std::string description, std::string context = {});

  long number() const { return number_; }
  const std::string& description() const { return description_; }
  // What was being done ("while reading file x"); callers add to it as the error travels up.
  const std::string& context() const { return context_; }
  RuntimeError& addContext(const std::string& phrase);
  // Raised because an earlier failure left the object unusable (a recordset whose statement did
  // not run, a connection whose link is gone). That failure was raised first and told; an error
  // box asks nothing about this one, and a step runner leaves the procedure (Abort).
  bool followOn() const { return followOn_; }
  RuntimeError& markFollowOn() {
    followOn_ = true;
    return *this;
  }

 private:
  long number_;
  std::string description_;
  std::string context_;
  bool followOn_ = false;
};

// The error object of any exception caught where the program reports errors: a RuntimeError as
// it is, exhausted memory as error 7, any other as error 51 with the exception's own text.
RuntimeError ToRuntimeError(const std::exception& e);

}  // namespace kv
