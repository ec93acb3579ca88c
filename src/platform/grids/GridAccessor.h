// Field-like access to a grid's computed properties. A grid's cell properties (Text, CellType,
// Lock ...) are not stored in the property object: they read and write whatever cell or block the
// grid addresses at that moment. These small proxies let program code keep the property style of
// the rest of the window model (`grd.Row = 5; grd.Text = "x"; if (grd.Lock) ...`), and the indexed
// form reads like an indexed property (`grd.ColWidth(3) = 12; double w = grd.ColWidth(3);`).
#pragma once

#include <string>

namespace kv {

// A property computed by its owner through a getter and a setter member function.
template <typename Owner, typename T>
class Accessor {
 public:
  using Getter = T (Owner::*)() const;
  using Setter = void (Owner::*)(const T&);
  Accessor(Owner* owner, Getter get, Setter set) : owner_(owner), get_(get), set_(set) {}
  Accessor(const Accessor&) = delete;

  Accessor& operator=(const T& v) {
    (owner_->*set_)(v);
    return *this;
  }
  Accessor& operator=(const Accessor& other) { return *this = other(); }
  T operator()() const { return (owner_->*get_)(); }
  operator T() const { return (owner_->*get_)(); }  // reads like a field

 private:
  Owner* owner_;
  Getter get_;
  Setter set_;
};

// Text accessors also take string literals.
template <typename Owner>
class TextAccessor : public Accessor<Owner, std::string> {
 public:
  using Accessor<Owner, std::string>::Accessor;
  using Accessor<Owner, std::string>::operator=;
  TextAccessor& operator=(const char* v) {
    Accessor<Owner, std::string>::operator=(std::string(v));
    return *this;
  }
  bool operator==(const std::string& s) const { return (*this)() == s; }
  bool operator==(const char* s) const { return (*this)() == s; }
};

// One element of an indexed property, bound to its index: `grid.ColWidth(3) = 10`.
template <typename Owner, typename T>
class IndexedRef {
 public:
  using Getter = T (Owner::*)(int) const;
  using Setter = void (Owner::*)(int, const T&);
  IndexedRef(Owner* owner, int index, Getter get, Setter set) : owner_(owner), index_(index), get_(get), set_(set) {}

  IndexedRef& operator=(const T& v) {
    (owner_->*set_)(index_, v);
    return *this;
  }
  IndexedRef& operator=(const IndexedRef& other) { return *this = other(); }
  T operator()() const { return (owner_->*get_)(index_); }
  operator T() const { return (owner_->*get_)(index_); }

 private:
  Owner* owner_;
  int index_;
  Getter get_;
  Setter set_;
};

template <typename Owner, typename T>
class Indexed {
 public:
  using Getter = typename IndexedRef<Owner, T>::Getter;
  using Setter = typename IndexedRef<Owner, T>::Setter;
  Indexed(Owner* owner, Getter get, Setter set) : owner_(owner), get_(get), set_(set) {}
  Indexed(const Indexed&) = delete;
  IndexedRef<Owner, T> operator()(int index) const { return {owner_, index, get_, set_}; }

 private:
  Owner* owner_;
  Getter get_;
  Setter set_;
};

// An indexed property with two indices (a cell): `flex.TextMatrix(r, c) = "x"`.
template <typename Owner, typename T>
class Indexed2Ref {
 public:
  using Getter = T (Owner::*)(int, int) const;
  using Setter = void (Owner::*)(int, int, const T&);
  Indexed2Ref(Owner* owner, int a, int b, Getter get, Setter set) : owner_(owner), a_(a), b_(b), get_(get), set_(set) {}
  Indexed2Ref& operator=(const T& v) {
    (owner_->*set_)(a_, b_, v);
    return *this;
  }
  Indexed2Ref& operator=(const Indexed2Ref& other) { return *this = other(); }
  T operator()() const { return (owner_->*get_)(a_, b_); }
  operator T() const { return (owner_->*get_)(a_, b_); }
  bool operator==(const T& v) const { return (*this)() == v; }

 private:
  Owner* owner_;
  int a_, b_;
  Getter get_;
  Setter set_;
};

template <typename Owner, typename T>
class Indexed2 {
 public:
  using Getter = typename Indexed2Ref<Owner, T>::Getter;
  using Setter = typename Indexed2Ref<Owner, T>::Setter;
  Indexed2(Owner* owner, Getter get, Setter set) : owner_(owner), get_(get), set_(set) {}
  Indexed2(const Indexed2&) = delete;
  Indexed2Ref<Owner, T> operator()(int a, int b) const { return {owner_, a, b, get_, set_}; }

 private:
  Owner* owner_;
  Getter get_;
  Setter set_;
};

}  // namespace kv
