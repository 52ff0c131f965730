#pragma once
// A cooperative thread that runs a function, for tests.
#include <functional>
#include <utility>

#include "runtime/threads/Thread.h"

struct Body : rt::Thread {
  explicit Body(std::function<void()> body) : body(std::move(body)) {}
  void Event_Run() override { body(); }
  std::function<void()> body;
};

// A thread running body, started at the priority given.
inline rt::Ref<Body> spawn(std::function<void()> body, int priority = rt::Thread::DefaultPriority) {
  rt::Ref<Body> thread = rt::New<Body>(std::move(body));
  thread->setPriority(priority);
  thread->Run();
  return thread;
}
