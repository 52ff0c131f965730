#pragma once
// How long a test waits for what should come soon before it takes it for a hang: far beyond what
// anything takes on an idle machine, as a starved one may take minutes.
#include <chrono>

inline constexpr std::chrono::minutes hangBound{4};

// The same in milliseconds, for the calls that take an int.
inline constexpr int hangBoundMs = static_cast<int>(std::chrono::milliseconds(hangBound).count());
