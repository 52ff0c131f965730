#include <gtest/gtest.h>

#include "os/objc/ThemeIcon.h"
#include "platform/graphics/NSImage.h"

using namespace Cocoa;

namespace {

using Named = rt::Ref<NSImage> (*)();

const Named kAllNames[] = {&NSImage::Advanced,
                           &NSImage::ApplicationIcon,
                           &NSImage::Bonjour,
                           &NSImage::Caution,
                           &NSImage::ColorPanel,
                           &NSImage::Computer,
                           &NSImage::DotMac,
                           &NSImage::Everyone,
                           &NSImage::Folder,
                           &NSImage::FolderBurnable,
                           &NSImage::FolderSmart,
                           &NSImage::FontPanel,
                           &NSImage::Info,
                           &NSImage::MixedState,
                           &NSImage::MobileMe,
                           &NSImage::MultipleDocuments,
                           &NSImage::Network,
                           &NSImage::PreferencesGeneral,
                           &NSImage::StatusAvailable,
                           &NSImage::StatusNone,
                           &NSImage::StatusPartiallyAvailable,
                           &NSImage::StatusUnavailable,
                           &NSImage::TrashEmpty,
                           &NSImage::TrashFull,
                           &NSImage::User,
                           &NSImage::UserAccounts,
                           &NSImage::UserGroup,
                           &NSImage::UserGuest};

// Whether the picture shows something and lets something through.
bool drawnWithAlpha(const rt::Ref<rt::Picture>& picture) {
  bool opaque = false, clear = false;
  for (int y = 0; y < picture->Height(); ++y)
    for (int x = 0; x < picture->Width(); ++x) {
      const int a = qAlpha(picture->pixels().pixel(x, y));
      opaque |= a == 255;
      clear |= a == 0;
    }
  return opaque && clear;
}

TEST(SystemImages, ToolbarImagesLoadFromTheThemeAtTheAskedSize) {
  for (Named named : {&NSImage::Folder, &NSImage::Info, &NSImage::TrashEmpty}) {
    auto image = named();
    ASSERT_TRUE(image);
    image->SetSize({48, 48});
    auto picture = image->Operator_Convert();
    EXPECT_EQ(picture->Width(), 48);
    EXPECT_EQ(picture->Height(), 48);
    EXPECT_TRUE(picture->hasAlphaChannel());
    EXPECT_TRUE(drawnWithAlpha(picture));
    image->SetSize({32, 32});  // the named image is shared by every caller
  }
}

TEST(SystemImages, EveryNameLoadsAndConverts) {
  for (Named named : kAllNames) {
    auto image = named();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Size().width, 32);
    EXPECT_EQ(image->Operator_Convert()->Width(), 32);
  }
}

TEST(SystemImages, HiddenThemeFallsBackToOurPictures) {
  os::objc::ThemeIcon::setThemeHidden(true);
  auto picture = NSImage::Folder()->Operator_Convert();
  os::objc::ThemeIcon::setThemeHidden(false);
  EXPECT_EQ(picture->Width(), 32);
  EXPECT_TRUE(drawnWithAlpha(picture));
  // Our folder is blue.
  const QRgb middle = picture->pixels().pixel(16, 20);
  EXPECT_GT(qBlue(middle), qRed(middle));
}

TEST(SystemImages, TwoCallsGiveTwoWrappersOfOneImage) {
  auto a = NSImage::Info(), b = NSImage::Info();
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->Operator_Compare(b.get()), 0);
  EXPECT_EQ(NSImage::LoadByName("NoSuchImage"), nullptr);
}

TEST(SystemImages, NativeExceptionArrivesWithNameAndReason) {
  auto image = NSImage::Folder();
  try {
    image->SetSize({-1, 5});
    FAIL() << "no exception";
  } catch (const rt::ObjCException& e) {
    EXPECT_EQ(e.Name(), "NSInvalidArgumentException");
    EXPECT_NE(e.Reason().find("setSize:"), std::string::npos);
    auto* thrown = static_cast<os::objc::id>(e.handle());
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->isa()->name(), "NSException");  // still alive while the caller holds it
  }
  EXPECT_EQ(image->Size().width, 32);  // unchanged
}

TEST(SystemImages, UnknownSelectorIsANativeException) {
  EXPECT_THROW(NSObject::Send<void>(NSImage::Folder()->ID(), "noSuchMessage"), rt::ObjCException);
}

TEST(SystemImages, CopyAndRoundTripThroughCoreGraphics) {
  auto image = NSImage::TrashEmpty();
  auto copy = image->Copy();
  EXPECT_NE(copy->ID(), image->ID());
  auto back = MakeNSImage(image->MakeCGImage());
  EXPECT_EQ(back->Size().width, 32);
  EXPECT_EQ(back->Operator_Convert()->Width(), 32);
}

TEST(SystemImages, NilCases) {
  auto nil = rt::New<NSImage>(nullptr, false);
  EXPECT_EQ(nil->Description(), "");
  EXPECT_EQ(nil->ClassObjectID(), nullptr);
  EXPECT_FALSE(nil->MakeCGImage());
  EXPECT_THROW(nil->Operator_Convert(), rt::NilObjectException);
  EXPECT_EQ(nil->Copy()->ID(), nullptr);
  EXPECT_EQ(NSObject::Allocate("NoSuchClass"), nullptr);
  EXPECT_EQ(NSObject::Initialize(nullptr), nullptr);
}

}  // namespace
