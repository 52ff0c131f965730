/*
 * Wraps Core Foundation arrays whose elements are runtime CFType wrappers. Building from a runtime
 * array gathers each wrapper's reference into a slot vector and passes it to CFArrayCreate with
 * the standard CFType callbacks, so the array retains its elements itself. A wrapper holding null
 * reads as empty, with null elements and a zero count. The mutable subclass casts the same
 * reference for in-place appends and replacements after checking nil values and bounds.
 */
#include "platform/corefoundation/CFArray.h"

#include "platform/corefoundation/CFBundle.h"
#include "platform/corefoundation/ContainerValue.h"
#include "platform/corefoundation/LateBound.h"
#include "runtime/threads/Scheduler.h"

namespace CoreFoundation {
namespace {

CFArrayRef arrayRef(const CFArray* array) {
  return static_cast<CFArrayRef>(array->Reference());
}

CFMutableArrayRef mutableRef(const CFArray* array) {
  return const_cast<CFMutableArrayRef>(arrayRef(array));
}

// Looked up from the Core Foundation bundle on every call; with these callbacks the array retains
// values when inserted and releases them when removed or freed.
const CFArrayCallBacks* arrayCallbacks() {
  return static_cast<const CFArrayCallBacks*>(
      CFBundle::NewCFBundleFromID("com.apple.CoreFoundation")
          ->DataPointerNotRetained("kCFTypeArrayCallBacks"));
}

}  // namespace

CFArray::CFArray(const rt::Ref<CFTypeArray>& values) : CFArray(Create(values), true) {}

CFArrayRef CFArray::Create(const rt::Ref<CFTypeArray>& values) {
  std::vector<const void*> slots = GetValuesAsCArray(values);
  // An empty input passes no buffer with a count of 0. This is a Create result, so the delegating
  // constructor marks it owned.
  return CFArrayCreate(nullptr, slots.empty() ? nullptr : slots.data(),
                       static_cast<CFIndex>(slots.size()), arrayCallbacks());
}

std::vector<const void*> CFArray::GetValuesAsCArray(const rt::Ref<CFTypeArray>& values) {
  if (!values) throw rt::NilObjectException();
  std::vector<const void*> slots;
  // Ubound is the last index, so the loop is inclusive: Ubound 2 gives three slots, and -1 gives
  // none.
  for (std::int64_t i = 0; i <= values->Ubound(); ++i) {
    const rt::Ref<CFType>& value = (*values)[i];
    if (!value) throw rt::NilObjectException();
    slots.push_back(value->Reference());
    rt::yieldPoint();
  }
  return slots;
}

CFTypeID CFArray::ClassID() {
  static const CFTypeID id = CFArrayGetTypeID();
  return id;
}

rt::Ref<CFArray> CFArray::Clone() const {
  // A null wrapper clones to another null wrapper rather than raising.
  if (IsNULL()) return rt::New<CFArray>(nullptr, true);
  return rt::New<CFArray>(CFArrayCreateCopy(nullptr, arrayRef(this)), true);
}

CFTypeRef CFArray::Value(std::int32_t index) const {
  if (IsNULL()) return nullptr;
  if (index < 0 || index >= CFArrayGetCount(arrayRef(this))) throw rt::OutOfBoundsException();
  return CFArrayGetValueAtIndex(arrayRef(this), index);
}

std::int32_t CFArray::Count() const {
  // The CFIndex count is narrowed to 32 bits.
  return IsNULL() ? 0 : static_cast<std::int32_t>(CFArrayGetCount(arrayRef(this)));
}

rt::Variant CFArray::Event_VariantValue() const {
  return ContainerValue().Of(*this);
}

CFMutableArray::CFMutableArray(std::int32_t capacity)
    : CFArray(CFArrayCreateMutable(nullptr, capacity, arrayCallbacks()), true) {}

void CFMutableArray::Append(const rt::Ref<CFType>& value) {
  if (!value) throw rt::NilObjectException();
  CFArrayAppendValue(mutableRef(this), value->Reference());
}

void CFMutableArray::Value(std::int32_t index, const rt::Ref<CFType>& value) {
  // Count is 0 for a null wrapper, so every index raises here before the value is checked.
  if (index < 0 || index >= Count()) throw rt::OutOfBoundsException();
  if (!value) throw rt::NilObjectException();
  CFArraySetValueAtIndex(mutableRef(this), index, value->Reference());
}

}  // namespace CoreFoundation

namespace CFArrayExtension {

rt::Ref<CoreFoundation::CFType> CFValue(const rt::Ref<CoreFoundation::CFArray>& array,
                                        std::int32_t index) {
  // Wrapped as not owned because CFArrayGetValueAtIndex follows the Get rule.
  return CoreFoundation::CFType::NewObject(array->Value(index), false, 0);
}

}  // namespace CFArrayExtension
