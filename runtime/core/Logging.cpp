#include "runtime/core/Logging.h"

// Each category is made on first use and never destroyed: a worker thread may still log while
// the process ends and its statics go.
const QLoggingCategory& lcRuntime() {
  static const QLoggingCategory& category = *new QLoggingCategory("brodelle.runtime");
  return category;
}

const QLoggingCategory& lcApp() {
  static const QLoggingCategory& category = *new QLoggingCategory("brodelle.app");
  return category;
}

const QLoggingCategory& lcGrid() {
  static const QLoggingCategory& category = *new QLoggingCategory("brodelle.grid", QtInfoMsg);
  return category;
}
