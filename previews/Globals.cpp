/*
 * Implements the helpers declared in Globals.h. The palette comes from DesignIcon's thread
 * colours. The question and alert are built on rt::MessageDialog and AlertOpener. The Inspectors'
 * registry and the random generator are made on the first call to their accessors and dropped by
 * Release.
 */
#include "previews/Globals.h"

#include <QByteArray>

#include "previews/AlertOpener.h"
#include "previews/DesignIcon.h"
#include "previews/Localize.h"
#include "runtime/core/Date.h"
#include "runtime/graphics/Graphics.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/ui/MessageDialog.h"

namespace Globals {

namespace {

// Both stay nil until their accessor first runs, and Release sets them back to nil.
rt::Ref<rt::Dictionary> mInspected;
rt::Ref<rt::Random> mRand;

}  // namespace

rt::Color DST_Color(std::int32_t index) {
  return rt::Color(DesignIcon::threadColor(index));
}

rt::Ref<rt::Array<rt::Color>> DST_Colors(std::int32_t count) {
  auto colours = rt::New<rt::Array<rt::Color>>();
  for (std::int32_t k = 0; k < count; ++k) {
    colours->Append(DST_Color(k));
    // A yield after each colour lets other cooperative threads run while a large count is built.
    rt::yieldPoint();
  }
  return colours;
}

bool MsgDialog(QWidget* win, const rt::String& message, const rt::String& explanation) {
  rt::Ref<rt::MessageDialog> dialog = rt::New<rt::MessageDialog>();
  dialog->Icon = rt::MessageDialog::Caution;
  dialog->ActionButton->Caption = Localize::kLOC_Yes("");
  dialog->CancelButton->Visible = true;
  dialog->CancelButton->Caption = Localize::kLOC_Cancel("");
  dialog->Message = message;
  dialog->Explanation = explanation;
  // ShowModalWithin answers the button that ended the dialog, so Cancel or any other way of
  // closing it gives false.
  return dialog->ShowModalWithin(win) == dialog->ActionButton;
}

void Alert(const rt::String& message, const rt::String& explanation, QWidget* win) {
  AlertOpener::current().open(message, explanation, "Brodelle Alert", false, win);
}

rt::Ref<rt::Picture> ClonePadded(const rt::Ref<rt::Picture>& source, int pad) {
  // The pad is added once to each size, not to each side: a 100×80 source with pad 4 gives 104×84,
  // with the extra pixels along the right and bottom.
  auto padded = rt::New<rt::Picture>(source->Width() + pad, source->Height() + pad);
  padded->Graphics()->DrawPicture(source, 0, 0);
  return padded;
}

rt::Ref<rt::Dictionary> Inspected() {
  if (!mInspected) mInspected = rt::New<rt::Dictionary>();
  return mInspected;
}

rt::Variant InspectedKey(const rt::Variant& identifier) {
  const std::string bytes = identifier.StringValue().toStdString();
  // For ASCII text, "Ab" becomes "4162" and "ab" becomes "6162", so the keys differ even under a
  // case-blind compare.
  return rt::String(QByteArray::fromStdString(bytes).toHex().toStdString());
}

rt::Ref<rt::Random> myRand() {
  if (!mRand) {
    mRand = rt::New<rt::Random>();
    // The seed is the current date's whole seconds, taken only when the generator is made.
    mRand->setSeed(static_cast<std::int64_t>(rt::New<rt::Date>()->TotalSeconds()));
  }
  return mRand;
}

void Release() {
  // After this, the next call to Inspected or myRand makes a new empty registry or a newly seeded
  // generator.
  mInspected = nullptr;
  mRand = nullptr;
}

}  // namespace Globals
