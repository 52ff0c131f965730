/*
 * Tests CocoaWindow against a recording native object registered as a class whose methods log each
 * selector they receive. Getters return answers a test sets, and one chosen selector raises a
 * native exception, so the tests can check which messages are sent, in what order, and what state
 * survives a failure. RecordedWindow hands over the recorder, or no object at all, as its handle.
 * The last two tests use the real window over Qt to check thickness, transparency, zoom, proxy
 * path, hidden content and printing.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "controls/CocoaWindow.h"
#include "os/corefoundation/FrameworkRegistry.h"
#include "os/objc/CocoaGeometry.h"
#include "runtime/ui/ContentArea.h"
#include "runtime/ui/NativeWindowClasses.h"
#include "runtime/ui/tests/support/TestQtApplication.h"

namespace {

using os::objc::id;
using os::objc::NSRect;
using os::objc::SEL;

// A native window that records every message it receives, answers what a test sets, and
// raises a native exception for one chosen selector.
struct Recording {
  std::vector<std::string> messages;
  std::map<std::string, int> answers;
  std::string failOn;
  NSRect frame{10, 20, 300, 200};
  std::vector<NSRect> frames;
};
// The registered methods are plain functions, so they reach the running test's Recording only
// through this pointer.
Recording* recording = nullptr;

// The selector is logged before the raise, so a refused message still appears in messages.
void note(SEL sel) {
  recording->messages.push_back(sel->name);
  if (sel->name == recording->failOn)
    os::objc::objc_raise("NSInternalInconsistencyException", "refused " + sel->name);
}

int answerBool(id, SEL sel) {
  note(sel);
  // operator[] yields 0 for a selector with no answer set, so an unset getter answers 0.
  return recording->answers[sel->name];
}
void takeBool(id, SEL sel, int) {
  note(sel);
}
void takeObject(id, SEL sel, id) {
  note(sel);
}
void takeEdge(id, SEL sel, int, int) {
  note(sel);
}
void takeThickness(id, SEL sel, float, int) {
  note(sel);
}
NSRect answerFrame(id, SEL sel) {
  note(sel);
  return recording->frame;
}
void takeFrame(id, SEL sel, NSRect r, int display) {
  note(sel);
  // Only frames set with display 1 are kept, and FixMouseEvents is checked through them.
  if (display == 1) recording->frames.push_back(r);
}

// The static initializer registers the class and makes the object once per process, and every test
// shares it; per-test state lives in Recording.
id recorderObject() {
  static id object = [] {
    auto* c = os::objc::objc_registerClass("RecordingWindow", os::objc::NSObjectClass());
    for (const char* getter : {"isZoomed", "hasShadow", "isMiniaturized", "movable"})
      c->addMethod(getter, &answerBool);
    for (const char* setter : {"setHasShadow:", "setMovable:"}) c->addMethod(setter, &takeBool);
    for (const char* action :
         {"performZoom:", "miniaturize:", "deminiaturize:", "setRepresentedURL:"})
      c->addMethod(action, &takeObject);
    c->addMethod("setAutorecalculatesContentBorderThickness:forEdge:", &takeEdge);
    c->addMethod("setContentBorderThickness:forEdge:", &takeThickness);
    c->addMethod("frame", &answerFrame);
    c->addMethod("setFrame:display:", &takeFrame);
    return new os::objc::ObjObject(c);
  }();
  return object;
}

// A window whose native object is the recorder, or nothing at all.
class RecordedWindow : public CocoaWindow {
 public:
  explicit RecordedWindow(bool present) : present_(present) {}
  id Handle() override { return present_ ? recorderObject() : nullptr; }

 private:
  bool present_;
};

class CocoaWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    testQtApplication();
    rt::registerNativeWindowClasses();
  }
  // The fixture's record is installed before any test body sends a message, and detached when the
  // fixture goes.
  CocoaWindowTest() { recording = &record; }
  ~CocoaWindowTest() override { recording = nullptr; }

  Recording record;
  rt::Ref<RecordedWindow> window = new RecordedWindow(true);
};

TEST_F(CocoaWindowTest, BottomThicknessIsKeptAfterBothMessages) {
  // The setter sends two messages in this order: automatic recalculation for the edge first, then
  // the thickness.
  EXPECT_EQ(window->BottomThickness(), 0);
  window->setBottomThickness(22);
  EXPECT_EQ(window->BottomThickness(), 22);
  EXPECT_EQ(record.messages,
            (std::vector<std::string>{"setAutorecalculatesContentBorderThickness:forEdge:",
                                      "setContentBorderThickness:forEdge:"}));
}

TEST_F(CocoaWindowTest, ANativeExceptionReachesTheCallerAndKeepsTheOldThickness) {
  window->setBottomThickness(21);
  // Only the second message fails, so the first has already gone out when the exception arrives.
  record.failOn = "setContentBorderThickness:forEdge:";
  try {
    window->setBottomThickness(22);
    FAIL() << "no exception";
  } catch (const rt::ObjCException& e) {
    EXPECT_EQ(e.Name(), "NSInternalInconsistencyException");
    EXPECT_NE(e.handle(), nullptr);
  }
  // The stored thickness changes only after both messages succeed, so 21 survives the failed call.
  EXPECT_EQ(window->BottomThickness(), 21);
}

TEST_F(CocoaWindowTest, ZoomedSendsOneZoomOnlyForTheOtherState) {
  // The window already answers zoomed, so asking for zoomed sends only the query, while asking for
  // the other state adds one performZoom:.
  record.answers["isZoomed"] = 1;
  window->setZoomed(true);
  EXPECT_EQ(record.messages, std::vector<std::string>{"isZoomed"});
  record.messages.clear();
  window->setZoomed(false);
  EXPECT_EQ(record.messages, (std::vector<std::string>{"isZoomed", "performZoom:"}));
}

TEST_F(CocoaWindowTest, MiniaturizeIsSentWhateverTheState) {
  // Both requests are sent even though the window answers miniaturized, and isMiniaturized is
  // never asked.
  record.answers["isMiniaturized"] = 1;
  window->setMiniaturized(true);
  window->setMiniaturized(false);
  EXPECT_EQ(record.messages, (std::vector<std::string>{"miniaturize:", "deminiaturize:"}));
}

TEST_F(CocoaWindowTest, OnlyAOneIsTrue) {
  // Answers 2 and -1 give false, so the getter compares with 1 rather than testing for nonzero.
  for (auto [answer, expected] : {std::pair{1, true}, {0, false}, {2, false}, {-1, false}}) {
    record.answers["hasShadow"] = answer;
    EXPECT_EQ(window->HasShadow(), expected) << answer;
  }
}

TEST_F(CocoaWindowTest, FixMouseEventsGrowsAndRestoresTheFrame) {
  // The frame is read first, then set one pixel wider and taller and back again, both with display
  // 1; x stays at 10.
  window->FixMouseEvents();
  ASSERT_EQ(record.frames.size(), 2u);
  EXPECT_EQ(record.frames[0].width, 301.0f);
  EXPECT_EQ(record.frames[0].height, 201.0f);
  EXPECT_EQ(record.frames[0].x, 10.0f);
  EXPECT_EQ(record.frames[1].width, 300.0f);
  EXPECT_EQ(record.frames[1].height, 200.0f);
  EXPECT_EQ(record.messages.front(), "frame");
}

TEST_F(CocoaWindowTest, ProxyOfNoFileSendsNothing) {
  EXPECT_THROW(window->setProxy(nullptr), rt::NilObjectException);
  EXPECT_TRUE(record.messages.empty());
}

TEST_F(CocoaWindowTest, ProxyWithoutTheClassLookupFailsBeforeSending) {
  // Hiding the class lookup makes setProxy throw before sending; it is shown again right after,
  // since EXPECT_THROW does not end the test.
  os::FrameworkRegistry::setHidden("Cocoa.framework", "NSClassFromString", true);
  EXPECT_THROW(window->setProxy(new rt::FolderItem("/tmp/a.dst")), rt::FunctionNotFoundException);
  os::FrameworkRegistry::setHidden("Cocoa.framework", "NSClassFromString", false);
  EXPECT_TRUE(record.messages.empty());
}

TEST_F(CocoaWindowTest, AWindowWithoutNativeObjectDoesNothing) {
  // A window whose handle is null sends nothing, and its getters answer false.
  rt::Ref<RecordedWindow> none = new RecordedWindow(false);
  EXPECT_FALSE(none->HasShadow());
  none->setHasShadow(true);
  none->setZoomed(true);
  none->FixMouseEvents();
  EXPECT_FALSE(none->Content_Hidden());
  EXPECT_TRUE(record.messages.empty());
}

// The real native window over Qt.
TEST_F(CocoaWindowTest, TheRealWindowActsOnTheQtWindow) {
  rt::Ref<CocoaWindow> real = new CocoaWindow(300, 200);
  real->Show();
  real->setBottomThickness(22);
  EXPECT_EQ(dynamic_cast<rt::ContentArea*>(real->content())->bottomBar(), 22);
  real->setAlphaValue(0.6f);
  EXPECT_NEAR(real->AlphaValue(), 0.6f, 0.01);
  real->setZoomed(true);
  EXPECT_TRUE(real->mainWindow()->isMaximized());
  real->setZoomed(false);
  EXPECT_FALSE(real->mainWindow()->isMaximized());
  real->setProxy(new rt::FolderItem("/tmp/My Design.dst"));
  EXPECT_EQ(real->mainWindow()->windowFilePath(), "/tmp/My Design.dst");
  {
    // Named by its path alone, the file system never asked (a share that does not answer would
    // hold up the window): even a folder there is taken for the document the window stands for.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("proxy-" + std::to_string(::getpid()) + ".dst");
    // The path now names an existing folder, yet the window still takes it as its file path.
    std::filesystem::create_directories(folder);
    real->setProxy(new rt::FolderItem(folder));
    EXPECT_EQ(real->mainWindow()->windowFilePath().toStdString(), folder.native());
    std::filesystem::remove(folder);
  }
  real->setMovable(false);
  EXPECT_FALSE(real->Movable());
  real->setContent_Hidden(true);
  EXPECT_TRUE(real->Content_Hidden());
  EXPECT_TRUE(real->content()->isHidden());
  // On the real window FixMouseEvents leaves the geometry as it found it.
  const QRect before = real->mainWindow()->geometry();
  real->FixMouseEvents();
  EXPECT_EQ(real->mainWindow()->geometry(), before);
}

// Print offers the window to the print dialog without waiting for it; accepted, the content
// goes to the chosen printer, here a PDF file.
TEST_F(CocoaWindowTest, PrintHandsTheContentToThePrintDialog) {
  rt::Ref<CocoaWindow> real = new CocoaWindow(300, 200);
  real->Show();
  real->Print();
  // Print returns with the dialog still open, so the dialog is found as a child of the main
  // window.
  QPrintDialog* dialog = real->mainWindow()->findChild<QPrintDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  // A folder of this run's own: runs side by side (another tree's, a repeat) never share the file.
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string pdf = folder.filePath("print.pdf").toStdString();
  dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
  dialog->printer()->setOutputFileName(QString::fromStdString(pdf));
  // The PDF is read right after done(), so it must already be written by the time done() returns.
  dialog->done(QDialog::Accepted);
  std::ifstream file(pdf, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(file)), {});
  // rfind at position 0 checks the file begins with the PDF header; a page object shows content
  // was printed.
  EXPECT_EQ(written.rfind("%PDF-", 0), 0u);
  EXPECT_NE(written.find("/Type /Page"), std::string::npos);
  real->Close();
}

}  // namespace
