// The tab control: a number of tabs with captions, one shown at a time, each holding its own
// controls. A control is put on a tab by making the tab control its Container and naming the tab
// with placeOnTab; it is shown only while its tab is the current one. Tabs count from 0.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/forms/Control.h"

namespace kv {

class TabStrip : public Control {
 public:
  using Control::Control;
  ControlKind kind() const override { return ControlKind::TabStrip; }

  int Tabs() const { return static_cast<int>(tabs_.size()); }
  void Tabs(int count);
  int Tab() const { return current_; }
  // Shows another tab; runs TabClick with the previous tab when it changes. Error 380 out of range.
  void Tab(int tab);
  std::string TabCaption(int tab) const;
  void TabCaption(int tab, const std::string& caption);
  bool TabEnabled(int tab) const;
  void TabEnabled(int tab, bool enabled);
  bool TabVisible(int tab) const;
  void TabVisible(int tab, bool visible);
  Property<int> TabsPerRow{this, 3};

  // Puts a control (whose Container is this tab control) on a tab.
  void placeOnTab(Control& control, int tab);
  int tabOf(const Control& control) const;
  bool isOnShownTab(const Control& control) const;

  std::function<void(int PreviousTab)> TabClick;
  // The user clicked a tab (ignored for a disabled or hidden tab).
  void userSelectTab(int tab);

 private:
  struct TabInfo {
    std::string caption;
    bool enabled = true, visible = true;
  };
  void check(int tab) const;
  std::vector<TabInfo> tabs_{3};
  int current_ = 0;
  std::map<const Control*, int> placement_;
};

}  // namespace kv
