#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "runtime/ui/FramePacer.h"
#include "runtime/ui/tests/support/TestQtApplication.h"

namespace {

// What the display server was asked, and the questions it has answered.
struct ServerLog {
  std::vector<unsigned> asked, forgotten;
  std::set<unsigned> answered;
};

class ScriptedServer : public rt::FramePacer::DisplayServer {
 public:
  explicit ScriptedServer(std::shared_ptr<ServerLog> log) : log_(std::move(log)) {}
  unsigned ask() override {
    log_->asked.push_back(next_);
    return next_++;
  }
  bool answered(unsigned question) override { return log_->answered.count(question) > 0; }
  void forget(unsigned question) override { log_->forgotten.push_back(question); }

 private:
  std::shared_ptr<ServerLog> log_;
  unsigned next_ = 1;
};

class CountedWidget : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

bool within(int ms, const std::function<bool()>& done) {
  const QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

class FramePacerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testQtApplication(); }

  // Shows the window and waits for its first frame's question.
  void show() {
    window.resize(120, 80);
    window.show();
    ASSERT_TRUE(within(5000, [this] { return window.paints > 0 && !log->asked.empty(); }));
  }

  // Asks for an update while the first frame waits for its answer, and sees it held for a
  // while; answers the paints counted before.
  int updateHeld() {
    const int painted = window.paints;
    window.update();
    within(20, [] { return false; });
    EXPECT_EQ(window.paints, painted);
    EXPECT_TRUE(pacer->waiting());
    return painted;
  }

  std::shared_ptr<ServerLog> log = std::make_shared<ServerLog>();
  CountedWidget window;
  std::unique_ptr<rt::FramePacer> pacer =
      std::make_unique<rt::FramePacer>(window, std::make_unique<ScriptedServer>(log));
};

TEST_F(FramePacerTest, AnUpdateWaitsForTheServerToTakeTheLastFrame) {
  show();
  const int painted = updateHeld();
  const std::size_t questions = log->asked.size();
  log->answered.insert(log->asked.back());
  ASSERT_TRUE(within(5000, [&] { return window.paints > painted; }));
  // The held paint is a frame of its own, to be answered in turn.
  EXPECT_TRUE(within(5000, [&] { return log->asked.size() > questions; }));
}

TEST_F(FramePacerTest, AServerThatDoesNotAnswerHoldsPaintsOnlyAWhile) {
  show();
  const int painted = updateHeld();
  ASSERT_TRUE(within(10 * rt::FramePacer::kPatience, [&] { return window.paints > painted; }));
  EXPECT_NE(std::find(log->forgotten.begin(), log->forgotten.end(), 1u), log->forgotten.end());
}

TEST_F(FramePacerTest, AQuestionNoLongerWantedIsForgotten) {
  show();
  const unsigned last = log->asked.back();
  pacer.reset();  // the window goes, or stops being paced, while the server is still reading
  EXPECT_EQ(log->forgotten.back(), last);
}

TEST_F(FramePacerTest, WithoutADisplayServerNothingIsHeld) {
  // The tests run on a platform that is not X11.
  EXPECT_EQ(rt::FramePacer::x11Server(), nullptr);
  pacer = std::make_unique<rt::FramePacer>(window, nullptr);
  window.show();
  ASSERT_TRUE(within(5000, [&] { return window.paints > 0; }));
  const int painted = window.paints;
  window.update();
  EXPECT_TRUE(within(5000, [&] { return window.paints > painted; }));
  EXPECT_FALSE(pacer->waiting());
}

}  // namespace
