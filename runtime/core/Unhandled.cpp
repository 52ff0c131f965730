#include "runtime/core/Unhandled.h"

#include <cstdio>
#include <cstdlib>

namespace rt {

namespace {

UnhandledHandler installed = nullptr;

void printAndAbort(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Unhandled exception: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "Unhandled exception\n");
  }
  std::abort();
}

}  // namespace

void setUnhandledHandler(UnhandledHandler handler) noexcept {
  installed = handler;
}

void reportUnhandled(std::exception_ptr failure) {
  (installed ? installed : printAndAbort)(failure);
}

}  // namespace rt
