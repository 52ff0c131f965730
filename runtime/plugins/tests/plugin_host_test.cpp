// The plug-in host's services as a plug-in sees them: plain C functions found by name.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "runtime/core/Array.h"
#include "runtime/core/Color.h"
#include "runtime/core/Exceptions.h"
#include "runtime/graphics/Picture.h"
#include "runtime/plugins/PluginEntrypoints.h"
#include "runtime/plugins/PluginHost.h"
#include "runtime/plugins/PluginInstance.h"

namespace {

// Looks a host service up by name through the resolver and casts the untyped address to the
// function type F. The resolver answers null once no host exists, as the second test shows.
template <class F>
F* service(const char* name) {
  return reinterpret_cast<F*>(rt::PluginHost::resolver()(name));
}

TEST(PluginHostTest, AMissingDeclarationIsAStartUpErrorThatNamesIt) {
  rt::PluginHost host;
  try {
    // InitPluginEntrypoints throws FunctionNotFoundException for a declaration that nothing
    // registered, and its message quotes the whole declaration.
    rt::InitPluginEntrypoints(host);
    FAIL() << "no plug-in registered anything";
  } catch (const rt::FunctionNotFoundException& e) {
    EXPECT_NE(std::string(e.what()).find("Iconize(pic as Picture, posixPath as String) as Boolean"),
              std::string::npos);
  }
  // After the failed start-up, the Iconize entry point is still null.
  EXPECT_EQ(rt::pluginEntrypoint(rt::PluginEntrypoint::Iconize), nullptr);
}

// current() is the newest host still alive. Destroying the newest falls back to an older one, and
// destroying an older one first leaves the newest current.
TEST(PluginHostTest, TheCurrentHostIsTheNewestThatStillExistsInAnyOrderOfGoing) {
  auto first = std::make_unique<rt::PluginHost>();
  auto second = std::make_unique<rt::PluginHost>();
  first->setVersion(5.8);
  EXPECT_EQ(&rt::PluginHost::current(), second.get());
  second.reset();
  // With second gone, first is current again, so RuntimeVersion answers the 5.8 that was set on
  // first.
  EXPECT_EQ(service<double()>("RuntimeVersion")(), 5.8);

  auto third = std::make_unique<rt::PluginHost>();
  first.reset();
  EXPECT_EQ(&rt::PluginHost::current(), third.get());
  third.reset();
  // With every host gone, the resolver answers null and current() throws NilObjectException.
  EXPECT_EQ(rt::PluginHost::resolver()("RuntimeVersion"), nullptr);
  EXPECT_THROW(rt::PluginHost::current(), rt::NilObjectException);
}

TEST(PluginHostTest, ArraysCrossAsIntegerAndColorWords) {
  rt::PluginHost host;
  auto* create =
      service<PluginArrayRef(int32_t, int32_t)>("RuntimeArrayCreateSingleDimBoundedArray");
  auto* ubound = service<int32_t(PluginArrayRef)>("RuntimeUBound");
  auto* insertProc =
      service<PluginArrayInsertProc(PluginArrayRef)>("RuntimeArrayDirectGetInsertProc");
  auto* getProc = service<PluginArrayGetProc(PluginArrayRef)>("RuntimeArrayDirectGetGetProc");
  auto* release = service<void(PluginObjectRef)>("ObjectRelease");

  PluginArrayRef integers = create(PLUGIN_ARRAY_INTEGER, -1);
  ASSERT_NE(integers, nullptr);
  const int32_t values[] = {7, -3};
  insertProc(integers)(integers, 0, &values[0]);
  // Each insert at index 0 goes in front, so the array is -3 then 7, and its upper bound is 1.
  insertProc(integers)(integers, 0, &values[1]);
  insertProc(integers)(integers, 5, &values[0]);  // beyond the end: ignored
  EXPECT_EQ(ubound(integers), 1);
  int32_t first = 0;
  getProc(integers)(integers, 0, &first);
  EXPECT_EQ(first, -3);
  int32_t outside = 99;
  // Reading index 2, past the upper bound of 1, writes 0 over the caller's 99 instead of leaving
  // it.
  getProc(integers)(integers, 2, &outside);
  EXPECT_EQ(outside, 0);
  release(integers);

  auto colors = rt::New<rt::Array<rt::Color>>(
      std::initializer_list<rt::Color>{rt::Color(0x123456), rt::Color(0xABCDEF)});
  // An array made on the runtime side gets a handle through pluginHandle. Its get proc writes each
  // Color as one 32-bit word, so element 1 reads back as 0xABCDEF.
  PluginArrayRef handle = rt::pluginHandle(colors.get());
  uint32_t second = 0;
  getProc(handle)(handle, 1, &second);
  EXPECT_EQ(second, 0xABCDEFu);
  EXPECT_EQ(create(PLUGIN_ARRAY_INTEGER, -2), nullptr);
}

TEST(PluginHostTest, StringsKeepTheirBytesAndEncoding) {
  rt::PluginHost host;
  auto* withEncoding =
      service<PluginStringRef(const char*, int32_t, uint32_t)>("StringFromBytesWithEncoding");
  auto* plain = service<PluginStringRef(const char*, int32_t)>("StringFromBytes");
  auto* bytes = service<const char*(PluginStringRef, int32_t*)>("StringBytes");
  auto* release = service<void(PluginStringRef)>("StringRelease");

  PluginStringRef name = withEncoding("dummy", 5, PLUGIN_ENCODING_ASCII);
  EXPECT_EQ(rt::PluginHost::stringValue(name).encoding(), rt::Encoding::ASCII);
  // Bytes given without an encoding come back unchanged, zero byte included, because the length is
  // explicit. The string's encoding is Binary.
  PluginStringRef raw = plain("\x00\x81\x03", 3);
  int32_t length = 0;
  EXPECT_EQ(std::string(bytes(raw, &length), 3), std::string("\x00\x81\x03", 3));
  EXPECT_EQ(length, 3);
  EXPECT_EQ(rt::PluginHost::stringValue(raw).encoding(), rt::Encoding::Binary);
  release(name);
  release(raw);
  // Null bytes with a nonzero length answer a null string.
  EXPECT_EQ(plain(nullptr, 4), nullptr);
}

TEST(PluginHostTest, PicturesLockForTheirSizeOrTheirPixels) {
  rt::PluginHost host;
  auto* lock = service<bool(PluginPictureRef, PluginPictureDescription*)>("lockPictureDescription");
  auto* lockBitmap =
      service<bool(PluginPictureRef, PluginPictureDescription*)>("PictureLockBitmap");
  auto* unlock = service<void(PluginPictureRef)>("unlockPictureDescription");
  auto picture = rt::New<rt::Picture>(3, 2, 32);
  PluginPictureDescription d{};
  // A plain lock fills in the picture's width and height.
  ASSERT_TRUE(lock(rt::pluginHandle(picture.get()), &d));
  EXPECT_EQ(d.width, 3);
  EXPECT_EQ(d.height, 2);
  unlock(rt::pluginHandle(picture.get()));

  ASSERT_TRUE(lockBitmap(rt::pluginHandle(picture.get()), &d));
  const uint8_t blue[4] = {0xFF, 0, 0, 0xFF};  // blue first in memory
  // Offset rowBytes + 4 is the second 4-byte pixel of the second row, which is pixel (1, 1).
  std::memcpy(static_cast<uint8_t*>(d.pixels) + d.rowBytes + 4, blue, 4);
  unlock(rt::pluginHandle(picture.get()));
  // The bytes written while the bitmap was locked show up in the image once it is unlocked.
  EXPECT_EQ(picture->toImage().pixel(1, 1), qRgb(0, 0, 255));
  // A null picture handle cannot be locked, and lock answers false.
  EXPECT_FALSE(lock(nullptr, &d));
}

TEST(PluginHostTest, AnEntryPointThatThrowsLeavesTheHostsAsTheyWere) {
  auto earlier = std::make_unique<rt::PluginHost>();
  {
    rt::PluginHost loading;
    // Loading a plug-in whose entry point throws raises std::runtime_error from load().
    EXPECT_THROW(loading.load(THROWING_PLUGIN_PATH), std::runtime_error);
  }
  // The host that was loaded into has gone; the one that remains is current again.
  EXPECT_EQ(&rt::PluginHost::current(), earlier.get());
  earlier->setVersion(5.8);
  EXPECT_EQ(service<double()>("RuntimeVersion")(), 5.8);
}

}  // namespace

namespace {

TEST(PluginHostTest, PicturesFromPixelsAreOpaqueOrCarryPremultipliedAlpha) {
  rt::PluginHost host;
  using FromPixels = PluginPictureRef(int32_t, int32_t, int32_t, const void*, int32_t);
  auto* fromPixels = reinterpret_cast<FromPixels*>(rt::PluginHost::resolver()("PictureFromPixels"));
  ASSERT_NE(fromPixels, nullptr);
  // Blue first: a half-covered blue pixel, then nothing at all.
  const std::uint8_t pixels[8] = {128, 0, 0, 128, 0, 0, 0, 0};
  const struct {
    int32_t kind;
    QRgb first, second;
  } cases[] = {{PLUGIN_PIXELS_BGRA, qRgb(0, 0, 128), qRgb(0, 0, 0)},
               {PLUGIN_PIXELS_BGRA_PREMULTIPLIED, qRgba(0, 0, 128, 128), qRgba(0, 0, 0, 0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The picture is 2 by 1 pixels, given as 8 bytes: two pixels of four bytes each.
    PluginPictureRef handle = fromPixels(2, 1, c.kind, pixels, 8);
    auto* picture = dynamic_cast<rt::Picture*>(rt::pluginObject(handle));
    ASSERT_NE(picture, nullptr);
    // The picture's pixels are premultiplied.
    EXPECT_EQ(picture->toImage().pixel(0, 0), c.first);
    EXPECT_EQ(picture->toImage().pixel(1, 0), c.second);
    picture->release();
  }
  EXPECT_EQ(fromPixels(2, 1, 7, pixels, 8), nullptr) << "an unknown kind";
}

}  // namespace
