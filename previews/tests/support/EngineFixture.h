#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/plugins/PluginHost.h"
#include "support/TempTree.h"

// The real plug-in loaded and bound the way the application binds it, for the tests that go
// through the engine. Each fixture loads its own copy (every load of one file shares state).
class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture();

  // Star.DST copied to `name`, its header fields changed where given (text written at the
  // field's column, padded with spaces).
  struct HeaderEdit {
    std::size_t column;
    std::size_t width;
    std::string text;
  };
  std::string star(const std::string& name, std::initializer_list<HeaderEdit> edits = {}) const;

  // Header columns.
  static constexpr std::size_t kLabel = 3, kStitches = 23, kColours = 34, kPlusX = 41, kMinusX = 50,
                               kPlusY = 59, kMinusY = 68;

  TempTree tree_;
  rt::PluginHost host_;
};
