#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/String.h"

namespace rt {

// The root of every exception the runtime raises. Carries a message, an error number and the
// call stack where it was made; className() names the class for reports.
class RuntimeException : public std::exception {
 public:
  RuntimeException();
  explicit RuntimeException(std::string message, int errorNumber = 0);

  const std::string& Message() const noexcept { return message_; }
  void setMessage(std::string message) { message_ = std::move(message); }
  int ErrorNumber() const noexcept { return errorNumber_; }
  void setErrorNumber(int number) noexcept { errorNumber_ = number; }

  virtual const char* className() const noexcept { return "RuntimeException"; }
  const char* what() const noexcept override {
    return message_.empty() ? className() : message_.c_str();
  }

  // One entry per caller, innermost first, where the exception was made: the function and
  // offset when the module exports a name for it, else the module and offset.
  std::vector<String> Stack() const;

 private:
  std::string message_;
  int errorNumber_ = 0;
  // Only the return addresses are taken when the exception is made; naming them is left to
  // Stack, which a report calls at most once, so raising stays cheap.
  std::vector<void*> frames_;
};

#define RT_DECLARE_EXCEPTION(Name, Base)                              \
  class Name : public Base {                                          \
   public:                                                            \
    using Base::Base;                                                 \
    const char* className() const noexcept override { return #Name; } \
  };

RT_DECLARE_EXCEPTION(NilObjectException, RuntimeException)
RT_DECLARE_EXCEPTION(OutOfBoundsException, RuntimeException)
RT_DECLARE_EXCEPTION(TypeMismatchException, RuntimeException)
RT_DECLARE_EXCEPTION(KeyNotFoundException, RuntimeException)
RT_DECLARE_EXCEPTION(FunctionNotFoundException, RuntimeException)
RT_DECLARE_EXCEPTION(UnsupportedFormatException, RuntimeException)
RT_DECLARE_EXCEPTION(IOException, RuntimeException)
RT_DECLARE_EXCEPTION(InvalidArgumentException, RuntimeException)
RT_DECLARE_EXCEPTION(OutOfMemoryException, RuntimeException)

#undef RT_DECLARE_EXCEPTION

// A native exception thrown during a message send: its name and reason, and the thrown object,
// on which the exception (and every copy of it) holds a count until the last copy goes.
class ObjCException : public RuntimeException {
 public:
  ObjCException(std::string name, std::string reason, std::shared_ptr<void> handle)
      : RuntimeException(std::move(reason)), name_(std::move(name)), handle_(std::move(handle)) {}
  const std::string& Name() const noexcept { return name_; }
  const std::string& Reason() const noexcept { return Message(); }
  void* handle() const noexcept { return handle_.get(); }
  const char* className() const noexcept override { return "ObjCException"; }

 private:
  std::string name_;
  std::shared_ptr<void> handle_;
};

}  // namespace rt
