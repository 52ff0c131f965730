/*
 * Runs a body on a runtime thread that starts at once; only rt::JobWithdrawn is caught there, and
 * any other exception leaves Event_Run.
 */
#include "previews/FileJob.h"

namespace {

class BackgroundThread final : public rt::Thread {
 public:
  explicit BackgroundThread(std::function<void()> body) : body_(std::move(body)) {}

 protected:
  void Event_Run() override {
    try {
      body_();
    } catch (const rt::JobWithdrawn&) {
      // Its answer is no longer wanted.
    }
  }

 private:
  std::function<void()> body_;
};

}  // namespace

rt::Ref<rt::Thread> runInBackground(std::function<void()> body) {
  rt::Ref<rt::Thread> thread = rt::New<BackgroundThread>(std::move(body));
  thread->Run();
  return thread;
}
