#pragma once

#include "runtime/core/Color.h"
#include "runtime/core/Event.h"
#include "runtime/core/String.h"
#include "runtime/ui/Control.h"

namespace rt {

// A control that shows a text: one line, or wrapped at word boundaries when Multiline is on (a
// word longer than a line wraps where it must).
// It fills no background, so whatever lies behind it shows around the letters. A press
// reaches MouseUp only when MouseDown answered True.
class Label : public Control {
 public:
  Label();

  String Text() const;
  void setText(const String& text);
  Color TextColor() const noexcept { return textColor_; }
  void setTextColor(Color color);
  // 0 left, 1 centred, 2 right.
  int TextAlign() const noexcept { return textAlign_; }
  void setTextAlign(int align);
  bool Multiline() const;
  void setMultiline(bool multiline);
  // "System" and "SmallSystem" are the desktop's general and small fonts.
  const String& TextFont() const noexcept { return textFont_; }
  void setTextFont(const String& font);
  // In pixels; 0 is the font's standard size.
  double TextSize() const noexcept { return textSize_; }
  void setTextSize(double size);
  int TextUnit() const noexcept { return textUnit_; }
  void setTextUnit(int unit) noexcept { textUnit_ = unit; }
  bool Underline() const;
  void setUnderline(bool underline);
  bool Bold() const;
  void setBold(bool bold);

  // The widget calls these with Qt's events.
  void mousePress(int x, int y);
  void mouseRelease(int x, int y);
  void mouseEnter() { Event_MouseEnter(); }
  void mouseExit() { Event_MouseExit(); }

  Event<bool(int, int)> MouseDown;
  Event<void(int, int)> MouseUp;
  Event<void()> MouseEnter;
  Event<void()> MouseExit;

 protected:
  virtual bool Event_MouseDown(int x, int y) { return MouseDown(x, y); }
  virtual void Event_MouseUp(int x, int y) { MouseUp(x, y); }
  virtual void Event_MouseEnter() { MouseEnter(); }
  virtual void Event_MouseExit() { MouseExit(); }

 private:
  void applyFont();
  void showText();

  String text_;
  Color textColor_{0x000000};
  int textAlign_ = 0;
  String textFont_ = "System";
  double textSize_ = 0;
  int textUnit_ = 0;
  bool tracking_ = false;
};

}  // namespace rt
