/*
 * Keeps, for each event name, a dictionary of subscribers inside the subscriptions dictionary, and
 * delivers by finding the handler through introspection. subscribe makes a name's inner dictionary
 * on first use; publish and unsubscribe return at once for a name never subscribed. When a name's
 * entry is not a dictionary, each of the three shows a message box and returns. publish yields
 * after each subscriber and deliver after each method it examines, so other cooperative threads
 * run during a long delivery.
 */
#include "previews/EventBus.h"

#include "os/NoDestructor.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Introspection.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/ui/MsgBox.h"

namespace Event_Bus {

namespace {

// Nil when the name's value is not an object.
rt::Ref<rt::Dictionary> subscribersOf(const rt::Ref<rt::Dictionary>& subscriptions,
                                      const rt::String& name) {
  rt::Variant entry = subscriptions->Value(name);
  return entry.VarType() == rt::Variant::TypeObject ? entry.ObjectValue().as<rt::Dictionary>()
                                                    : nullptr;
}

}  // namespace

EventBus::EventBus() : subscriptions(rt::New<rt::Dictionary>()) {}

void EventBus::publish(const rt::String& name, const rt::Variant& arg) {
  if (!subscriptions->HasKey(name)) return;
  rt::Ref<rt::Dictionary> subscribers = subscribersOf(subscriptions, name);
  if (!subscribers) {
    rt::MsgBox("ERROR The var 'subscribers' is nil. Event_Bus.EventBus.publish");
    return;
  }
  rt::Ref<rt::Array<rt::Variant>> current = subscribers->Values();
  // Ubound is the last index, so an empty snapshot (Ubound -1) runs no iteration.
  for (std::int64_t i = 0; i <= current->Ubound(); ++i) {
    const rt::Variant& v = (*current)[i];
    if (v.IsNull()) {
      rt::MsgBox(
          "ERROR The var 'v' (variant) is nil. Perhaps an object was not unsubcribed to the "
          "event bus. Method: Event_Bus.EventBus.publish");
    } else {
      deliver(name, v, arg);
    }
    rt::yieldPoint();
  }
}

void EventBus::deliver(const rt::String& name, const rt::Variant& subscriber,
                       const rt::Variant& arg) {
  // Non-object variants and objects without introspection are passed over quietly, unlike nil
  // ones, which publish reports.
  if (subscriber.VarType() != rt::Variant::TypeObject) return;
  rt::Ref<rt::Object> object = subscriber.ObjectValue();
  auto* introspectable = dynamic_cast<rt::Introspectable*>(object.get());
  if (!introspectable) return;
  const std::string handler = "EventBus_" + name.toStdString();
  for (const rt::Method& method : introspectable->typeInfo().methods()) {
    // The yield comes after every method looked at, the matching one included, and the return
    // waits until after it.
    bool found = method.name() == handler;
    if (found) method.invoke(*introspectable, arg);
    rt::yieldPoint();
    if (found) return;
  }
}

void EventBus::subscribe(const rt::String& name, const rt::Variant& obj) {
  if (!subscriptions->HasKey(name)) subscriptions->Value(name, rt::New<rt::Dictionary>());
  rt::Ref<rt::Dictionary> subscribers = subscribersOf(subscriptions, name);
  if (!subscribers) {
    rt::MsgBox("ERROR The var subscribers is nil. Event_Bus.EventBus.subscribe");
    return;
  }
  // Keyed by the object itself, so subscribing it again overwrites the same entry.
  subscribers->Value(obj, obj);
}

void EventBus::unsubscribe(const rt::String& name, const rt::Variant& obj) {
  if (!subscriptions->HasKey(name)) return;
  rt::Ref<rt::Dictionary> subscribers = subscribersOf(subscriptions, name);
  if (!subscribers) {
    rt::MsgBox("ERROR The var 'subscribers' is nil. Event_Bus.EventBus.unsubscribe");
    return;
  }
  try {
    // Removing an object not subscribed under the name throws, and the exception is reported
    // instead of propagated.
    subscribers->Remove(obj);
  } catch (const rt::KeyNotFoundException&) {
    rt::MsgBox("ERROR Unexpectedly threw KeyNotFoundException.Event_Bus.EventBus.unsubscribe");
  }
}

rt::Ref<EventBus> Ebus() {
  // Never destroyed: the bus holds its subscribers, windows among them, and a window must not
  // be let go by exit's destructors (Qt ends the process from its loop when the display goes).
  static os::NoDestructor<rt::Ref<EventBus>> bus(rt::New<EventBus>());
  return *bus;
}

}  // namespace Event_Bus
