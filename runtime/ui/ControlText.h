#pragma once

#include <QFont>
#include <QString>

#include "runtime/core/String.h"

namespace rt {

// Runtime text as Qt's and back (the runtime's text is UTF-8 unless tagged otherwise).
QString qString(const String& text);
String fromQString(const QString& text);

// A window title as Qt takes it, and back: Qt reads "[*]" in a title as the place of the
// unsaved-changes mark, so a title that holds one (a file name may) has it doubled.
QString windowTitleText(const String& title);
String fromWindowTitleText(const QString& title);

// A control's font by the runtime's name: "System" and "SmallSystem" are the desktop's general
// and small fonts, any other name a family. A size of 0 keeps the font's standard size.
QFont controlFont(const String& name, double pixelSize);

}  // namespace rt
