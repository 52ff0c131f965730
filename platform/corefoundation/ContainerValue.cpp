/*
 * Converts a wrapped array or dictionary element by element, recursing through element for nested
 * containers. open_ serves as a stack of the references currently being converted.
 */
#include "platform/corefoundation/ContainerValue.h"

#include <algorithm>

#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFDictionary.h"
#include "runtime/threads/Scheduler.h"

namespace CoreFoundation {

rt::Variant ContainerValue::Of(const CFType& container) {
  const CFTypeRef ref = container.Reference();
  // The check runs before the push: with 512 already open, the next container gives nil, and a nil
  // reference is never taken for a cycle.
  if (open_.size() >= kMaxDepth ||
      (ref && std::find(open_.begin(), open_.end(), ref) != open_.end()))
    return {};
  open_.push_back(ref);
  // Pops on every exit, a throw included, so open_ always matches the current nesting.
  struct Close {
    std::vector<CFTypeRef>& open;
    ~Close() { open.pop_back(); }
  } close{open_};

  if (const auto* array = dynamic_cast<const CFArray*>(&container)) {
    auto values = rt::New<rt::Array<rt::Variant>>();
    const std::int32_t n = array->Count();
    for (std::int32_t i = 0; i < n; ++i) {
      values->Append(element(CFType::NewObject(array->Value(i), false, 0)));
      rt::yieldPoint();
    }
    return rt::Variant(values);
  }
  // Anything that is neither an array nor a dictionary makes this reference cast throw
  // std::bad_cast.
  const auto& dictionary = dynamic_cast<const CFDictionary&>(container);
  auto entries = rt::New<rt::Dictionary>();
  const rt::Ref<CFTypeArray> keys = dictionary.Keys();
  for (const rt::Ref<CFType>& key : *keys) {
    rt::Ref<CFType> value = dictionary.Value(key);
    rt::Variant k = element(key);
    entries->Value(k, element(value));
    rt::yieldPoint();
  }
  return rt::Variant(entries);
}

rt::Variant ContainerValue::element(const rt::Ref<CFType>& wrapper) {
  if (dynamic_cast<const CFArray*>(wrapper.get()) ||
      dynamic_cast<const CFDictionary*>(wrapper.get()))
    return Of(*wrapper);
  return wrapper->VariantValue();
}

}  // namespace CoreFoundation
