#pragma once

#include <deque>
#include <vector>

#include "runtime/core/String.h"

namespace rt {

// What one modal dialog put before the user.
struct ModalRecord {
  String title;
  String message;
  String explanation;
  // The captions of the buttons shown, the default (action) button first.
  std::vector<String> buttons;
};

// While a ModalScript lives, no modal dialog of the runtime is shown: each one is recorded
// and ends at once as if the user had clicked the scripted button. Tests use it so that no
// test ever waits on a window. Scripts do not nest.
class ModalScript {
 public:
  ModalScript();
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  // The next dialog ends with the button of this caption; a caption no button carries ends it
  // the way closing it would (Escape). Unscripted dialogs end with their default button.
  void answer(String caption) { answers_.push_back(std::move(caption)); }

  const std::vector<ModalRecord>& records() const noexcept { return records_; }

  // The script in force, nullptr when dialogs are shown for real.
  static ModalScript* active() noexcept { return active_; }

  // Records a dialog and answers the index of the button that ends it in record.buttons,
  // -1 when it is closed without one.
  int play(ModalRecord record);

 private:
  std::deque<String> answers_;
  std::vector<ModalRecord> records_;
  static inline ModalScript* active_ = nullptr;
};

}  // namespace rt
