/*
 * Turns an Alt+key press into the form's response, following captions that mark a key with '&'.
 * PressAccessKey checks, in order: window keys and menu titles, which leave the key unhandled;
 * tabs of tab controls; then the reachable marked controls in tab order. A single marked control
 * is pressed through pressAlone, and several are cycled from the focused one. A label hands the
 * focus to a field found by where it sits (LabelTarget), and a frame hands it to its first control
 * in tab order (FrameTarget).
 */
#include "platform/forms/AccessKeys.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/forms/Backend.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Menu.h"
#include "platform/forms/TabStrip.h"

namespace kv {
namespace {

// A control's place in whole pixels, its right and bottom edges on its last pixel, as the desktop
// lays it out: the label's nearest field is judged as the user sees the two.
struct PlacePixels {
  int left, top, right, bottom;
  // Rounds to the nearest pixel, with a half pixel rounding away from zero on both signs.
  static int pixels(int twips) {
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
  }
  // A zero or negative width or height leaves right one pixel left of left (bottom above top), so
  // no other control's span can overlap it.
  explicit PlacePixels(const Control& c)
      : left(pixels(c.Left())), top(pixels(c.Top())), right(left + std::max(0, pixels(c.Width())) - 1),
        bottom(top + std::max(0, pixels(c.Height())) - 1) {}
  int centerX() const { return (left + right) / 2; }
  int centerY() const { return (top + bottom) / 2; }
};

// Taken before and after moving the focus, since handlers run by a focus move may hide or disable
// controls.
bool reachable(const Control& c) { return c.isShown() && c.isEnabledInChain(); }

// Where the focus lands for a control whose caption marks the key: a label's field, a frame's
// first control, the control itself.
Control* landingOf(Control& c) {
  switch (c.kind()) {
    // Returns null when the label has no field to give the focus to; callers treat such a label as
    // unmarked.
    case ControlKind::Label: return LabelTarget(static_cast<const Label&>(c), true);
    case ControlKind::Frame: return FrameTarget(static_cast<const Frame&>(c));
    default: return &c;
  }
}

// A visible, enabled menu title with the same key wins over every control.
bool menuTitleTakes(const Form& form, int key) {
  for (const Menu* title : form.menuBar())
    if (title->Visible() && title->Enabled() && AccessKeyOf(title->Caption()) == key) return true;
  return false;
}

// The tab of a tab control on view whose caption marks the key; -1 when none does.
int tabOf(const TabStrip& tabs, int key) {
  for (int t = 0; t < tabs.Tabs(); ++t)
    if (tabs.TabVisible(t) && tabs.TabEnabled(t) && AccessKeyOf(tabs.TabCaption(t)) == key) return t;
  return -1;
}

// The control's own key, reached alone: what a click on it does, after open editors hand their
// text over (a button that discards edits drops it).
void pressAlone(Control& c) {
  Form& form = c.form();
  switch (c.kind()) {
    case ControlKind::CommandButton:
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
      // Stops when the open editors refuse to hand their text over.
      if (!form.EditsBeforePress(c) || !reachable(c)) return;
      if (form.ActiveControl() != &c) form.focusMovedTo(&c);
      // Checked again: the focus move ran handlers that may have hidden or disabled the control.
      if (!reachable(c)) return;
      if (c.kind() == ControlKind::CommandButton) static_cast<CommandButton&>(c).userClick();
      else if (c.kind() == ControlKind::CheckBox) static_cast<CheckBox&>(c).userClick();
      else static_cast<OptionButton&>(c).userClick();
      return;
    default:
      // The landing may be null or already focused; then nothing happens.
      if (Control* to = landingOf(c); to && form.ActiveControl() != to) form.focusMovedTo(to);
      return;
  }
}

}  // namespace

// Only the first single '&' counts and "&&" is a literal ampersand, so "Save && &Close" gives 'C'.
// A trailing '&' or a character of 0x80 and above gives 0 (no key).
int AccessKeyOf(std::string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    const auto next = static_cast<unsigned char>(caption[i + 1]);
    if (next == '&') {
      ++i;
      continue;
    }
    return next < 0x80 ? std::toupper(next) : 0;
  }
  return 0;
}

int AccessKeyOf(const Control& c) {
  switch (c.kind()) {
    case ControlKind::Label:
      // Labels take a key only with UseMnemonic, and frames only with a border.
      return static_cast<const Label&>(c).UseMnemonic() ? AccessKeyOf(c.captionText()) : 0;
    case ControlKind::Frame:
      return static_cast<const Frame&>(c).BorderStyle() != 0 ? AccessKeyOf(c.captionText()) : 0;
    case ControlKind::CommandButton:
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
      return AccessKeyOf(c.captionText());
    default:
      return 0;
  }
}

Control* LabelTarget(const Label& label, bool onView) {
  const std::vector<Control*>& made = label.form().controls();
  auto at = std::find(made.begin(), made.end(), &label);
  // A label the form did not make has no target.
  if (at == made.end()) return nullptr;
  const PlacePixels place(label);
  Control* nearest = nullptr;
  int distance = 0;
  for (Control* c : made) {
    if (c == &label || !c->canTakeFocus() || c->Container() != label.Container()) continue;
    if (onView && !reachable(*c)) continue;
    const PlacePixels r(*c);
    // Beside: starts at or right of the label's middle and overlaps it vertically. Below: starts
    // at or below its middle and overlaps it horizontally.
    const bool beside = r.left >= place.centerX() && r.top < place.bottom && r.bottom > place.top;
    const bool below = r.top >= place.centerY() && r.left < place.right && r.right > place.left;
    if (!beside && !below) continue;
    // The gap can be negative when the control starts inside the label. Ties keep the earlier-made
    // control.
    const int d = beside ? r.left - place.right : r.top - place.bottom;
    if (!nearest || d < distance) {
      nearest = c;
      distance = d;
    }
  }
  if (nearest) return nearest;
  // Fallback when no control is placed beside or below: only the first focusable control made
  // after the label is looked at, and it is used when its TabIndex does not precede the label's.
  for (auto it = at + 1; it != made.end(); ++it)
    if ((*it)->canTakeFocus()) {
      if ((*it)->TabIndex() >= label.TabIndex()) return *it;
      break;
    }
  std::vector<Control*> order = made;
  std::stable_sort(order.begin(), order.end(), [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
  // Last resort: the next focusable control after the label in tab order, ties in creation order.
  for (auto it = std::find(order.begin(), order.end(), &label) + 1; it != order.end(); ++it)
    if ((*it)->canTakeFocus()) return *it;
  return nullptr;
}

Control* FrameTarget(const Frame& frame) {
  const auto inside = [&](const Control* c) {
    for (const Control* in = c->Container(); in; in = in->Container())
      if (in == &frame) return true;
    return false;
  };
  // Controls nested at any depth inside the frame count.
  for (Control* c : frame.form().tabOrder())
    if (inside(c)) return c;
  return nullptr;
}

bool PressAccessKey(Form& form, int key) {
  // False leaves the key to the window or the menu.
  if (key == 0 || form.isWindowKey(key, shiftmask::Alt) || menuTitleTakes(form, key)) return false;
  for (Control* c : form.controls())
    if (c->kind() == ControlKind::TabStrip && reachable(*c)) {
      auto& tabs = static_cast<TabStrip&>(*c);
      if (const int tab = tabOf(tabs, key); tab >= 0) {
        tabs.userSelectTab(tab);
        return true;
      }
    }
  std::vector<Control*> order = form.controls();
  std::stable_sort(order.begin(), order.end(), [](Control* a, Control* b) { return a->TabIndex() < b->TabIndex(); });
  std::vector<Control*> marked;
  for (Control* c : order)
    if (AccessKeyOf(*c) == key && reachable(*c) && landingOf(*c)) marked.push_back(c);
  if (marked.empty()) return false;
  if (marked.size() == 1) {
    pressAlone(*marked.front());
    return true;
  }
  // Round them from the control after the focused one, passing over one that would leave the
  // focus where it is.
  const auto focused = std::find(order.begin(), order.end(), form.ActiveControl());
  const std::size_t from = focused == order.end() ? order.size() : static_cast<std::size_t>(focused - order.begin());
  Control* next = nullptr;
  // Goes round the tab order once. A control whose landing already has the focus is passed over,
  // so repeated presses move on.
  for (std::size_t k = 1; k <= order.size() && !next; ++k) {
    Control* c = order[(from + k) % order.size()];
    if (std::find(marked.begin(), marked.end(), c) != marked.end() && landingOf(*c) != form.ActiveControl()) next = c;
  }
  if (!next) next = marked.front();
  // Among several, an option button is still selected as by a click; other controls only take the
  // focus.
  if (next->kind() == ControlKind::OptionButton) {
    pressAlone(*next);
    return true;
  }
  if (Control* to = landingOf(*next); form.ActiveControl() != to) form.focusMovedTo(to);
  return true;
}

}  // namespace kv
