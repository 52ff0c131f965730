#pragma once

#include <cstdint>

// The pseudo-random shade of each stitch: one sequence a thread, re-seeded by every drawing so a
// design always comes out the same.
namespace ShadingGenerator {

void seed();
// The next stitch's shade factor, in [1.2, 1.4).
float next();

}  // namespace ShadingGenerator
