#pragma once

#include <QtGlobal>
#include <unordered_map>
#include <vector>

#include "runtime/graphics/Picture.h"

class PreviewObject;

// What a paint of the grid draws around and instead of the items' own pictures, made once and
// kept in the form a paint blends directly: each picture scaled to the size its tile shows it
// at, and the drop shadow and the selection ring for that size. A repaint then only copies
// pictures at their own size, which the painter does on the calling thread; scaling, rounded
// shapes and translucent fills of tile size are done when something changes, not per paint.
class TileImages {
 public:
  // The picture scaled into w x h, kept for the cell until the cell's picture or the size
  // changes; with no cell, kept for the placeholder picture itself (each of its frames).
  rt::Ref<rt::Picture> shown(const PreviewObject* cell, const rt::Ref<rt::Picture>& picture, int w,
                             int h);
  // The drop shadow under a w x h picture, drawn (w + 8) x (h + 4) with its top-left corner at
  // the picture's (-4, 1).
  rt::Ref<rt::Picture> shadow(int w, int h);
  // The selection ring around a w x h picture, drawn (w + 12) x (h + 12) with its top-left
  // corner at the picture's (-6, -6).
  rt::Ref<rt::Picture> ring(int w, int h);
  // Forgets the scaled pictures of every cell not in keep.
  void keepOnly(const std::vector<const PreviewObject*>& keep);

  // The picture scaled from its whole area into w x h, smoothly, as a scaled draw would show it.
  static rt::Ref<rt::Picture> scaled(const rt::Ref<rt::Picture>& picture, int w, int h);

 private:
  struct Shown {
    qint64 source = 0;
    const rt::Picture* from = nullptr;
    rt::Ref<rt::Picture> picture;
  };
  rt::Ref<rt::Picture> shownFor(Shown& entry, const rt::Ref<rt::Picture>& picture, int w, int h);

  std::unordered_map<const PreviewObject*, Shown> cells_;
  std::vector<Shown> placeholders_;
  rt::Ref<rt::Picture> shadow_;
  rt::Ref<rt::Picture> ring_;
};
