#pragma once

#include <QImage>
#include <string>
#include <vector>

namespace os::objc {

// Icons of the desktop's freedesktop icon theme (Adwaita, then hicolor), by standard icon name.
class ThemeIcon {
 public:
  // The first of names the theme has, as a size x size premultiplied ARGB32 picture: a bitmap
  // of that size, else a scalable (SVG) icon drawn at that size, from the theme or else the
  // nearest of its parents that has one; failing those, the first theme's bitmap nearest that
  // size, scaled. A scalable icon Qt cannot draw as meant (one beyond SVG Tiny) is passed over.
  // A null image when no theme has any of the names.
  static QImage find(const std::vector<std::string>& names, int size);
  // Our own picture of a kind ("folder", "info", "trash" or "generic") at that size.
  static QImage fallback(const std::string& kind, int size);
  // Test seam: a hidden theme has no icons.
  static void setThemeHidden(bool hidden);
};

}  // namespace os::objc
