#include "desktop/WindowPlacement.h"

#include "desktop/DisplayMonitors.h"
#include "desktop/ProgramSettings.h"
#include "desktop/WindowHelpers.h"
#include "platform/forms/Backend.h"
#include "platform/runtime/Ini.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Values.h"

namespace WindowPlacement {
namespace {

constexpr int kTwipsPerPixel = kv::TwipsPerPixel;

// A saved value that is no number, or none that fits 32 bits, counts as absent (0): a damaged
// settings file must not keep a window from opening.
std::int32_t savedValue(std::string_view section, std::string_view key) {
  return ProgramSettings::GetHVWinIniLong(section, key, 0);
}

}  // namespace

std::int16_t GetFormBorderStyle(const kv::Form& form) { return static_cast<std::int16_t>(form.BorderStyle()); }

bool IsLeftOnMonitor(std::int32_t left, std::int32_t width) {
  DisplayMonitors screens;
  std::int16_t n = screens.count(false);
  if (n <= 1) return false;
  double x = kv::RoundHalfEven(left / static_cast<double>(kTwipsPerPixel));
  double w = width / static_cast<double>(kTwipsPerPixel);
  for (std::int16_t m = 1; m <= n; ++m) {
    if (!screens.Enabled(m)) continue;
    std::int32_t l = screens.MonitorLeft(m);
    // A monitor left of the primary may have a tenth of the window stick out on its left.
    if (l < 0) {
      if (x + w * 0.1 >= l && x < 0) return true;
    } else if (x + w / 2 < l + screens.MonitorWidth(m) && x > 0) {
      return true;
    }
  }
  return false;
}

bool IsTopOnMonitor(std::int32_t top, std::int32_t height) {
  DisplayMonitors screens;
  std::int16_t n = screens.count(false);
  if (n <= 1) return false;
  double y = kv::RoundHalfEven(top / static_cast<double>(kTwipsPerPixel));
  double h = height / static_cast<double>(kTwipsPerPixel);
  for (std::int16_t m = 1; m <= n; ++m) {
    if (!screens.Enabled(m)) continue;
    std::int32_t t = screens.MonitorTop(m);
    if (t < 0) {
      if (y >= t && y < 0) return true;
    } else if (y + h / 2 < t + screens.MonitorHeight(m) && y > 0) {
      return true;
    }
  }
  return false;
}

void RestoreFormPosition(std::string_view section, kv::Form& form, bool useScreenSize, bool sizeAndCentre) {
  std::int32_t top = savedValue(section, "Top");
  std::int32_t left = savedValue(section, "Left");
  std::int32_t height = savedValue(section, "Height");
  std::int32_t width = savedValue(section, "Width");
  const int screenW = kv::ScreenWidth(), screenH = kv::ScreenHeight();

  if ((left > screenW - 255 || left < -255) && !IsLeftOnMonitor(left, width)) left = 0;
  if ((top > screenH - 255 || top < -255) && !IsTopOnMonitor(top, height)) top = 0;
  if (width <= 255) width = useScreenSize ? screenW : form.Width();
  if (height <= 510) height = useScreenSize ? screenH : form.Height();
  std::int16_t border = GetFormBorderStyle(form);
  if (border == 1 || border == 3) {
    width = form.Width();
    height = form.Height();
  }

  if (height >= screenH && width >= screenW && left <= 0 && top <= 0) {
    form.WindowState = 2;
    return;
  }
  if (sizeAndCentre && top == 0 && left == 0) {
    form.Width = width;
    form.Height = height;
    WindowHelpers::CenterForm(form);
    return;
  }
  if (form.WindowState() != 2) form.Move(left, top, width, height);
}

void SaveFormPosition(std::string_view section, kv::Form& form) {
  if (form.WindowState() == 1) return;
  std::int32_t top = form.Top(), left = form.Left(), height = form.Height(), width = form.Width();
  if (form.WindowState() == 2) {
    // A maximised window is kept as the desktop places one, its frame just outside the screen,
    // so that the next restore maximises it again whatever size it had before.
    constexpr int kFrame = 4 * kTwipsPerPixel;
    top = -kFrame;
    left = -kFrame;
    height = kv::ScreenHeight() + 2 * kFrame;
    width = kv::ScreenWidth() + 2 * kFrame;
  }
  // The four keys in one writing of the settings file, which is read once for them.
  kv::WritePrivateProfileKeys(section,
                              {{"Top", kv::GeneralNumber(top)},
                               {"Left", kv::GeneralNumber(left)},
                               {"Height", kv::GeneralNumber(height)},
                               {"Width", kv::GeneralNumber(width)}},
                              ProgramSettings::GetHVWinIniName());
}

}  // namespace WindowPlacement
