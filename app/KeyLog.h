#pragma once

#include <QObject>

class QEvent;

// With "brodelle.keys.debug=true" in QT_LOGGING_RULES, one line for each key press the GUI thread
// takes up, with the wall-clock time it did ("key <key> at <ms since the epoch>"), so a test can
// tell how soon the window answers. Installed on the application; it handles nothing itself.
class KeyLog : public QObject {
 public:
  // Installs one on the application when the category's debug lines are on.
  static void installWhenWanted();

 protected:
  explicit KeyLog(QObject* parent) : QObject(parent) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A press reaches the filter once for each widget it climbs through: it is told once.
  unsigned long lastTold_ = 0;
};
