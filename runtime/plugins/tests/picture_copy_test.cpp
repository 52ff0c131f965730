// A picture's copy for a plug-in, when memory runs out half-way.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "runtime/graphics/Picture.h"
#include "runtime/plugins/PluginHost.h"
#include "runtime/plugins/PluginInstance.h"

namespace {

// Every allocation of this program is counted, and one of a chosen size can be made to fail. The
// plain and the nothrow forms are all replaced: a block that one of them takes is given back by
// another (a nothrow new by a plain delete), so none of them may be left to the library.
std::atomic<long> live{0};
std::atomic<std::size_t> failingSize{0};

void* allocate(std::size_t size) {
  if (size == failingSize.load()) throw std::bad_alloc();
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  ++live;
  return p;
}

void release(void* p) noexcept {
  if (!p) return;
  --live;
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  release(p);
}

namespace {

TEST(PictureCopyImage, AFailedSecondAllocationKeepsNothing) {
  rt::PluginHost host;
  auto* copy = reinterpret_cast<PluginImage* (*)(PluginPictureRef)>(
      rt::PluginHost::resolver()("PictureCopyImage"));
  auto* release =
      reinterpret_cast<void (*)(PluginImage*)>(rt::PluginHost::resolver()("ImageRelease"));
  auto picture = rt::New<rt::Picture>(7, 5, 32);
  const PluginPictureRef handle = rt::pluginHandle(picture.get());

  PluginImage* image = copy(handle);  // whatever the copy caches is made now
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 7);
  release(image);

  const long before = live.load();
  failingSize = sizeof(PluginImage);
  EXPECT_EQ(copy(handle), nullptr);
  failingSize = 0;
  EXPECT_EQ(live.load(), before);
}

}  // namespace
