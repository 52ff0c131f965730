/*
 * Gather takes a snapshot of the system facts, the heap in use and a copy of the object census.
 * Build then turns that snapshot and the exception into one string, in a fixed order: system,
 * exception with its stack, then the object list. Each helper appends to the same string, ending
 * every line with the runtime's line ending.
 */
#include "app/CrashReport.h"

#include <string>

#include "runtime/core/StringFunctions.h"
#include "runtime/threads/Scheduler.h"

namespace CrashReport {

namespace {

void appendSystem(std::string& out, const os::SystemFacts& system, const std::string& eol) {
  // Each system fact is optional, and a missing one drops its whole line; with major 6, minor 1
  // and no patch the line reads "System Version: 6.1".
  if (system.versionMajor) {
    out += "System Version: " + std::to_string(*system.versionMajor);
    // Appended piece by piece: gcc 12 at -O3 warns falsely of overlap in "." + to_string().
    if (system.versionMinor) (out += '.') += std::to_string(*system.versionMinor);
    if (system.versionPatch) (out += '.') += std::to_string(*system.versionPatch);
    out += eol;
  }
  if (system.processor) out += "CPU: " + *system.processor + eol;
  if (system.machine) out += "Machine: " + *system.machine + eol;
  if (system.physicalMemory) out += "Physical RAM: " + std::to_string(*system.physicalMemory) + eol;
  // Only the Logical RAM line adds the blank line that separates the system block; without that
  // fact, no blank line follows.
  if (system.logicalMemory)
    out += "Logical RAM: " + std::to_string(*system.logicalMemory) + eol + eol;
}

void appendException(std::string& out, const rt::RuntimeException& error, const std::string& eol) {
  // The error number and the message are joined with no space between them.
  out += "UnhandledException: " + std::to_string(error.ErrorNumber()) + error.Message() + eol + eol;
  out += "Stack: " + eol;
  // Stack entries are separated by line endings, not ended by them; the two line endings after the
  // loop close the block.
  bool first = true;
  for (const rt::String& entry : error.Stack()) {
    if (!first) out += eol;
    out += entry.toStdString();
    first = false;
  }
  out += eol + eol;
}

void appendObjects(std::string& out, const Facts& facts, const std::string& eol) {
  out += "Memory Used: " + std::to_string(facts.memoryUsed) + " used in heap1" + eol;
  out += std::to_string(facts.objects.size()) + " objects" + eol;
  for (const auto& object : facts.objects) {
    out += std::to_string(object.id) + " " + object.className + " " + std::to_string(object.refs) +
           eol;
    // Other cooperative threads may run between lines; the listing stays whole because it comes
    // from the copy in facts.
    rt::yieldPoint();
  }
}

}  // namespace

Facts Gather() {
  return Facts{os::readSystemFacts(), rt::Runtime::MemoryUsed(), rt::Runtime::ObjectCensus()};
}

rt::String Build(const rt::RuntimeException& error, const Facts& facts) {
  const std::string eol = rt::EndOfLine().toStdString();
  std::string out;
  appendSystem(out, facts.system, eol);
  appendException(out, error, eol);
  appendObjects(out, facts, eol);
  return rt::String(out);
}

}  // namespace CrashReport
