/*
 * Measures the label's text, in its own font and size, on the scratch picture to decide wrapping.
 */
#include "controls/MultiLabel.h"

#include "runtime/graphics/Graphics.h"

MultiLabel::MultiLabel() : p(new rt::Picture(1, 1, 8)) {}

void MultiLabel::Update() {
  rt::Ref<rt::Graphics> g = p->Graphics();
  g->setTextFont(TextFont());
  g->setTextSize(TextSize());
  const double textWidth = g->StringWidth(Text());
  // Example: width 100, text 140 wide: Multiline turns on if Auto, off otherwise.
  setMultiline(static_cast<double>(Width()) < textWidth && Auto);
}
