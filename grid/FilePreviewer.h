#pragma once

#include "previews/PreviewableObject.h"
#include "runtime/core/FolderItem.h"

// A tile for any file or folder: a picture file scaled into the tile, a folder as the folder
// icon with its name, anything else as the caution sign.
class FilePreviewer : public PreviewableObject {
 public:
  explicit FilePreviewer(rt::Ref<rt::FolderItem> f) : filePtr(std::move(f)) {}

  // Opens the file afresh at every call.
  void update(int w, int h) override;
  rt::Ref<rt::Picture> currentImage() override { return preview; }
  rt::Ref<rt::FolderItem> file() const { return filePtr; }
  bool isUnknown() const noexcept { return unknown; }
  bool showShadow() override { return shadow; }

  bool shadow = true;

 protected:
  rt::Ref<rt::Picture> preview;
  rt::Ref<rt::FolderItem> filePtr;
  bool unknown = false;

 private:
  void renderPicture(const rt::Ref<rt::Picture>& p, int w, int h);
  void renderFolder(int w, int h);
  void renderUnknown(int w, int h);
};
