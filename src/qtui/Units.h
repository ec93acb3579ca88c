// Measures, colours and fonts of the window models turned into Qt's: twips to pixels at 15 twips
// per pixel (96 dpi, whatever the screen), colour numbers (&HBBGGRR and the system colours
// &H800000nn) to QColor, and the classic Windows font names to the desktop's fonts.
// Knows nothing of windows or controls.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <string>

namespace kv::qt {

inline constexpr int kTwipsPerPixel = 15;

inline int toPixels(int twips) {
  return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
inline int toTwips(int pixels) { return pixels * kTwipsPerPixel; }
inline float toTwipsF(double pixels) { return static_cast<float>(pixels * kTwipsPerPixel); }
inline QRect rectFromTwips(int left, int top, int width, int height) {
  return {toPixels(left), toPixels(top), std::max(0, toPixels(width)), std::max(0, toPixels(height))};
}

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }
// "\r\n" and lone "\r" become "\n": the models keep Windows line ends in their texts.
QString displayText(const std::string& s);

// A colour number of the models: -1 (the control's system colour) gives an invalid QColor;
// &H800000nn names a system colour, answered from the desktop's palette.
QColor colorFromNumber(long number);
long numberFromColor(const QColor& c);

// The desktop font standing in for a Windows font name at a size in points. Sizes are turned
// into pixels at 96 dpi, so a layout designed in twips keeps its proportions on any screen.
QFont fontFor(const std::string& name, double points, bool bold = false, bool italic = false);
// The family that stands in for a Windows font name ("MS Sans Serif" -> the desktop's UI font).
QString familyFor(const std::string& name);

}  // namespace kv::qt
