/*
 * Checks rt::TextArea and rt::PushButton against their Qt widgets: a text area keeps its text as
 * plain text, with carriage returns turned into newlines, and each button raises only its own
 * Action when pushed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>

#include "runtime/ui/PushButton.h"
#include "runtime/ui/TextArea.h"
#include "runtime/ui/Window.h"
#include "runtime/ui/tests/support/TestQtApplication.h"

namespace {

class TextControls : public testing::Test {
 protected:
  static void SetUpTestSuite() { testQtApplication(); }
};

TEST_F(TextControls, TextAreaKeepsTextAsTyped) {
  rt::Ref<rt::TextArea> area = new rt::TextArea;
  // Markup and entities must stay literal; the one newline makes two blocks in the
  // QPlainTextEdit's document.
  const rt::String text("<b>not bold</b> & \"quoted\"\nR\xC3\xA9sum\xC3\xA9");
  area->setText(text);
  EXPECT_EQ(area->Text(), text);
  EXPECT_EQ(static_cast<QPlainTextEdit*>(area->widget())->document()->blockCount(), 2);
  // Each \r becomes \n, so \r\r gives an empty line between two and four.
  area->setText(rt::String("one\rtwo\r\rfour"));
  EXPECT_EQ(area->Text(), rt::String("one\ntwo\n\nfour"));
  EXPECT_FALSE(area->ReadOnly());
  area->setReadOnly(true);
  EXPECT_TRUE(area->ReadOnly());
}

TEST_F(TextControls, ButtonsRaiseTheirOwnAction) {
  rt::Ref<rt::Window> window = new rt::Window(300, 100);
  rt::Ref<rt::PushButton> ok = new rt::PushButton;
  rt::Ref<rt::PushButton> cancel = new rt::PushButton;
  ok->setCaption("Send");
  ok->setDefault(true);
  cancel->setCancel(true);
  window->addControl(ok);
  window->addControl(cancel);
  window->Show();
  int oks = 0, cancels = 0;
  ok->Action.attach([&] { ++oks; });
  cancel->Action.attach([&] { ++cancels; });

  ok->Push();
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(ok->Caption(), rt::String("Send"));
  EXPECT_TRUE(ok->Default());
  EXPECT_FALSE(cancel->Default());

  // Pushing cancel must leave the ok count at 1, so each Push reaches only its own handler.
  cancel->Push();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(oks, 1);
}

}  // namespace
