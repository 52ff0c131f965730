#include "runtime/threads/Scheduler.h"

#include <QTimer>
#include <algorithm>
#include <boost/context/protected_fixedsize_stack.hpp>
#include <stdexcept>
#include <string>
#include <utility>

#if defined(RT_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif
#if defined(RT_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
#endif

#include "os/Check.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Unhandled.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Thread.h"
#include "runtime/threads/Timer.h"

namespace rt {

namespace {

// A scheduler is the main thread's: other OS threads (the render thread, the pool's workers) find
// none, so code shared with the cooperative threads never yields or parks from them.
thread_local Scheduler* currentScheduler = nullptr;

// A test whose threads never go idle would otherwise hang runUntilIdle.
constexpr int MaxIdlePasses = 1'000'000;

// Marks a pass or round under way, so that the driver is rescheduled once, at its end.
class Depth {
 public:
  explicit Depth(int& depth) : depth_(depth) { ++depth_; }
  ~Depth() { --depth_; }
  Q_DISABLE_COPY_MOVE(Depth)

 private:
  int& depth_;
};

Clock::Time sliceOf(int priority) {
  return Scheduler::SliceUnit * std::max(priority, 1);
}

// A thread's stack, made the same way in every build: a fixed mapping with a guard page below it.
// Only the sanitizers' bookkeeping differs. The address sanitizer's marks are cleared over the
// whole stack both when it is made and when it is handed back: its runtime does not see the
// unmapping, so a later mapping at the same address (a display server's shared-memory buffer,
// say) would otherwise meet the redzones of frames that never returned. The leak checker scans
// each stack as a root while it lives: a parked thread's locals are still held when the process
// ends from inside the event loop.
class FiberStack {
 public:
  boost::context::stack_context allocate() {
    boost::context::stack_context stack = inner_.allocate();
#if defined(RT_ADDRESS_SANITIZER)
    void* bottom = static_cast<char*>(stack.sp) - stack.size;
    ASAN_UNPOISON_MEMORY_REGION(bottom, stack.size);
    __lsan_register_root_region(bottom, stack.size);
#endif
    return stack;
  }
  void deallocate(boost::context::stack_context& stack) noexcept {
#if defined(RT_ADDRESS_SANITIZER)
    void* bottom = static_cast<char*>(stack.sp) - stack.size;
    __lsan_unregister_root_region(bottom, stack.size);
    ASAN_UNPOISON_MEMORY_REGION(bottom, stack.size);
#endif
    inner_.deallocate(stack);
  }

 private:
  boost::context::protected_fixedsize_stack inner_{Scheduler::StackSize};
};

// Each switch between stacks is announced to the sanitizer that keeps track of them: before it,
// the stack (ASan) or the fiber (TSan) entered; after it, ASan's end of the switch. TSan hears of
// the way back to the main context on the main context itself, once the jump has returned: a
// fiber that ends leaves through frames that must not be counted against the main context.
#if defined(RT_ADDRESS_SANITIZER)
#define RT_START_SWITCH(fake, bottom, size) __sanitizer_start_switch_fiber(fake, bottom, size)
#define RT_FINISH_SWITCH(fake, bottom, size) __sanitizer_finish_switch_fiber(fake, bottom, size)
#else
#define RT_START_SWITCH(fake, bottom, size) (void)(fake)
#define RT_FINISH_SWITCH(fake, bottom, size) (void)(fake)
#endif

#if defined(RT_THREAD_SANITIZER)
void* newTsanFiber() {
  return __tsan_create_fiber(0);
}
void enterTsanFiber(void* fiber) {
  __tsan_switch_to_fiber(fiber, 0);
}
void destroyTsanFiber(void*& fiber) {
  if (fiber) __tsan_destroy_fiber(std::exchange(fiber, nullptr));
}
// On the main context, after a jump back from a fiber's stack.
void backOnTsanFiber(void* main) {
  if (__tsan_get_current_fiber() != main) __tsan_switch_to_fiber(main, 0);
}
void* currentTsanFiber() {
  return __tsan_get_current_fiber();
}
#else
void* newTsanFiber() {
  return nullptr;
}
void enterTsanFiber(void*) {}
void destroyTsanFiber(void*&) {}
void backOnTsanFiber(void*) {}
void* currentTsanFiber() {
  return nullptr;
}
#endif

// Runs `step`, which enters the stack [bottom, bottom + size) and comes back by the fiber library
// alone (making a fiber, destroying one that never ran): a switch there, and one back to this
// stack, announced as a switch to itself so that the address sanitizer has its bounds again.
template <typename Step>
void visitStack([[maybe_unused]] const void* bottom, [[maybe_unused]] std::size_t size,
                void* tsanFiber, Step&& step) {
  void* const tsanMain = currentTsanFiber();
#if defined(RT_ADDRESS_SANITIZER)
  void* fake = nullptr;
  __sanitizer_start_switch_fiber(&fake, bottom, size);
#endif
  enterTsanFiber(tsanFiber);
  step();
  backOnTsanFiber(tsanMain);
#if defined(RT_ADDRESS_SANITIZER)
  const void* ownBottom = nullptr;
  std::size_t ownSize = 0;
  __sanitizer_finish_switch_fiber(fake, &ownBottom, &ownSize);
  __sanitizer_start_switch_fiber(&fake, ownBottom, ownSize);
  __sanitizer_finish_switch_fiber(fake, nullptr, nullptr);
#endif
}

// The Qt dispatch depth of the context now running on this OS thread: the main context's own,
// or that of the cooperative thread the scheduler has switched to.
thread_local int mainDispatchDepth = 0;
thread_local int* runningDispatchDepth = nullptr;

int& dispatchDepth() {
  return runningDispatchDepth ? *runningDispatchDepth : mainDispatchDepth;
}

// While a thread's stack is entered, its own dispatch depth counts.
class EnteredContext {
 public:
  explicit EnteredContext(int& depth) noexcept
      : saved_(std::exchange(runningDispatchDepth, &depth)) {}
  ~EnteredContext() { runningDispatchDepth = saved_; }
  Q_DISABLE_COPY_MOVE(EnteredContext)

 private:
  int* saved_;
};

}  // namespace

Scheduler::Scheduler()
    : clock_(Clock::steady()), driver_(std::make_unique<QTimer>()), previous_(currentScheduler) {
  driver_->setSingleShot(true);
  driver_->setTimerType(Qt::PreciseTimer);
  QObject::connect(driver_.get(), &QTimer::timeout, [this] { runPass(); });
  mainSliceStart_ = clock_.now();
  currentScheduler = this;
}

Scheduler::Scheduler(ManualClock& clock)
    : clock_(clock), manual_(&clock), previous_(currentScheduler) {
  mainSliceStart_ = clock_.now();
  currentScheduler = this;
}

Scheduler::~Scheduler() {
  onOwnThread();
  BRODELLE_CHECK(currentScheduler == this, "schedulers end in the reverse order of their making");
  BRODELLE_CHECK(!current_, "a scheduler ends on the main context");
  currentScheduler = previous_;
  unwinding_ = true;
  for (auto& [key, timer] : timers_) timer->scheduler_ = nullptr;
  timers_.clear();
  ready_.clear();
  sleepers_.clear();
  std::vector<Ref<Thread>> live = std::move(live_);
  for (Ref<Thread>& thread : live) unwind(*thread);
}

void Scheduler::onOwnThread() const noexcept {
  BRODELLE_CHECK(std::this_thread::get_id() == thread_,
                 "a scheduler and its threads are used on the OS thread that made it only");
}

void Scheduler::kill(Thread& thread) {
  onOwnThread();
  if (current_) throw RuntimeException("A thread can only be killed from the main context.");
  if (unwinding_) return;  // the scheduler is unwinding every thread already
  auto it = std::find_if(live_.begin(), live_.end(),
                         [&thread](const Ref<Thread>& t) { return t.get() == &thread; });
  if (it == live_.end()) return;
  const Ref<Thread> keep = std::move(*it);
  live_.erase(it);
  std::erase(ready_, &thread);
  if (thread.state_ == Thread::Sleeping) sleepers_.erase({thread.wakeAt_, thread.sleepSeq_});
  unwinding_ = true;
  unwind(thread);
  unwinding_ = false;
  reschedule();
}

// Destroying a parked fiber throws the library's unwind exception at its switch point, so every
// destructor on its stack runs; yields and sleeps do nothing meanwhile.
void Scheduler::unwind(Thread& thread) {
  current_ = &thread;
  destroyFiber(thread);
  current_ = nullptr;
  thread.state_ = Thread::NotRunning;
  thread.scheduler_ = nullptr;
  thread.failure_ = nullptr;
}

Scheduler& Scheduler::current() {
  if (!currentScheduler) throw RuntimeException("No thread scheduler is running.");
  return *currentScheduler;
}

Scheduler* Scheduler::currentOrNull() noexcept {
  return currentScheduler;
}

void Scheduler::yieldToNextThread() {
  if (unwinding_) return;
  if (current_) {
    refuseBeneathDispatch();
    ready_.push_back(current_);
    switchToMain();
  } else {
    runRound();
  }
}

void Scheduler::yieldPoint() {
  if (unwinding_) return;
  const Clock::Time now = clock_.now();
  if (current_) {
    // Beneath a Qt dispatch a loop's yield point only lets its slice run long.
    if (current_->dispatchDepth_ > 0) return;
    if (now - sliceStart_ >= sliceOf(current_->priority_)) yieldToNextThread();
  } else if (now - mainSliceStart_ >= sliceOf(Thread::DefaultPriority)) {
    runRound();
  }
}

bool Scheduler::runPass() {
  onOwnThread();
  if (current_ || unwinding_) return false;  // only the main context schedules
  bool worked;
  {
    Depth depth(depth_);
    const bool fired = fireDueTimers();
    const bool ran = runRound();
    worked = fired || ran;
  }
  reschedule();
  return worked;
}

void Scheduler::runUntilIdle() {
  if (current_) throw std::logic_error("only the main context steps the scheduler");
  for (int pass = 0; !ready_.empty() || hasDueWork(); ++pass) {
    if (pass == MaxIdlePasses) throw std::logic_error("the threads never went idle");
    runPass();
  }
}

void Scheduler::advance(Clock::Time by) {
  if (!manual_) throw std::logic_error("advance needs a scheduler over a ManualClock");
  const Clock::Time target = clock_.now() + by;
  runUntilIdle();
  for (auto next = nextDeadline(); next && *next <= target; next = nextDeadline()) {
    manual_->advance(std::max(*next - clock_.now(), Clock::Time{0}));
    runUntilIdle();
  }
  manual_->advance(std::max(target - clock_.now(), Clock::Time{0}));
  runUntilIdle();
}

// Every switch between stacks is announced to the sanitizer of the build, the library's own ones
// included: making a fiber enters its stack once, to set up its entry. The frames the library
// keeps on a fiber's stack (its entry, the call of the body) are made inside such a switch, so
// they take no memory from a fake stack (the one of the context that made the fiber could be gone
// by the time they end), and the fiber's own fake stack can go when it leaves for the last time
// while those frames still run.
void Scheduler::start(Thread& thread) {
  onOwnThread();
  auto body = [this, &thread](boost::context::fiber&& main) {
    enterFiber(thread);
    main_ = std::move(main);
    try {
      runBody(thread);
    } catch (const boost::context::detail::forced_unwind&) {
      RT_START_SWITCH(nullptr, mainStackBottom_, mainStackSize_);
      throw;
    }
    RT_START_SWITCH(nullptr, mainStackBottom_, mainStackSize_);
    return std::move(main_);
  };
  FiberStack stack;
  const boost::context::stack_context context = stack.allocate();
  thread.stackBottom_ = static_cast<char*>(context.sp) - context.size;
  thread.stackSize_ = context.size;
  thread.entered_ = false;
  thread.tsanFiber_ = newTsanFiber();
  visitStack(thread.stackBottom_, thread.stackSize_, thread.tsanFiber_, [&] {
    thread.fiber_ = boost::context::fiber(
        std::allocator_arg, boost::context::preallocated(context.sp, context.size, context),
        std::move(stack), std::move(body));
  });
  thread.scheduler_ = this;
  thread.state_ = Thread::Running;
  live_.emplace_back(&thread);
  ready_.push_back(&thread);
  reschedule();
}

void Scheduler::sleep(Thread& thread, Clock::Time duration) {
  onOwnThread();
  if (unwinding_) return;
  if (&thread == current_) {
    if (duration <= Clock::Time{0}) return yieldToNextThread();
    refuseBeneathDispatch();
    park(thread, clock_.now() + duration);
    switchToMain();
    return;
  }
  if (thread.state_ == Thread::Sleeping) {
    sleepers_.erase({thread.wakeAt_, thread.sleepSeq_});
  } else {
    auto it = std::find(ready_.begin(), ready_.end(), &thread);
    if (it == ready_.end()) return;
    ready_.erase(it);
  }
  park(thread, clock_.now() + std::max(duration, Clock::Time{0}));
  reschedule();
}

void Scheduler::arm(Timer& timer, Clock::Time due) {
  onOwnThread();
  disarm(timer);
  timer.scheduler_ = this;
  timer.due_ = due;
  timer.sequence_ = ++sequence_;
  timers_.emplace(Key{due, timer.sequence_}, &timer);
  reschedule();
}

void Scheduler::disarm(Timer& timer) {
  if (!timer.scheduler_) return;
  // A timer armed on an older scheduler is disarmed there.
  if (timer.scheduler_ != this) return timer.scheduler_->disarm(timer);
  timers_.erase({timer.due_, timer.sequence_});
  timer.scheduler_ = nullptr;
  reschedule();
}

void Scheduler::addRoundLook(const void* key, std::function<void()> look) {
  onOwnThread();
  looks_.emplace_back(key, std::move(look));
}

void Scheduler::removeRoundLook(const void* key) {
  onOwnThread();
  std::erase_if(looks_, [key](const auto& look) { return look.first == key; });
}

bool Scheduler::runRound() {
  bool ran = false;
  {
    Depth depth(depth_);
    // By index: a look only wakes threads, but the list may grow meanwhile.
    for (std::size_t k = 0; k < looks_.size(); ++k) looks_[k].second();
    wakeDueSleepers();
    // Threads that yield during the round queue up behind it: one turn each per round.
    for (std::size_t turns = ready_.size(); turns > 0 && !ready_.empty(); --turns) {
      Thread* thread = ready_.front();
      ready_.pop_front();
      resume(*thread);
      ran = true;
    }
    mainSliceStart_ = clock_.now();
  }
  reschedule();
  return ran;
}

bool Scheduler::fireDueTimers() {
  bool fired = false;
  while (!timers_.empty() && timers_.begin()->first.first <= clock_.now()) {
    Timer* timer = timers_.begin()->second;
    timers_.erase(timers_.begin());
    timer->scheduler_ = nullptr;
    timer->fire();
    fired = true;
  }
  return fired;
}

void Scheduler::wakeDueSleepers() {
  while (!sleepers_.empty() && sleepers_.begin()->first.first <= clock_.now()) {
    Thread* thread = sleepers_.begin()->second;
    sleepers_.erase(sleepers_.begin());
    thread->state_ = Thread::Running;
    ready_.push_back(thread);
  }
}

void Scheduler::resume(Thread& thread) {
  current_ = &thread;
  sliceStart_ = clock_.now();
  {
    const EnteredContext entered(thread.dispatchDepth_);
    mainTsanFiber_ = currentTsanFiber();
    [[maybe_unused]] void* fake = nullptr;
    RT_START_SWITCH(&fake, thread.stackBottom_, thread.stackSize_);
    enterTsanFiber(thread.tsanFiber_);
    thread.fiber_ = std::move(thread.fiber_).resume();
    backOnTsanFiber(mainTsanFiber_);
    RT_FINISH_SWITCH(fake, nullptr, nullptr);
  }
  current_ = nullptr;
  if (!thread.fiber_) {
    destroyTsanFiber(thread.tsanFiber_);
    finish(thread);
  }
}

void Scheduler::runBody(Thread& thread) {
  try {
    thread.Event_Run();
  } catch (...) {
    rethrowIfUnwinding();
    thread.failure_ = std::current_exception();
  }
}

// On the main context, once the body has returned and its stack is gone.
void Scheduler::finish(Thread& thread) {
  thread.state_ = Thread::NotRunning;
  thread.scheduler_ = nullptr;
  const std::exception_ptr failure = std::exchange(thread.failure_, nullptr);
  auto it = std::find_if(live_.begin(), live_.end(),
                         [&thread](const Ref<Thread>& t) { return t.get() == &thread; });
  const Ref<Thread> keep = std::move(*it);  // alive until the report is made
  live_.erase(it);
  if (failure) reportUnhandled(failure);
}

void Scheduler::enterFiber(Thread& thread) {
  RT_FINISH_SWITCH(nullptr, &mainStackBottom_, &mainStackSize_);
  thread.entered_ = true;
}

void Scheduler::destroyFiber(Thread& thread) {
  const EnteredContext entered(thread.dispatchDepth_);
  if (!thread.entered_) {
    // A fiber that never ran unwinds inside the fiber library alone.
    visitStack(thread.stackBottom_, thread.stackSize_, thread.tsanFiber_,
               [&thread] { thread.fiber_ = boost::context::fiber(); });
  } else {
    mainTsanFiber_ = currentTsanFiber();
    [[maybe_unused]] void* fake = nullptr;
    RT_START_SWITCH(&fake, thread.stackBottom_, thread.stackSize_);
    enterTsanFiber(thread.tsanFiber_);
    thread.fiber_ = boost::context::fiber();
    backOnTsanFiber(mainTsanFiber_);
    RT_FINISH_SWITCH(fake, nullptr, nullptr);
  }
  destroyTsanFiber(thread.tsanFiber_);
}

void Scheduler::switchToMain() {
  [[maybe_unused]] void* fake = nullptr;
  RT_START_SWITCH(&fake, mainStackBottom_, mainStackSize_);
  enterTsanFiber(mainTsanFiber_);
  try {
    main_ = std::move(main_).resume();
  } catch (const boost::context::detail::forced_unwind&) {
    RT_FINISH_SWITCH(fake, &mainStackBottom_, &mainStackSize_);  // unwinding, back on this stack
    throw;
  }
  RT_FINISH_SWITCH(fake, &mainStackBottom_, &mainStackSize_);
}

void Scheduler::refuseBeneathDispatch() const {
  if (current_ && current_->dispatchDepth_ > 0) {
    throw RuntimeException(
        "A thread cannot yield inside an event handler or a callback: the handler must return "
        "first.");
  }
}

QtDispatchScope::QtDispatchScope() noexcept : depth_(&dispatchDepth()) {
  ++*depth_;
}

QtDispatchScope::~QtDispatchScope() {
  --*depth_;
}

void requireMainContext(const char* what) {
  Scheduler* scheduler = Scheduler::currentOrNull();
  if (scheduler && scheduler->currentThread()) {
    throw RuntimeException(std::string(what) + " runs on the main context only, not on a thread.");
  }
}

void Scheduler::park(Thread& thread, Clock::Time wakeAt) {
  thread.state_ = Thread::Sleeping;
  thread.wakeAt_ = wakeAt;
  thread.sleepSeq_ = ++sequence_;
  sleepers_.emplace(Key{wakeAt, thread.sleepSeq_}, &thread);
}

bool Scheduler::hasDueWork() const {
  const auto next = nextDeadline();
  return next && *next <= clock_.now();
}

std::optional<Clock::Time> Scheduler::nextDeadline() const {
  std::optional<Clock::Time> next;
  if (!sleepers_.empty()) next = sleepers_.begin()->first.first;
  if (!timers_.empty() && (!next || timers_.begin()->first.first < *next)) {
    next = timers_.begin()->first.first;
  }
  return next;
}

void Scheduler::reschedule() {
  if (!driver_ || depth_ > 0 || unwinding_) return;
  if (!ready_.empty()) return driver_->start(0);
  const auto next = nextDeadline();
  if (!next) return driver_->stop();
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - clock_.now());
  driver_->start(std::max(wait, std::chrono::milliseconds{0}));
}

}  // namespace rt

#undef RT_START_SWITCH
#undef RT_FINISH_SWITCH
