#pragma once

#include <cstdio>
#include <cstdlib>

// An invariant the code relies on, checked in every build (unlike assert, which NDEBUG removes):
// when it fails, the program says where and why on the standard error and aborts, rather than go
// on with state it cannot trust. For conditions a caller or a file can cause, report an error
// instead.
#define BRODELLE_CHECK(condition, why)                        \
  do {                                                        \
    if (!(condition)) [[unlikely]]                            \
      ::os::checkFailed(__FILE__, __LINE__, #condition, why); \
  } while (false)

namespace os {

[[noreturn, gnu::cold]] inline void checkFailed(const char* file, int line, const char* condition,
                                                const char* why) {
  std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", file, line, condition, why);
  std::fflush(stderr);
  std::abort();
}

}  // namespace os
