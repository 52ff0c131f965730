#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace test_support {

// Set in a child that runs a test at one screen scale: its value is that scale.
inline constexpr const char* kScaleMarker = "BRODELLE_TEST_SCALE";

// The scale this process runs a test at, or null in the parent that starts the children.
inline const char* scaleUnderTest() {
  return std::getenv(kScaleMarker);
}

// Runs the tests `filter` names again in a child of this program at each scale: Qt reads its
// scale factor once, when the application starts, so every scale needs a process of its own.
inline void runAtScales(const std::string& filter, std::initializer_list<const char*> scales) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").native();
  for (const char* scale : scales) {
    std::vector<std::string> arguments{self, "--gtest_filter=" + filter};
    std::vector<std::string> variables{std::string("QT_SCALE_FACTOR=") + scale,
                                       std::string(kScaleMarker) + "=" + scale};
    for (char** entry = environ; *entry; ++entry) {
      const std::string_view e(*entry);
      if (!e.starts_with("QT_SCALE_FACTOR=") && !e.starts_with(kScaleMarker))
        variables.emplace_back(e);
    }
    std::vector<char*> argv, envp;
    for (std::string& a : arguments) argv.push_back(a.data());
    for (std::string& v : variables) envp.push_back(v.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "scale " << scale;
  }
}

}  // namespace test_support
