#include "runtime/core/Runtime.h"

#include <cxxabi.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "runtime/core/AddressSanitizer.h"
#include "runtime/core/Object.h"

#if defined(RT_ADDRESS_SANITIZER)
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// gcc's runtime exports the allocator's statistics without shipping their header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
#endif

namespace rt::Runtime {

namespace {

std::string readableName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

std::vector<ObjectRecord> ObjectCensus() {
  std::vector<ObjectRecord> records;
  records.reserve(static_cast<std::size_t>(Object::liveObjects()));
  Object::forEachLive([&](const Object& o) {
    records.push_back({o.objectID(), readableName(typeid(o)), o.refCount()});
  });
  std::reverse(records.begin(), records.end());
  return records;
}

long ObjectCount() noexcept {
  return Object::liveObjects();
}

std::uint64_t MemoryUsed() noexcept {
#if defined(RT_ADDRESS_SANITIZER)
  // The sanitizer's allocator serves the heap; malloc's own statistics stay at zero.
  return __sanitizer_get_current_allocated_bytes();
#elif defined(BRODELLE_HAVE_MALLINFO2)
  const struct mallinfo2 info = mallinfo2();
  return static_cast<std::uint64_t>(info.uordblks) + static_cast<std::uint64_t>(info.hblkhd);
#else
  // Before glibc 2.33 the statistics are ints, which wrap past 2 GB.
  const struct mallinfo info = mallinfo();
  return static_cast<std::uint64_t>(static_cast<unsigned>(info.uordblks)) +
         static_cast<std::uint64_t>(static_cast<unsigned>(info.hblkhd));
#endif
}

}  // namespace rt::Runtime
