/*
 * Gives the runtime's error numbers their standard texts and builds RuntimeError values from a
 * number, a description and a context that grows phrase by phrase. ToRuntimeError turns any
 * std::exception into a RuntimeError, so a caller can report every failure as a numbered error.
 */
#include "platform/runtime/RuntimeError.h"

#include <map>
#include <new>

namespace kv {

std::string ErrorDescription(long number) {
  // The table is built once, on the first call, and is only read after that.
  static const std::map<long, const char*> texts = {
      {3, "Return without GoSub"},
      {5, "Invalid procedure call or argument"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {9, "Subscript out of range"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {14, "Out of string space"},
      {51, "Internal error"},
      {52, "Bad file name or number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O error"},
      {58, "File already exists"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {64, "Bad file name"},
      {67, "Too many files"},
      {68, "Device unavailable"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {74, "Can't rename with different drive"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {91, "Object variable or With block variable not set"},
      {93, "Invalid pattern string"},
      {380, "Invalid property value"},
      {429, "ActiveX component can't create object"},
      {482, "Printer error"},
      {3021, "Either BOF or EOF is True, or the current record has been deleted. "
             "Requested operation requires a current record."},
  };
  auto it = texts.find(number);
  // A number the table lacks gets the generic application-defined text, not an empty one.
  return it == texts.end() ? "Application-defined or object-defined error" : it->second;
}

// A number alone takes its description from the table.
RuntimeError::RuntimeError(long number) : RuntimeError(number, ErrorDescription(number)) {}

// The description is also passed to std::runtime_error, so what() returns it, while the context is
// kept apart from it.
RuntimeError::RuntimeError(long number, std::string description, std::string context)
    : std::runtime_error(description),
      number_(number),
      description_(std::move(description)),
      context_(std::move(context)) {}

RuntimeError& RuntimeError::addContext(const std::string& phrase) {
  // Phrases are joined with one space, in the order they are added: a context "Saving" given "file
  // x" becomes "Saving file x".
  context_ = context_.empty() ? phrase : context_ + " " + phrase;
  return *this;
}

RuntimeError ToRuntimeError(const std::exception& e) {
  // A RuntimeError is returned as a copy, number and context unchanged.
  if (const auto* error = dynamic_cast<const RuntimeError*>(&e)) return *error;
  if (dynamic_cast<const std::bad_alloc*>(&e)) return RuntimeError(err::OutOfMemory);
  // Any other exception becomes error 51, with its what() text as the description.
  return RuntimeError(err::InternalError, e.what());
}

}  // namespace kv
