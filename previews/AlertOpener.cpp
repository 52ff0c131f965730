/*
 * Keeps the installed AlertOpener in a function-local pointer, with a fallback message box that
 * shows the alert's texts under a caution icon. current() answers whichever opener is in force,
 * and install() swaps it; nullptr restores the box.
 */
#include "previews/AlertOpener.h"

#include "runtime/ui/MessageDialog.h"

namespace {

// The stand-in: a message box with the alert's texts, its caution icon and buttons.
class MessageBoxAlert : public AlertOpener {
 public:
  void open(const rt::String& main, const rt::String& sub, const rt::String& title, bool showCancel,
            QWidget* parent) override {
    rt::Ref<rt::MessageDialog> box = rt::New<rt::MessageDialog>();
    box->Icon = rt::MessageDialog::Caution;
    box->Title = title;
    box->Message = main;
    box->Explanation = sub;
    box->CancelButton->Visible = showCancel;
    box->ShowModalWithin(parent);
  }
};

// A function-local static, so the pointer is null before any install, whatever order other files'
// statics are built in.
AlertOpener*& installed() {
  static AlertOpener* opener = nullptr;
  return opener;
}

}  // namespace

AlertOpener& AlertOpener::current() {
  static MessageBoxAlert messageBox;
  return installed() ? *installed() : messageBox;
}

void AlertOpener::install(AlertOpener* opener) {
  installed() = opener;
}
