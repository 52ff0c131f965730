#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <vector>

#include "runtime/ui/Application.h"
#include "runtime/ui/Toolbar.h"

namespace {

int argc = 1;
char name[] = "runtime_ui_toolbar_test";
char* argv[] = {name, nullptr};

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

  rt::Application app{argc, argv};
  rt::Ref<rt::Toolbar> bar = rt::New<rt::Toolbar>();
  std::vector<std::string> clicked;
};

TEST_F(ToolbarTest, ItemsAreAddressedByPositionInOrder) {
  ASSERT_EQ(bar->Count(), 3);
  EXPECT_EQ(bar->Item(0)->Name().toStdString(), "T_Find");
  EXPECT_TRUE(bar->Item(1)->isSpace());
  EXPECT_EQ(bar->Item(2)->Name().toStdString(), "T_Trash");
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

}  // namespace
