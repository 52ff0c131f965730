#pragma once

#include <QString>

namespace rt {

// The title a window shows. Under X11 a window without a title is shown with the program's
// name, so an empty title goes out as one blank: the title bar then shows nothing.
inline QString shownTitle(const QString& title) {
  return title.isEmpty() ? QStringLiteral(" ") : title;
}

// The title as it was given, from the one shown.
inline QString givenTitle(const QString& shown) {
  return shown == QStringLiteral(" ") ? QString() : shown;
}

}  // namespace rt
