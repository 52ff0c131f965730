// The hand-over between two starts on a private session bus, at the bus: the later start's
// activation token reaches the running one with its files, the first form of the call (paths
// alone) is still served, and a later start hands its files to a running start of an earlier
// version, which knows only that form.
#include <gtest/gtest.h>

#include <sys/types.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QTest>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "PrivateBus.h"
#include "app/RunningInstance.h"
#include "runtime/threads/tests/support/HangBound.h"

namespace {

using PathList = QList<QByteArray>;

struct Received {
  std::vector<std::string> paths;
  std::string token;
  bool operator==(const Received&) const = default;
};

class HandOverTest : public ::testing::Test {
 protected:
  // One bus for the suite: the process keeps its connection to the session bus to the end.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "hand_over_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    qDBusRegisterMetaType<PathList>();
    busPid_ = StartPrivateBus();
  }
  static void TearDownTestSuite() {
    if (busPid_ > 0) kill(busPid_, SIGTERM);
  }

  // Calls the running start from a connection of its own, the event loop running meanwhile.
  static QDBusMessage call(const char* member, const QVariantList& arguments) {
    QDBusConnection peer =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("peer"));
    QDBusMessage message = QDBusMessage::createMethodCall(
        RunningInstance::kService, RunningInstance::kPath, RunningInstance::kInterface, member);
    message.setArguments(arguments);
    QDBusPendingCall pending = peer.asyncCall(message, 10000);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, hangBoundMs))
      ADD_FAILURE() << member << " was never answered";
    return pending.reply();
  }

  static inline pid_t busPid_ = 0;
};

TEST_F(HandOverTest, TheTokenComesWithTheFilesAndTheFirstFormStillOpens) {
  ASSERT_GT(busPid_, 0) << "no private session bus";
  std::vector<Received> received;
  RunningInstance running;
  ASSERT_TRUE(running.Claim([&](const std::vector<std::string>& paths, const std::string& token) {
    received.push_back({paths, token});
  }));
  const QVariant paths = QVariant::fromValue(PathList{"/designs/a.dst", "/designs/b c.dst"});
  const struct {
    const char* member;
    QVariantList arguments;
    bool taken;
    Received expected;
  } cases[] = {
      {"OpenActivating",
       {paths, QStringLiteral("launcher-token_TIME42")},
       true,
       {{"/designs/a.dst", "/designs/b c.dst"}, "launcher-token_TIME42"}},
      {"OpenActivating", {paths, QString()}, true, {{"/designs/a.dst", "/designs/b c.dst"}, ""}},
      {"Open", {paths}, true, {{"/designs/a.dst", "/designs/b c.dst"}, ""}},
      {"OpenActivating", {paths}, false, {}},
      {"Open", {paths, QStringLiteral("token")}, false, {}},
  };
  for (const auto& t : cases) {
    received.clear();
    const QDBusMessage reply = call(t.member, t.arguments);
    EXPECT_EQ(reply.type() == QDBusMessage::ReplyMessage, t.taken)
        << t.member << " " << reply.errorMessage().toStdString();
    EXPECT_EQ(received, t.taken ? std::vector<Received>{t.expected} : std::vector<Received>{})
        << t.member;
  }
}

// A running start of an earlier version: it serves Open(paths) alone, and leaves every other
// call unhandled, as that version did.
class EarlierVersion : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1String("Open") || message.signature() != "aay") return false;
    {
      std::lock_guard hold(lock);
      for (const QByteArray& path : qdbus_cast<PathList>(message.arguments().value(0)))
        opened.push_back(path.toStdString());
    }
    connection.send(message.createReply());
    return true;
  }
  std::mutex lock;
  std::vector<std::string> opened;
};

TEST_F(HandOverTest, ALaterStartHandsItsFilesToAnEarlierVersionInTheFirstForm) {
  ASSERT_GT(busPid_, 0) << "no private session bus";
  // The earlier start answers on a thread of its own while this one waits for its answer.
  QThread thread;
  thread.start();
  EarlierVersion earlier;
  earlier.moveToThread(&thread);
  QDBusConnection bus =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("earlier"));
  ASSERT_TRUE(bus.registerVirtualObject(RunningInstance::kPath, &earlier));
  ASSERT_TRUE(bus.registerService(RunningInstance::kService));

  RunningInstance later;
  EXPECT_FALSE(later.Claim([](const std::vector<std::string>&, const std::string&) {}));
  EXPECT_TRUE(later.HandOver({"/designs/a.dst"}, "launcher-token"));
  {
    std::lock_guard hold(earlier.lock);
    EXPECT_EQ(earlier.opened, std::vector<std::string>{"/designs/a.dst"});
  }
  bus.unregisterObject(RunningInstance::kPath);
  QDBusConnection::disconnectFromBus(QStringLiteral("earlier"));
  thread.quit();
  thread.wait();
}

}  // namespace
