#include "runtime/ui/TextArea.h"

#include <QMimeData>
#include <QPlainTextEdit>

#include "runtime/ui/ControlText.h"

namespace rt {

namespace {

// Qt 6.4 reads the first of a paste's formats without asking whether there is one, so a paste
// with nothing on the clipboard ends the program: data without any format is refused here.
class TextField final : public QPlainTextEdit {
 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override {
    return hasData(source) && QPlainTextEdit::canInsertFromMimeData(source);
  }
  void insertFromMimeData(const QMimeData* source) override {
    if (hasData(source)) QPlainTextEdit::insertFromMimeData(source);
  }

 private:
  static bool hasData(const QMimeData* source) { return source && !source->formats().isEmpty(); }
};

QPlainTextEdit& edit(QWidget* widget) {
  return *static_cast<QPlainTextEdit*>(widget);
}

QColor qColor(Color c) {
  return QColor(c.Red(), c.Green(), c.Blue());
}

}  // namespace

TextArea::TextArea() : Control(new TextField) {
  auto& e = edit(widget());
  e.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  e.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  e.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTextFont("System");
}

String TextArea::Text() const {
  return fromQString(edit(widget()).toPlainText());
}

void TextArea::setText(const String& text) {
  // The runtime ends lines with a carriage return in some texts; the field shows each as a line.
  QString shown = qString(text);
  shown.replace("\r\n", "\n").replace('\r', '\n');
  edit(widget()).setPlainText(shown);
}

bool TextArea::ReadOnly() const {
  return edit(widget()).isReadOnly();
}

void TextArea::setReadOnly(bool readOnly) {
  edit(widget()).setReadOnly(readOnly);
}

void TextArea::setTextFont(const String& font, double size) {
  widget()->setFont(controlFont(font, size));
}

void TextArea::setColors(Color text, Color background) {
  QPalette palette = widget()->palette();
  palette.setColor(QPalette::Text, qColor(text));
  palette.setColor(QPalette::Base, qColor(background));
  widget()->setPalette(palette);
}

void TextArea::setTabMovesFocus(bool moves) {
  edit(widget()).setTabChangesFocus(moves);
}

}  // namespace rt
