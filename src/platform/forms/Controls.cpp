/*
 * Implements the simple controls' behaviour. Property hooks turn program writes into events. The
 * user… functions the backend calls change the state as the user did and fire the same events.
 * Each copyPropertiesFrom extends the base copy for control-array loads. A text box keeps its
 * selection in characters over UTF-8 text. A timer starts and stops through the backend as its
 * window, Enabled and Interval change.
 */
#include "platform/forms/Controls.h"

#include <algorithm>

#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/forms/TextSelection.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"

namespace kv {
namespace {

using textsel::byteOffset;
using textsel::charLength;

// Encodes one code point as UTF-8 so it can be spliced into Text.
std::string utf8(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

}  // namespace

// --- CommandButton ---

void CommandButton::copyPropertiesFrom(const Control& other) {
  Control::copyPropertiesFrom(other);
  const auto& o = static_cast<const CommandButton&>(other);
  Caption = o.Caption();
  Picture = o.Picture();
}

// A write of False does nothing. After Click, Value is reset quietly so no hook runs again and it
// reads False.
void CommandButton::valueSet() {
  if (!Value()) return;
  if (Click) Click();
  Value.setQuietly(false);
}

void CommandButton::userClick() {
  if (Click) Click();
}

void Label::copyPropertiesFrom(const Control& other) {
  Control::copyPropertiesFrom(other);
  const auto& o = static_cast<const Label&>(other);
  Caption = o.Caption();
  Alignment = o.Alignment();
  AutoSize = o.AutoSize();
  WordWrap = o.WordWrap();
  BorderStyle = o.BorderStyle();
  BackStyle = o.BackStyle();
  UseMnemonic = o.UseMnemonic();
}

// --- TextBox ---

void TextBox::copyPropertiesFrom(const Control& other) {
  Control::copyPropertiesFrom(other);
  const auto& o = static_cast<const TextBox&>(other);
  PasswordChar = o.PasswordChar();
  MaxLength = o.MaxLength();
  MultiLine = o.MultiLine();
  Locked = o.Locked();
  ScrollBars = o.ScrollBars();
  Alignment = o.Alignment();
  BorderStyle = o.BorderStyle();
}

// A program write empties the selection and puts the caret at 0 before Change runs.
void TextBox::textSet() {
  selStart_ = 0;
  selLength_ = 0;
  if (Change) Change();
}

void TextBox::clampSelection() { textsel::clamp(Text(), selStart_, selLength_); }

void TextBox::SelStart(int start) {
  textsel::setStart(Text(), start, selStart_, selLength_);
  propertyChanged();
}

void TextBox::SelLength(int length) {
  textsel::setLength(Text(), length, selStart_, selLength_);
  propertyChanged();
}

std::string TextBox::SelText() const { return textsel::selected(Text(), selStart_, selLength_); }

// The text is written quietly so textSet does not move the caret back to 0. Change runs even when
// the text is unchanged.
void TextBox::SelText(const std::string& text) {
  int caret = 0;
  const std::string t = textsel::replaced(Text(), selStart_, selLength_, text, caret);
  Text.setQuietly(t);
  selStart_ = caret;
  selLength_ = 0;
  propertyChanged();
  if (Change) Change();
}

bool TextBox::userTypedChar(char32_t ch) {
  if (Locked()) return false;
  std::string t = Text();
  // The selection is in characters, but Text is UTF-8 bytes, so both ends become byte offsets.
  std::size_t a = byteOffset(t, selStart_), b = byteOffset(t, selStart_ + selLength_);
  int caret = selStart_;
  if (ch == 8) {
    if (a == b) {
      // Backspace with no selection removes the character before the caret. On "abc" with the
      // caret at 2, a moves to 1, "b" goes, and the caret ends at 1 in "ac".
      if (selStart_ == 0) return false;
      a = byteOffset(t, selStart_ - 1);
      caret = selStart_ - 1;
    }
    t.erase(a, b - a);
  } else {
    // The characters left once the selection is replaced must be fewer than MaxLength. With a
    // limit of 5 on a 5-character text, typing is refused unless something is selected. Backspace
    // is never limited.
    if (MaxLength() > 0 && charLength(t) - selLength_ >= MaxLength()) return false;
    t.replace(a, b - a, utf8(ch));
    caret = selStart_ + 1;
  }
  userEdited(t, caret);
  return true;
}

void TextBox::userEdited(const std::string& text, int caret) {
  bool changed = text != Text();
  Text.setQuietly(text);
  selStart_ = caret;
  selLength_ = 0;
  // Clamped because the caret the widget reports may lie past the text.
  clampSelection();
  propertyChanged();
  if (changed && Change) Change();
}

// --- CheckBox, OptionButton ---

void CheckBox::copyPropertiesFrom(const Control& other) {
  Control::copyPropertiesFrom(other);
  const auto& o = static_cast<const CheckBox&>(other);
  Caption = o.Caption();
  Alignment = o.Alignment();
}

// Checked becomes 0 and any other value becomes 1. The write goes through Value's hook, which runs
// Click.
void CheckBox::userClick() { Value = Value() == 1 ? 0 : 1; }

void OptionButton::copyPropertiesFrom(const Control& other) {
  Control::copyPropertiesFrom(other);
  const auto& o = static_cast<const OptionButton&>(other);
  Caption = o.Caption();
  Alignment = o.Alignment();
}

void OptionButton::valueSet() {
  if (!Value()) return;
  for (OptionButton* other : group()) {
    if (other != this && other->Value()) {
      // The others are cleared quietly so their hooks do not run. They are then redrawn.
      other->Value.setQuietly(false);
      other->propertyChanged();
    }
  }
  if (Click) Click();
}

std::vector<OptionButton*> OptionButton::group() const {
  std::vector<OptionButton*> options;
  for (Control* c : form().controls())
    if (c->kind() == ControlKind::OptionButton && c->Container() == Container())
      options.push_back(static_cast<OptionButton*>(c));
  // A stable sort keeps options with equal TabIndex in the form's control order.
  std::stable_sort(options.begin(), options.end(),
                   [](const OptionButton* a, const OptionButton* b) { return a->TabIndex() < b->TabIndex(); });
  return options;
}

void OptionButton::focusSet() {
  // The option the focus reaches is chosen: Value's hook clears the group and runs Click.
  if (!Value()) Value = true;
}

void OptionButton::userArrowKey(int keyCode) {
  int step = 0;
  if (keyCode == key::Up || keyCode == key::Left) step = -1;
  if (keyCode == key::Down || keyCode == key::Right) step = 1;
  if (step == 0) return;
  const std::vector<OptionButton*> options = group();
  const auto n = static_cast<std::ptrdiff_t>(options.size());
  const std::ptrdiff_t from = std::find(options.begin(), options.end(), this) - options.begin();
  for (std::ptrdiff_t k = 1; k < n; ++k) {
    // Steps round the group both ways. With 4 options, from 0 and step -1, k=1 gives ((-1 % 4) +
    // 4) % 4 = 3, the last one. Looping k below n never returns to itself.
    OptionButton* next = options[static_cast<std::size_t>(((from + step * k) % n + n) % n)];
    if (next->isShown() && next->isEnabledInChain()) {
      next->SetFocus();
      return;
    }
  }
}

void OptionButton::userClick() {
  if (Value()) {
    // Clicking the chosen option again still runs Click, as the runtime does.
    if (Click) Click();
    return;
  }
  // Value's hook clears the other options and runs Click.
  Value = true;
}

void Image::copyPropertiesFrom(const Control& other) {
  Control::copyPropertiesFrom(other);
  const auto& o = static_cast<const Image&>(other);
  Picture = o.Picture();
  Stretch = o.Stretch();
}

// --- ScrollBar ---

void ScrollBar::copyPropertiesFrom(const Control& other) {
  Control::copyPropertiesFrom(other);
  const auto& o = static_cast<const ScrollBar&>(other);
  Min = o.Min();
  Max = o.Max();
  SmallChange = o.SmallChange();
  LargeChange = o.LargeChange();
  // Copied quietly so loading an element runs no Change.
  Value.setQuietly(o.Value());
}

void ScrollBar::setValue(int v) {
  // The range uses min and max, so a reversed bar with Min 10 and Max 0 accepts 0 to 10.
  if (v < std::min(Min(), Max()) || v > std::max(Min(), Max())) throw RuntimeError(err::InvalidPropertyValue);
  Value = v;
}

void ScrollBar::userScroll(int value, bool finished) {
  value = std::clamp(value, std::min(Min(), Max()), std::max(Min(), Max()));
  bool changed = value != Value();
  Value.setQuietly(value);
  // While dragging, the value is only stored and Scroll runs. On release, the bar is redrawn if
  // the value moved, and Change runs either way.
  if (!finished) {
    if (Scroll) Scroll();
    return;
  }
  if (changed) propertyChanged();
  if (Change) Change();
}

// --- TimerControl ---

TimerControl::~TimerControl() {
  if (running_ && hasBackend()) backend().stopTimer(*this);
}

void TimerControl::propertyChanged() {
  Control::propertyChanged();
  update();
}

void TimerControl::formLoadStateChanged() { update(); }

void TimerControl::update() {
  // A timer runs only when the window is loaded, Enabled is set and Interval is above 0. Without a
  // backend, none runs.
  bool run = form().Loaded() && Enabled() && Interval() > 0;
  if (!hasBackend()) {
    running_ = false;
    return;
  }
  // A change of Interval or Enabled restarts the count, as in the runtime; others leave it alone.
  if (run == running_ && (!run || Interval() == interval_)) return;
  // The timer is stopped before a restart, so the backend never holds two timers for this control.
  // interval_ records the Interval to spot later changes.
  if (running_) backend().stopTimer(*this);
  running_ = run;
  interval_ = Interval();
  if (run) backend().startTimer(*this);
}

}  // namespace kv
