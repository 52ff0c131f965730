#pragma once

#include <optional>

#include "runtime/core/FolderItem.h"
#include "runtime/core/Object.h"
#include "runtime/graphics/Picture.h"

// Anything the preview grid shows as a tile.
class PreviewableObject : public rt::Object {
 public:
  // Renders the item's picture for a tile of w by h pixels; may take long and may yield.
  virtual void update(int w, int h) = 0;
  // The picture rendered last, nil while there is none.
  virtual rt::Ref<rt::Picture> currentImage() = 0;
  // Lets the picture go to save memory; the next update draws it again. An item that cannot
  // draw its picture again keeps it.
  virtual void dropPicture() {}
  virtual bool showShadow() = 0;
  // Whether the last update read the item anew and found it changed (a file replaced in place),
  // so that what is said of it is to be said anew; asking clears it.
  virtual bool takeReadAnew() { return false; }

  // What a drag out of the grid carries for this item: nothing (no value) for an item that is
  // not a design file, else the design's file, which may be nil and then stops the drag.
  virtual std::optional<rt::Ref<rt::FolderItem>> designFile() { return std::nullopt; }
};
