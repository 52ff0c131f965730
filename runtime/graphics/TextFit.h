#pragma once

#include <QFontMetricsF>
#include <QString>

#include "runtime/core/String.h"

// How outside texts (file and design names) are fitted into the lines that show them.
namespace rt {

// rt::isolated on Qt's text.
QString isolated(const QString& name);

// A text laid out over several lines, as labels and dialogs wrap it at word boundaries, with a
// break allowed between any two characters of a word too long for any line (a 255-character
// file name): a zero-width space between them, so the word wraps instead of running off the
// right edge. Shorter words are left whole.
QString wrappable(const QString& text);

// A text on one line within `width`: where it is wider, its first isolated outside name (between
// U+2068 and the matching U+2069, rt::isolated) is elided in the middle to make room, so the
// words around it stay whole. Empty when nothing but the name is too wide (elide the whole then).
QString elideIsolated(const QString& text, const QFontMetricsF& metrics, qreal width);

}  // namespace rt
