#pragma once

#include "previews/EM_File.h"
#include "runtime/core/Object.h"
#include "runtime/threads/Thread.h"

// What the previews use of the application object. The application's class provides it and
// registers itself, so the previews never depend on the application.
class ApplicationServices {
 public:
  // The fallback design drawn for a design that cannot be shown; nil when it did not load.
  virtual rt::Ref<hoopkit::EM_File> AlertDST() const = 0;
  // Hands the processor to the next ready thread and returns when the caller runs again.
  virtual void YieldToNextThread() = 0;
  // The thread the caller runs on; nil on the main thread.
  virtual rt::Ref<rt::Thread> CurrentThread() const = 0;

  // Registers the one application object (nullptr when it goes).
  static void setInstance(ApplicationServices* app) noexcept;

 protected:
  ~ApplicationServices() = default;
};

namespace previews {

// The application object; raises NilObjectException while there is none.
ApplicationServices& App();

}  // namespace previews
