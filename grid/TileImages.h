#pragma once

#include <QtGlobal>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "grid/TileScaler.h"
#include "runtime/graphics/Picture.h"

class PreviewObject;

// What a paint of the grid draws around and instead of the items' own pictures, kept in the form
// a paint blends directly, so that a repaint only copies pictures at their own size: the drop
// shadow and the selection ring for the tile size, and the copy of a picture that is not the
// size its tile shows (one drawn for an earlier tile size), scaled to that size by a TileScaler,
// never on the GUI thread.
class TileImages {
 public:
  // arrived runs on the GUI thread whenever a scaled copy has come.
  explicit TileImages(std::function<void()> arrived = {});

  // What the cell's tile shows of its picture at w x h: the picture itself when it is that
  // size, else its copy scaled to w x h, kept for the cell until the cell's picture or the size
  // changes. Until that copy has come (it is asked for here), the copy the tile showed before,
  // else the picture itself, cut to w x h about its centre where it is larger: a paint shows it
  // at its own size, centred.
  rt::Ref<rt::Picture> shown(const PreviewObject* cell, const rt::Ref<rt::Picture>& picture, int w,
                             int h);
  // The drop shadow under a w x h picture, drawn (w + 8) x (h + 4) with its top-left corner at
  // the picture's (-4, 1).
  rt::Ref<rt::Picture> shadow(int w, int h);
  // The selection ring around a w x h picture, drawn (w + 12) x (h + 12) with its top-left
  // corner at the picture's (-6, -6).
  rt::Ref<rt::Picture> ring(int w, int h);
  // Forgets the scaled pictures of every cell not in keep, and the copies asked for them.
  void keepOnly(const std::vector<const PreviewObject*>& keep);

 private:
  // A picture by object and by pixels (a QImage's cache key changes whenever its pixels may
  // have), at a size.
  struct Source {
    const rt::Picture* picture = nullptr;
    qint64 pixels = 0;
    int w = 0, h = 0;
    bool operator==(const Source&) const = default;
  };
  struct Shown {
    Source from;                   // what the copy was made from, at the copy's size
    rt::Ref<rt::Picture> picture;  // the copy
    Source asked;                  // the copy asked for that has not come yet
    Source cutFrom;                // what the cut picture shown meanwhile was cut from, to what
    rt::Ref<rt::Picture> cut;
  };
  void arrive(const PreviewObject* cell, const Source& from, const QImage& copy);
  // What shows until the copy comes: shown, cut to w x h about its centre where it is larger.
  static rt::Ref<rt::Picture> meanwhile(Shown& entry, const rt::Ref<rt::Picture>& shown, int w,
                                        int h);

  std::function<void()> arrived_;
  std::unordered_map<const PreviewObject*, Shown> cells_;
  using Frames = std::map<std::pair<int, int>, rt::Ref<rt::Picture>>;
  static rt::Ref<rt::Picture>& frameSlot(Frames& frames, int w, int h);
  Frames shadows_;
  Frames rings_;
  // Last, so that it goes first: no copy comes after the rest has gone.
  TileScaler scaler_;
};
