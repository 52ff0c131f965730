// The Inspector: one per design file, its caption, the failure alert and the link's flashes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>

#include "WindowsFixture.h"
#include "previews/Globals.h"
#include "runtime/core/Random.h"
#include "runtime/ui/ModalScript.h"
#include "windows/AlertWindowOpener.h"
#include "windows/Window_Picture.h"

namespace {

using std::chrono::milliseconds;

class InspectorTest : public WindowsFixture {
 protected:
  InspectorTest() { AlertWindowOpener::installShared(); }
  ~InspectorTest() override {
    Globals::Inspected()->Clear();
    AlertOpener::install(nullptr);
  }
};

TEST_F(InspectorTest, ShowsTheDesignWithItsShortStatistics) {
  auto p = design("rose.dst");
  auto inspector = Window_Picture::Create(p);
  EXPECT_FALSE(inspector->Failed());
  EXPECT_EQ(inspector->DuoLabel1()->Text(), p->StatsShort());
  EXPECT_FALSE(inspector->DuoLabel1()->Multiline());
  EXPECT_EQ(Globals::Inspected()->Value(p->Unique_Identifier()).ObjectValue().get(),
            static_cast<rt::Object*>(inspector.get()));
  EXPECT_GE(inspector->Width(), 560);
  EXPECT_GE(inspector->Height(), 300);
  EXPECT_EQ(inspector->KW_Link1()->Text(), "Need more features?");
  EXPECT_FALSE(inspector->CheckBox1()->Visible() &&
               inspector->CheckBox1()->Left() < inspector->Width())
      << "the check box lies beyond the right edge";
  inspector->Close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Globals::Inspected()->HasKey(p->Unique_Identifier()));
}

TEST_F(InspectorTest, TwoPreviewsOfOneFileShareOneKey) {
  const std::string path = star("same.dst");
  auto a = rt::New<DST_Preview>(rt::New<rt::FolderItem>(path));
  auto b = rt::New<DST_Preview>(rt::New<rt::FolderItem>(path));
  auto inspector = Window_Picture::Create(a);
  EXPECT_TRUE(Globals::Inspected()->HasKey(b->Unique_Identifier()));
  inspector->Close();
}

TEST_F(InspectorTest, ADamagedDesignClosesTheWindowAndAlerts) {
  rt::ModalScript script;
  auto p = damaged("broken.dst");
  auto inspector = Window_Picture::Create(p);
  EXPECT_TRUE(inspector->Failed());
  EXPECT_FALSE(inspector->Visible());
  EXPECT_FALSE(Globals::Inspected()->HasKey(p->Unique_Identifier()));
  ASSERT_EQ(script.records().size(), 1u);
  EXPECT_EQ(script.records()[0].title, "Brodelle Alert");
  EXPECT_EQ(script.records()[0].message, "File Preview Error");
  EXPECT_EQ(script.records()[0].explanation,
            "There was an unexpected problem while trying to preview this file. You may wish "
            "to send a copy to the developer.");
}

TEST_F(InspectorTest, OneFlashRunsRedGreenBlueAndStops) {
  auto inspector = Window_Picture::Create(design("flash.dst"));
  const std::pair<std::uint32_t, std::uint32_t> steps[] = {
      {0x0000FF, 0xFF0000}, {0xFF0000, 0x00FF00}, {0x00FF00, 0x0000FF}};
  inspector->Flasher()->setMode(rt::Timer::Multiple);
  for (const auto& [from, to] : steps) {
    EXPECT_EQ(inspector->KW_Link1()->TextColor().Value(), from);
    EXPECT_EQ(inspector->Flasher()->Mode(), rt::Timer::Multiple);
    inspector->KW_Link1()->setUnderline(true);
    inspector->Flasher_Action();
    EXPECT_EQ(inspector->KW_Link1()->TextColor().Value(), to);
    EXPECT_FALSE(inspector->KW_Link1()->Underline());
  }
  EXPECT_EQ(inspector->Flasher()->Mode(), rt::Timer::Off);

  inspector->KW_Link1()->setTextColor(rt::Color(0x123456));
  inspector->Flasher()->setMode(rt::Timer::Multiple);
  inspector->Flasher_Action();
  EXPECT_EQ(inspector->KW_Link1()->TextColor().Value(), 0x123456u) << "any other colour stays";
  EXPECT_EQ(inspector->Flasher()->Mode(), rt::Timer::Off);
  inspector->Close();
}

TEST_F(InspectorTest, TheFirstFlashComesAfterFiveSecondsThenAtRandomIntervals) {
  Globals::myRand()->setSeed(42);
  rt::Random expected;
  expected.setSeed(42);
  auto inspector = Window_Picture::Create(design("timer.dst"));
  EXPECT_EQ(inspector->Adnimator()->Period(), 5000);
  scheduler_.advance(milliseconds(4999));
  EXPECT_EQ(inspector->Flasher()->Mode(), rt::Timer::Off);
  scheduler_.advance(milliseconds(1));
  EXPECT_EQ(inspector->Flasher()->Mode(), rt::Timer::Multiple);
  const int period = inspector->Adnimator()->Period();
  EXPECT_EQ(period, expected.InRange(20000, 80000));
  scheduler_.advance(milliseconds(66 * 3));
  EXPECT_EQ(inspector->Flasher()->Mode(), rt::Timer::Off);
  EXPECT_EQ(inspector->KW_Link1()->TextColor().Value(), 0x0000FFu);
  inspector->Close();
}

TEST_F(InspectorTest, TheHiddenCheckBoxTogglesTransparency) {
  auto inspector = Window_Picture::Create(design("alpha.dst"));
  const double steps[] = {0.6, 1.0, 0.6};
  for (const double alpha : steps) {
    inspector->CheckBox1_Action();
    EXPECT_NEAR(inspector->AlphaValue(), alpha, 0.01);
  }
  inspector->Close();
}

}  // namespace
