// Every alert and question stands over the window it belongs to: its window is that window's
// transient, so that a window manager or compositor places it there, and it is a dialog with a
// title bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <functional>

#include "WindowsFixture.h"
#include "previews/AlertOpener.h"
#include "previews/Globals.h"
#include "runtime/ui/MessageDialog.h"
#include "runtime/ui/Window.h"
#include "runtime/ui/tests/support/BecomesActive.h"
#include "windows/AlertWindowOpener.h"
#include "windows/Window_Picture.h"

namespace {

class DialogOwnerTest : public WindowsFixture {
 protected:
  DialogOwnerTest() {
    AlertWindowOpener::installShared();
    browser_->setTitle("Browser");
    browser_->Show();
    EXPECT_TRUE(becomesActive(browser_->mainWindow()));
  }
  ~DialogOwnerTest() override {
    browser_->Close();
    Globals::Inspected()->Clear();
    AlertOpener::install(nullptr);
  }

  struct Seen {
    QPointer<QWindow> transientParent;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::WindowType type = Qt::Widget;
    bool shown = false;
  };

  // Runs `open`, which shows a modal window and returns once it is closed; what that window
  // stood over, read while it showed, before closing it.
  static Seen seenWhile(const std::function<void()>& open) {
    Seen seen;
    std::function<void()> look = [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->windowHandle()) {
        QTimer::singleShot(1, look);  // not shown yet
        return;
      }
      seen.shown = true;
      seen.transientParent = modal->windowHandle()->transientParent();
      seen.modality = modal->windowModality();
      seen.type = modal->windowType();
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
    };
    QTimer::singleShot(0, look);
    open();
    return seen;
  }

  QWindow* browserWindow() const { return browser_->mainWindow()->windowHandle(); }

  rt::Ref<rt::Window> browser_ = rt::New<rt::Window>(600, 400);
};

TEST_F(DialogOwnerTest, EachAlertAndQuestionStandsOverItsWindow) {
  QWidget* browser = browser_->mainWindow();
  const struct {
    const char* what;
    std::function<void()> open;
    Qt::WindowModality modality;
  } cases[] = {
      {"a question within a window (Move to Trash)",
       [&] { Globals::MsgDialog(browser, "Are you sure?", "It goes to the trash."); },
       Qt::WindowModal},
      {"a question for the whole application (Remove items?)",
       [] {
         auto dialog = rt::New<rt::MessageDialog>();
         dialog->Message = "Remove items?";
         dialog->CancelButton->Visible = true;
         dialog->ShowModal();
       },
       Qt::ApplicationModal},
      {"an alert within a window",
       [&] { Globals::Alert("The file could not be found.", "It was moved.", browser); },
       Qt::WindowModal},
      {"an alert for the whole application",
       [] { Globals::Alert("No mail program could be started.", "Copy the report.", nullptr); },
       Qt::ApplicationModal},
      {"the alert of an Inspector that cannot show its design",
       [&] { EXPECT_TRUE(Window_Picture::Create(damaged("broken.dst"))->Failed()); },
       Qt::ApplicationModal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Seen seen = seenWhile(c.open);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.transientParent, browserWindow());
    EXPECT_EQ(seen.modality, c.modality);
    // A dialog, which every desktop gives a title bar (a sheet gets none under Wayland).
    EXPECT_EQ(seen.type, Qt::Dialog);
  }
}

// An alert about an Inspector's design stands over that Inspector, not the window behind it.
TEST_F(DialogOwnerTest, AnInspectorsAlertStandsOverTheInspector) {
  const std::string path = star("moved.dst");
  auto inspector = Window_Picture::Create(rt::New<DST_Preview>(rt::New<rt::FolderItem>(path)));
  inspector->Show();
  ASSERT_TRUE(settle(*inspector->pictureViewer1()));
  ASSERT_TRUE(becomesActive(inspector->mainWindow()));
  std::filesystem::remove(path);
  // The zoom finds the file gone off the GUI thread, and the alert opens from the event loop.
  const Seen seen = seenWhile([&] {
    inspector->pictureViewer1()->ContextualMenuAction(3);
    EXPECT_TRUE(settle(*inspector->pictureViewer1()));
  });
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.transientParent, inspector->mainWindow()->windowHandle());
  EXPECT_NE(seen.transientParent, browserWindow());
  inspector->Close();
}

}  // namespace
