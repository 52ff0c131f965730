#include "previews/EngineRenderer.h"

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

rt::Ref<rt::Picture> EngineRenderer::PreviewGL(const hoopkit::EM_File& design,
                                               const rt::Ref<rt::Array<rt::Color>>& colors,
                                               std::int32_t height, std::int32_t width,
                                               double lineWeight, rt::Color backColor) {
  // The job takes no reference of its own: the counts are the GUI thread's.
  auto draw = [&design, &colors, height, width, lineWeight, backColor] {
    return design.PreviewGL(colors, height, width, lineWeight, backColor);
  };
  EngineRenderer* renderer = current();
  return renderer ? renderer->run(draw, RenderBudget::timeFor(width, height)) : draw();
}

rt::Ref<hoopkit::EM_File> EngineRenderer::Read(const rt::FolderItem& file, std::int32_t format) {
  // The engine keeps a reference to the item it reads, so the job gets an item of its own, which
  // nothing on the GUI thread touches until the job is over. The design and everything in it
  // are made on the job's thread and handed over whole with the result.
  const auto own = rt::New<rt::FolderItem>(file.path());
  auto read = [&own, format] { return rt::New<hoopkit::EM_File>(own, format); };
  EngineRenderer* renderer = current();
  return renderer ? renderer->run(read, RenderBudget::kTime) : read();
}

rt::Ref<hoopkit::DST_Header> EngineRenderer::ReadHeader(const rt::FolderItem& file) {
  const auto own = rt::New<rt::FolderItem>(file.path());
  auto read = [&own] { return rt::New<hoopkit::DST_Header>(own); };
  EngineRenderer* renderer = current();
  return renderer ? renderer->run(read, RenderBudget::kTime) : read();
}

void EngineRenderer::Withdraw(rt::Thread& waiter) {
  if (EngineRenderer* renderer = current()) renderer->thread_.withdraw(waiter);
}
