#include "runtime/ui/ControlText.h"

#include <QFontDatabase>

#include "runtime/core/StringFunctions.h"

namespace rt {

QString qString(const String& text) {
  const std::string utf8 = ConvertEncoding(text, Encoding::UTF8).toStdString();
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

String fromQString(const QString& text) {
  return String(text.toUtf8().toStdString());
}

// Under X11 a window without a title is shown with the program's name, so an empty title goes
// out as one blank: the title bar then shows nothing.
QString windowTitleText(const String& title) {
  if (title.bytes().empty()) return QStringLiteral(" ");
  return qString(title).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

String fromWindowTitleText(const QString& title) {
  if (title == QStringLiteral(" ")) return String();
  return fromQString(QString(title).replace(QStringLiteral("[*][*]"), QStringLiteral("[*]")));
}

QFont controlFont(const String& name, double pixelSize) {
  const QString family = qString(name);
  QFont font =
      family.isEmpty() || family == "System" ? QFontDatabase::systemFont(QFontDatabase::GeneralFont)
      : family == "SmallSystem" ? QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont)
                                : QFont(family);
  if (pixelSize > 0) font.setPixelSize(static_cast<int>(pixelSize));
  return font;
}

}  // namespace rt
