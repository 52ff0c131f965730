/*
 * A Label shows its text through a private QLabel subclass that forwards press, release, enter and
 * leave back to the owning Label, which raises its own events. The text lives in text_ and is
 * pushed to the widget by showText, so changing Multiline redisplays the same text in the form
 * that suits wrapping. The font comes from TextFont and TextSize, while Underline and Bold are
 * kept only on the widget's font, so applyFont has to carry them over. A press starts tracking
 * only when MouseDown answers True, and only a tracked press produces MouseUp.
 */
#include "runtime/ui/Label.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>

#include "runtime/graphics/TextFit.h"
#include "runtime/ui/ControlText.h"

namespace rt {

namespace {

class LabelWidget : public QLabel {
 public:
  explicit LabelWidget(Label& owner) : owner_(owner) {
    // Plain text makes Qt show any markup characters in the text as they are instead of reading
    // them as rich text.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint p = event->position().toPoint();
    owner_.mousePress(p.x(), p.y());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const QPoint p = event->position().toPoint();
    owner_.mouseRelease(p.x(), p.y());
  }
  void enterEvent(QEnterEvent*) override { owner_.mouseEnter(); }
  void leaveEvent(QEvent*) override { owner_.mouseExit(); }

 private:
  Label& owner_;
};

// The cast is unchecked; it holds only because widget() is always the LabelWidget made in Label's
// constructor.
QLabel& label(QWidget* widget) {
  return *static_cast<QLabel*>(widget);
}

}  // namespace

Label::Label() : Control(new LabelWidget(*this)) {
  // The widget starts in the System font at its standard size, because textFont_ and textSize_
  // already hold those defaults.
  applyFont();
}

String Label::Text() const {
  return text_;
}

void Label::setText(const String& text) {
  text_ = text;
  showText();
}

// Wrapped, a name too long for a line breaks where it must rather than run off the label.
void Label::showText() {
  QLabel& shown = label(widget());
  shown.setText(shown.wordWrap() ? wrappable(qString(text_)) : qString(text_));
}

void Label::setTextColor(Color color) {
  textColor_ = color;
  QPalette palette = widget()->palette();
  // Only red, green and blue reach Qt, so the colour always shows fully opaque.
  palette.setColor(QPalette::WindowText, QColor(color.Red(), color.Green(), color.Blue()));
  widget()->setPalette(palette);
}

void Label::setTextAlign(int align) {
  textAlign_ = align;
  // For example, 1 gives centred and 2 gives right. Any other value, such as 0, 5 or -1, falls
  // back to left, and the vertical alignment is always top.
  const Qt::Alignment horizontal = align == 1   ? Qt::AlignHCenter
                                   : align == 2 ? Qt::AlignRight
                                                : Qt::AlignLeft;
  label(widget()).setAlignment(horizontal | Qt::AlignTop);
}

bool Label::Multiline() const {
  return label(widget()).wordWrap();
}
void Label::setMultiline(bool multiline) {
  label(widget()).setWordWrap(multiline);
  showText();
}

void Label::setTextFont(const String& font) {
  textFont_ = font;
  applyFont();
}

void Label::setTextSize(double size) {
  textSize_ = size;
  applyFont();
}

bool Label::Underline() const {
  return widget()->font().underline();
}
void Label::setUnderline(bool underline) {
  QFont font = widget()->font();
  font.setUnderline(underline);
  widget()->setFont(font);
}

bool Label::Bold() const {
  return widget()->font().bold();
}
void Label::setBold(bool bold) {
  QFont font = widget()->font();
  font.setBold(bold);
  widget()->setFont(font);
}

void Label::mousePress(int x, int y) {
  tracking_ = Event_MouseDown(x, y);
}

void Label::mouseRelease(int x, int y) {
  // std::exchange clears the flag, so one press gives at most one MouseUp, and a release without a
  // tracked press raises nothing.
  if (!std::exchange(tracking_, false)) return;
  Event_MouseUp(x, y);
}

// The same fonts as Graphics draws with, keeping the style already set.
void Label::applyFont() {
  // controlFont builds a fresh font, so without copying the current style a change of size or font
  // name would drop underline, bold and italic.
  QFont font = controlFont(textFont_, textSize_);
  const QFont current = widget()->font();
  font.setUnderline(current.underline());
  font.setBold(current.bold());
  font.setItalic(current.italic());
  widget()->setFont(font);
}

}  // namespace rt
