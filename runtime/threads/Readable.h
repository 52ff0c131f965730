#pragma once

namespace rt {

// Returns once `descriptor` is readable. A cooperative thread sleeps until then, woken by the
// event loop, so the other threads and the loop run meanwhile; the main context blocks.
void waitUntilReadable(int descriptor);

}  // namespace rt
