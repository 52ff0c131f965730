// Names of files and designs reach dialogs and window titles: whatever they hold is shown as it
// stands, never read as markup.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "runtime/ui/Label.h"
#include "runtime/ui/MessageDialog.h"
#include "runtime/ui/Window.h"
#include "runtime/ui/tests/support/TestQtApplication.h"

namespace {

const char* const kHostileNames[] = {
    "<b>bold<i>ital.dst",
    "<h1>BIG</h1>",
    "<a href=\"https://example.org\">click</a> &amp; <img src=x>",
    "Rose [*] 2.dst",
};

struct Shown {
  QString title;
  QStringList texts;
  bool allPlain = true;
  int width = 0;
};

// Shows a real dialog and reads what its labels show before cancelling it.
Shown showAndRead(const rt::Ref<rt::MessageDialog>& dialog) {
  Shown shown;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    shown.title = box->windowHandle() ? box->windowHandle()->title() : QString();
    for (QLabel* label : box->findChildren<QLabel*>()) {
      if (label->text().isEmpty()) continue;
      // What a label shows, less the breaks it may take in a word too long for a line.
      shown.texts << QString(label->text()).remove(QChar(0x200B));
      shown.allPlain = shown.allPlain && label->textFormat() == Qt::PlainText;
    }
    shown.width = box->frameGeometry().width();
    for (QAbstractButton* button : box->buttons()) {
      if (box->buttonRole(button) == QMessageBox::RejectRole) button->click();
    }
  });
  dialog->ShowModal();
  return shown;
}

TEST(OutsideText, TheQuestionShowsNamesAsTheyStand) {
  testQtApplication();
  for (const char* name : kHostileNames) {
    auto dialog = rt::New<rt::MessageDialog>();
    dialog->Title = rt::String(name);
    dialog->Message = rt::String(std::string("Are you sure you want to delete \"") + name + "?\"");
    dialog->Explanation = rt::String(name);
    dialog->CancelButton->Visible = true;
    const Shown shown = showAndRead(dialog);
    ASSERT_EQ(shown.texts.size(), 2) << name;
    EXPECT_TRUE(shown.allPlain) << name;
    EXPECT_EQ(shown.texts[0].toStdString(),
              std::string("Are you sure you want to delete \"") + name + "?\"");
    EXPECT_EQ(shown.texts[1].toStdString(), name);
    EXPECT_EQ(shown.title.toStdString(), name);
  }
}

// A 255-character name wraps in the question rather than widening it past the screen.
TEST(OutsideText, ALongNameWrapsInTheQuestion) {
  testQtApplication();
  const std::string name = std::string(251, 'n') + ".dst";
  auto dialog = rt::New<rt::MessageDialog>();
  dialog->Message = rt::String("Are you sure you want to delete \"" + name + "?\"");
  dialog->Explanation = rt::String("This item will be moved to the trash.");
  dialog->CancelButton->Visible = true;
  const Shown shown = showAndRead(dialog);
  ASSERT_EQ(shown.texts.size(), 2);
  EXPECT_EQ(shown.texts[0].toStdString(), "Are you sure you want to delete \"" + name + "?\"");
  EXPECT_LE(shown.width, QGuiApplication::primaryScreen()->availableGeometry().width());
}

// A wrapped label breaks a name too long for a line; what it holds is the text as set.
TEST(OutsideText, AWrappedLabelBreaksALongNameWithinItsWidth) {
  testQtApplication();
  const std::string text =
      "These stay where they are:\n/home/someone/" + std::string(251, 'n') + ".dst";
  auto label = rt::New<rt::Label>();
  label->setBounds(0, 0, 349, 30);
  label->setMultiline(true);
  label->setText(rt::String(text));
  EXPECT_EQ(label->Text().toStdString(), text);
  EXPECT_LE(label->widget()->minimumSizeHint().width(), 349);
  EXPECT_GT(label->widget()->heightForWidth(349),
            3 * QFontMetrics(label->widget()->font()).height());
  label->setMultiline(false);
  EXPECT_EQ(label->Text().toStdString(), text);
  EXPECT_EQ(static_cast<QLabel*>(label->widget())->text().toStdString(), text);
}

TEST(OutsideText, AWindowTitleShowsItsNameAsItStands) {
  testQtApplication();
  for (const char* name : {"Rose [*] 2", "[*][*]", "a[*]b[*]c"}) {
    rt::Ref<rt::Window> window = new rt::Window;
    window->setTitle(rt::String(name));
    window->Show();
    ASSERT_NE(window->mainWindow()->windowHandle(), nullptr);
    EXPECT_EQ(window->mainWindow()->windowHandle()->title().toStdString(), name);
    EXPECT_EQ(window->Title(), rt::String(name));
    window->Close();
  }
}

}  // namespace
