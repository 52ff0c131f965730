// The Edit menu's keys in the crash window, typed with xdotool through a real X server and its
// clipboard: the read-only report is selected and copied, the copy pastes into the description,
// and a paste with nothing on the clipboard leaves the program running. With BRODELLE_TEST_SHOTS
// naming a folder, the screen with the report selected is saved there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include "app/MenuBar1.h"
#include "runtime/threads/tests/support/HangBound.h"
#include "runtime/ui/Application.h"
#include "windows/Window_Crash.h"

namespace {

int argc = 1;
char name[] = "app_edit_keys_x11";
char* argv[] = {name, nullptr};

class EditKeys : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    app = new rt::Application(argc, argv);
    app->setMenuBar(MenuBar1::Instance());
  }

  // Runs xdotool with the event loop going on meanwhile, as the keys need it.
  static bool xdotool(const QStringList& args) {
    QProcess run;
    run.start("xdotool", args);
    const bool ended =
        QTest::qWaitFor([&] { return run.state() == QProcess::NotRunning; }, hangBoundMs);
    return ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
  }
  // The X server's keyboard focus on the window, and Qt's on the field.
  static bool focus(rt::Window& window, rt::TextArea& field) {
    field.SetFocus();
    const QString id = QString::number(window.mainWindow()->winId());
    return xdotool({"windowfocus", "--sync", id}) &&
           QTest::qWaitFor([&] { return QApplication::focusWidget() == field.widget(); },
                           hangBoundMs);
  }
  static QPlainTextEdit& edit(rt::TextArea& field) {
    return *static_cast<QPlainTextEdit*>(field.widget());
  }

  static inline rt::Application* app = nullptr;
};

TEST_F(EditKeys, TheReportIsCopiedAndAnEmptyClipboardPastesNothing) {
  const QString report = "Brodelle report\nline two\nline three";
  rt::Ref<Window_Crash> window = new Window_Crash(rt::String(report.toStdString()));
  window->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->mainWindow(), hangBoundMs));
  QClipboard& clipboard = *QGuiApplication::clipboard();

  ASSERT_TRUE(focus(*window, window->TextArea2()));
  ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return edit(window->TextArea2()).textCursor().selectedText().size() == report.size(); },
      hangBoundMs))
      << "Ctrl+A did not select the report";
  if (const QByteArray shots = qgetenv("BRODELLE_TEST_SHOTS"); !shots.isEmpty()) {
    QProcess::execute("import", {"-window", "root", shots + "/crash-report-selected.png"});
  }
  ASSERT_TRUE(xdotool({"key", "ctrl+c"}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return clipboard.text() == report; }, hangBoundMs))
      << "Ctrl+C put " << clipboard.text().toStdString() << " on the clipboard";

  ASSERT_TRUE(focus(*window, window->TextArea1()));
  ASSERT_TRUE(xdotool({"key", "ctrl+v"}));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return window->TextArea1().Text().toStdString() == report.toStdString(); },
      hangBoundMs))
      << "Ctrl+V pasted " << window->TextArea1().Text().toStdString();

  // Nothing on the clipboard: the paste does nothing, and the keys after it are typed.
  clipboard.clear();
  window->TextArea1().setText("");
  ASSERT_TRUE(xdotool({"key", "ctrl+v", "type", "x"}));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return window->TextArea1().Text().toStdString() == "x"; }, hangBoundMs))
      << window->TextArea1().Text().toStdString();

  QTimer::singleShot(0, [&] { window->Close(); });
  EXPECT_EQ(app->exec(), 0);
}

}  // namespace
