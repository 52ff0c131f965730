#include "runtime/core/Logging.h"

#include "os/NoDestructor.h"

// Each category is made on first use and never destroyed: a worker thread may still log while
// the process ends and its statics go.
const QLoggingCategory& lcRuntime() {
  static const os::NoDestructor<QLoggingCategory> category("brodelle.runtime");
  return *category;
}

const QLoggingCategory& lcApp() {
  static const os::NoDestructor<QLoggingCategory> category("brodelle.app");
  return *category;
}

const QLoggingCategory& lcGrid() {
  static const os::NoDestructor<QLoggingCategory> category("brodelle.grid", QtInfoMsg);
  return *category;
}

const QLoggingCategory& lcDrops() {
  static const os::NoDestructor<QLoggingCategory> category("brodelle.drops", QtInfoMsg);
  return *category;
}
