/*
 * Checks rt::Toolbar and rt::ToolButton: items are addressed by position, each backed by a QAction
 * on the toolbar widget. Triggering an enabled item's action raises the toolbar's Action with that
 * item, while a disabled item raises none. Help text, caption and icon reach the QToolButton, and
 * an icon given at two sizes serves the larger one at a device pixel ratio of 2. Each test builds
 * an application and a bar of two push buttons around a space.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <vector>

#include "runtime/graphics/Graphics.h"
#include "runtime/ui/Application.h"
#include "runtime/ui/Toolbar.h"

namespace {

// Globals so they outlive each fixture's rt::Application.
int argc = 1;
char name[] = "runtime_ui_toolbar_test";
char* argv[] = {name, nullptr};

// Name and caption are both itemName, so the shown button's text is T_Find.
rt::Ref<rt::ToolButton> button(const char* itemName, int style) {
  auto made = rt::New<rt::ToolButton>();
  made->setName(itemName);
  made->setStyle(style);
  made->setCaption(itemName);
  return made;
}

class ToolbarTest : public ::testing::Test {
 protected:
  ToolbarTest() {
    bar->Append(button("T_Find", rt::ToolButton::PushButton));
    bar->Append(button("ToolItem6", rt::ToolButton::Space));
    bar->Append(button("T_Trash", rt::ToolButton::PushButton));
    bar->Action.attach(
        [this](rt::Ref<rt::ToolButton> item) { clicked.push_back(item->Name().toStdString()); });
  }

  // Declared first so the application exists before the toolbar's widgets are made.
  rt::Application app{argc, argv};
  rt::Ref<rt::Toolbar> bar = rt::New<rt::Toolbar>();
  std::vector<std::string> clicked;
};

TEST_F(ToolbarTest, ItemsAreAddressedByPositionInOrder) {
  ASSERT_EQ(bar->Count(), 3);
  EXPECT_EQ(bar->Item(0)->Name().toStdString(), "T_Find");
  EXPECT_TRUE(bar->Item(1)->isSpace());
  EXPECT_EQ(bar->Item(2)->Name().toStdString(), "T_Trash");
  // Index 3 is one past the last item and -1 before the first; both give a nil reference.
  EXPECT_TRUE(bar->Item(3).isNil());
  EXPECT_TRUE(bar->Item(-1).isNil());
  EXPECT_EQ(bar->widget()->actions().size(), 3);
}

TEST_F(ToolbarTest, AClickRaisesActionWithTheItemAndADisabledItemRaisesNothing) {
  bar->Item(2)->setEnabled(false);
  bar->Item(0)->action()->trigger();
  bar->Item(2)->action()->trigger();
  EXPECT_EQ(clicked, std::vector<std::string>{"T_Find"});
}

TEST_F(ToolbarTest, HelpTextIconAndCaptionReachTheButton) {
  auto icon = rt::New<rt::Picture>(32, 32);
  bar->Item(0)->setHelpTag("Select a folder to scan for DST files.");
  bar->Item(0)->setIcon(icon);
  auto* shown = qobject_cast<QToolButton*>(bar->widget()->widgetForAction(bar->Item(0)->action()));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->toolTip().toStdString(), "Select a folder to scan for DST files.");
  EXPECT_EQ(shown->text().toStdString(), "T_Find");
  EXPECT_FALSE(shown->icon().isNull());
  bar->Item(0)->setIcon(nullptr);
  EXPECT_TRUE(shown->icon().isNull());
}

// At a ratio of 2 the button shows the icon drawn at twice the size, pixel for pixel, not the
// small one scaled up; at 1 the small one.
TEST_F(ToolbarTest, AButtonAtTwiceTheRatioShowsTheIconDrawnTwiceAsLarge) {
  auto small = rt::New<rt::Picture>(32, 32);
  auto twice = rt::New<rt::Picture>(64, 64);
  small->Graphics()->setForeColor(rt::Color(0x0000FF));
  small->Graphics()->FillRect(0, 0, 32, 32);
  twice->Graphics()->setForeColor(rt::Color(0xFF0000));
  twice->Graphics()->FillRect(0, 0, 64, 64);
  bar->Item(0)->setIcon(small, twice);
  const QIcon icon = bar->Item(0)->action()->icon();
  // A 32 by 32 request at ratio 2 yields 64 by 64 pixels; red at (40, 40) means the 64-pixel
  // picture was used, not the blue one scaled up.
  const QImage atTwo = icon.pixmap(QSize(32, 32), 2.0).toImage();
  EXPECT_EQ(atTwo.size(), QSize(64, 64));
  EXPECT_EQ(atTwo.pixel(40, 40), 0xFFFF0000u);
  const QImage atOne = icon.pixmap(QSize(32, 32), 1.0).toImage();
  EXPECT_EQ(atOne.size(), QSize(32, 32));
  EXPECT_EQ(atOne.pixel(20, 20), 0xFF0000FFu);
}

}  // namespace
