#include "engine/Iconize.h"

#include <memory>

#include "engine/PluginServices.h"
#include "os/NSBitmapImageRep.h"
#include "os/NSFileManager.h"
#include "os/NSImage.h"
#include "os/NSString.h"
#include "os/NSWorkspace.h"

namespace {

// The picture's size in pixels, from its description; 0 by 0 when it cannot be locked.
os::NSSize pictureSize(PluginPictureRef pic) {
  using Lock = bool(PluginPictureRef, PluginPictureDescription*);
  auto* lock = PluginServices::function<Lock>("lockPictureDescription");
  auto* unlock = PluginServices::function<void(PluginPictureRef)>("unlockPictureDescription");
  PluginPictureDescription description{};
  if (!lock || !lock(pic, &description)) return {};
  if (unlock) unlock(pic);
  return {double(description.width), double(description.height)};
}

// A bitmap of what the picture shows, null when the runtime cannot copy it.
std::shared_ptr<os::NSBitmapImageRep> pictureBitmap(PluginPictureRef pic) {
  auto* copy = PluginServices::function<PluginImage*(PluginPictureRef)>("PictureCopyImage");
  auto* release = PluginServices::function<void(PluginImage*)>("ImageRelease");
  PluginImage* image = copy ? copy(pic) : nullptr;
  if (!image) return nullptr;
  auto rep = os::NSBitmapImageRep::initWithCGImage(image->pixels, image->width, image->height,
                                                   image->rowBytes);
  if (release) release(image);
  return rep;
}

os::NSString cocoaString(PluginStringRef string) {
  return string ? os::NSString::stringWithUTF8String(PluginServices::stringBytes(string).c_str())
                : os::NSString();
}

}  // namespace

void Iconize(PluginPictureRef pic, PluginStringRef posixPath) {
  const os::NSSize size = pictureSize(pic);
  std::shared_ptr<os::NSBitmapImageRep> rep = pictureBitmap(pic);
  std::shared_ptr<os::NSImage> image = os::NSImage::initWithSize(size);
  image->addRepresentation(rep);
  const os::NSString path = cocoaString(posixPath);
  if (!os::NSFileManager::defaultManager().fileExistsAtPath(path)) return;
  os::NSWorkspace::sharedWorkspace().setIcon(*image, path, 2);
}
