#pragma once

#include "previews/DST_Preview.h"
#include "runtime/core/Array.h"
#include "runtime/core/Dictionary.h"
#include "runtime/core/FolderItem.h"

// What the folder scanner uses of the main browser window; the window provides it.
class BrowserWindow {
 public:
  // True when the file was added before; otherwise records it and answers False.
  virtual bool alreadyAdded(const rt::Ref<rt::FolderItem>& f) = 0;
  // The files added so far, by URL path.
  virtual rt::Ref<rt::Dictionary> Added_Files() = 0;
  // Adds the previews to the grid, in order; never fails towards the caller.
  virtual void Add_DST(const rt::Ref<rt::Array<rt::Ref<DST_Preview>>>& previews) = 0;

 protected:
  ~BrowserWindow() = default;
};
