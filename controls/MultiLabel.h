#pragma once

#include "runtime/graphics/Picture.h"
#include "runtime/ui/Label.h"

// A label that wraps its text when, and only when, the text is wider than the label and
// wrapping is allowed; the decision is taken again at each Update.
class MultiLabel : public rt::Label {
 public:
  MultiLabel();

  // Scratch surface on which the text is measured, made once.
  rt::Ref<rt::Picture> p;
  // Permission to wrap: without it Update always turns Multiline off.
  bool Auto = true;

  void Update();
};
