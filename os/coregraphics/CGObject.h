#pragma once

#include <cstdint>

namespace os::cg {

using CGTypeID = std::uint32_t;

// The kinds of Core Graphics object, each answering its own type identifier.
enum CGKind : CGTypeID {
  kCGKindContext = 101,
  kCGKindColorSpace,
  kCGKindColor,
  kCGKindDataProvider,
  kCGKindFont,
  kCGKindFunction,
  kCGKindImage,
  kCGKindPath,
  kCGKindPattern,
  kCGKindPDFDocument,
  kCGKindPDFPage,
  kCGKindShading,
};

// The counted header of every Core Graphics object: a new object holds one count for its
// creator; the last release frees it.
class CGObject {
 public:
  explicit CGObject(CGTypeID type) noexcept : type_(type) {}
  CGObject(const CGObject&) = delete;
  CGObject& operator=(const CGObject&) = delete;
  virtual ~CGObject() = default;

  CGTypeID typeID() const noexcept { return type_; }
  long retainCount() const noexcept { return count_; }
  void retain() noexcept { ++count_; }
  void release() noexcept {
    if (--count_ == 0) delete this;
  }

 private:
  CGTypeID type_;
  long count_ = 1;
};

}  // namespace os::cg
