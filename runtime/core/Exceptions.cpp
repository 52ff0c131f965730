/*
 * Records the return addresses at which a RuntimeException is constructed, and turns each into
 * text only when Stack asks. A frame with a symbol from dladdr gives its demangled name and
 * offset. A frame without one gives its module and offset from the load base. Where dladdr finds
 * nothing, only the raw address is given.
 */
#include "runtime/core/Exceptions.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace rt {

namespace {

constexpr int kMaxFrames = 64;

// The callers of the runtime exception's constructor.
[[gnu::noinline]] std::vector<void*> callerFrames() {
  void* frames[kMaxFrames + 2];
  // The two extra slots hold the two frames skipped below, so up to 64 callers are kept.
  const int count = ::backtrace(frames, kMaxFrames + 2);
  // The first two are this function and the constructor that called it.
  return count > 2 ? std::vector<void*>(frames + 2, frames + count) : std::vector<void*>();
}

std::string demangled(const char* symbol) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(symbol, nullptr, nullptr, &status), &std::free);
  // A symbol that does not demangle, such as a plain C name, is returned as it came.
  return status == 0 && name ? std::string(name.get()) : std::string(symbol);
}

std::string baseName(const char* path) {
  const std::string text = path ? path : "";
  // With no slash, rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
  return text.substr(text.rfind('/') + 1);
}

std::string frameText(void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  char offset[24];
  Dl_info info{};
  if (::dladdr(address, &info) == 0) {
    std::snprintf(offset, sizeof offset, "0x%jx", static_cast<std::uintmax_t>(at));
    return offset;
  }
  const std::string module = baseName(info.dli_fname);
  if (info.dli_sname && info.dli_saddr) {
    std::snprintf(
        offset, sizeof offset, "+0x%jx",
        static_cast<std::uintmax_t>(at - reinterpret_cast<std::uintptr_t>(info.dli_saddr)));
    return demangled(info.dli_sname) + offset + " (" + module + ")";
  }
  // The module's load address is used as the base when no symbol covers the address.
  std::snprintf(offset, sizeof offset, "+0x%jx",
                static_cast<std::uintmax_t>(at - reinterpret_cast<std::uintptr_t>(info.dli_fbase)));
  return module + offset;
}

}  // namespace

// Kept out of line: callerFrames counts on one frame of the constructor.
[[gnu::noinline]] RuntimeException::RuntimeException() : frames_(callerFrames()) {}

[[gnu::noinline]] RuntimeException::RuntimeException(std::string message, int errorNumber)
    : message_(std::move(message)), errorNumber_(errorNumber), frames_(callerFrames()) {}

std::vector<String> RuntimeException::Stack() const {
  std::vector<String> stack;
  stack.reserve(frames_.size());
  for (void* frame : frames_) stack.emplace_back(frameText(frame));
  return stack;
}

}  // namespace rt
