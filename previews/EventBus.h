#pragma once

#include "runtime/core/Dictionary.h"
#include "runtime/core/Object.h"
#include "runtime/core/String.h"
#include "runtime/core/Variant.h"

namespace Event_Bus {

// Application-wide events by name. Publishing "X" calls, on every object subscribed to "X",
// its first declared method named "EventBus_X" (see rt::Introspectable), at once and on the
// publisher's thread. The bus holds each subscriber until it unsubscribes.
class EventBus : public rt::Object {
 public:
  EventBus();

  // Delivers to the subscribers as they are when delivery starts, in subscription order.
  virtual void publish(const rt::String& name, const rt::Variant& arg);
  // Subscribing an object twice under one name keeps one subscription.
  virtual void subscribe(const rt::String& name, const rt::Variant& obj);
  virtual void unsubscribe(const rt::String& name, const rt::Variant& obj);

 protected:
  // Event name to a dictionary of its subscribers, each both key and value.
  rt::Ref<rt::Dictionary> subscriptions;

 private:
  static void deliver(const rt::String& name, const rt::Variant& subscriber,
                      const rt::Variant& arg);
};

// The one bus of the program, made on first use.
rt::Ref<EventBus> Ebus();

}  // namespace Event_Bus
