/*
 * Checks the text that CrashReport::Build makes from an exception and a set of facts, and that
 * CrashReport::Gather reads this process. fixedFacts gives every test the same full set of facts,
 * and a test drops one fact at a time to see that fact's line disappear. The stack entries depend
 * on the call site, so the report is split: the part before "Stack: " and the part from "Memory
 * Used: " are compared exactly, and the stack section is checked only for its shape.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/CrashReport.h"

namespace {

CrashReport::Facts fixedFacts() {
  CrashReport::Facts facts;
  facts.system.versionMajor = 6;
  facts.system.versionMinor = 1;
  facts.system.versionPatch = 0;
  facts.system.processor = "Test CPU @ 3.00GHz";
  facts.system.machine = "Bench (x86_64)";
  facts.system.physicalMemory = 25'769'803'776ull;  // 24 GiB: beyond 32 bits
  facts.system.logicalMemory = 34'359'738'368ull;
  facts.memoryUsed = 5'000'000'000ull;
  facts.objects = {{1, "rt::Timer", 2}, {7, "DST_Preview", 1}};
  return facts;
}

// If the report has no "Memory Used: ", find returns npos and substr throws std::out_of_range,
// which fails the test.
std::string afterStack(const std::string& report) {
  return report.substr(report.find("Memory Used: "));
}

TEST(CrashReport, WholeReportFromFixedFacts) {
  const std::string report =
      CrashReport::Build(rt::RuntimeException("abc", 12), fixedFacts()).toStdString();
  // The exception line is the code and then the message with nothing between them: code 12 and
  // "abc" give "12abc".
  EXPECT_EQ(report.substr(0, report.find("Stack: ")),
            "System Version: 6.1.0\n"
            "CPU: Test CPU @ 3.00GHz\n"
            "Machine: Bench (x86_64)\n"
            "Physical RAM: 25769803776\n"
            "Logical RAM: 34359738368\n"
            "\n"
            "UnhandledException: 12abc\n"
            "\n");
  EXPECT_EQ(afterStack(report),
            "Memory Used: 5000000000 used in heap1\n"
            "2 objects\n"
            "1 rt::Timer 2\n"
            "7 DST_Preview 1\n");
  // The stack section: its caption line, the entries, then a blank line before the memory.
  const std::string stack =
      report.substr(report.find("Stack: "), report.find("Memory Used: ") - report.find("Stack: "));
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(stack.rfind("Stack: \n", 0), 0u);
  EXPECT_EQ(stack.substr(stack.size() - 2), "\n\n");
  // "Stack: \n\n\n" is 10 characters, and the caption plus the closing blank line take 9, so a
  // longer section holds at least one entry.
  EXPECT_GT(stack.size(), std::string("Stack: \n\n\n").size());
}

TEST(CrashReport, MissingFactsDropTheirLines) {
  struct Case {
    const char* name;
    void (*drop)(os::SystemFacts&);
    const char* head;
  } cases[] = {
      {"no third part", [](os::SystemFacts& s) { s.versionPatch.reset(); },
       "System Version: 6.1\nCPU: Test CPU @ 3.00GHz\n"},
      {"no version at all", [](os::SystemFacts& s) { s.versionMajor.reset(); },
       "CPU: Test CPU @ 3.00GHz\n"},
      {"no processor", [](os::SystemFacts& s) { s.processor.reset(); },
       "System Version: 6.1.0\nMachine: Bench (x86_64)\n"},
  };
  // Each case starts from fresh facts, so exactly one fact is missing.
  for (const auto& c : cases) {
    auto facts = fixedFacts();
    c.drop(facts.system);
    const std::string report = CrashReport::Build(rt::RuntimeException("x"), facts).toStdString();
    // On failure, the case name and the whole report are printed.
    EXPECT_EQ(report.rfind(c.head, 0), 0u) << c.name << "\n" << report;
  }
  // The blank line after the logical memory goes with it.
  auto facts = fixedFacts();
  facts.system.logicalMemory.reset();
  const std::string report = CrashReport::Build(rt::RuntimeException("x"), facts).toStdString();
  // Given no code, the exception prints as 0, which gives "0x".
  EXPECT_NE(report.find("Physical RAM: 25769803776\nUnhandledException: 0x\n\n"),
            std::string::npos);
}

TEST(CrashReport, ExceptionTextIsDataNotMarkup) {
  const std::string message = "<b>bold</b> & \"quotes\" $(rm -rf ~) %s\n";
  const std::string report =
      CrashReport::Build(rt::RuntimeException(message, -3), fixedFacts()).toStdString();
  // The message goes in as it is, its own newline included, and the section's blank line follows
  // it.
  EXPECT_NE(report.find("UnhandledException: -3" + message + "\n\n"), std::string::npos);
}

TEST(CrashReport, GatherTakesThisProcess) {
  const auto facts = CrashReport::Gather();
  EXPECT_GT(facts.memoryUsed, 0u);
  // ObjectCount is compared as a long, so the size is cast to match.
  EXPECT_EQ(static_cast<long>(facts.objects.size()), rt::Runtime::ObjectCount());
}

}  // namespace
