#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt::Runtime {

// One live object as the census saw it.
struct ObjectRecord {
  unsigned long long id;
  std::string className;
  long refs;
};

// Every live runtime object at this moment, oldest first. It is a copy: a caller may yield
// while walking it, and objects made or freed meanwhile change nothing in it.
std::vector<ObjectRecord> ObjectCensus();

// How many runtime objects are alive now.
long ObjectCount() noexcept;

// Bytes of heap the process has in use now.
std::uint64_t MemoryUsed() noexcept;

}  // namespace rt::Runtime
