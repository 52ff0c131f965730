/*
 * Makes engine objects and moves strings and objects across the plug-in boundary, keeping track of
 * which references are taken over and which are only borrowed.
 */
#include "previews/EngineBinding.h"

#include "runtime/plugins/PluginHost.h"

namespace hoopkit {

rt::Ref<rt::PluginInstance> newEngineObject(const char* className, rt::PluginEntrypoint init) {
  // The initializer is looked up before anything is allocated, so an unbound engine raises before
  // any object exists.
  auto* initializer = bound<void(PluginObjectRef)>(init);
  rt::Ref<rt::PluginInstance> object = rt::PluginHost::current().allocateInstance(className);
  if (!object) throw rt::NilObjectException(std::string("no engine class ") + className);
  initializer(rt::pluginHandle(object.get()));
  return object;
}

CallString::CallString(const rt::String& value) : handle_(rt::PluginHost::newString(value)) {}

CallString::~CallString() {
  if (handle_) rt::pluginObject(reinterpret_cast<PluginObjectRef>(handle_))->release();
}

rt::String adoptString(PluginStringRef handed) {
  if (!handed) return {};
  // The value is copied out before the handed reference is released.
  rt::String value = rt::PluginHost::stringValue(handed);
  rt::pluginObject(reinterpret_cast<PluginObjectRef>(handed))->release();
  return value;
}

rt::String stringField(const rt::PluginInstance& object, const char* property) {
  PluginStringRef handle = field<PluginStringRef>(object, property);
  // Unlike adoptString, this only reads the field's string and does not release it, because the
  // object keeps its reference.
  return handle ? rt::PluginHost::stringValue(handle) : rt::String();
}

rt::Ref<rt::Object> objectField(const rt::PluginInstance& object, const char* property) {
  return rt::pluginObject(field<PluginObjectRef>(object, property));
}

}  // namespace hoopkit
