/*
 * Keeps a tab strip's tabs, each with a caption and enabled and visible flags, the index of the
 * tab shown, and which tab each placed control belongs to. Program changes of the current tab run
 * TabClick with the previous index. User clicks pass through userSelectTab, which refuses disabled
 * or hidden tabs. Controls the strip hosts are shown only while their tab is the current one.
 */
#include "platform/forms/TabStrip.h"

#include "platform/runtime/RuntimeError.h"

namespace kv {

void TabStrip::check(int tab) const {
  if (tab < 0 || tab >= Tabs()) throw RuntimeError(err::InvalidPropertyValue);
}

void TabStrip::Tabs(int count) {
  if (count < 1) throw RuntimeError(err::InvalidPropertyValue);
  // resize keeps the existing tabs and adds default ones; when shrinking, the current tab moves to
  // the last remaining tab without running TabClick.
  tabs_.resize(count);
  if (current_ >= count) current_ = count - 1;
  propertyChanged();
}

void TabStrip::Tab(int tab) {
  check(tab);
  // Program selection may choose a disabled or hidden tab; only userSelectTab refuses those.
  if (tab == current_) return;
  int previous = current_;
  current_ = tab;
  propertyChanged();
  if (TabClick) TabClick(previous);
}

std::string TabStrip::TabCaption(int tab) const {
  check(tab);
  return tabs_[tab].caption;
}

void TabStrip::TabCaption(int tab, const std::string& caption) {
  check(tab);
  tabs_[tab].caption = caption;
  propertyChanged();
}

bool TabStrip::TabEnabled(int tab) const {
  check(tab);
  return tabs_[tab].enabled;
}

void TabStrip::TabEnabled(int tab, bool enabled) {
  check(tab);
  tabs_[tab].enabled = enabled;
  propertyChanged();
}

bool TabStrip::TabVisible(int tab) const {
  check(tab);
  return tabs_[tab].visible;
}

void TabStrip::TabVisible(int tab, bool visible) {
  check(tab);
  tabs_[tab].visible = visible;
  propertyChanged();
}

void TabStrip::placeOnTab(Control& control, int tab) {
  check(tab);
  control.Container = this;
  // Placing a control again moves it to the new tab.
  placement_[&control] = tab;
  propertyChanged();
}

int TabStrip::tabOf(const Control& control) const {
  auto it = placement_.find(&control);
  // A control never placed is counted as on tab 0.
  return it == placement_.end() ? 0 : it->second;
}

bool TabStrip::isOnShownTab(const Control& control) const { return tabOf(control) == current_; }

void TabStrip::userSelectTab(int tab) {
  if (tab < 0 || tab >= Tabs() || !tabs_[tab].enabled || !tabs_[tab].visible) return;
  Tab(tab);
}

}  // namespace kv
