/*
 * Turns SendKeys text into KeyStroke values and posts them as Qt key events. parseSendKeys walks
 * the string once: the prefixes +, ^ and % gather in pending until a character, a brace group or ~
 * takes them. sendKeyStrokes then posts a press and a release for each stroke to the widget that
 * has the focus.
 */
#include "qtui/SendKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <map>

namespace kv::qt {
namespace {

// Names are matched after upper-casing, so every entry here is upper case.
const std::map<std::string, int>& namedKeys() {
  static const std::map<std::string, int> keys = {
      {"ENTER", Qt::Key_Return}, {"~", Qt::Key_Return},   {"TAB", Qt::Key_Tab},        {"ESC", Qt::Key_Escape},
      {"ESCAPE", Qt::Key_Escape}, {"LEFT", Qt::Key_Left}, {"RIGHT", Qt::Key_Right},    {"UP", Qt::Key_Up},
      {"DOWN", Qt::Key_Down},    {"HOME", Qt::Key_Home},  {"END", Qt::Key_End},        {"PGUP", Qt::Key_PageUp},
      {"PGDN", Qt::Key_PageDown}, {"DEL", Qt::Key_Delete}, {"DELETE", Qt::Key_Delete}, {"INS", Qt::Key_Insert},
      {"INSERT", Qt::Key_Insert}, {"BS", Qt::Key_Backspace}, {"BKSP", Qt::Key_Backspace},
      {"BACKSPACE", Qt::Key_Backspace}, {"F1", Qt::Key_F1}, {"F2", Qt::Key_F2}, {"F3", Qt::Key_F3},
      {"F4", Qt::Key_F4},        {"F5", Qt::Key_F5},      {"F6", Qt::Key_F6},          {"F7", Qt::Key_F7},
      {"F8", Qt::Key_F8},        {"F9", Qt::Key_F9},      {"F10", Qt::Key_F10},        {"F11", Qt::Key_F11},
      {"F12", Qt::Key_F12},
  };
  return keys;
}

}  // namespace

std::vector<KeyStroke> parseSendKeys(const std::string& keys) {
  std::vector<KeyStroke> out;
  Qt::KeyboardModifiers pending;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    char c = keys[i];
    if (c == '+') { pending |= Qt::ShiftModifier; continue; }
    if (c == '^') { pending |= Qt::ControlModifier; continue; }
    if (c == '%') { pending |= Qt::AltModifier; continue; }
    KeyStroke stroke;
    stroke.modifiers = pending;
    pending = {};
    if (c == '{') {
      // The search starts past the first character of the name, so for "{}}" it finds the second
      // brace and the name is "}". A brace with no closing one ends parsing, and the rest of the
      // string is dropped.
      std::size_t close = keys.find('}', i + 2);  // "{}}" names the brace itself
      if (close == std::string::npos) break;
      std::string name = keys.substr(i + 1, close - i - 1);
      i = close;
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      auto it = namedKeys().find(name);
      if (it != namedKeys().end()) {
        stroke.key = it->second;
        if (stroke.key == Qt::Key_Return) stroke.text = "\r";
      } else if (name.size() == 1) {
        // A single character in braces, such as "{+}", is sent literally. The key code is the
        // upper-case form, while the text keeps the character as written.
        stroke.key = QChar(name[0]).toUpper().unicode();
        stroke.text = QString(QChar(name[0]));
      } else {
        // An unknown longer name is skipped, along with the modifiers already taken from pending.
        continue;
      }
    } else if (c == '~') {
      stroke.key = Qt::Key_Return;
      stroke.text = "\r";
    } else {
      stroke.key = QChar(c).toUpper().unicode();
      // With Ctrl or Alt held, no text is produced, so "^v" gives key V with Control held and
      // empty text.
      if (!(stroke.modifiers & (Qt::ControlModifier | Qt::AltModifier))) stroke.text = QString(QChar(c));
    }
    out.push_back(stroke);
  }
  return out;
}

void sendKeyStrokes(const std::vector<KeyStroke>& strokes) {
  for (const KeyStroke& s : strokes) {
    // Focus is checked before each stroke; without a focused widget, the remaining strokes are
    // dropped.
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, s.key, s.modifiers, s.text));
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, s.key, s.modifiers, s.text));
  }
}

}  // namespace kv::qt
