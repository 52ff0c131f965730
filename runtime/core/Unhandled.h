#pragma once

#include <exception>

namespace rt {

// The route of an exception that escaped an event handler, a timer's action or a thread's body.
// The application object installs its handler; the lower layers only report here, so they never
// depend on the layer that owns the event loop.
using UnhandledHandler = void (*)(std::exception_ptr);

// Installs `handler` (nullptr restores the default, which prints the exception and aborts).
void setUnhandledHandler(UnhandledHandler handler) noexcept;

// Hands `failure` to the installed handler. Call it outside any catch block.
void reportUnhandled(std::exception_ptr failure);

}  // namespace rt
