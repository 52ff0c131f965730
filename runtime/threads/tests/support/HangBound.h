#pragma once
// How long a test waits for what should come soon before it takes it for a hang: far beyond what
// anything takes on an idle machine, as a starved one may take minutes. The build reads the
// number here and gives ctest's net twice as long (cmake/Brodelle.cmake), so that the test says
// what it waited for before ctest ends it.
#include <chrono>

inline constexpr std::chrono::seconds hangBound{240};

// The same in milliseconds, for the calls that take an int.
inline constexpr int hangBoundMs = static_cast<int>(std::chrono::milliseconds(hangBound).count());
