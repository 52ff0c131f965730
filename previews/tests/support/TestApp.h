#pragma once

#include "previews/ApplicationServices.h"
#include "previews/EM_File.h"

// The application object as the previews see it: the bundle's fallback design and the
// current scheduler's hand-over. Registered while it exists.
class TestApp final : public ApplicationServices {
 public:
  // Reads the fallback design; the engine must be bound.
  TestApp();
  ~TestApp();

  rt::Ref<hoopkit::EM_File> AlertDST() const override { return alert; }
  void YieldToNextThread() override;
  rt::Ref<rt::Thread> CurrentThread() const override;

  rt::Ref<hoopkit::EM_File> alert;
};
