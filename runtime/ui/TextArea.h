#pragma once

#include "runtime/core/Color.h"
#include "runtime/core/String.h"
#include "runtime/ui/Control.h"

namespace rt {

// A multi-line text field with a vertical scroll bar and words wrapped to its width, editable or
// read-only. Its text is plain: whatever it holds is shown as typed, never read as markup.
class TextArea : public Control {
 public:
  TextArea();

  String Text() const;
  void setText(const String& text);
  bool ReadOnly() const;
  void setReadOnly(bool readOnly);
  void setTextFont(const String& font, double size = 0);
  void setColors(Color text, Color background);
  // Tab moves the focus to the next control instead of being typed.
  void setTabMovesFocus(bool moves);
};

}  // namespace rt
