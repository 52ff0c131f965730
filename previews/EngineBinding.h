#pragma once

#include <cstdint>

#include "runtime/core/Exceptions.h"
#include "runtime/core/Object.h"
#include "runtime/core/String.h"
#include "runtime/plugins/PluginEntrypoints.h"
#include "runtime/plugins/PluginInstance.h"

// The application's side of the engine: every engine member is reached through the
// entry-point table the runtime filled from the plug-in's declaration texts.
namespace hoopkit {

// The bound function of an entry, as the member's C signature; raises
// FunctionNotFoundException while the engine is not bound.
template <class F>
F* bound(rt::PluginEntrypoint entry) {
  F* function = rt::pluginEntrypointAs<F>(entry);
  if (!function) throw rt::FunctionNotFoundException("the embroidery engine is not bound");
  return function;
}

// A new engine object of the class, made from its class record and run through the class's
// initializer entry, before any constructor.
rt::Ref<rt::PluginInstance> newEngineObject(const char* className, rt::PluginEntrypoint init);

// Takes over the reference an engine call handed out with an object; nil for none or for an
// object of another class (whose reference is then let go).
template <class T>
rt::Ref<T> adopt(PluginObjectRef handed) {
  rt::Ref<rt::Object> object = rt::pluginObject(handed);
  if (object) object->release();
  return object.as<T>();
}

// A string for an engine call, holding its reference for the call's length.
class CallString {
 public:
  explicit CallString(const rt::String& value);
  ~CallString();
  CallString(const CallString&) = delete;
  CallString& operator=(const CallString&) = delete;
  PluginStringRef handle() const noexcept { return handle_; }

 private:
  PluginStringRef handle_;
};

// The string an engine call handed out, its reference let go; empty for none.
rt::String adoptString(PluginStringRef handed);

// A registered property's field of an engine object, read where the registration put it.
template <class T>
T field(const rt::PluginInstance& object, const char* property) {
  const rt::PluginProperty* p = object.pluginClass().property(property);
  if (!p) throw rt::KeyNotFoundException(std::string("no engine property ") + property);
  return object.field<T>(p->position);
}
rt::String stringField(const rt::PluginInstance& object, const char* property);
rt::Ref<rt::Object> objectField(const rt::PluginInstance& object, const char* property);

}  // namespace hoopkit
