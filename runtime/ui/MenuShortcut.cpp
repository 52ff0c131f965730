/*
 * Converts a shortcut written with Cmd, Command, Option or Delete into Qt's portable key text. The
 * string is split on '+', each part is trimmed and its name mapped ignoring case, and the parts
 * are rejoined; for example, "cmd + Shift+S" becomes "Ctrl+Shift+S".
 */
#include "runtime/ui/MenuShortcut.h"

#include <QString>
#include <QStringList>

namespace rt {

namespace {

QString desktopKeyName(const QString& part) {
  static const struct {
    const char* written;
    const char* desktop;
  } names[] = {{"Cmd", "Ctrl"}, {"Command", "Ctrl"}, {"Option", "Alt"}, {"Delete", "Del"}};
  for (const auto& name : names) {
    if (part.compare(QLatin1String(name.written), Qt::CaseInsensitive) == 0) {
      return QString::fromLatin1(name.desktop);
    }
  }
  // Any other name, such as Shift or a letter, passes through unchanged for Qt to parse.
  return part;
}

}  // namespace

QKeySequence MenuShortcut::toKeySequence(const String& shortcut) {
  QStringList parts = QString::fromStdString(shortcut.toStdString()).split(u'+');
  for (QString& part : parts) part = desktopKeyName(part.trimmed());
  return QKeySequence(parts.join(u'+'), QKeySequence::PortableText);
}

}  // namespace rt
