/*
 * Runs a real Application through its start-up and desktop notices and checks the order of the
 * events it raises. Open comes first, then each command-line document in argument order, once per
 * run. A failing Open is reported and the documents still open. Files sent by the desktop become
 * OpenDocument, and activation changes raise Activate and Deactivate only on a real change. Each
 * test builds its own EventsApp over the same shared arguments.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileOpenEvent>
#include <QGuiApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/core/Exceptions.h"
#include "runtime/ui/Application.h"

namespace {

// Three documents follow the program name: two absolute paths, and one relative folder that the
// application resolves against the working directory, dropping its trailing slash.
int argc = 4;
char name[] = "runtime_ui_application_events_test";
char first[] = "/designs/b.dst";
char second[] = "relative/folder/";
char third[] = "/designs/a.dst";
char* argv[] = {name, first, second, third, nullptr};

// Records the application's events in the order they come.
class EventsApp : public rt::Application {
 public:
  EventsApp() : rt::Application(argc, argv) {}
  std::vector<std::string> events;
  bool openFails = false;

 protected:
  void Open() override {
    events.push_back("Open");
    if (openFails) throw rt::NilObjectException();
  }
  bool UnhandledException(rt::RuntimeException& error) override {
    events.push_back(std::string("Unhandled ") + error.className());
    return true;
  }
  void Activate() override { events.push_back("Activate"); }
  void Deactivate() override { events.push_back("Deactivate"); }
  void OpenDocument(rt::Ref<rt::FolderItem> item) override {
    events.push_back("OpenDocument " + item->ShellPath().toStdString());
  }
};

TEST(ApplicationEventsTest, OpenComesFirstThenTheCommandLineDocumentsInTheirOrder) {
  EventsApp app;
  // Because it is queued, Quit runs only once the loop is running and after the start-up events,
  // so exec returns with them recorded.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&app] { app.Quit(); }, Qt::QueuedConnection);
  app.exec();
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(app.events, (std::vector<std::string>{"Open", "OpenDocument /designs/b.dst",
                                                  "OpenDocument " + cwd + "/relative/folder",
                                                  "OpenDocument /designs/a.dst"}));
  // A second loop on the same application must raise nothing new.
  app.events.clear();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&app] { app.Quit(); }, Qt::QueuedConnection);
  app.exec();
  EXPECT_TRUE(app.events.empty()) << "Open and the documents come once per run";
}

TEST(ApplicationEventsTest, AFailingOpenIsReportedAndTheDocumentsStillOpen) {
  EventsApp app;
  app.openFails = true;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&app] { app.Quit(); }, Qt::QueuedConnection);
  app.exec();
  // Open, the report of its exception, then the three documents: five events in all.
  ASSERT_EQ(app.events.size(), 5u);
  EXPECT_EQ(app.events[0], "Open");
  EXPECT_EQ(app.events[1], "Unhandled NilObjectException");
  EXPECT_EQ(app.events[2], "OpenDocument /designs/b.dst");
  EXPECT_EQ(app.events[4], "OpenDocument /designs/a.dst");
}

TEST(ApplicationEventsTest, ADocumentTheDesktopSendsBecomesOpenDocument) {
  EventsApp app;
  QFileOpenEvent event(QStringLiteral("/designs/c.dst"));
  QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
  // A file-open event with no file name raises no OpenDocument.
  QFileOpenEvent empty{QString()};
  QCoreApplication::sendEvent(QCoreApplication::instance(), &empty);
  EXPECT_EQ(app.events, std::vector<std::string>{"OpenDocument /designs/c.dst"});
}

TEST(ApplicationEventsTest, ActivationChangesRaiseActivateAndDeactivateOnce) {
  EventsApp app;
  // A repeated Active raises Activate only once, and Hidden right after Inactive raises no second
  // Deactivate.
  for (Qt::ApplicationState state :
       {Qt::ApplicationActive, Qt::ApplicationActive, Qt::ApplicationInactive,
        Qt::ApplicationHidden, Qt::ApplicationActive}) {
    emit static_cast<QGuiApplication*>(QCoreApplication::instance())
        ->applicationStateChanged(state);
  }
  EXPECT_EQ(app.events, (std::vector<std::string>{"Activate", "Deactivate", "Activate"}));
}

}  // namespace
