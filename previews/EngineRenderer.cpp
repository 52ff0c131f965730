#include "previews/EngineRenderer.h"

#include <optional>
#include <utility>

#include "previews/RenderBudget.h"
#include "runtime/threads/Priority.h"

namespace {

// Made and ended on the GUI thread only.
EngineRenderer* newest = nullptr;

// Renders, and the driver's threads that the first one starts, run as batch work: their
// wake-ups do not preempt the GUI thread. They keep the ordinary niceness: below it they starve
// behind any other busy program on the machine, and the first screen of tiles waits for them.
constexpr int kRenderNiceness = 0;

}  // namespace

EngineRenderer::EngineRenderer() : previous_(newest) {
  thread_.run([] { rt::runAsBackground(kRenderNiceness); });
  newest = this;
}

EngineRenderer::~EngineRenderer() {
  newest = previous_;
}

EngineRenderer* EngineRenderer::current() noexcept {
  return newest;
}

namespace {

// Runs job on the current renderer's thread while the caller waits; on the caller's thread when
// there is none.
template <class F>
auto onRenderThread(F job, std::optional<rt::JobThread::Duration> budget) {
  EngineRenderer* renderer = EngineRenderer::current();
  return renderer ? renderer->run(std::move(job), budget) : job();
}

// What make(item) reads from the file, read on the current renderer's thread for reads on the
// file's file system, or on the caller's thread when there is no renderer. The engine keeps a
// reference to the item it reads, so the job gets an item of its own, which nothing on the GUI
// thread touches until the job is let go. What it reads is made on the job's thread and handed
// over whole with the result.
template <class Make>
auto readOnItsFileSystem(const rt::FolderItem& file, Make make) {
  auto job = [own = rt::New<rt::FolderItem>(file.path()), make] { return make(own); };
  EngineRenderer* renderer = EngineRenderer::current();
  return renderer ? renderer->files().run(FileJobs::Kind::reads, file.path().native(),
                                          std::move(job), RenderBudget::kTime)
                  : job();
}

}  // namespace

rt::Ref<rt::Picture> EngineRenderer::PreviewGL(const rt::Ref<hoopkit::EM_File>& design,
                                               const rt::Ref<rt::Array<rt::Color>>& colors,
                                               std::int32_t height, std::int32_t width,
                                               double lineWeight, rt::Color backColor) {
  // The job holds the design and the colours; it takes and drops no other reference.
  return onRenderThread(
      [design, colors, height, width, lineWeight, backColor] {
        return design->PreviewGL(colors, height, width, lineWeight, backColor);
      },
      RenderBudget::timeFor(width, height));
}

rt::Ref<hoopkit::EM_File> EngineRenderer::Read(const rt::FolderItem& file, std::int32_t format) {
  return readOnItsFileSystem(file, [format](const rt::Ref<rt::FolderItem>& own) {
    return rt::New<hoopkit::EM_File>(own, format);
  });
}

rt::Ref<hoopkit::DST_Header> EngineRenderer::ReadHeader(const rt::FolderItem& file) {
  return readOnItsFileSystem(
      file, [](const rt::Ref<rt::FolderItem>& own) { return rt::New<hoopkit::DST_Header>(own); });
}

void EngineRenderer::Withdraw(rt::Thread& waiter) {
  if (EngineRenderer* renderer = current()) {
    renderer->thread_.withdraw(waiter);
    renderer->files_.withdraw(waiter);
  }
}
