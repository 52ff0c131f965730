/*
 * Checks the shared helpers in Globals: the fifteen-entry palette and colour lists, the Yes/Cancel
 * question and the alert, padded picture copies, the scroll bar nudge and the shared objects.
 * ModalScript stands in for modal dialogs, answering with scripted button texts and recording each
 * one shown. Catalogue supplies translated strings, and AlertOpener::install sends alerts to an
 * opener of the test's own.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <cstdint>
#include <limits>

#include "previews/AlertOpener.h"
#include "previews/Globals.h"
#include "runtime/core/Exceptions.h"
#include "runtime/ui/ModalScript.h"
#include "support/Catalogue.h"

namespace {

TEST(Globals, PaletteInOrder) {
  const int expected[15][3] = {
      {0, 0, 180},   {255, 0, 0},   {39, 102, 102}, {255, 153, 51}, {0, 40, 120},
      {0, 204, 0},   {0, 255, 255}, {125, 0, 153},  {255, 240, 51}, {0, 73, 51},
      {153, 0, 153}, {31, 31, 31},  {0, 87, 150},   {106, 58, 51},  {244, 188, 172},
  };
  // Indices 0 to 14 map straight to the table's rows.
  for (int i = 0; i < 15; ++i) {
    rt::Color c = Globals::DST_Color(i);
    EXPECT_EQ(c.Red(), expected[i][0]) << i;
    EXPECT_EQ(c.Green(), expected[i][1]) << i;
    EXPECT_EQ(c.Blue(), expected[i][2]) << i;
  }
}

// The index is reduced modulo 15, rounding toward minus infinity: -1 gives 14, and -16 = -2·15 +
// 14 gives 14. At the limits, 2147483647 leaves 7, and -2147483648 leaves 15 - 8 = 7, with no
// overflow.
TEST(Globals, PaletteIndexWrapsTowardsMinusInfinity) {
  struct Case {
    std::int32_t index;
    int entry;
  } cases[] = {
      {15, 0},
      {16, 1},
      {-1, 14},
      {-15, 0},
      {-16, 14},
      {std::numeric_limits<std::int32_t>::min(), 7},
      {std::numeric_limits<std::int32_t>::max(), 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Globals::DST_Color(c.index), Globals::DST_Color(c.entry)) << c.index;
  }
}

TEST(Globals, ColourListsOfACount) {
  // A count of zero or less gives an empty list, whose Ubound is -1.
  EXPECT_EQ(Globals::DST_Colors(0)->Ubound(), -1);
  EXPECT_EQ(Globals::DST_Colors(-3)->Ubound(), -1);
  auto seventeen = Globals::DST_Colors(17);
  ASSERT_EQ(seventeen->Ubound(), 16);
  // Seventeen entries wrap at 15, so entries 15 and 16 repeat entries 0 and 1.
  for (int k = 0; k < 17; ++k) EXPECT_EQ((*seventeen)[k], Globals::DST_Color(k % 15));
  // Each call builds a new list, so two calls never return the same object.
  EXPECT_NE(Globals::DST_Colors(3), Globals::DST_Colors(3));
}

TEST(Globals, MsgDialogIsTrueOnlyForYes) {
  rt::ModalScript script;
  script.answer("Yes");
  script.answer("Cancel");
  script.answer("closed");
  // Only the Yes answer gives true. Cancel and a closed dialog both give false, with Yes and
  // Cancel as the two buttons.
  EXPECT_TRUE(Globals::MsgDialog(nullptr, "Are you sure you want to delete", "Gone."));
  EXPECT_FALSE(Globals::MsgDialog(nullptr, "m", "e"));
  EXPECT_FALSE(Globals::MsgDialog(nullptr, "m", "e"));
  const rt::ModalRecord& first = script.records()[0];
  EXPECT_EQ(first.message.bytes(), "Are you sure you want to delete");
  EXPECT_EQ(first.explanation.bytes(), "Gone.");
  ASSERT_EQ(first.buttons.size(), 2u);
  EXPECT_EQ(first.buttons[0].bytes(), "Yes");
  EXPECT_EQ(first.buttons[1].bytes(), "Cancel");
}

TEST(Globals, MsgDialogButtonsAreLookedUpAtEachCall) {
  // The button labels are looked up in the catalogue at each call, so answering Oui counts as yes
  // and Cancel shows as Annuler.
  Catalogue catalogue("Localize.kLOC_Yes\tOui\nLocalize.kLOC_Cancel\tAnnuler\n");
  rt::ModalScript script;
  script.answer("Oui");
  EXPECT_TRUE(Globals::MsgDialog(nullptr, "m", "e"));
  EXPECT_EQ(script.records()[0].buttons[1].bytes(), "Annuler");
}

TEST(Globals, AlertWithoutWindowShowsTheMessageBox) {
  rt::ModalScript script;
  // With no opener installed, the alert is a message box with the fixed title and a single OK
  // button.
  Globals::Alert("File Preview Error", "There was an unexpected problem.", nullptr);
  ASSERT_EQ(script.records().size(), 1u);
  const rt::ModalRecord& alert = script.records()[0];
  EXPECT_EQ(alert.title.bytes(), "Brodelle Alert");
  EXPECT_EQ(alert.message.bytes(), "File Preview Error");
  EXPECT_EQ(alert.explanation.bytes(), "There was an unexpected problem.");
  ASSERT_EQ(alert.buttons.size(), 1u);
  EXPECT_EQ(alert.buttons[0].bytes(), "OK");
}

TEST(Globals, AlertOpensTheInstalledWindow) {
  struct Recorder : AlertOpener {
    void open(const rt::String& m, const rt::String& s, const rt::String& t, bool cancel,
              QWidget* parent) override {
      main = m.bytes(), sub = s.bytes(), title = t.bytes();
      showCancel = cancel;
      within = parent;
    }
    std::string main, sub, title;
    bool showCancel = true;
    // Starts non-null, so finding nullptr afterwards shows that open set it.
    QWidget* within = reinterpret_cast<QWidget*>(1);
  } recorder;
  // Removed right after the alert, so later tests get the message box again.
  AlertOpener::install(&recorder);
  Globals::Alert("Main", "Sub", nullptr);
  AlertOpener::install(nullptr);
  EXPECT_EQ(recorder.main, "Main");
  EXPECT_EQ(recorder.sub, "Sub");
  EXPECT_EQ(recorder.title, "Brodelle Alert");
  EXPECT_FALSE(recorder.showCancel);
  EXPECT_EQ(recorder.within, nullptr);
}

TEST(Globals, ClonePaddedKeepsTheSourceTopLeft) {
  auto source = rt::New<rt::Picture>(100, 80, 32);
  source->pixels().fill(QColor(10, 200, 30));
  source->pixels().setPixel(99, 79, qRgb(1, 2, 3));
  // Padding grows the picture on the right and bottom only: 100×80 with 8 gives 108×88. The source
  // stays at the same coordinates and the added area is transparent.
  auto padded = Globals::ClonePadded(source, 8);
  ASSERT_EQ(padded->Width(), 108);
  ASSERT_EQ(padded->Height(), 88);
  QImage shown = padded->toImage();
  EXPECT_EQ(shown.pixel(0, 0), qRgb(10, 200, 30));
  EXPECT_EQ(shown.pixel(99, 79), qRgb(1, 2, 3));
  EXPECT_EQ(qAlpha(shown.pixel(104, 84)), 0);

  // A padding of 0 still gives a new picture of the same size. A nil source throws.
  auto same = Globals::ClonePadded(source, 0);
  EXPECT_NE(same, source);
  EXPECT_EQ(same->Width(), 100);
  EXPECT_EQ(same->toImage().pixel(50, 40), qRgb(10, 200, 30));
  EXPECT_THROW(Globals::ClonePadded(nullptr, 8), rt::NilObjectException);
}

// A scroll bar that keeps its value within its range and remembers each value it took.
struct Bar : rt::Object {
  int Value() const { return value; }
  void setValue(int v) {
    // Clamping to the bar's range and recording every value lets a test see what Tweak tried.
    value = std::clamp(v, minimum, maximum);
    seen.push_back(value);
  }
  int minimum = 0, maximum = 10, value = 5;
  std::vector<int> seen;
};

TEST(Globals, TweakGoesUpAndBack) {
  auto bar = rt::New<Bar>();
  // Tweak sets the value one higher, then one lower than what the bar then holds: from 5 it
  // records 6, then 5.
  Globals::Tweak(bar);
  EXPECT_EQ(bar->value, 5);
  EXPECT_EQ(bar->seen, (std::vector<int>{6, 5}));
  // At the top the second step starts from the value the bar holds.
  bar->value = 10;
  // From 10 the step up is clamped to 10, and the step down from that gives 9.
  Globals::Tweak(bar);
  EXPECT_EQ(bar->value, 9);
  EXPECT_THROW(Globals::Tweak(rt::Ref<Bar>()), rt::NilObjectException);
}

TEST(Globals, SharedObjectsAreMadeOnce) {
  // Inspected and myRand give the same object on every call.
  EXPECT_EQ(Globals::Inspected(), Globals::Inspected());
  EXPECT_EQ(Globals::Inspected()->Count(), 0);
  auto random = Globals::myRand();
  // InRange includes both of its bounds.
  std::int64_t first = random->InRange(20000, 80000);
  EXPECT_GE(first, 20000);
  EXPECT_LE(first, 80000);
  EXPECT_EQ(Globals::myRand(), random);
  // The stop flag starts false and both thread counters start at zero.
  EXPECT_FALSE(Globals::StopThreads);
  EXPECT_EQ(Globals::ScannerThreadCount, 0);
  EXPECT_EQ(Globals::IconThreadCount, 0);
}

}  // namespace
