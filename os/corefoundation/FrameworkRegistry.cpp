/*
 * Keeps one process-wide registry of frameworks, each with pending loaders, function and data
 * tables and a set of hidden names, all guarded by one recursive mutex. Every add and set call
 * takes the lock and writes straight into the named framework's entry, creating the entry if
 * needed. Look-ups go through find. It reports to the recorder, runs the built-in registration
 * once and then any pending loaders, and answers null for hidden or absent names.
 */
#include "os/corefoundation/FrameworkRegistry.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace os {

// The built-in frameworks' loaders (CarbonFramework.cpp).
void registerCoreFoundationFrameworks();

namespace {

struct Framework {
  std::vector<FrameworkRegistry::Loader> pendingLoaders;
  std::map<std::string, FrameworkRegistry::Function> functions;
  std::map<std::string, const void*> data;
  std::set<std::string> hidden;
};

struct Registry {
  std::recursive_mutex lock;  // loaders register while a look-up holds it
  // std::map keeps references to its entries valid across inserts. A loader that registers into
  // another framework therefore leaves the Framework& held by loaded intact.
  std::map<std::string, Framework> frameworks;
  FrameworkRegistry::Recorder recorder;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Runs the framework's pending loaders; answers the framework with the lock held by the caller.
Framework& loaded(Registry& r, const std::string& name) {
  static std::once_flag builtIns;
  // Runs before the first look-up in any framework, inside the caller's lock. The built-ins can
  // still register through addLoader because the mutex is recursive.
  std::call_once(builtIns, registerCoreFoundationFrameworks);
  // operator[] creates an empty entry for an unknown framework, which then answers null for every
  // name.
  Framework& f = r.frameworks[name];
  while (!f.pendingLoaders.empty()) {
    // Taking the list before running it lets a loader add further loaders for the same framework.
    // Those run in the next pass, and the loop ends only after a pass that adds none.
    auto loaders = std::exchange(f.pendingLoaders, {});
    for (auto loader : loaders) loader();
  }
  return f;
}

template <class T>
T find(const std::string& framework, const std::string& name,
       std::map<std::string, T> Framework::*table) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  // Called before loading, so look-ups of absent names and unknown frameworks are recorded too.
  if (r.recorder) r.recorder(framework, name);
  Framework& f = loaded(r, framework);
  // One hidden set serves both tables, so hiding a name hides a function and a data entry of that
  // name alike.
  if (f.hidden.contains(name)) return nullptr;
  auto it = (f.*table).find(name);
  return it == (f.*table).end() ? nullptr : it->second;
}

}  // namespace

void FrameworkRegistry::addLoader(const std::string& framework, Loader loader) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  r.frameworks[framework].pendingLoaders.push_back(loader);
}

void FrameworkRegistry::addFunction(const std::string& framework, const std::string& name,
                                    Function fn) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  // A later call for the same name replaces the earlier function.
  r.frameworks[framework].functions[name] = fn;
}

void FrameworkRegistry::addData(const std::string& framework, const std::string& name,
                                const void* address) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  r.frameworks[framework].data[name] = address;
}

FrameworkRegistry::Function FrameworkRegistry::function(const std::string& framework,
                                                        const std::string& name) {
  return find(framework, name, &Framework::functions);
}

const void* FrameworkRegistry::data(const std::string& framework, const std::string& name) {
  return find(framework, name, &Framework::data);
}

void FrameworkRegistry::setHidden(const std::string& framework, const std::string& name,
                                  bool hidden) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  auto& set = r.frameworks[framework].hidden;
  if (hidden)
    set.insert(name);
  else
    set.erase(name);
}

void FrameworkRegistry::setRecorder(Recorder recorder) {
  Registry& r = registry();
  std::lock_guard guard(r.lock);
  r.recorder = std::move(recorder);
}

}  // namespace os
