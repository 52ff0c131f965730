#pragma once

namespace rt {

// Puts the calling operating-system thread behind the program's GUI thread: it runs as batch
// work (the scheduler does not let its wake-ups preempt interactive threads) at the given
// niceness (0 to 19, never less nice than it already is). Threads it starts afterwards
// inherit both. Answers whether the system allowed it; a thread that stays as it was still
// works.
bool runAsBackground(int niceness);

}  // namespace rt
