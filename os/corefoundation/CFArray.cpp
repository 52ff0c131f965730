/*
 * Implements reference-keeping arrays and dictionaries on the CF runtime base. Each collection
 * copies its callback table into a Keeping, which retains a value when it enters and releases it
 * when it is replaced, removed or destroyed. Arrays hold values in a vector. Dictionaries hold
 * key-value pairs in insertion order and find keys by a linear scan using Keeping::same. Each type
 * registers its equality and hash with the runtime once, on the first call for its type ID.
 */
#include "os/corefoundation/CFArray.h"

#include <algorithm>
#include <string>
#include <vector>

#include "os/corefoundation/CFRuntime.h"

namespace {

// These adapters give CFRetain, CFRelease, CFEqual and CFHash the callback signatures the tables
// need. The allocator argument is ignored.
const void* retainType(CFAllocatorRef, const void* v) {
  return CFRetain(v);
}
void releaseType(CFAllocatorRef, const void* v) {
  CFRelease(v);
}
Boolean equalType(const void* a, const void* b) {
  return CFEqual(a, b);
}
CFHashCode hashType(const void* v) {
  return CFHash(v);
}

}  // namespace

// The collections' own records below hold it, so it is named for this file, not file-local.
namespace cfarray {

// What a collection keeps of its callback table: copied, so the caller's table may go.
struct Keeping {
  // A null retain or release means values are stored and dropped as they are. A null equal leaves
  // pointer identity as the only match.
  const void* (*retain)(CFAllocatorRef, const void*) = nullptr;
  void (*release)(CFAllocatorRef, const void*) = nullptr;
  Boolean (*equal)(const void*, const void*) = nullptr;
  CFHashCode (*hash)(const void*) = nullptr;

  // Stores whatever retain returns, which need not be the pointer passed in.
  const void* keep(const void* v) const { return retain ? retain(nullptr, v) : v; }
  void drop(const void* v) const {
    if (release) release(nullptr, v);
  }
  // Identical pointers match without calling equal.
  bool same(const void* a, const void* b) const { return a == b || (equal && equal(a, b)); }
};

}  // namespace cfarray

namespace {

using cfarray::Keeping;

Keeping keeping(const CFArrayCallBacks* cb) {
  // Array tables carry no hash. A null table gives an empty Keeping, so values are neither
  // retained nor released and are compared by pointer alone.
  return cb ? Keeping{cb->retain, cb->release, cb->equal, nullptr} : Keeping{};
}

Keeping keeping(const CFDictionaryKeyCallBacks* cb) {
  return cb ? Keeping{cb->retain, cb->release, cb->equal, cb->hash} : Keeping{};
}

}  // namespace

// These are the CF-type tables: retain and release through CFRetain and CFRelease, and matching
// through CFEqual. Dictionary keys also carry CFHash.
const CFArrayCallBacks kCFTypeArrayCallBacks{0, retainType, releaseType, nullptr, equalType};
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks{0,       retainType, releaseType,
                                                             nullptr, equalType,  hashType};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks{0, retainType, releaseType,
                                                                 nullptr, equalType};

struct __CFArray : CFRuntimeBase {
  explicit __CFArray(cfarray::Keeping k) : CFRuntimeBase(CFArrayGetTypeID()), kept(k) {}
  ~__CFArray() override {
    // Releases each stored value once, the balance of the keep made when it went in.
    for (const void* v : values) kept.drop(v);
  }
  cfarray::Keeping kept;
  std::vector<const void*> values;
};

struct __CFDictionary : CFRuntimeBase {
  __CFDictionary(cfarray::Keeping k, cfarray::Keeping v)
      : CFRuntimeBase(CFDictionaryGetTypeID()), keyKeeping(k), valueKeeping(v) {}
  ~__CFDictionary() override { clear(); }
  void clear() {
    for (auto& [k, v] : entries) {
      keyKeeping.drop(k);
      valueKeeping.drop(v);
    }
    entries.clear();
  }
  // This is a linear search, so a lookup costs one comparison per entry. It is non-const, which is
  // why the read-only callers cast away const.
  std::vector<std::pair<const void*, const void*>>::iterator find(const void* key) {
    return std::find_if(entries.begin(), entries.end(),
                        [&](const auto& e) { return keyKeeping.same(e.first, key); });
  }
  void set(const void* key, const void* value) {
    // The new value is retained before the old one is released. Setting the value a key already
    // holds therefore never releases it to nothing in between.
    value = valueKeeping.keep(value);
    auto it = find(key);
    if (it == entries.end()) {
      // A key is retained only when it is new. Replacing a value keeps the stored key and does not
      // retain the key passed in.
      entries.emplace_back(keyKeeping.keep(key), value);
    } else {
      valueKeeping.drop(it->second);
      it->second = value;
    }
  }
  cfarray::Keeping keyKeeping, valueKeeping;
  std::vector<std::pair<const void*, const void*>> entries;  // in insertion order
};

namespace {

Boolean arrayEqual(CFTypeRef a, CFTypeRef b) {
  auto x = static_cast<CFArrayRef>(a), y = static_cast<CFArrayRef>(b);
  // Arrays are equal when their lengths match and each pair at the same index matches by the first
  // array's rules.
  if (x->values.size() != y->values.size()) return false;
  for (std::size_t i = 0; i < x->values.size(); ++i)
    if (!x->kept.same(x->values[i], y->values[i])) return false;
  return true;
}

Boolean dictionaryEqual(CFTypeRef a, CFTypeRef b) {
  auto x = const_cast<__CFDictionary*>(static_cast<CFDictionaryRef>(a));
  auto y = const_cast<__CFDictionary*>(static_cast<CFDictionaryRef>(b));
  // Dictionaries are equal when their counts match and each key of the first is found in the
  // second with a value that matches by the first's value rules. Order does not matter.
  if (x->entries.size() != y->entries.size()) return false;
  for (auto& [k, v] : x->entries) {
    auto it = y->find(k);
    if (it == y->entries.end() || !x->valueKeeping.same(v, it->second)) return false;
  }
  return true;
}

CFMutableDictionaryRef copyInto(CFMutableDictionaryRef out, CFDictionaryRef from) {
  // set retains every key and value again, with the callbacks copied from the source.
  for (auto& [k, v] : from->entries) out->set(k, v);
  return out;
}

}  // namespace

CFTypeID CFArrayGetTypeID() {
  static const CFRuntimeClass cls{
      "CFArray", nullptr, arrayEqual,
      [](CFTypeRef a) -> CFHashCode { return static_cast<CFArrayRef>(a)->values.size(); }, nullptr};
  static const CFTypeID id = CFRuntimeRegisterClass(&cls);
  return id;
}

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex count,
                         const CFArrayCallBacks* callBacks) {
  // A negative count, or a positive count with null values, gives null. A count of zero with null
  // values gives an empty array.
  if (count < 0 || (count > 0 && !values)) return nullptr;
  auto* array = new __CFArray(keeping(callBacks));
  for (CFIndex i = 0; i < count; ++i) array->values.push_back(array->kept.keep(values[i]));
  return array;
}

CFArrayRef CFArrayCreateCopy(CFAllocatorRef, CFArrayRef array) {
  if (!array) return nullptr;
  // The copy shares the source's callback table and keeps each value once more, so either array
  // can be released without affecting the other's values.
  auto* copy = new __CFArray(array->kept);
  for (const void* v : array->values) copy->values.push_back(copy->kept.keep(v));
  return copy;
}

// The capacity argument is ignored.
CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex, const CFArrayCallBacks* callBacks) {
  return new __CFArray(keeping(callBacks));
}

CFIndex CFArrayGetCount(CFArrayRef array) {
  return array ? static_cast<CFIndex>(array->values.size()) : 0;
}

const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index) {
  // An index out of range gives null, the same as a stored null value.
  if (!array || index < 0 || index >= CFArrayGetCount(array)) return nullptr;
  return array->values[index];
}

void CFArrayAppendValue(CFMutableArrayRef array, const void* value) {
  if (array) array->values.push_back(array->kept.keep(value));
}

void CFArraySetValueAtIndex(CFMutableArrayRef array, CFIndex index, const void* value) {
  // An index equal to the count appends the value. Any index past the count is ignored.
  if (!array || index < 0 || index > CFArrayGetCount(array)) return;
  if (index == CFArrayGetCount(array)) return CFArrayAppendValue(array, value);
  // Retaining before releasing keeps a value alive when it is set over itself.
  value = array->kept.keep(value);
  array->kept.drop(array->values[index]);
  array->values[index] = value;
}

CFTypeID CFDictionaryGetTypeID() {
  static const CFRuntimeClass cls{
      "CFDictionary", nullptr, dictionaryEqual,
      [](CFTypeRef d) -> CFHashCode { return static_cast<CFDictionaryRef>(d)->entries.size(); },
      nullptr};
  static const CFTypeID id = CFRuntimeRegisterClass(&cls);
  return id;
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values,
                                   CFIndex count, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
  if (count < 0 || (count > 0 && (!keys || !values))) return nullptr;
  auto* dict = new __CFDictionary(keeping(keyCallBacks), keeping(valueCallBacks));
  // For a duplicate key, the key of its first occurrence is kept, and the earlier value is
  // released and replaced.
  for (CFIndex i = 0; i < count; ++i) dict->set(keys[i], values[i]);  // a later key wins
  return dict;
}

CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef, CFDictionaryRef dict) {
  // Returns a mutable dictionary typed as immutable.
  return CFDictionaryCreateMutableCopy(nullptr, 0, dict);
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks) {
  return new __CFDictionary(keeping(keyCallBacks), keeping(valueCallBacks));
}

CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex,
                                                     CFDictionaryRef dict) {
  if (!dict) return nullptr;
  return copyInto(new __CFDictionary(dict->keyKeeping, dict->valueKeeping), dict);
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dict) {
  return dict ? static_cast<CFIndex>(dict->entries.size()) : 0;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dict, const void* key, const void** value) {
  if (!dict) return false;
  auto* d = const_cast<__CFDictionary*>(dict);
  auto it = d->find(key);
  if (it == d->entries.end()) return false;
  // A null value pointer is allowed when only the key's presence matters.
  if (value) *value = it->second;
  return true;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef dict, const void* key) {
  return CFDictionaryGetValueIfPresent(dict, key, nullptr);
}

Boolean CFDictionaryContainsValue(CFDictionaryRef dict, const void* value) {
  if (!dict) return false;
  // A linear scan that matches by the dictionary's value rules.
  return std::any_of(dict->entries.begin(), dict->entries.end(),
                     [&](const auto& e) { return dict->valueKeeping.same(e.second, value); });
}

const void* CFDictionaryGetValue(CFDictionaryRef dict, const void* key) {
  const void* value = nullptr;
  // A missing key and a stored null value both give null. Use CFDictionaryGetValueIfPresent to
  // tell them apart.
  return CFDictionaryGetValueIfPresent(dict, key, &value) ? value : nullptr;
}

void CFDictionaryGetKeysAndValues(CFDictionaryRef dict, const void** keys, const void** values) {
  if (!dict) return;
  // Each non-null buffer must hold at least count entries. Keys and values come out in insertion
  // order, pairwise aligned.
  for (std::size_t i = 0; i < dict->entries.size(); ++i) {
    if (keys) keys[i] = dict->entries[i].first;
    if (values) values[i] = dict->entries[i].second;
  }
}

void CFDictionarySetValue(CFMutableDictionaryRef dict, const void* key, const void* value) {
  if (dict) dict->set(key, value);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef dict, const void* key) {
  if (!dict) return;
  auto it = dict->find(key);
  if (it == dict->entries.end()) return;
  // The key and value are released before the entry leaves the vector, while its pointers are
  // still at hand.
  dict->keyKeeping.drop(it->first);
  dict->valueKeeping.drop(it->second);
  dict->entries.erase(it);
}

void CFDictionaryRemoveAllValues(CFMutableDictionaryRef dict) {
  // Releases every key and value and leaves the dictionary empty but usable.
  if (dict) dict->clear();
}
