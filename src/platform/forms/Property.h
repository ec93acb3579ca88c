// A property of a control or window: a value that tells its owner when it changes, so that the
// desktop backend can redraw the widget behind it. Reads look like fields (`if (cmdOK.Enabled)`,
// `txtName.Text()`), writes like assignments (`cmdOK.Caption = "OK";`).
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
  explicit Property(PropertyOwner* owner, T initial = T{}) : owner_(owner), value_(std::move(initial)) {}
  Property(const Property&) = delete;

  Property& operator=(const T& v) {
    if (!(value_ == v)) {
      value_ = v;
      if (owner_) owner_->propertyChanged();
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
};

}  // namespace kv
