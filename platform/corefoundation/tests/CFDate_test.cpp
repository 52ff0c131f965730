#include "platform/corefoundation/CFDate.h"

#include <gtest/gtest.h>

#include "os/corefoundation/FrameworkRegistry.h"

namespace {

// The interval between the two time origins is remembered only once it has been read: a
// look-up that finds nothing, or raises, is tried again by the next conversion.
TEST(CFDate, TheIntervalIsRememberedOnlyAfterItIsFound) {
  auto date = rt::New<rt::Date>();
  date->setTotalSeconds(3061152000.0);

  os::FrameworkRegistry::setHidden("Carbon.framework", "CFBundleGetBundleWithIdentifier", true);
  EXPECT_THROW(CoreFoundation::CFDate{date}, rt::FunctionNotFoundException);
  os::FrameworkRegistry::setHidden("Carbon.framework", "CFBundleGetBundleWithIdentifier", false);

  os::FrameworkRegistry::setHidden("Carbon.framework", "kCFAbsoluteTimeIntervalSince1904", true);
  EXPECT_EQ(CoreFoundation::CFDate(date).AbsoluteTime(), 3061152000.0);
  os::FrameworkRegistry::setHidden("Carbon.framework", "kCFAbsoluteTimeIntervalSince1904", false);

  EXPECT_EQ(CoreFoundation::CFDate(date).AbsoluteTime(), 0.0);
  os::FrameworkRegistry::setHidden("Carbon.framework", "kCFAbsoluteTimeIntervalSince1904", true);
  EXPECT_EQ(CoreFoundation::CFDate(date).AbsoluteTime(), 0.0);  // kept once read
  os::FrameworkRegistry::setHidden("Carbon.framework", "kCFAbsoluteTimeIntervalSince1904", false);
}

}  // namespace
