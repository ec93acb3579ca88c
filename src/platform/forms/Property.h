// A property of a control or window: a value that tells its owner when it changes, so that the
// desktop backend can redraw the widget behind it. Reads look like fields (`if (cmdOK.Enabled)`,
// `txtName.Text()`), writes like assignments (`cmdOK.Caption = "OK";`).
// A property may carry a change hook: a program write that changes the value runs it after the
// view was told, which is how `txt.Text = ...` fires Change and `chk.Value = 1` fires Click, as the
// program's windows expect. Backends taking a value from the widget use setQuietly and fire the
// event themselves through the control's user-action functions.
#pragma once

#include <utility>

namespace kv {

// Whatever owns properties and wants to hear of their changes (a Control or a Form).
class PropertyOwner {
 public:
  virtual ~PropertyOwner() = default;
  virtual void propertyChanged() = 0;
};

template <typename T>
class Property {
 public:
  using Hook = void (*)(PropertyOwner& owner);

  explicit Property(PropertyOwner* owner, T initial = T{}, Hook changed = nullptr)
      : owner_(owner), value_(std::move(initial)), changed_(changed) {}
  Property(const Property&) = delete;

  Property& operator=(const T& v) {
    if (!(value_ == v)) {
      value_ = v;
      if (owner_) {
        owner_->propertyChanged();
        if (changed_) changed_(*owner_);
      }
    }
    return *this;
  }
  Property& operator=(const Property& other) { return *this = other.value_; }

  const T& operator()() const { return value_; }
  operator const T&() const { return value_; }  // reads like a field

  // Sets the value without telling the owner: for backends taking a value from the widget
  // that already shows it.
  void setQuietly(T v) { value_ = std::move(v); }

 private:
  PropertyOwner* owner_;
  T value_;
  Hook changed_;
};

}  // namespace kv
