// Names of files and designs reach dialogs and window titles: whatever they hold is shown as it
// stands, never read as markup.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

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
      shown.texts << label->text();
      shown.allPlain = shown.allPlain && label->textFormat() == Qt::PlainText;
    }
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
