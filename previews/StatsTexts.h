#pragma once

#include <cstdint>

#include "runtime/core/String.h"

// What the statistics texts say about a design, read once from its preview.
struct DesignFacts {
  std::int32_t stitchCount = 0;
  std::int32_t colorCount = 0;
  double width = 0;   // millimetres
  double height = 0;  // millimetres
  rt::String name;
};

// The two descriptions of a design, in the phrasing that Localize.k_Language selects
// ("Italian" and "French" have their own, every other value the English one).
namespace StatsTexts {

// "Design "ROSE" contains 12,345 stitches, and uses three colors.  It measures ..."
rt::String sentence(const DesignFacts& facts);
// "12,345 stitches, 3 colors, 55.0 x 40.2 mm"
rt::String shortLine(const DesignFacts& facts);

}  // namespace StatsTexts
