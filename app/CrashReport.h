#pragma once

#include <cstdint>
#include <vector>

#include "os/SystemInfo.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Runtime.h"
#include "runtime/core/String.h"

// The plain-text report of an exception that nothing handled: the machine, the exception and
// its stack, the memory in use and every live object. The user sends it from the crash window.
namespace CrashReport {

// What the report says besides the exception, taken when it is written.
struct Facts {
  os::SystemFacts system;
  std::uint64_t memoryUsed = 0;
  std::vector<rt::Runtime::ObjectRecord> objects;
};

// The facts of this process now: the system's, the heap's and a copy of the object census.
Facts Gather();

// The report text. Every line ends with the runtime's line ending. Other threads may run
// while the object listing is written; the listing is the copy in `facts`.
rt::String Build(const rt::RuntimeException& error, const Facts& facts);

}  // namespace CrashReport
