/*
 * Holds the registered application object in a file-level pointer; App() hands it out and throws
 * NilObjectException while there is none.
 */
#include "previews/ApplicationServices.h"

#include "runtime/core/Exceptions.h"

namespace {

ApplicationServices* application = nullptr;

}  // namespace

void ApplicationServices::setInstance(ApplicationServices* app) noexcept {
  application = app;
}

namespace previews {

ApplicationServices& App() {
  if (!application) throw rt::NilObjectException("there is no application object");
  return *application;
}

}  // namespace previews
