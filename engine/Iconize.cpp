#include "engine/Iconize.h"

#include <memory>
#include <optional>
#include <string>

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

// The path as a Cocoa string; none when its bytes hold a zero byte, where the string would be
// cut short to the name of another file.
std::optional<os::NSString> cocoaString(PluginStringRef string) {
  if (!string) return os::NSString();
  const std::string bytes = PluginServices::stringBytes(string);
  if (bytes.find('\0') != std::string::npos) return std::nullopt;
  return os::NSString::stringWithUTF8String(bytes.c_str());
}

}  // namespace

bool Iconize(PluginPictureRef pic, PluginStringRef posixPath) {
  const os::NSSize size = pictureSize(pic);
  std::shared_ptr<os::NSBitmapImageRep> rep = pictureBitmap(pic);
  std::shared_ptr<os::NSImage> image = os::NSImage::initWithSize(size);
  image->addRepresentation(rep);
  const std::optional<os::NSString> path = cocoaString(posixPath);
  if (!path || !os::NSFileManager::defaultManager().fileExistsAtPath(*path)) return false;
  return os::NSWorkspace::sharedWorkspace().setIcon(*image, *path, 2);
}
