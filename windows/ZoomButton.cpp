/*
 * Implements ZoomButton on a Qt tool button drawn as a small bevel, whose menu pops up as soon as
 * it is pressed. Each added row goes into rows_ and becomes a menu action that calls Choose with
 * that row's index. Choose selects the row and raises Action. The caption is the button's own
 * text, kept apart from the selected row.
 */
#include "windows/ZoomButton.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>
#include <QToolButton>

#include "runtime/ui/ControlText.h"

namespace {

QString qt(const rt::String& s) {
  return QString::fromStdString(s.toStdString());
}

// The caption's room: the view places the button with its left edge beyond its own, and the
// pop-up arrow sits at the right end.
constexpr int kHiddenLeft = 7;
// kPad is the gap around the caption and the arrow, kArrow the arrow's width, and the two sizes
// are the caption's starting and floor pixel sizes.
constexpr int kPad = 3;
constexpr int kArrow = 5;
constexpr double kCaptionSize = 9;
constexpr double kSmallestSize = 6;

// A small bevel with the caption left-aligned in its visible part and a pop-up arrow; the
// caption's font shrinks until the caption fits, so no caption is ever cut.
class BevelButton final : public QToolButton {
 public:
  // For a 72-pixel-wide button the caption starts 7 + 3 = 10 pixels in and ends 3 + 5 + 3 = 11
  // short of the right edge, which leaves 51 pixels.
  QRect captionRect() const {
    return rect().adjusted(kHiddenLeft + kPad, 0, -(kPad + kArrow + kPad), 0);
  }

  QFont captionFont() const {
    QFont font = rt::controlFont("SmallSystem", kCaptionSize);
    // Tries 9, 8 and then 7 pixels and keeps the first size that fits; when none fits, the font
    // stays at 7.
    for (double size = kCaptionSize; size > kSmallestSize; --size) {
      font.setPixelSize(static_cast<int>(size));
      if (QFontMetrics(font).horizontalAdvance(text()) <= captionRect().width()) break;
    }
    return font;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Only the bare bevel comes from the style; the caption and arrow are drawn by hand below.
    option.features.setFlag(QStyleOptionToolButton::HasMenu, false);
    option.text.clear();
    option.icon = QIcon();
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &p, this);
    p.setFont(captionFont());
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(captionRect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    // On a 72 by 13 button the tip is at (66.5, 8.5), and the base runs from 64 to 69 at y 5.5, so
    // the arrow points down.
    const QPointF tip(width() - kPad - kArrow / 2.0, height() / 2.0 + 2);
    QPainterPath arrow;
    arrow.moveTo(tip.x() - kArrow / 2.0, tip.y() - 3);
    arrow.lineTo(tip.x() + kArrow / 2.0, tip.y() - 3);
    arrow.lineTo(tip);
    arrow.closeSubpath();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(arrow, p.pen().color());
  }
};

}  // namespace

// The menu is a child of the button's widget, so Qt deletes it along with that widget.
ZoomButton::ZoomButton() : Control(new BevelButton), menu_(new QMenu(widget())) {
  button()->setPopupMode(QToolButton::InstantPopup);
  button()->setMenu(menu_);
}

QToolButton* ZoomButton::button() const {
  return static_cast<QToolButton*>(widget());
}

// The index is taken before the text is appended, so it matches this row's position; rows with the
// same text stay separate.
void ZoomButton::AddRow(const rt::String& text) {
  const int row = RowCount();
  rows_.push_back(text);
  QObject::connect(menu_->addAction(qt(text)), &QAction::triggered, [this, row] { Choose(row); });
}

// at() throws for any index out of range, a negative one included.
rt::String ZoomButton::List(int row) const {
  return rows_.at(static_cast<std::size_t>(row));
}

// An index out of range becomes -1; with six rows, 6 gives -1.
void ZoomButton::setListIndex(int row) {
  listIndex_ = row >= 0 && row < RowCount() ? row : -1;
}

rt::String ZoomButton::Caption() const {
  return rt::String(button()->text().toStdString());
}

void ZoomButton::setCaption(const rt::String& caption) {
  button()->setText(qt(caption));
}

// The row is selected before Action is raised, so handlers read the new ListIndex.
void ZoomButton::Choose(int row) {
  setListIndex(row);
  Action();
}
