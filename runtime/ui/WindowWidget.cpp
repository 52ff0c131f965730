/*
 * Forwards the window system's notices to the owning Window: activation changes, each show
 * (opening acts only the first time), closing, and resizes, which recompute the maximum size
 * before Resized is raised.
 */
#include "runtime/ui/WindowWidget.h"

#include <QCloseEvent>
#include <QEvent>

#include "runtime/ui/ContentArea.h"
#include "runtime/ui/Window.h"

namespace rt {

WindowWidget::WindowWidget(Window& owner) : owner_(owner) {
  setCentralWidget(new ContentArea(this));
}

bool WindowWidget::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) owner_.Event_Activate();
  if (event->type() == QEvent::WindowDeactivate) owner_.Event_Deactivate();
  return QMainWindow::event(event);
}

void WindowWidget::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  owner_.opening();
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  // The close is always accepted here; Close itself raises its event once and hides the window.
  event->accept();
  owner_.Close();
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  owner_.keepMaximum();
  owner_.Event_Resized();
}

}  // namespace rt
