/*
 * Records each modal dialog and picks the button that ends it: the caption of the next queued
 * answer when one waits, otherwise the first (default) button. Only one script may be active at a
 * time.
 */
#include "runtime/ui/ModalScript.h"

#include "os/Check.h"

namespace rt {

ModalScript::ModalScript() {
  BRODELLE_CHECK(!active_, "one modal script at a time");
  active_ = this;
}

ModalScript::~ModalScript() {
  active_ = nullptr;
}

int ModalScript::play(ModalRecord record) {
  int chosen = record.buttons.empty() ? -1 : 0;
  if (!answers_.empty()) {
    chosen = -1;
    for (std::size_t i = 0; i < record.buttons.size(); ++i) {
      if (record.buttons[i].compare(answers_.front(), false) == 0) {
        chosen = static_cast<int>(i);
        break;
      }
    }
    // The answer is used up even when no caption matched it.
    answers_.pop_front();
  }
  records_.push_back(std::move(record));
  return chosen;
}

}  // namespace rt
