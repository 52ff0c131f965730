#pragma once

#include <QImage>
#include <string>
#include <vector>

namespace os::objc {

// Icons of the desktop's freedesktop icon theme (Adwaita, then hicolor), by standard icon name.
class ThemeIcon {
 public:
  // The first of names the theme has, as a size x size premultiplied ARGB32 picture: the
  // theme's bitmap of that size, else its scalable (SVG) icon drawn at that size, else its
  // bitmap nearest that size scaled; a null image when the theme has none of them.
  static QImage find(const std::vector<std::string>& names, int size);
  // Our own picture of a kind ("folder", "info", "trash" or "generic") at that size.
  static QImage fallback(const std::string& kind, int size);
  // Test seam: a hidden theme has no icons.
  static void setThemeHidden(bool hidden);
};

}  // namespace os::objc
