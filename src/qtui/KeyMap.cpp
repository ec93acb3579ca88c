/*
 * Translates between Qt key events and the models' key codes, shift masks and character codes, in
 * both directions. keyCodeFromQt and qtKeyFromCode first handle letters, digits, keypad digits and
 * function keys by arithmetic, then share the kKeys table for everything else. The modifier
 * functions convert the Shift, Ctrl and Alt bits each way, and keyAsciiFromEvent and
 * qtKeyFromAscii do the same for typed characters. No state is kept between calls.
 */
#include "qtui/KeyMap.h"

#include "platform/forms/Control.h"

namespace kv::qt {
namespace {

// One row of kKeys. Each Qt key appears once, while a model code may serve several Qt keys, with
// the unshifted or plain one listed first.
struct Pair {
  int qt;
  int code;
};

// Keys whose code is not their character.
constexpr Pair kKeys[] = {
    {Qt::Key_Backspace, key::Back}, {Qt::Key_Tab, key::Tab}, {Qt::Key_Backtab, key::Tab},
    {Qt::Key_Return, key::Return}, {Qt::Key_Enter, key::Return}, {Qt::Key_Shift, key::Shift},
    {Qt::Key_Control, key::Control}, {Qt::Key_Alt, key::Menu}, {Qt::Key_Pause, key::Pause},
    {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, key::Escape}, {Qt::Key_Space, key::Space},
    {Qt::Key_PageUp, key::PageUp}, {Qt::Key_PageDown, key::PageDown}, {Qt::Key_End, key::End},
    {Qt::Key_Home, key::Home}, {Qt::Key_Left, key::Left}, {Qt::Key_Up, key::Up}, {Qt::Key_Right, key::Right},
    {Qt::Key_Down, key::Down}, {Qt::Key_Print, 44}, {Qt::Key_Insert, key::Insert}, {Qt::Key_Delete, key::Delete},
    {Qt::Key_Help, 47}, {Qt::Key_Menu, 93}, {Qt::Key_NumLock, 144}, {Qt::Key_ScrollLock, 145},
    // US punctuation, unshifted and shifted.
    {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186}, {Qt::Key_Equal, 187}, {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188}, {Qt::Key_Less, 188}, {Qt::Key_Minus, 189}, {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190}, {Qt::Key_Greater, 190}, {Qt::Key_Slash, 191}, {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220}, {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},
    // Shifted digits.
    {Qt::Key_Exclam, 49}, {Qt::Key_At, 50}, {Qt::Key_NumberSign, 51}, {Qt::Key_Dollar, 52}, {Qt::Key_Percent, 53},
    {Qt::Key_AsciiCircum, 54}, {Qt::Key_Ampersand, 55}, {Qt::Key_Asterisk, 56}, {Qt::Key_ParenLeft, 57},
    {Qt::Key_ParenRight, 48},
};

}  // namespace

// The keypad test comes first so keypad digits and operators get their own codes: Qt's 5 with the
// keypad modifier gives 96 + 5 = 101 instead of the plain digit. Keypad keys not listed here fall
// through to the ordinary mapping below.
int keyCodeFromQt(int k, Qt::KeyboardModifiers mods) {
  if (mods & Qt::KeypadModifier) {
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return 96 + (k - Qt::Key_0);
    switch (k) {
      case Qt::Key_Asterisk: return 106;
      case Qt::Key_Plus: return key::Add;
      case Qt::Key_Minus: return key::Subtract;
      case Qt::Key_Period: return 110;
      case Qt::Key_Slash: return 111;
      default: break;
    }
  }
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // Qt's letters are their capitals
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;
  // Qt's F1 to F24 are contiguous, so F3 becomes key::F1 + 2.
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return key::F1 + (k - Qt::Key_F1);
  // Linear scan where the first matching row wins. Anything unmatched ends as 0.
  for (const auto& p : kKeys)
    if (p.qt == k) return p.code;
  return 0;
}

// Meta and keypad bits are dropped, and each remaining modifier sets one bit, so Shift+Ctrl gives
// shiftmask::Shift | shiftmask::Ctrl.
int shiftFromQt(Qt::KeyboardModifiers mods) {
  int s = 0;
  if (mods & Qt::ShiftModifier) s |= shiftmask::Shift;
  if (mods & Qt::ControlModifier) s |= shiftmask::Ctrl;
  if (mods & Qt::AltModifier) s |= shiftmask::Alt;
  return s;
}

// Bits outside the three masks are ignored, so a round trip through shiftFromQt keeps only those
// three.
Qt::KeyboardModifiers qtFromShift(int shift) {
  Qt::KeyboardModifiers m;
  if (shift & shiftmask::Shift) m |= Qt::ShiftModifier;
  if (shift & shiftmask::Ctrl) m |= Qt::ControlModifier;
  if (shift & shiftmask::Alt) m |= Qt::AltModifier;
  return m;
}

int keyAsciiFromEvent(const QKeyEvent& e) {
  // These keys are decided before any modifier check, so Ctrl+Return still gives 13 and Alt+Escape
  // still gives 27.
  switch (e.key()) {
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 0;  // Tab moves the focus; no character
    default: break;
  }
  // Any other key pressed with Alt held produces no character.
  if (e.modifiers() & Qt::AltModifier) return 0;
  if ((e.modifiers() & Qt::ControlModifier) && e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z)
    return e.key() - Qt::Key_A + 1;  // Ctrl+A is 1
  // Otherwise the character comes from the event's text. Its first code point is taken whole, so a
  // character beyond 16 bits is not split into halves.
  QString t = e.text();
  if (t.isEmpty()) return 0;
  char32_t c = t.toUcs4().value(0);
  // Other control characters pass only while Ctrl is held and otherwise give 0, as 127 does below.
  if (c < 32 && c != 8 && c != 13 && c != 27) return (e.modifiers() & Qt::ControlModifier) ? int(c) : 0;
  if (c == 127) return 0;
  return static_cast<int>(c);
}

// Inverse of keyCodeFromQt for rewritten keys. The result carries no modifiers, so keypad codes 96
// to 105 come back as plain digit keys, e.g. 101 gives Qt::Key_5.
int qtKeyFromCode(int code) {
  if (code >= 'A' && code <= 'Z') return code;
  if (code >= '0' && code <= '9') return code;
  if (code >= 96 && code <= 105) return Qt::Key_0 + (code - 96);
  // key::F1 + 23 is the 24th function key, matching Qt::Key_F24.
  if (code >= key::F1 && code <= key::F1 + 23) return Qt::Key_F1 + (code - key::F1);
  for (const auto& p : kKeys)
    if (p.code == code) return p.qt;  // the first pair is the unshifted key
  return Qt::Key_unknown;
}

// Lower-case letters map to their capital's key, so 'c' (99) gives Qt::Key_A + 2. Other printable
// ASCII, capitals included, returns the code itself, and remaining control codes give
// Qt::Key_unknown.
int qtKeyFromAscii(int a) {
  switch (a) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    default: break;
  }
  if (a >= 'a' && a <= 'z') return Qt::Key_A + (a - 'a');
  if (a >= 32 && a < 127) return a;  // Qt's printable keys are their Latin-1 codes
  return Qt::Key_unknown;
}

}  // namespace kv::qt
