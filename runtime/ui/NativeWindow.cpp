/*
 * Carries native window requests over to a QMainWindow held through a QPointer; each method first
 * checks that the widget still exists. Shadow and mouse transparency are window flags changed
 * through setFlag, which re-shows a visible window. The bottom border lives in a ContentArea
 * central widget. Printing opens a non-blocking print dialog, and its acceptance renders the
 * central widget through printContent.
 */
#include "runtime/ui/NativeWindow.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QUrl>
#include <algorithm>

#include "runtime/ui/ContentArea.h"

namespace rt {

NativeWindow::NativeWindow(QMainWindow* window) : window_(window) {}

float NativeWindow::alphaValue() const {
  return window_ ? static_cast<float>(window_->windowOpacity()) : 0.0f;
}

void NativeWindow::setAlphaValue(float alpha) {
  if (window_) window_->setWindowOpacity(alpha);
}

QRectF NativeWindow::frame() const {
  return window_ ? QRectF(window_->geometry()) : QRectF();
}

void NativeWindow::setFrame(const QRectF& frame, bool display) {
  if (!window_) return;
  window_->setGeometry(frame.toRect());
  if (display) window_->update();
}

void NativeWindow::center() {
  if (!window_) return;
  // A window not yet placed on a screen is centred on the primary screen; with no screen at all,
  // nothing moves.
  const QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The frame geometry includes the title bar and borders, so the whole decorated window is
  // centred within the screen's available area.
  QRect frame = window_->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window_->move(frame.topLeft());
}

void NativeWindow::print() {
  if (!window_) return;
  // The dialog runs on its own, so nothing waits for the user here; the printer goes with it.
  auto* printer = new QPrinter(QPrinter::HighResolution);
  auto* dialog = new QPrintDialog(printer, window_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
  // A guarded copy: if the window is closed while the dialog is open, acceptance prints nothing.
  QPointer<QMainWindow> window = window_;
  QObject::connect(dialog, qOverload<QPrinter*>(&QPrintDialog::accepted), [window](QPrinter* to) {
    if (window) printContent(*window->centralWidget(), *to);
  });
  dialog->open();
}

bool NativeWindow::printContent(QWidget& content, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  // Fits the content inside the page by the smaller ratio, keeping its aspect; 800×600 content on
  // a 4800×6600 page scales by min(6, 11) = 6. std::max(1, …) keeps a zero-sized widget from
  // dividing by zero.
  const double scale = std::min(page.width() / std::max(1, content.width()),
                                page.height() / std::max(1, content.height()));
  painter.scale(scale, scale);
  content.render(&painter);
  return painter.end();
}

void NativeWindow::miniaturize() {
  // OR keeps other states, such as maximised, so that deminiaturize brings them back.
  if (window_) window_->setWindowState(window_->windowState() | Qt::WindowMinimized);
}

void NativeWindow::deminiaturize() {
  if (window_) window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
}

bool NativeWindow::isMiniaturized() const {
  return window_ && window_->isMinimized();
}

void NativeWindow::performZoom() {
  // XOR flips only the maximised bit.
  if (window_) window_->setWindowState(window_->windowState() ^ Qt::WindowMaximized);
}

bool NativeWindow::isZoomed() const {
  return window_ && window_->isMaximized();
}

void NativeWindow::setRepresentedURL(const QString& url) {
  // Stored even without a widget, so representedURL reads back exactly what was given, non-file
  // addresses included.
  representedURL_ = url;
  if (!window_) return;
  const QUrl parsed(url);
  // Only a local file URL yields a path; any other address clears the window's file path.
  window_->setWindowFilePath(parsed.isLocalFile() ? parsed.toLocalFile() : QString());
}

bool NativeWindow::isDocumentEdited() const {
  return window_ && window_->isWindowModified();
}

void NativeWindow::setDocumentEdited(bool edited) {
  if (window_) window_->setWindowModified(edited);
}

bool NativeWindow::hasShadow() const {
  return window_ && !window_->windowFlags().testFlag(Qt::NoDropShadowWindowHint);
}

void NativeWindow::setHasShadow(bool shadow) {
  setFlag(Qt::NoDropShadowWindowHint, !shadow);
}

bool NativeWindow::ignoresMouseEvents() const {
  return window_ && window_->windowFlags().testFlag(Qt::WindowTransparentForInput);
}

void NativeWindow::setIgnoresMouseEvents(bool ignores) {
  setFlag(Qt::WindowTransparentForInput, ignores);
}

void NativeWindow::setContentBorderThickness(float thickness, int edge) {
  // Only the bottom edge carries a bar; other edges are ignored when set and read as 0.
  if (!window_ || edge != kBottomEdge) return;
  if (auto* content = dynamic_cast<ContentArea*>(window_->centralWidget())) {
    content->setBottomBar(static_cast<int>(thickness));
  }
}

float NativeWindow::contentBorderThickness(int edge) const {
  if (!window_ || edge != kBottomEdge) return 0;
  const auto* content = dynamic_cast<const ContentArea*>(window_->centralWidget());
  return content ? static_cast<float>(content->bottomBar()) : 0.0f;
}

// Changing a window's flags takes it off the screen; a shown window comes back at once.
void NativeWindow::setFlag(Qt::WindowType flag, bool on) {
  // When the flag already has this value the window is left alone, so it is never needlessly
  // re-shown.
  if (!window_ || window_->windowFlags().testFlag(flag) == on) return;
  const bool shown = window_->isVisible();
  window_->setWindowFlag(flag, on);
  if (shown) window_->show();
}

}  // namespace rt
