#pragma once

#include <memory>
#include <vector>

#include "os/NSBitmapImageRep.h"

namespace os {

struct NSSize {
  double width = 0;
  double height = 0;
};

// An image of a size in points, drawn from its representations.
class NSImage {
 public:
  static std::shared_ptr<NSImage> initWithSize(NSSize size) {
    return std::shared_ptr<NSImage>(new NSImage(size));
  }

  NSSize size() const noexcept { return size_; }
  // Adding nil adds nothing.
  void addRepresentation(std::shared_ptr<NSBitmapImageRep> rep) {
    if (rep) representations_.push_back(std::move(rep));
  }
  const std::vector<std::shared_ptr<NSBitmapImageRep>>& representations() const noexcept {
    return representations_;
  }

 private:
  explicit NSImage(NSSize size) : size_(size) {}

  NSSize size_;
  std::vector<std::shared_ptr<NSBitmapImageRep>> representations_;
};

}  // namespace os
