#pragma once

#include <cstdint>
#include <optional>

#include "previews/EM_File.h"
#include "previews/FileJobs.h"
#include "runtime/core/Array.h"
#include "runtime/core/Color.h"
#include "runtime/core/FolderItem.h"
#include "runtime/graphics/Picture.h"
#include "runtime/threads/JobThread.h"

// The one thread the engine draws on, so that its kept OpenGL context is only ever current
// there and a render never holds up the GUI thread's event loop. It runs as background work,
// behind the GUI thread. The files the drawings need are read on the threads of their file
// systems (FileJobs), which the renderer keeps too, so a read that hangs holds up no drawing of
// another file system's designs and no drawing holds up a read. The newest one that exists is
// current; the application makes one for its whole run and ends it after its cooperative
// threads are gone.
class EngineRenderer {
 public:
  EngineRenderer();
  ~EngineRenderer();
  EngineRenderer(const EngineRenderer&) = delete;
  EngineRenderer& operator=(const EngineRenderer&) = delete;

  // The current renderer; nullptr when there is none.
  static EngineRenderer* current() noexcept;

  // The design's PreviewGL picture in the colours, drawn on the current renderer's thread
  // while the caller waits (see rt::JobThread); on the caller's thread when there is none.
  // The render holds its own references to the design and the colours, and the caller leaves
  // both untouched while it waits. Nil when the engine cannot draw it, also past its time
  // (RenderBudget); a cooperative caller whose render was withdrawn gets rt::JobWithdrawn at
  // once, and the render, left to end, keeps what it holds until it does.
  static rt::Ref<rt::Picture> PreviewGL(const rt::Ref<hoopkit::EM_File>& design,
                                        const rt::Ref<rt::Array<rt::Color>>& colors,
                                        std::int32_t height, std::int32_t width, double lineWeight,
                                        rt::Color backColor);

  // The design in the file, read by the engine in the format given (see hoopkit::EM_File) on the
  // current renderer's thread for reads on the file's file system while the caller waits; on the
  // caller's thread when there is none. A read past its time (RenderBudget) fails; a cooperative
  // caller whose read was withdrawn, or whose stack unwinds, leaves at once, even while the read is
  // blocked in the kernel.
  static rt::Ref<hoopkit::EM_File> Read(const rt::FolderItem& file, std::int32_t format = 0);
  // The header of the design in the file, read by the engine as Read reads the design; a file
  // that does not open leaves the header's Error set.
  static rt::Ref<hoopkit::DST_Header> ReadHeader(const rt::FolderItem& file);

  // Runs a copy of job on the render thread (see rt::JobThread::run): it captures by value.
  template <class F>
  auto run(F&& job, std::optional<rt::JobThread::Duration> budget = std::nullopt) {
    return thread_.run(std::forward<F>(job), budget);
  }

  // The read, render or file job the cooperative thread waits for is no longer wanted: the
  // waiter gets rt::JobWithdrawn at once, and the job ends at its next batch of stitches or
  // records. GUI thread only.
  static void Withdraw(rt::Thread& waiter);

  // The threads that touch files, one for each kind of work on each file system.
  FileJobs& files() { return files_; }

 private:
  EngineRenderer* previous_;
  FileJobs files_;
  rt::JobThread thread_;
};
