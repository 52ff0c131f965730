// Pixels per millimetre of the main display, from a display source the test controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "os/corefoundation/FrameworkRegistry.h"
#include "os/display/CGDisplay.h"
#include "previews/Display.h"
#include "runtime/core/Exceptions.h"

namespace {

class DisplayTest : public ::testing::Test {
 protected:
  // Resets the display source and the lookup recorder, so later tests see neither.
  ~DisplayTest() override {
    os::setDisplaySource({});
    os::FrameworkRegistry::setRecorder({});
  }
  // Each call of DPmm asks the installed source, which returns this info. nullopt stands for no
  // display at all.
  static void show(std::optional<os::DisplayInfo> info) {
    os::setDisplaySource([info] { return info; });
  }
  static std::pair<double, double> dpmm() {
    // Both outputs start at 0, so a value other than 0 shows that DPmm wrote it.
    double h = 0, v = 0;
    Display::DPmm(h, v);
    return {h, v};
  }
};

TEST_F(DisplayTest, ModePixelsOverPhysicalMillimetres) {
  show(os::DisplayInfo{1440, 900, 331, 207});
  const auto [h, v] = dpmm();
  // 1440 pixels over 331 mm gives about 4.3505 per mm across, and 900 over 207 about 4.3478 down.
  EXPECT_NEAR(h, 1440.0 / 331, 1e-12);
  EXPECT_NEAR(v, 900.0 / 207, 1e-12);
  EXPECT_NEAR(h, 4.3505, 1e-4);
  EXPECT_NEAR(v, 4.3478, 1e-4);
}

// No display, or a zero in either physical dimension, gives -1 for both outputs, even when the
// other dimension is usable.
TEST_F(DisplayTest, ADisplayWithoutAUsablePhysicalSizeGivesMinusOne) {
  const struct {
    const char* name;
    std::optional<os::DisplayInfo> info;
  } cases[] = {
      {"no display", std::nullopt},
      {"no physical size", os::DisplayInfo{1440, 900, 0, 0}},
      {"zero width", os::DisplayInfo{1440, 900, 0, 207}},
      {"zero height", os::DisplayInfo{1440, 900, 331, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show(c.info);
    EXPECT_EQ(dpmm(), (std::pair<double, double>{-1, -1}));
  }
}

TEST_F(DisplayTest, AModeWithoutPixelsGivesZero) {
  // With a real physical size but no pixels, the division gives 0, for example 0/331, rather than
  // the -1 kept for a missing size.
  show(os::DisplayInfo{0, 0, 331, 207});
  EXPECT_EQ(dpmm(), (std::pair<double, double>{0, 0}));
}

TEST_F(DisplayTest, EveryCallLooksTheFunctionsUpAndAMissingOneIsNamed) {
  show(os::DisplayInfo{1440, 900, 331, 207});
  std::vector<std::string> looked;
  os::FrameworkRegistry::setRecorder([&](const std::string& framework, const std::string& name) {
    looked.push_back(framework + "/" + name);
  });
  dpmm();
  const auto once = looked.size();
  dpmm();
  // The second call logs as many lookups as the first, so nothing is cached between calls.
  EXPECT_EQ(looked.size(), 2 * once);
  EXPECT_NE(
      std::find(looked.begin(), looked.end(), "IOKit.framework/IODisplayCreateInfoDictionary"),
      looked.end());

  // Once the function is hidden, DPmm throws FunctionNotFoundException, and its message names both
  // the function and its framework.
  os::FrameworkRegistry::setHidden("IOKit.framework", "IODisplayCreateInfoDictionary", true);
  try {
    dpmm();
    ADD_FAILURE() << "no exception";
  } catch (const rt::FunctionNotFoundException& e) {
    EXPECT_NE(e.Message().find("IODisplayCreateInfoDictionary"), std::string::npos);
    EXPECT_NE(e.Message().find("IOKit.framework"), std::string::npos);
  }
  os::FrameworkRegistry::setHidden("IOKit.framework", "IODisplayCreateInfoDictionary", false);
  // After the function is unhidden, the next call finds it again, since no failed lookup is
  // remembered.
  EXPECT_NEAR(dpmm().first, 1440.0 / 331, 1e-12);
}

}  // namespace
