// A control array: controls of one kind sharing a name and told apart by Index, handled by one
// event procedure that dispatches on the index. Elements exist from the window's design or are
// loaded at run time (`Load cmdList(3)`), copying element 0's properties and starting hidden.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/forms/Backend.h"
#include "platform/forms/Form.h"
#include "platform/runtime/RuntimeError.h"

namespace kv {

class Form;

template <typename T>
class ControlArray {
 public:
  ControlArray(Form& form, std::string name) : form_(form), name_(std::move(name)) {}

  // Creates a design-time element (in the window's constructor).
  T& add(int index) {
    auto& slot = items_[index];
    slot = std::make_unique<T>(form_, name_, index);
    if (wire_) wire_(*slot, index);
    return *slot;
  }

  // Loads a new element at run time, copying element 0 (or the lowest element); error 360
  // ("Object already loaded") when the index exists.
  T& Load(int index) {
    if (items_.count(index)) throw RuntimeError(360, "Object already loaded");
    if (items_.empty()) throw RuntimeError(340, "Control array element does not exist");
    const T& model = *items_.begin()->second;
    T& created = add(index);
    created.copyPropertiesFrom(model);
    created.Visible = false;
    // A window already drawn draws the new element too.
    if (form_.Loaded() && hasBackend()) backend().controlAdded(created);
    return created;
  }
  void Unload(int index) { items_.erase(index); }

  // Element by index; error 340 when it does not exist.
  T& operator()(int index) const {
    auto it = items_.find(index);
    if (it == items_.end()) throw RuntimeError(340, "Control array element '" + std::to_string(index) + "' doesn't exist");
    return *it->second;
  }
  T& operator[](int index) const { return (*this)(index); }
  bool exists(int index) const { return items_.count(index) != 0; }
  int LBound() const { return items_.empty() ? 0 : items_.begin()->first; }
  int UBound() const { return items_.empty() ? -1 : items_.rbegin()->first; }
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& name() const { return name_; }

  // Connects the events of every element, present and loaded later: the window calls this once
  // in its constructor with a function that sets the element's handlers for its index.
  void wire(std::function<void(T&, int)> fn) {
    wire_ = std::move(fn);
    for (auto& [i, c] : items_) wire_(*c, i);
  }

  template <typename F>
  void forEach(F&& fn) const {
    for (auto& [i, c] : items_) fn(*c, i);
  }

 private:
  Form& form_;
  std::string name_;
  std::map<int, std::unique_ptr<T>> items_;
  std::function<void(T&, int)> wire_;
};

}  // namespace kv
