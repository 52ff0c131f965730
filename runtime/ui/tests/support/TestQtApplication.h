#pragma once
// The Qt application of a test program: made on first use and never destroyed, since torn down
// among the other statics at exit Qt would reach its input devices after they are gone.
#include <QApplication>

inline QApplication& testQtApplication() {
  static int argc = 1;
  static char name[] = "brodelle_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}
