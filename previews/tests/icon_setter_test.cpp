// The icon-writing work item on the pool, and the preview list it takes.
#include <glib.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <thread>

#include "previews/DST_PreviewArray.h"
#include "previews/Globals.h"
#include "previews/Icon_Setter.h"
#include "previews/ThreadPoolManager.h"
#include "runtime/core/Unhandled.h"
#include "runtime/threads/JobThread.h"
#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/threads/tests/support/StepUntil.h"
#include "runtime/ui/ModalScript.h"
#include "support/EngineFixture.h"
#include "support/TestApp.h"

namespace {

using namespace std::chrono_literals;

// Counts exceptions that reach the runtime's unhandled handler. It is reset in each fixture
// constructor, so counts never carry between tests.
int unhandledCount = 0;
void countUnhandled(std::exception_ptr) {
  ++unhandledCount;
}

// Points the XDG cache at the temporary tree so thumbnails land where `hasIcon` looks, and zeroes
// the icon counter. The destructor forgets the pool so the next test gets a fresh one, and removes
// the handler.
class IconSetterTest : public EngineFixture {
 protected:
  IconSetterTest() {
    setenv("XDG_CACHE_HOME", tree_.folder("cache").c_str(), 1);
    Globals::IconThreadCount = 0;
    unhandledCount = 0;
    rt::setUnhandledHandler(&countUnhandled);
  }
  ~IconSetterTest() override {
    ThreadPoolManager::forgetInstance();
    rt::setUnhandledHandler(nullptr);
  }

  rt::Ref<DST_Preview> preview(const std::string& path) {
    return rt::New<DST_Preview>(rt::New<rt::FolderItem>(path));
  }
  // The thumbnail's name is the MD5 of the file's URI, in the normal size folder. Both glib
  // strings are freed before returning.
  bool hasIcon(const std::string& path) const {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    gchar* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri, -1);
    const bool found =
        std::filesystem::exists(tree_.path("cache/thumbnails/normal/") + md5 + ".png");
    g_free(md5);
    g_free(uri);
    return found;
  }
  // Steps virtual time until the condition holds, giving the other threads of the process a
  // moment between steps. A thread waiting on the writer or the renderer is woken by a call queued
  // to this thread.
  bool stepUntil(const std::function<bool()>& condition) {
    // Between virtual steps it delivers posted Qt events, because threads waiting on the writer or
    // renderer are woken by queued calls. It also sleeps 1 ms of real time so other OS threads can
    // progress.
    return ::stepUntil(scheduler_, condition, [] {
      QCoreApplication::sendPostedEvents();
      std::this_thread::sleep_for(1ms);
    });
  }
  // One virtual millisecond is enough for the work item to start and raise the counter. The test
  // then steps until the counter falls back to 0 or `stepUntil` gives up.
  void run(const rt::Ref<DST_PreviewArray>& list) {
    ThreadPoolManager::Queue(rt::New<Icon_Setter>(list));
    scheduler_.advance(1ms);
    EXPECT_EQ(Globals::IconThreadCount, 1) << "counted while it writes";
    ASSERT_TRUE(stepUntil([] { return Globals::IconThreadCount == 0; }));
  }

  // These are static because QCoreApplication requires argc and argv to stay valid for its whole
  // life.
  static inline int argc_ = 1;
  static inline char name_[] = "icon_setter_test";
  static inline char* argv_[] = {name_, nullptr};
  // Declared before `app_` and the scheduler, so it is built first and destroyed last.
  QCoreApplication qt_{argc_, argv_};  // where the wake-ups are queued
  TestApp app_;
  // The clock is declared before `scheduler_`, which takes it in its initializer. Members are
  // built in declaration order.
  rt::ManualClock clock_;
  rt::Scheduler scheduler_{clock_};
};

// flat's −X extent of −12 makes it a design shown only as the fallback, so it gets no icon while
// its neighbours do. One alert names only flat, on its own line between the isolate marks U+2068
// and U+2069.
TEST_F(IconSetterTest, WritesEachIconInOrderAndTellsWhichDesignsGotNone) {
  const std::string a = star("a.dst"), flat = star("flat.dst", {{kMinusX, 5, "-12"}}),
                    b = star("b.dst");
  auto list = rt::New<DST_PreviewArray>();
  for (const std::string& path : {a, flat, b}) list->Append(preview(path));
  rt::ModalScript script;
  run(list);
  EXPECT_TRUE(hasIcon(a));
  EXPECT_FALSE(hasIcon(flat));
  EXPECT_TRUE(hasIcon(b));
  EXPECT_EQ(Globals::IconThreadCount, 0);
  EXPECT_EQ(unhandledCount, 0);
  // The alert arrives as a posted event, so it must be delivered before the records are read.
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(script.records().size(), 1u);
  EXPECT_EQ(script.records()[0].message.bytes(), "The preview could not be saved as an icon.");
  const std::string told = script.records()[0].explanation.toStdString();
  EXPECT_NE(told.find("\n\u2068" + flat + "\u2069\n"), told.npos) << told;
  EXPECT_EQ(told.find(a), told.npos) << told;
}

// A thumbnail cache that cannot be written (a file where its folder belongs, which holds for
// root too): no design gets its icon, and one alert at the end of the command names them all.
TEST_F(IconSetterTest, ACacheThatCannotBeWrittenIsToldOncePerCommand) {
  // A plain file where the thumbnails folder should be makes that folder impossible to create.
  std::ofstream(tree_.path("cache/thumbnails")) << "not a folder";
  const std::string a = star("a.dst"), b = star("b.dst");
  auto list = rt::New<DST_PreviewArray>();
  for (const std::string& path : {a, b}) list->Append(preview(path));
  rt::ModalScript script;
  run(list);
  EXPECT_FALSE(hasIcon(a));
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(script.records().size(), 1u);
  EXPECT_EQ(script.records()[0].message.bytes(), "Some previews could not be saved as icons.");
  const std::string told = script.records()[0].explanation.toStdString();
  // Both names appear in list order in a single explanation, each on its own line.
  EXPECT_NE(told.find("\n\u2068" + a + "\u2069\n\u2068" + b + "\u2069\n"), told.npos) << told;
  EXPECT_EQ(unhandledCount, 0);
}

// The nil entry is written straight into the inner `DST` array, because `Append` ignores nil (see
// the list test). The work stops there: a gets its icon and b does not. There is one unhandled
// report, and the counter still returns to 0.
TEST_F(IconSetterTest, AFailureEndsTheWorkIsReportedAndTheCounterReturns) {
  const std::string a = star("a.dst"), b = star("b.dst");
  auto list = rt::New<DST_PreviewArray>();
  list->Append(preview(a));
  list->DST->Append(nullptr);  // an entry whose icon cannot be written at all
  list->Append(preview(b));
  run(list);
  EXPECT_TRUE(hasIcon(a));
  EXPECT_FALSE(hasIcon(b));
  EXPECT_EQ(unhandledCount, 1);
  EXPECT_EQ(Globals::IconThreadCount, 0) << "the status line must not stay on saving";

  // The work's own writer thread ends in real time: step until the failure is in.
  ThreadPoolManager::Queue(rt::New<Icon_Setter>(nullptr));
  EXPECT_TRUE(stepUntil([] { return unhandledCount == 2 && Globals::IconThreadCount == 0; }))
      << unhandledCount << " failures reported, counter " << Globals::IconThreadCount;
}

// The holder occupies the writer until the latch is released, so the save must wait. Meanwhile
// `other` must keep turning, which shows the waiting saver does not block the scheduler.
TEST_F(IconSetterTest, AnIconIsWrittenOnTheWriterWhileTheGuiThreadGoesOn) {
  const std::string a = star("a.dst");
  rt::JobThread writer;
  // The writer is held busy, so the icon waits behind.
  std::latch release(1);
  // Atomic because it is set inside the writer's job and read from the stepping loop on this
  // thread.
  std::atomic<bool> holding = false;
  auto holder = spawn([&] {
    writer.run([&] {
      holding = true;
      release.wait();
    });
  });
  ASSERT_TRUE(stepUntil([&] { return holding.load(); }));
  auto saver = spawn([&] { preview(a)->SetCustomIcon(&writer); });
  int turns = 0;
  bool stop = false;
  auto other = spawn([&] {
    while (!stop) {
      ++turns;
      rt::Scheduler::current().currentThread()->Sleep(1);
    }
  });
  for (int step = 0; step < 20; ++step) scheduler_.advance(1ms);
  // Twenty turns in twenty virtual milliseconds means the other thread ran on every step while the
  // save waited.
  EXPECT_GE(turns, 20);
  EXPECT_FALSE(hasIcon(a)) << "written on the GUI thread, not the writer's";

  // Releasing the latch lets the writer finish the holder's job and then write the icon.
  release.count_down();
  ASSERT_TRUE(stepUntil([&] { return saver->State() == rt::Thread::NotRunning; }));
  EXPECT_TRUE(hasIcon(a));
  stop = true;
  ASSERT_TRUE(stepUntil([&] { return other->State() == rt::Thread::NotRunning; }));
  EXPECT_EQ(unhandledCount, 0);
}

// Measured in virtual time from the first step at which the icon exists to the step at which the
// counter returns to 0.
TEST_F(IconSetterTest, TheWorkEndsSoonAfterTheLastIconWithoutAPause) {
  const std::string a = star("a.dst");
  auto list = rt::New<DST_PreviewArray>();
  list->Append(preview(a));
  ThreadPoolManager::Queue(rt::New<Icon_Setter>(list));
  ASSERT_TRUE(stepUntil([&] { return hasIcon(a); }));
  const auto written = clock_.now();
  ASSERT_TRUE(stepUntil([&] { return Globals::IconThreadCount == 0; }));
  EXPECT_LT(clock_.now() - written, 20ms) << "the worker waited on after its last icon";
  EXPECT_EQ(unhandledCount, 0);
}

// `Count` answers the last index, so it is −1 when empty and 2 for three entries. Appending nil
// leaves the list unchanged, and `Pop` on an empty list raises.
TEST_F(IconSetterTest, TheListKeepsPreviewsInOrder) {
  using List = rt::Ref<DST_PreviewArray>;
  auto p = [&](const char* name) { return preview(star(name)); };
  List list = rt::New<DST_PreviewArray>();
  EXPECT_EQ(list->Count(), -1);
  list->Append(rt::Ref<DST_Preview>());
  EXPECT_EQ(list->Count(), -1);
  EXPECT_THROW(list->Pop(), rt::OutOfBoundsException);

  auto a = p("a.dst"), b = p("b.dst"), c = p("c.dst");
  list->Push(a);
  list->Push(b);  // one entry: b goes after it
  list->Push(c);  // two entries: c goes first
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Get(0), c);
  EXPECT_EQ(list->Get(1), a);
  EXPECT_EQ(list->Get(2), b);
  // An index outside 0 to `Count` answers nil instead of raising.
  EXPECT_TRUE(list->Get(5).isNil());
  EXPECT_TRUE(list->Get(-1).isNil());

  // Deleting past the end is ignored, but a negative index raises.
  list->Delete(7);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_THROW(list->Delete(-1), rt::OutOfBoundsException);
  // Deleting index 0 removes c, leaving [a, b]. `Pop` takes the last entry, b, leaving [a] with
  // `Count` 0.
  list->Delete(0);
  EXPECT_EQ(list->Pop(), b);
  EXPECT_EQ(list->Count(), 0);

  // `Operator_Convert` skips the nil folder item. The converted list has two entries (d and e), so
  // its `Count` is 1.
  auto files = rt::New<rt::Array<rt::Ref<rt::FolderItem>>>();
  files->Append(rt::New<rt::FolderItem>(star("d.dst")));
  files->Append(nullptr);
  files->Append(rt::New<rt::FolderItem>(star("e.dst")));
  List converted = DST_PreviewArray::Operator_Convert(files);
  EXPECT_EQ(converted->Count(), 1);
  // Appending a list adds all its entries, giving [a, d, e], while appending a nil list adds
  // nothing.
  list->Append(converted);
  list->Append(List());
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Get(2)->myFolderItem->Name().bytes(), "e.dst");

  // Updating them all walks the list and changes nothing, neither the list nor a picture.
  list->Update_All();
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Get(0), a);
  // The loop runs to `<= Count` because `Count` is the last index, not the length.
  for (std::int64_t i = 0; i <= list->Count(); ++i) EXPECT_TRUE(list->Get(i)->curPic.isNil());
}

}  // namespace
