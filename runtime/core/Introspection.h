#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Exceptions.h"
#include "runtime/core/Object.h"
#include "runtime/core/Variant.h"

namespace rt {

class Introspectable;

// A method that can be called by its name with one Variant argument: a method without
// parameters is called without it, one that takes a Variant gets it as it is, one that takes
// an object reference gets the argument's object (TypeMismatchException when the argument
// holds something else).
class Method {
 public:
  template <class C>
  Method(std::string_view name, void (C::*method)())
      : name_(name),
        call_([method](Introspectable& target, const Variant&) { (self<C>(target).*method)(); }) {}

  template <class C>
  Method(std::string_view name, void (C::*method)(const Variant&))
      : name_(name), call_([method](Introspectable& target, const Variant& argument) {
          (self<C>(target).*method)(argument);
        }) {}

  template <class C, class T>
  Method(std::string_view name, void (C::*method)(const Ref<T>&))
      : name_(name), call_([method](Introspectable& target, const Variant& argument) {
          (self<C>(target).*method)(objectOf<T>(argument));
        }) {}

  const std::string& name() const noexcept { return name_; }
  void invoke(Introspectable& target, const Variant& argument) const { call_(target, argument); }

 private:
  template <class C>
  static C& self(Introspectable& target) {
    return dynamic_cast<C&>(target);
  }
  template <class T>
  static Ref<T> objectOf(const Variant& argument) {
    if (argument.IsNull()) return nullptr;
    Ref<T> object = argument.ObjectValue().template as<T>();
    if (!object) throw TypeMismatchException();
    return object;
  }

  std::string name_;
  std::function<void(Introspectable&, const Variant&)> call_;
};

// The methods a class lets be called by name, in the order it declares them.
class TypeInfo {
 public:
  TypeInfo(std::initializer_list<Method> methods) : methods_(methods) {}
  const std::vector<Method>& methods() const noexcept { return methods_; }

 private:
  std::vector<Method> methods_;
};

// An object whose class declares its callable methods once, with RT_METHODS in its body:
//   RT_METHODS({"EventBus_AppActivate", &MainWindow::EventBus_AppActivate})
class Introspectable {
 public:
  virtual ~Introspectable() = default;
  virtual const TypeInfo& typeInfo() const = 0;
};

#define RT_METHODS(...)                              \
  const rt::TypeInfo& typeInfo() const override {    \
    static const rt::TypeInfo declared{__VA_ARGS__}; \
    return declared;                                 \
  }

}  // namespace rt
