#pragma once

#include <Qt>

namespace rt {

// The modifier keys as the last input event saw them. Command is Ctrl on this desktop; the
// controls note every mouse, key and wheel event before they raise their own events.
class Keyboard {
 public:
  static bool ShiftKey() noexcept { return modifiers_ & Qt::ShiftModifier; }
  static bool CommandKey() noexcept { return modifiers_ & Qt::ControlModifier; }
  static bool OptionKey() noexcept { return modifiers_ & Qt::AltModifier; }

  static void note(Qt::KeyboardModifiers modifiers) noexcept { modifiers_ = modifiers; }

 private:
  static inline Qt::KeyboardModifiers modifiers_;
};

}  // namespace rt
