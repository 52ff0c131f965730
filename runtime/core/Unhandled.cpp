/*
 * Routes escaped exceptions to a single process-wide handler pointer; with none installed, it logs
 * the exception's message and aborts.
 */
#include "runtime/core/Unhandled.h"

#include <cstdlib>

#include "runtime/core/Logging.h"

namespace rt {

namespace {

UnhandledHandler installed = nullptr;

void printAndAbort(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    qCCritical(lcRuntime, "Unhandled exception: %s", error.what());
  } catch (...) {
    qCCritical(lcRuntime, "Unhandled exception");
  }
  std::abort();
}

}  // namespace

void setUnhandledHandler(UnhandledHandler handler) noexcept {
  installed = handler;
}

// A null handler falls back to printAndAbort, which never returns.
void reportUnhandled(std::exception_ptr failure) {
  (installed ? installed : printAndAbort)(failure);
}

}  // namespace rt
