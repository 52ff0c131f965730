/*
 * Stands in for the desktop file manager on the session bus, so tests can see which items were
 * asked to be revealed. The constructor starts a thread that connects, registers a ShowItems
 * handler, claims the well-known name and then runs a private main loop. The constructor blocks
 * until that setup is done. The handler appends each call's URIs and startup id under the mutex,
 * and the accessors copy them out under the same mutex. The destructor quits the loop from
 * outside, joins the thread, and only then frees the loop and context.
 */
#pragma once

#include <gio/gio.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The desktop's file manager as far as revealing goes: it records the items it is asked to
// show. It serves the session bus from a thread of its own while the test waits on scripts.
class FakeFileManager {
 public:
  // thread_ is the last member, so the context, loop, mutex and vectors already exist when serve()
  // starts on the new thread.
  FakeFileManager() : thread_([this] { serve(); }) {
    std::unique_lock lock(mutex_);
    // Waiting for started_ also makes owned_ visible to owned() without further locking, because
    // the serving thread writes owned_ before it sets started_.
    ready_.wait(lock, [this] { return started_; });
  }
  ~FakeFileManager() {
    // The quit runs on the serving thread's context, so g_main_loop_run returns there and join can
    // finish; the loop and context are freed only after that.
    g_main_context_invoke(
        context_,
        [](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_);
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }

  bool owned() const { return owned_; }
  // The items of each call, in order.
  std::vector<std::vector<std::string>> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // The startup identifier of each call, in order.
  std::vector<std::string> startupIds() {
    std::lock_guard lock(mutex_);
    return startupIds_;
  }
  // Every item it was asked to show, over all calls.
  std::vector<std::string> shown() {
    std::vector<std::string> all;
    for (const auto& call : calls()) all.insert(all.end(), call.begin(), call.end());
    return all;
  }

 private:
  static constexpr const char* kInterface =
      "<node><interface name='org.freedesktop.FileManager1'>"
      "<method name='ShowItems'><arg type='as' name='uris' direction='in'/>"
      "<arg type='s' name='startup_id' direction='in'/></method>"
      "</interface></node>";

  static void call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                   GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* manager = static_cast<FakeFileManager*>(self);
    std::vector<std::string> uris;
    GVariantIter* iter = nullptr;
    const gchar* startup = nullptr;
    // The startup string and the URI entries are borrowed from parameters, so each URI is copied
    // into a std::string before the iterator is freed.
    g_variant_get(parameters, "(as&s)", &iter, &startup);
    const gchar* uri = nullptr;
    while (g_variant_iter_next(iter, "&s", &uri)) uris.emplace_back(uri);
    g_variant_iter_free(iter);
    {
      std::lock_guard lock(manager->mutex_);
      if (std::string(method) == "ShowItems") {
        manager->calls_.push_back(uris);
        manager->startupIds_.emplace_back(startup);
      }
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  void serve() {
    g_main_context_push_thread_default(context_);
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus) {
      GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
      static const GDBusInterfaceVTable vtable = {call, nullptr, nullptr, {}};
      g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[0],
                                        &vtable, this, nullptr, nullptr);
      g_dbus_node_info_unref(node);
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 4u),
          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      if (reply) {
        guint32 result = 0;
        g_variant_get(reply, "(u)", &result);
        // Flag 4 asked the bus not to queue the request, so any reply other than 1 (primary owner)
        // leaves owned_ false, and the test can tell that another process holds the name.
        owned_ = result == 1;
        g_variant_unref(reply);
      }
    }
    {
      std::lock_guard lock(mutex_);
      // started_ is set even when no bus was reached, so the constructor never hangs; owned_ then
      // stays false and the loop still runs for the destructor to quit.
      started_ = true;
    }
    ready_.notify_one();
    g_main_loop_run(loop_);
    if (bus) g_object_unref(bus);
    g_main_context_pop_thread_default(context_);
  }

  GMainContext* context_ = g_main_context_new();
  GMainLoop* loop_ = g_main_loop_new(context_, false);
  std::mutex mutex_;
  std::condition_variable ready_;
  bool started_ = false;
  bool owned_ = false;
  std::vector<std::vector<std::string>> calls_;
  std::vector<std::string> startupIds_;
  std::thread thread_;
};
