#include "desktop/WindowHelpers.h"

#include "base/UpdateCheckHelpers.h"

#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <filesystem>

#include "base/Edition.h"
#include "base/NumberText.h"
#include "platform/forms/Backend.h"
#include "platform/forms/ListControls.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Folders.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace WindowHelpers {
namespace {

kv::ComboBox* focusedCombo() {
  kv::Form* form = kv::ActiveForm();
  kv::Control* c = form ? form->ActiveControl() : nullptr;
  return c && c->kind() == kv::ControlKind::ComboBox ? static_cast<kv::ComboBox*>(c) : nullptr;
}

}  // namespace

void CenterForm(kv::Form& form) {
  const int screenW = kv::ScreenWidth(), screenH = kv::ScreenHeight();
  auto left = static_cast<int>(kv::RoundHalfEven((screenW - form.Width()) / 2.0));
  auto top = static_cast<int>(kv::RoundHalfEven((screenH - form.Height()) / 2.0));
  form.Move(left, top);
  if (form.Height() + 240 >= screenH) form.Top = 0;
}

void HandleAltLKey(int& keyCode, int& shift) {
  if (keyCode == 76 && shift == 4) {
    SendShiftF4();
    keyCode = 0;
    shift = 0;
  }
}

void SendShiftF4() {
  if (kv::ComboBox* combo = focusedCombo()) combo->CloseDropDown();
}

void SendShiftF4UnlessNT() {
  if (!IsWindowsNT()) SendShiftF4();
}

void SendAltDown() {
  if (kv::ComboBox* combo = focusedCombo()) combo->ShowDropDown();
}

bool IsWindowsNT() { return true; }

void DigitKeyFilter(int& keyAscii) {
  if (keyAscii >= '0' && keyAscii <= '9') return;
  keyAscii = 0;
  kv::backend().Beep();
}

void SetTextMaxLength(kv::TextBox& box, std::int16_t n) { box.MaxLength = n; }

double TextBoxNumber(const kv::TextBox& box) { return NumberText::ParseNumberText(box.Text()); }

void SetControlsVisible(const std::vector<kv::Control*>& controls, bool visible) {
  for (kv::Control* c : controls) {
    if (!c) continue;
    try {
      c->Visible = visible;
    } catch (const kv::RuntimeError&) {
      // An item that cannot change is passed over.
    }
  }
}

bool IsActiveForm(const kv::Form& form) {
  kv::Form* active = kv::ActiveForm();
  if (!active) throw kv::RuntimeError(kv::err::ObjectNotSet);
  return form.Caption() == active->Caption();
}

std::string StripCaptionSuffix(std::string_view text) {
  auto dash = text.find(" - ");
  return std::string(dash == std::string_view::npos ? text : text.substr(0, dash));
}

std::string AddPath(std::string_view folder, std::string_view fileName) {
  std::string path(folder);
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
  return path + std::string(fileName);
}

std::string GetHelpFilePath() { return AddPath(kv::AppPath(), "help"); }

// The executables are named after the edition in lower case (korvane, galdrin), without ".EXE".
std::string GetExePath() { return AddPath(kv::AppPath(), kv::LCase(Edition::ProductName)); }

std::string FileDateText(const std::string& path) {
  struct stat st{};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  std::tm local{};
  localtime_r(&st.st_mtime, &local);
  return kv::Format(kv::DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), "Short Date");
}

void CopyFileChecked(const std::string& source, const std::string& target, bool, std::int16_t& errorNumber) {
  errorNumber = 0;
  std::error_code ec;
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) errorNumber = static_cast<std::int16_t>(kv::FileErrorNumber(ec.value(), source));
}

std::string AppVersionText() {
  return UpdateCheckHelpers::VersionString(".");
}

std::string FileFilterPattern(std::string_view pattern) {
  return " (" + std::string(pattern) + ")|" + std::string(pattern);
}

void Pause(float seconds) {
  if (seconds <= 0) return;
  kv::backend().Wait(seconds);
}

void DoEventsIfInput() {
  if (kv::backend().InputPending()) kv::backend().DoEvents();
}

}  // namespace WindowHelpers
