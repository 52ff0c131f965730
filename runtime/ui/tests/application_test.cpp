#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <csignal>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/Thread.h"
#include "runtime/threads/Timer.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/BusyCursor.h"

namespace {

using namespace std::chrono_literals;

int argc = 1;
char name[] = "runtime_ui_application_test";
char* argv[] = {name, nullptr};

struct Report {
  std::string className, message;
  bool onMainContext;
};

class TestApp : public rt::Application {
 public:
  TestApp() : rt::Application(argc, argv) {}
  std::vector<Report> reports;
  bool answer = true;

 protected:
  bool UnhandledException(rt::RuntimeException& error) override {
    reports.push_back({error.className(), error.Message(), CurrentThread().isNil()});
    return answer;
  }
};

// An object whose event handler raises, as a widget's might.
struct Raising : QObject {
  bool event(QEvent*) override { throw rt::KeyNotFoundException("from an event handler"); }
};

class ApplicationTest : public ::testing::Test {
 protected:
  TestApp app;
};

TEST_F(ApplicationTest, UnhandledExceptionsReachTheHandlerOnTheMainContext) {
  rt::ManualClock clock;
  rt::Scheduler scheduler(clock);
  rt::Ref<Body> failing = rt::New<Body>([] {
    rt::Scheduler::current().yieldToNextThread();
    throw rt::IOException("from a thread");
  });
  failing->Run();
  rt::Ref<Body> foreign = rt::New<Body>([] { throw std::runtime_error("not a runtime one"); });
  foreign->Run();
  rt::Ref<rt::Timer> timer = rt::New<rt::Timer>();
  timer->Action.attach([] { throw rt::OutOfBoundsException("from a timer"); });
  timer->setPeriod(10);
  timer->setMode(rt::Timer::Single);
  scheduler.advance(10ms);
  Raising raising;
  QEvent event(QEvent::User);
  EXPECT_FALSE(QCoreApplication::sendEvent(&raising, &event));

  ASSERT_EQ(app.reports.size(), 4u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"RuntimeException", "not a runtime one"},
      {"IOException", "from a thread"},
      {"OutOfBoundsException", "from a timer"},
      {"KeyNotFoundException", "from an event handler"}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(app.reports[i].className, expected[i].first);
    EXPECT_EQ(app.reports[i].message, expected[i].second);
    EXPECT_TRUE(app.reports[i].onMainContext);
  }
  EXPECT_EQ(failing->State(), rt::Thread::NotRunning);
}

// An object whose event handler yields, as a handler that a thread's call sets off might.
struct Yielding : QObject {
  bool event(QEvent*) override {
    rt::Scheduler::current().yieldToNextThread();
    return true;
  }
};

// A thread cannot yield beneath an event it sent: the yield raises there, the dispatch reports
// it as unhandled and the thread carries on where it was, no other thread having run in between.
// Parked later, it is killed without its unwinding ever reaching Qt's frames.
TEST_F(ApplicationTest, AThreadCannotYieldBeneathAnEventItSent) {
  rt::ManualClock clock;
  rt::Scheduler scheduler(clock);
  std::string log;
  bool handled = true;
  rt::Ref<Body> other = rt::New<Body>([&] {
    for (;;) {
      log += 'o';
      app.YieldToNextThread();
    }
  });
  other->Run();
  rt::Ref<Body> sender = rt::New<Body>([&] {
    Yielding yielding;
    QEvent event(QEvent::User);
    log += '[';
    handled = QCoreApplication::sendEvent(&yielding, &event);
    log += ']';
    rt::Scheduler::current().currentThread()->Sleep(1000);
  });
  sender->Run();
  scheduler.runPass();
  scheduler.runPass();
  EXPECT_EQ(log, "o[]o");
  EXPECT_FALSE(handled);
  ASSERT_EQ(app.reports.size(), 1u);
  EXPECT_EQ(app.reports[0].className, "RuntimeException");
  EXPECT_EQ(sender->State(), rt::Thread::Sleeping);
  sender->Kill();
  other->Kill();
  EXPECT_EQ(sender->State(), rt::Thread::NotRunning);
}

TEST_F(ApplicationTest, EventLoopRunsThreadsUntilQuit) {
  std::vector<int> log;
  rt::Ref<Body> thread = rt::New<Body>([&] {
    for (int i = 0; i < 3; ++i) {
      log.push_back(i);
      app.YieldToNextThread();
    }
    app.Quit();
  });
  thread->Run();
  EXPECT_EQ(app.exec(), 0);
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));
}

TEST_F(ApplicationTest, AnExceptionLeftUnhandledEndsTheEventLoop) {
  app.answer = false;
  rt::Ref<Body> thread = rt::New<Body>([] { throw rt::NilObjectException(); });
  thread->Run();
  EXPECT_EQ(app.exec(), 1);
  EXPECT_EQ(app.reports.size(), 1u);
}

// Read by a thread that outlives the loop below: like every static such a thread reaches, it
// is made once and never destroyed.
const std::vector<int>& sharedTable = *new std::vector<int>(4096, 1);

// A library may end the process from inside the event loop (Qt does when the X server goes
// away) while the program's threads still run: the process ends with the status asked for, and
// nothing of the application's is torn down under them.
TEST(ApplicationEnd, ALibrarysExitInTheLoopLeavesThreadsTheirObjects) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TestApp app;
        std::thread([] {
          volatile long total = 0;
          for (;;) total = total + sharedTable[static_cast<std::size_t>(total) % 4096];
        }).detach();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { std::exit(7); }, Qt::QueuedConnection);
        app.exec();
      },
      testing::ExitedWithCode(7), testing::Not(testing::HasSubstr("Sanitizer")));
}

// At logout the session asks the program to end with SIGTERM, Ctrl+C in its terminal sends
// SIGINT, and the terminal closing SIGHUP; each quits as the Quit command does, every window
// closing first, and the loop ends with success. Asked before the loop runs, it quits as soon
// as the loop does.
struct EndSignal {
  const char* name;
  int number;
};
class SessionEnd : public ApplicationTest, public ::testing::WithParamInterface<EndSignal> {};

TEST_P(SessionEnd, ARequestToEndQuitsAsTheQuitCommandDoes) {
  QWidget window;
  window.show();
  ASSERT_EQ(std::raise(GetParam().number), 0);
  EXPECT_EQ(app.exec(), 0);
  EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEnd,
                         ::testing::Values(EndSignal{"TERM", SIGTERM}, EndSignal{"INT", SIGINT},
                                           EndSignal{"HUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplicationTest, CurrentThreadAndExecutableFile) {
  EXPECT_TRUE(app.CurrentThread().isNil());
  rt::Ref<rt::Thread> seen;
  rt::Ref<Body> thread = rt::New<Body>([&] {
    seen = app.CurrentThread();
    app.Quit();
  });
  thread->Run();
  app.exec();
  EXPECT_TRUE(seen == thread);
  rt::Ref<rt::FolderItem> exe = app.ExecutableFile();
  EXPECT_TRUE(exe->Exists());
  EXPECT_EQ(exe->Name().toStdString(), "runtime_ui_application_test");
}

TEST(BusyCursorOff, RestoresTheSettingOnEveryWayOut) {
  ASSERT_TRUE(rt::Application::AutomaticBusyCursor());
  {
    rt::BusyCursorOff outer;
    {
      rt::BusyCursorOff inner;
      EXPECT_FALSE(rt::Application::AutomaticBusyCursor());
    }
    EXPECT_FALSE(rt::Application::AutomaticBusyCursor());  // the outer scope still runs
  }
  EXPECT_TRUE(rt::Application::AutomaticBusyCursor());
  try {
    rt::BusyCursorOff guard;
    throw rt::IOException("render failed");
  } catch (const rt::IOException&) {
  }
  EXPECT_TRUE(rt::Application::AutomaticBusyCursor());
}

TEST(BusyCursorOff, GuardsEndingOutOfOrderRestoreTheSettingWhenTheLastEnds) {
  ASSERT_TRUE(rt::Application::AutomaticBusyCursor());
  // Two cooperative threads waiting for renders: the first to begin is the first to end.
  auto first = std::make_unique<rt::BusyCursorOff>();
  auto second = std::make_unique<rt::BusyCursorOff>();
  first.reset();
  EXPECT_FALSE(rt::Application::AutomaticBusyCursor()) << "the second still waits";
  second.reset();
  EXPECT_TRUE(rt::Application::AutomaticBusyCursor());
}

}  // namespace
