#pragma once

#include <QPointer>
#include <QRectF>
#include <QString>

class QMainWindow;
class QPrinter;
class QWidget;

namespace rt {

// What the desktop's native window object answers to, over a top-level Qt widget. Frames are
// in screen pixels from the top-left corner, without the desktop's decorations. Settings that
// have no counterpart on a Linux desktop are kept here and read back as given. Once the
// widget is gone every request does nothing and every answer is empty.
class NativeWindow {
 public:
  explicit NativeWindow(QMainWindow* window);

  QMainWindow* widget() const noexcept { return window_.data(); }

  float alphaValue() const;
  void setAlphaValue(float alpha);
  QRectF frame() const;
  void setFrame(const QRectF& frame, bool display);
  void center();
  // Offers the window's content to the print dialog, which the user may cancel.
  void print();
  // The content as it shows now, scaled to fit one page; false when the printer cannot start.
  static bool printContent(QWidget& content, QPrinter& printer);
  void miniaturize();
  void deminiaturize();
  bool isMiniaturized() const;
  // Maximises a window that is not, and restores one that is.
  void performZoom();
  bool isZoomed() const;
  // The window stands for this file: its path names the window and marks it as the file's.
  void setRepresentedURL(const QString& url);
  QString representedURL() const { return representedURL_; }
  bool isDocumentEdited() const;
  void setDocumentEdited(bool edited);
  bool hasShadow() const;
  void setHasShadow(bool shadow);
  bool ignoresMouseEvents() const;
  void setIgnoresMouseEvents(bool ignores);
  // A band of this height along the bottom edge of the content, drawn as the window's bar.
  void setContentBorderThickness(float thickness, int edge);
  float contentBorderThickness(int edge) const;

  // Kept only: the desktop decides these itself.
  bool showsToolbarButton = true;
  bool hidesOnDeactivate = false;
  bool movable = true;
  bool movableByWindowBackground = false;
  bool showsResizeIndicator = true;
  bool canHide = true;

  static constexpr int kBottomEdge = 1;

 private:
  void setFlag(Qt::WindowType flag, bool on);

  QPointer<QMainWindow> window_;
  QString representedURL_;
};

}  // namespace rt
