#include "os/objc/ThemeIcon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace os::objc {
namespace {

bool themeHidden = false;

QStringList iconRoots() {
  QStringList roots;
  const QString dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
  roots << (dataHome.isEmpty() ? QDir::homePath() + "/.local/share" : dataHome) + "/icons";
  QString dataDirs = QString::fromLocal8Bit(qgetenv("XDG_DATA_DIRS"));
  if (dataDirs.isEmpty()) dataDirs = "/usr/local/share:/usr/share";
  for (const QString& dir : dataDirs.split(':', Qt::SkipEmptyParts)) roots << dir + "/icons";
  return roots;
}

struct Candidate {
  QString file;
  int size = 0;
  bool scalable = false;
};

// How well a candidate fits: a bitmap of exactly the size, then a scalable icon drawn at it,
// then any other.
int fit(const Candidate& c, int size) {
  if (c.size == size) return c.scalable ? 1 : 2;
  return 0;
}

// Whether candidate c is a better source for an icon of size than best: the closer fit, else
// the smallest at least that large, else the largest one.
bool better(const Candidate& c, const Candidate& best, int size) {
  if (best.file.isEmpty()) return true;
  if (fit(c, size) != fit(best, size)) return fit(c, size) > fit(best, size);
  const bool cBig = c.size >= size, bestBig = best.size >= size;
  if (cBig != bestBig) return cBig;
  return cBig ? c.size < best.size : c.size > best.size;
}

// Whether Qt's renderer draws the scalable icon in file as it is meant: Qt draws SVG 1.2 Tiny,
// which has no clipping paths, masks, filters or patterns. Where it meets them it leaves the
// clip out and draws the clip's own shapes, so an icon made with them comes out on a solid
// square.
bool drawsWithinTiny(const QString& file) {
  QFile svg(file);
  if (!svg.open(QIODevice::ReadOnly)) return false;
  constexpr qint64 kMostRead = 1 << 20;  // an icon; anything larger is not drawn for one
  const QByteArray text = svg.read(kMostRead + 1);
  if (text.size() > kMostRead) return false;
  for (const char* element : {"<clipPath", "<mask", "<filter", "<pattern"})
    if (text.contains(element)) return false;
  return true;
}

// The best icon of name in one theme (not its parents).
Candidate findInTheme(const QString& theme, const QString& name, int size, QStringList& parents) {
  Candidate best;
  for (const QString& root : iconRoots()) {
    const QString base = root + "/" + theme;
    if (!QFileInfo::exists(base + "/index.theme")) continue;
    QSettings index(base + "/index.theme", QSettings::IniFormat);
    if (parents.isEmpty()) parents = index.value("Icon Theme/Inherits").toStringList();
    for (const QString& dir : index.value("Icon Theme/Directories").toStringList()) {
      const int scale = std::max(1, index.value(dir + "/Scale", 1).toInt());
      const int nominal = index.value(dir + "/Size").toInt() * scale;
      Candidate c{base + "/" + dir + "/" + name + ".png", nominal, false};
      if (index.value(dir + "/Type").toString() == "Scalable") {
        // Drawn at any size from MinSize to MaxSize, which default to its size.
        c = {base + "/" + dir + "/" + name + ".svg", nominal, true};
        const int least = index.value(dir + "/MinSize", nominal / scale).toInt() * scale;
        const int most = index.value(dir + "/MaxSize", nominal / scale).toInt() * scale;
        c.size = std::clamp(size, least, std::max(least, most));
      }
      if (!QFileInfo::exists(c.file) || (c.scalable && !drawsWithinTiny(c.file))) continue;
      if (better(c, best, size)) best = c;
    }
  }
  return best;
}

QImage sized(const QImage& image, int size) {
  if (image.isNull()) return {};
  return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A scalable icon drawn straight at the size; a null image when the file is no SVG.
QImage drawn(const QString& file, int size) {
  QSvgRenderer svg(file);
  if (!svg.isValid()) return {};
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  image.fill(Qt::transparent);
  QPainter painter(&image);
  svg.setAspectRatioMode(Qt::KeepAspectRatio);
  svg.render(&painter, QRectF(0, 0, size, size));
  return image;
}

}  // namespace

QImage ThemeIcon::find(const std::vector<std::string>& names, int size) {
  if (themeHidden || size <= 0) return {};
  const auto picture = [size](const Candidate& c) {
    return c.scalable ? drawn(c.file, size) : sized(QImage(c.file), size);
  };
  for (const std::string& name : names) {
    // The first theme that has the icon at the size gives it; failing that, the first that has
    // it at any size, scaled.
    Candidate nearest;
    QStringList themes{"Adwaita"};
    for (int i = 0; i < themes.size() && i < 8; ++i) {
      QStringList parents;
      const Candidate c = findInTheme(themes[i], QString::fromStdString(name), size, parents);
      if (!c.file.isEmpty() && fit(c, size) > 0) return picture(c);
      if (nearest.file.isEmpty()) nearest = c;
      for (const QString& p : parents)
        if (!themes.contains(p)) themes << p;
      if (i == themes.size() - 1 && !themes.contains("hicolor")) themes << "hicolor";
    }
    if (!nearest.file.isEmpty()) return picture(nearest);
  }
  return {};
}

QImage ThemeIcon::fallback(const std::string& kind, int size) {
  if (size <= 0) return {};
  QImage image(QString(":/os/icons/%1.png").arg(QString::fromStdString(kind)));
  if (image.isNull()) image = QImage(":/os/icons/generic.png");
  return sized(image, size);
}

void ThemeIcon::setThemeHidden(bool hidden) {
  themeHidden = hidden;
}

}  // namespace os::objc
