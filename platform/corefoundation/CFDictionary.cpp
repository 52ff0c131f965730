/*
 * Wraps immutable and mutable Core Foundation dictionaries whose keys and values are wrapper
 * objects. Building from two arrays collects each pair's reference into parallel pointer vectors
 * and creates the dictionary with the standard type callbacks from the system bundle, so the
 * dictionary retains and compares its entries itself. Readers wrap what they find through
 * CFType::NewObject, and every member starts with the nil guard, so a wrapper holding nil reads as
 * empty and ignores changes.
 */
#include "platform/corefoundation/CFDictionary.h"

#include <vector>

#include "platform/corefoundation/Carbon.h"
#include "platform/corefoundation/ContainerValue.h"
#include "runtime/threads/Scheduler.h"

namespace CoreFoundation {
namespace {

// Returns nil when the bundle has no such symbol.
template <class T>
const T* callbacks(const char* name) {
  return static_cast<const T*>(Carbon::Bundle()->DataPointerNotRetained(name));
}

CFMutableDictionaryRef createMutable() {
  auto keys = callbacks<CFDictionaryKeyCallBacks>("kCFTypeDictionaryKeyCallBacks");
  auto values = callbacks<CFDictionaryValueCallBacks>("kCFTypeDictionaryValueCallBacks");
  // Capacity 0 lets the dictionary grow without limit.
  return CFDictionaryCreateMutable(nullptr, 0, keys, values);
}

}  // namespace

CFDictionary::CFDictionary(const rt::Ref<CFDictionary>& dictionary)
    : CFDictionary(dictionary ? CFDictionaryCreateCopy(
                                    nullptr, static_cast<CFDictionaryRef>(dictionary->Reference()))
                              : nullptr,
                   true) {}

CFDictionary::CFDictionary(const rt::Ref<CFTypeArray>& keys, const rt::Ref<CFTypeArray>& values)
    : CFDictionary(Create(keys, values), true) {}

CFDictionaryRef CFDictionary::Create(const rt::Ref<CFTypeArray>& keys,
                                     const rt::Ref<CFTypeArray>& values) {
  // Both checks run before any Core Foundation call, so a rejected pair of arrays creates nothing.
  if (!keys || !values) throw rt::NilObjectException();
  if (keys->Ubound() != values->Ubound()) throw rt::OutOfBoundsException();
  auto keyCallbacks = callbacks<CFDictionaryKeyCallBacks>("kCFTypeDictionaryKeyCallBacks");
  auto valueCallbacks = callbacks<CFDictionaryValueCallBacks>("kCFTypeDictionaryValueCallBacks");
  // Pointer-sized slots: one whole reference each.
  std::vector<const void*> keySlots, valueSlots;
  // The loop runs i from 0 to Ubound inclusive; for empty arrays it does not run, and nil pointers
  // with count 0 are passed.
  for (std::int64_t i = 0; i <= keys->Ubound(); ++i) {
    if (!(*keys)[i] || !(*values)[i]) throw rt::NilObjectException();
    keySlots.push_back((*keys)[i]->Reference());
    valueSlots.push_back((*values)[i]->Reference());
    // Gives the runtime scheduler a chance to switch between elements of a long array.
    rt::yieldPoint();
  }
  return CFDictionaryCreate(nullptr, keySlots.empty() ? nullptr : keySlots.data(),
                            valueSlots.empty() ? nullptr : valueSlots.data(),
                            static_cast<CFIndex>(keySlots.size()), keyCallbacks, valueCallbacks);
}

CFTypeID CFDictionary::ClassID() {
  static const CFTypeID id = CFDictionaryGetTypeID();
  return id;
}

// Casts away const so read and write calls share one accessor; whether the object can really
// change depends on how it was created.
CFMutableDictionaryRef CFDictionary::mutableRef() const {
  return const_cast<CFMutableDictionaryRef>(static_cast<CFDictionaryRef>(Reference()));
}

bool CFDictionary::HasKey(const rt::Ref<CFType>& key) const {
  if (IsNULL() || !key) return false;
  // The returned Boolean is tested by its low bit.
  return CFDictionaryContainsKey(mutableRef(), key->Reference()) & 1;
}

bool CFDictionary::HasValue(const rt::Ref<CFType>& value) const {
  if (IsNULL() || !value) return false;
  return CFDictionaryContainsValue(mutableRef(), value->Reference()) & 1;
}

rt::Ref<CFTypeArray> CFDictionary::Keys() const {
  auto keys = rt::New<CFTypeArray>();
  if (IsNULL()) return keys;
  const std::int32_t n = Count();
  if (n <= 0) return keys;
  // Count is read first so the buffer holds exactly one slot per key.
  std::vector<const void*> slots(n);  // one pointer-sized slot per key
  CFDictionaryGetKeysAndValues(mutableRef(), slots.data(), nullptr);
  for (const void* key : slots) {
    // Unowned: NewObject retains each key, so the wrapper keeps it alive after the dictionary lets
    // go.
    keys->Append(NewObject(key, false, 0));
    rt::yieldPoint();
  }
  return keys;
}

rt::Ref<CFType> CFDictionary::Lookup(const rt::Ref<CFType>& key,
                                     const rt::Ref<CFType>& defaultValue) const {
  if (IsNULL() || !key) return defaultValue;
  const void* value = nullptr;
  // The value is found by the key's Core Foundation equality, not by wrapper identity; a missing
  // key gives the default, which may be nil.
  if (!CFDictionaryGetValueIfPresent(mutableRef(), key->Reference(), &value)) return defaultValue;
  return NewObject(value, false, 0);
}

rt::Ref<CFType> CFDictionary::Value(const rt::Ref<CFType>& key) const {
  return Lookup(key, nullptr);
}

std::int32_t CFDictionary::Count() const {
  return IsNULL() ? 0 : static_cast<std::int32_t>(CFDictionaryGetCount(mutableRef()));
}

rt::Variant CFDictionary::Event_VariantValue() const {
  return ContainerValue().Of(*this);
}

CFMutableDictionary::CFMutableDictionary() : CFDictionary(createMutable(), true) {}

CFMutableDictionary::CFMutableDictionary(const rt::Ref<CFDictionary>& dictionary)
    : CFDictionary(dictionary
                       ? CFDictionaryCreateMutableCopy(
                             nullptr, 0, static_cast<CFDictionaryRef>(dictionary->Reference()))
                       : nullptr,
                   true) {}

void CFMutableDictionary::Clear() {
  if (!IsNULL()) CFDictionaryRemoveAllValues(mutableRef());
}

void CFMutableDictionary::Remove(const rt::Ref<CFType>& key) {
  if (!IsNULL() && key) CFDictionaryRemoveValue(mutableRef(), key->Reference());
}

void CFMutableDictionary::Value(const rt::Ref<CFType>& key, const rt::Ref<CFType>& value) {
  if (!IsNULL() && key && value)
    CFDictionarySetValue(mutableRef(), key->Reference(), value->Reference());
}

}  // namespace CoreFoundation
