#include "app/RunningInstance.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QEvent>

#include <cstdlib>
#include <filesystem>

#include "runtime/ui/Application.h"

namespace {

// Open(paths) is the first form, still served for a start of an earlier version; a start hands
// its files over with OpenActivating(paths, token), where token is its launcher's activation
// token (empty when it had none), and falls back to Open where the running start does not know
// that form.
constexpr const char* kOpen = "Open";
constexpr const char* kOpenActivating = "OpenActivating";
// A running window answers at once; one that does not is taken as gone.
constexpr int kHandOverTimeoutMs = 5000;

constexpr const char* kIntrospection =
    "<interface name=\"org.brodelle.Brodelle\">"
    "<method name=\"Open\"><arg name=\"paths\" type=\"aay\" direction=\"in\"/></method>"
    "<method name=\"OpenActivating\"><arg name=\"paths\" type=\"aay\" direction=\"in\"/>"
    "<arg name=\"token\" type=\"s\" direction=\"in\"/></method>"
    "</interface>";

// The session bus, when the session has one: named in the environment or at its usual place.
// Asked for without either, the bus library would start a bus of its own.
QDBusConnection sessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code error;
  const bool usual = runtime && *runtime &&
                     std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", error);
  if ((address && *address) || usual) return QDBusConnection::sessionBus();
  return QDBusConnection(QString());
}

}  // namespace

// Paths go as byte strings: a file name need not be valid text.
using PathList = QList<QByteArray>;

// The object on the bus: one method, Open(paths), from a sender of this user's session.
class RunningInstance::Receiver : public QDBusVirtualObject {
 public:
  explicit Receiver(Opener opener) : opener_(std::move(opener)) {}

  QString introspect(const QString&) const override { return kIntrospection; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != kInterface ||
        (message.member() != kOpen && message.member() != kOpenActivating)) {
      return false;
    }
    const bool activating = message.member() == kOpenActivating;
    if (message.signature() != (activating ? "aays" : "aay")) {
      connection.send(message.createErrorReply(
          QDBusError::InvalidArgs,
          activating ? "OpenActivating takes paths and a token." : "Open takes paths."));
      return true;
    }
    // The session bus is this user's by construction; a sender of another user is refused all
    // the same. A sender that has gone by now gave up waiting (this start was stopped or too
    // busy to answer) and opened its files itself: they are not opened twice.
    const QDBusReply<uint> uid = connection.interface()->serviceUid(message.service());
    if (!uid.isValid()) return true;
    if (uid.value() != ::getuid()) {
      connection.send(message.createErrorReply(QDBusError::AccessDenied, "Not this user's."));
      return true;
    }
    std::vector<std::string> paths;
    for (const QByteArray& path : qdbus_cast<PathList>(message.arguments().value(0))) {
      if (path.startsWith('/') && !path.contains('\0')) paths.push_back(path.toStdString());
    }
    const std::string token =
        activating ? message.arguments().value(1).toString().toStdString() : std::string();
    connection.send(message.createReply());
    rt::Application::guarded([this, &paths, &token] { opener_(paths, token); });
    return true;
  }

 private:
  Opener opener_;
};

// Sees the application start to quit: its quit request (the menu, the last window, the quit
// key) or, for an exit without one, the end of the event loop, before the calls still queued
// run.
class RunningInstance::QuitWatch : public QObject {
 public:
  explicit QuitWatch(RunningInstance& owner) : owner_(owner) {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(this);
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { owner_.releaseWithoutWaiting(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
      owner_.releaseWithoutWaiting();
    }
    return false;
  }

 private:
  RunningInstance& owner_;
};

RunningInstance::RunningInstance() {
  qDBusRegisterMetaType<PathList>();
}

RunningInstance::~RunningInstance() {
  Release();
}

bool RunningInstance::Claim(Opener opener) {
  QDBusConnection bus = sessionBus();
  if (!bus.isConnected()) return true;
  // The object first: a start that finds the name owned can call it at once.
  receiver_ = std::make_unique<Receiver>(std::move(opener));
  if (!bus.registerVirtualObject(kPath, receiver_.get())) {
    receiver_ = nullptr;
    return true;
  }
  if (bus.registerService(kService)) {
    claimed_ = true;
    if (QCoreApplication::instance()) quitWatch_ = std::make_unique<QuitWatch>(*this);
    return true;
  }
  bus.unregisterObject(kPath);
  receiver_ = nullptr;
  // Another start holds it, unless the bus refused for a reason of its own.
  return !bus.interface()->isServiceRegistered(kService).value();
}

// On a connection of its own, closed when the call is over: the running start sees that the
// sender of a call it answers too late has gone, and drops it.
bool RunningInstance::HandOver(const std::vector<std::string>& paths, const std::string& token) {
  if (!sessionBus().isConnected()) return false;
  PathList list;
  for (const std::string& path : paths) list.push_back(QByteArray::fromStdString(path));
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, kOpenActivating);
  call << QVariant::fromValue(list) << QString::fromStdString(token);
  const QString name = QStringLiteral("org.brodelle.Brodelle.HandOver");
  bool taken = false;
  {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    if (bus.isConnected()) {
      QDBusMessage reply = bus.call(call, QDBus::Block, kHandOverTimeoutMs);
      // A running start of an earlier version knows only the first form; it has opened
      // nothing, so the files go again in that form.
      if (reply.type() == QDBusMessage::ErrorMessage &&
          (reply.errorName() == QDBusError::errorString(QDBusError::UnknownMethod) ||
           reply.errorName() == QDBusError::errorString(QDBusError::UnknownInterface))) {
        QDBusMessage first = QDBusMessage::createMethodCall(kService, kPath, kInterface, kOpen);
        first << QVariant::fromValue(list);
        reply = bus.call(first, QDBus::Block, kHandOverTimeoutMs);
      }
      taken = reply.type() == QDBusMessage::ReplyMessage;
    }
  }
  QDBusConnection::disconnectFromBus(name);
  return taken;
}

void RunningInstance::Release() {
  quitWatch_ = nullptr;
  if (!receiver_) return;
  QDBusConnection bus = sessionBus();
  if (claimed_) bus.unregisterService(kService);
  bus.unregisterObject(kPath);
  receiver_ = nullptr;
  claimed_ = false;
}

// The bus hands the name on in the order it gets our messages: a call that still reaches the
// object path finds nothing there and is answered with an error, so its sender opens the files
// itself.
void RunningInstance::releaseWithoutWaiting() {
  if (!receiver_) return;
  QDBusConnection bus = sessionBus();
  if (claimed_) {
    QDBusMessage release = QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName");
    release << QString::fromLatin1(kService);
    bus.send(release);
  }
  bus.unregisterObject(kPath);
  receiver_ = nullptr;
  claimed_ = false;
}
