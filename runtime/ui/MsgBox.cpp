/*
 * Shows text in a bare message dialog and answers 1, whatever ends it.
 */
#include "runtime/ui/MsgBox.h"

#include "runtime/ui/MessageDialog.h"

namespace rt {

int MsgBox(const String& text) {
  Ref<MessageDialog> box = New<MessageDialog>();
  box->Message = text;
  box->ShowModal();
  return 1;
}

}  // namespace rt
