#include "app/KeyLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLoggingCategory>

#include "os/NoDestructor.h"

namespace {

// "brodelle.keys": off unless QT_LOGGING_RULES asks for its debug lines. Made on first use and
// never destroyed, as the program's other categories.
const QLoggingCategory& lcKeys() {
  static const os::NoDestructor<QLoggingCategory> category("brodelle.keys", QtInfoMsg);
  return *category;
}

}  // namespace

void KeyLog::installWhenWanted() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !lcKeys().isDebugEnabled()) return;
  app->installEventFilter(new KeyLog(app));  // goes with the application
}

bool KeyLog::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* press = static_cast<const QKeyEvent*>(event);
  if (press->timestamp() == lastTold_ && lastTold_ != 0) return false;
  lastTold_ = press->timestamp();
  const QString key = QKeySequence(press->keyCombination()).toString(QKeySequence::PortableText);
  qCDebug(lcKeys, "key %s at %lld", qUtf8Printable(key), QDateTime::currentMSecsSinceEpoch());
  return false;
}
