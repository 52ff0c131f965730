#include "app/KeyLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QKeySequence>

#include "runtime/core/Logging.h"

void KeyLog::installWhenWanted() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !lcApp().isDebugEnabled()) return;
  app->installEventFilter(new KeyLog);  // for the whole run
}

bool KeyLog::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* press = static_cast<const QKeyEvent*>(event);
  if (press->timestamp() == lastTold_ && lastTold_ != 0) return false;
  lastTold_ = press->timestamp();
  const QString key = QKeySequence(press->keyCombination()).toString(QKeySequence::PortableText);
  qCDebug(lcApp, "key %s at %lld", qUtf8Printable(key), QDateTime::currentMSecsSinceEpoch());
  return false;
}
