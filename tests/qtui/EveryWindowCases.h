// The list of every window of the program for EveryWindow_test: how each opens from the register
// of a started program, and the windows a case passes through on its way to it. A new window joins
// by one line in EveryWindowCases.cpp, window<Class>("Class", how the program opens it), and
// EveryWindowList fails until it does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Form.h"

class RegisterWindow;

namespace kvtest::qt {

struct WindowStep {
  std::function<bool(const kv::Form&)> isIt;
  std::function<void(kv::Form&)> run;  // drives the window on (or closes it)
};

struct WindowCase {
  std::string type;  // the window's class
  std::function<void(RegisterWindow&)> open;
  std::function<bool(const kv::Form&)> isIt;
  std::vector<WindowStep> steps;
  // How the window is left once checked; empty: its close button.
  std::function<void(kv::Form&)> leave;
  // What else must show whole in the window (a column of words).
  std::function<std::vector<std::string>(kv::Form&)> alsoCheck;
  bool isBox = false;  // the case checks the message box its opening shows
  // Message boxes on the way are declined (Cancel, No, ...); one whose text starts with this is
  // agreed to (Yes, OK).
  std::string agreesTo;
  enum class Edition { Both, Bank, Broker } edition = Edition::Both;
  bool inEdition() const;
};

const std::vector<WindowCase>& kWindows();

}  // namespace kvtest::qt
