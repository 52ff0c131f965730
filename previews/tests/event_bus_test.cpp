/*
 * Checks the event bus, which delivers a named event to subscribed objects by calling their
 * introspected method named EventBus_ plus the event name. Window and Silent log each call they
 * get in gCalls. ModalScript catches the error dialogs the bus shows in place of throwing, and
 * shown() reads their messages back. The tests cover delivery order and duplicates, a subscriber
 * list fixed when delivery starts, nil subscribers and nil tables reported by dialog, handler
 * exceptions reaching the publisher, and the shared bus at process exit.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "previews/EventBus.h"
#include "runtime/core/FolderItem.h"
#include "runtime/core/Introspection.h"
#include "runtime/ui/ModalScript.h"

namespace {

// Cleared in SetUp, so each test sees only the calls its own publications caused.
std::vector<std::string> gCalls;

class Window : public rt::Object, public rt::Introspectable {
 public:
  explicit Window(std::string name) : name_(std::move(name)) {}
  // The name EventBus_AppActivate is registered twice. The first test expects "activate" and never
  // "second", so lookup takes the first entry with the name.
  RT_METHODS({"EventBus_AppActivate", &Window::EventBus_AppActivate},
             {"EventBus_AppOpenDocument", &Window::EventBus_AppOpenDocument},
             {"EventBus_AppActivate", &Window::Shadowed})

  void EventBus_AppActivate() {
    gCalls.push_back(name_ + " activate");
    // Lets a test run code from inside a delivery, to change subscriptions or throw mid-publish.
    if (onActivate) onActivate();
  }
  void EventBus_AppOpenDocument(const rt::Ref<rt::FolderItem>& f) {
    // A nil argument is logged as "nil", so a test can check that nullptr reached the handler.
    gCalls.push_back(name_ + " open " + (f ? f->Name().bytes() : "nil"));
  }
  void Shadowed() { gCalls.push_back(name_ + " second"); }

  std::function<void()> onActivate;

 private:
  std::string name_;
};

// An object without a handler of that name, and one that is no introspectable object.
class Silent : public rt::Object, public rt::Introspectable {
 public:
  // Silent answers only AppDeactivate, so it is passed over for AppActivate.
  RT_METHODS({"EventBus_AppDeactivate", &Silent::Deactivate})
  void Deactivate() { gCalls.push_back("silent"); }
};

class BusTest : public ::testing::Test {
 protected:
  void SetUp() override { gCalls.clear(); }
  // Each test builds its own bus, apart from the shared one that Ebus returns.
  rt::Ref<Event_Bus::EventBus> bus = rt::New<Event_Bus::EventBus>();
  rt::ModalScript script;

  // The message of every dialog the script recorded, in the order shown.
  std::vector<std::string> shown() const {
    std::vector<std::string> texts;
    for (const auto& record : script.records()) texts.push_back(record.message.bytes());
    return texts;
  }
};

const char* kNilSubscriber =
    "ERROR The var 'v' (variant) is nil. Perhaps an object was not unsubcribed to the event "
    "bus. Method: Event_Bus.EventBus.publish";

// a is subscribed twice yet logs one call. Silent, which has no handler, and a string variant are
// skipped without a dialog.
TEST_F(BusTest, DeliversToTheFirstHandlerInSubscriptionOrder) {
  auto a = rt::New<Window>("a"), b = rt::New<Window>("b");
  bus->subscribe("AppActivate", a);
  bus->subscribe("AppActivate", rt::New<Silent>());
  bus->subscribe("AppActivate", rt::Variant("not an object"));
  bus->subscribe("AppActivate", b);
  bus->subscribe("AppActivate", a);
  bus->publish("AppActivate", nullptr);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a activate", "b activate"}));
  EXPECT_TRUE(shown().empty());
}

// The published value reaches a one-parameter handler as its argument, and nullptr arrives as a
// nil folder item.
TEST_F(BusTest, ArgumentReachesOneParameterHandlers) {
  auto a = rt::New<Window>("a");
  bus->subscribe("AppOpenDocument", a);
  bus->publish("AppOpenDocument", rt::New<rt::FolderItem>("/tmp/rose.dst"));
  bus->publish("AppOpenDocument", nullptr);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a open rose.dst", "a open nil"}));
}

// Publishing a name with no subscribers, or one emptied by unsubscribe, and unsubscribing from a
// name never used, all do nothing and show no dialog.
TEST_F(BusTest, UnknownAndEmptiedNamesDoNothing) {
  auto a = rt::New<Window>("a");
  bus->publish("AppActivate", nullptr);
  bus->subscribe("AppActivate", a);
  bus->unsubscribe("AppActivate", a);
  bus->publish("AppActivate", nullptr);
  bus->unsubscribe("Never", a);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_TRUE(shown().empty());
}

// a's handler removes b and adds c during delivery. b is still called and c is not, because
// delivery walks the list as it stood at the start. The next publish sees a and c.
TEST_F(BusTest, DeliveryWalksTheSubscribersAsTheyWereWhenItStarted) {
  auto a = rt::New<Window>("a"), b = rt::New<Window>("b"), c = rt::New<Window>("c");
  a->onActivate = [&] {
    bus->unsubscribe("AppActivate", b);
    bus->subscribe("AppActivate", c);
  };
  bus->subscribe("AppActivate", a);
  bus->subscribe("AppActivate", b);
  bus->publish("AppActivate", nullptr);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a activate", "b activate"}));
  gCalls.clear();
  a->onActivate = nullptr;
  bus->publish("AppActivate", nullptr);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a activate", "c activate"}));
}

// A nil subscriber does not stop delivery to a. It shows one dialog at each publication, two here.
TEST_F(BusTest, NilSubscriberIsReportedAtEachPublication) {
  auto a = rt::New<Window>("a");
  bus->subscribe("AppActivate", nullptr);
  bus->subscribe("AppActivate", a);
  bus->publish("AppActivate", nullptr);
  bus->publish("AppActivate", nullptr);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a activate", "a activate"}));
  EXPECT_EQ(shown(), (std::vector<std::string>{kNilSubscriber, kNilSubscriber}));
}

// Unsubscribing an object that was never subscribed shows the KeyNotFoundException dialog rather
// than failing silently.
TEST_F(BusTest, UnsubscribingAStrangerIsReported) {
  bus->subscribe("AppActivate", rt::New<Window>("a"));
  bus->unsubscribe("AppActivate", rt::New<Window>("b"));
  EXPECT_EQ(shown(), (std::vector<std::string>{
                         "ERROR Unexpectedly threw KeyNotFoundException.Event_Bus.EventBus."
                         "unsubscribe"}));
}

// The exception from a's handler leaves publish, and b, the later subscriber, is never called.
TEST_F(BusTest, HandlerExceptionsReachThePublisher) {
  auto a = rt::New<Window>("a"), b = rt::New<Window>("b");
  a->onActivate = [] { throw rt::NilObjectException(); };
  bus->subscribe("AppActivate", a);
  bus->subscribe("AppActivate", b);
  EXPECT_THROW(bus->publish("AppActivate", nullptr), rt::NilObjectException);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a activate"}));
}

// A bus whose table was changed from outside, so a name has no subscriber dictionary.
class DamagedBus : public Event_Bus::EventBus {
 public:
  // Sets the name's entry in the protected subscriptions table to nil, leaving no subscriber
  // dictionary.
  void damage(const char* name) { subscriptions->Value(name, nullptr); }
};

// Publish, subscribe and unsubscribe each report the nil dictionary with a dialog of their own
// wording, and no handler runs.
TEST_F(BusTest, ANameWithoutSubscriberDictionaryIsReported) {
  auto damaged = rt::New<DamagedBus>();
  damaged->damage("AppActivate");
  damaged->publish("AppActivate", nullptr);
  damaged->subscribe("AppActivate", rt::New<Window>("a"));
  damaged->unsubscribe("AppActivate", nullptr);
  EXPECT_EQ(shown(), (std::vector<std::string>{
                         "ERROR The var 'subscribers' is nil. Event_Bus.EventBus.publish",
                         "ERROR The var subscribers is nil. Event_Bus.EventBus.subscribe",
                         "ERROR The var 'subscribers' is nil. Event_Bus.EventBus.unsubscribe"}));
  EXPECT_TRUE(gCalls.empty());
}

// Ebus returns the same non-nil bus on every call.
TEST_F(BusTest, TheOneBus) {
  EXPECT_EQ(Event_Bus::Ebus(), Event_Bus::Ebus());
  EXPECT_FALSE(Event_Bus::Ebus().isNil());
}

// A subscriber that a static of its own program's would outlive: its going at exit would
// touch what exit has already destroyed.
class Outlived : public rt::Object, public rt::Introspectable {
 public:
  RT_METHODS({"EventBus_AppActivate", &Outlived::Activate})
  void Activate() {}
  // Ends the process with code 3. If exit destroyed this subscriber, EXPECT_EXIT would see 3
  // instead of 0.
  ~Outlived() override { std::_Exit(3); }
};

// Qt ends the process with exit() from its loop when the display goes away: the one bus keeps
// its subscribers (windows among them) through exit's destructors.
TEST(BusExit, TheOneBusLetsNoSubscriberGoAtExit) {
  // The block runs in a child process, so exit and the destructors it runs do not end the test
  // program.
  EXPECT_EXIT(
      {
        Event_Bus::Ebus()->subscribe("AppActivate",
                                     rt::Variant(rt::Ref<Outlived>(rt::New<Outlived>())));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
