#pragma once

#include <QTimer>

#include "runtime/core/Introspection.h"
#include "runtime/core/Object.h"

// Subscribed to the event bus: starts a timer when the first document is opened.
struct WatchStarter : rt::Object, rt::Introspectable {
  explicit WatchStarter(QTimer& timer) : timer(timer) {}
  void EventBus_AppOpenDocument() {
    if (!timer.isActive()) timer.start(50);
  }
  QTimer& timer;
  RT_METHODS({"EventBus_AppOpenDocument", &WatchStarter::EventBus_AppOpenDocument})
};
