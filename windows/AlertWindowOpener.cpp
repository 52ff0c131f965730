/*
 * Opens an alert as a modal Window_Alert and returns only after it closes, or, while a ModalScript
 * is active, hands that script a record of the alert in place of any window. installShared gives
 * AlertOpener one opener that lives until the program ends.
 */
#include "windows/AlertWindowOpener.h"

#include <QEventLoop>
#include <QMainWindow>

#include "runtime/threads/Scheduler.h"
#include "runtime/ui/MessageDialog.h"
#include "runtime/ui/ModalScript.h"
#include "windows/Window_Alert.h"

namespace {

void showModal(Window_Alert& alert, QWidget* parent) {
  QMainWindow* window = alert.mainWindow();
  // Shown over the window it belongs to, as that window's transient, even when it is modal for
  // the whole application: a compositor places it there.
  if (parent) {
    window->setParent(parent->window(), window->windowFlags());
    window->setWindowModality(Qt::WindowModal);
  } else {
    rt::StandOverOwner(*window);
    window->setWindowModality(Qt::ApplicationModal);
  }
  // The local loop blocks open until the alert's CloseEvent quits it, so the caller goes on only
  // after the user has answered.
  QEventLoop loop;
  alert.CloseEvent.attach([&loop] { loop.quit(); });
  alert.Show();
  loop.exec();
}

}  // namespace

void AlertWindowOpener::open(const rt::String& main, const rt::String& sub, const rt::String& title,
                             bool showCancel, QWidget* parent) {
  rt::requireMainContext("A modal alert");
  if (rt::ModalScript* script = rt::ModalScript::active()) {
    rt::ModalRecord record{title, main, sub, {"OK"}};
    if (showCancel) record.buttons.emplace_back("Cancel");
    script->play(std::move(record));
    return;
  }
  auto alert = rt::New<Window_Alert>(main, sub, title, showCancel);
  showModal(*alert, parent);
}

void AlertWindowOpener::installShared() {
  static AlertWindowOpener opener;
  AlertOpener::install(&opener);
}
