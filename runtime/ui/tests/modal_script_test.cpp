/*
 * Shows message dialogs while a ModalScript supplies the clicks: each answer names the button for
 * the next modal call, in order, and each call leaves a record of the dialog's message,
 * explanation and visible buttons. When the answers run out, a call returns the action button, and
 * an "Escape" answer returns a nil button. A modal call made from a scheduler thread raises and
 * leaves no record, while the same dialog still shows from the main context.
 */
#include <gtest/gtest.h>

#include "runtime/threads/ManualClock.h"
#include "runtime/threads/Scheduler.h"
#include "runtime/threads/tests/support/FunctionThread.h"
#include "runtime/ui/MessageDialog.h"
#include "runtime/ui/ModalScript.h"
#include "runtime/ui/MsgBox.h"

namespace {

// A caution dialog whose Cancel button is made visible, so both Yes and Cancel can be scripted.
rt::Ref<rt::MessageDialog> question() {
  auto dialog = rt::New<rt::MessageDialog>();
  dialog->Icon = rt::MessageDialog::Caution;
  dialog->Message = "Delete?";
  dialog->Explanation = "It goes to the trash.";
  dialog->ActionButton->Caption = "Yes";
  dialog->CancelButton->Visible = true;
  return dialog;
}

TEST(ModalScript, AnswersTheScriptedButtonAndRecordsTheTexts) {
  rt::ModalScript script;
  script.answer("Cancel");
  script.answer("Yes");
  script.answer("Escape");
  auto dialog = question();
  EXPECT_EQ(dialog->ShowModal(), dialog->CancelButton);
  EXPECT_EQ(dialog->ShowModalWithin(nullptr), dialog->ActionButton);
  // The third answer, "Escape", clicks no button, so the result is nil.
  EXPECT_TRUE(dialog->ShowModal().isNil());
  // Unscripted: the default button.
  EXPECT_EQ(dialog->ShowModal(), dialog->ActionButton);
  // Four calls leave four records, the unscripted one included; buttons are recorded action button
  // first.
  ASSERT_EQ(script.records().size(), 4u);
  const rt::ModalRecord& record = script.records()[0];
  EXPECT_EQ(record.message.bytes(), "Delete?");
  EXPECT_EQ(record.explanation.bytes(), "It goes to the trash.");
  ASSERT_EQ(record.buttons.size(), 2u);
  EXPECT_EQ(record.buttons[0].bytes(), "Yes");
  EXPECT_EQ(record.buttons[1].bytes(), "Cancel");
}

// A modal loop runs on the main context only: a thread's call raises before any dialog shows.
TEST(ModalScript, ADialogShownFromAThreadIsRefused) {
  rt::ManualClock clock;
  rt::Scheduler scheduler(clock);
  rt::ModalScript script;
  auto dialog = question();
  bool refused = false;
  rt::Ref<Body> thread = spawn([&] {
    try {
      dialog->ShowModal();
    } catch (const rt::RuntimeException&) {
      refused = true;
    }
  });
  // Runs the scheduler until no thread is left to run, so the thread's call has been tried before
  // the checks.
  scheduler.runUntilIdle();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(script.records().empty());
  // The same dialog shown from the main context still works and is recorded.
  EXPECT_EQ(dialog->ShowModal(), dialog->ActionButton);
  EXPECT_EQ(script.records().size(), 1u);
}

TEST(ModalScript, HiddenButtonsCannotBeClicked) {
  rt::ModalScript script;
  script.answer("Cancel");
  auto dialog = rt::New<rt::MessageDialog>();
  // A fresh dialog's Cancel is hidden, so the scripted "Cancel" matches no button and the result
  // is nil; only the one visible button is recorded.
  EXPECT_TRUE(dialog->ShowModal().isNil());
  EXPECT_EQ(script.records()[0].buttons.size(), 1u);
}

TEST(ModalScript, MsgBoxShowsItsTextWithOk) {
  rt::ModalScript script;
  // MsgBox returns 1 for its single OK button; the UTF-8 text is recorded byte for byte.
  EXPECT_EQ(rt::MsgBox("Hello \xc3\xa9"), 1);
  ASSERT_EQ(script.records().size(), 1u);
  EXPECT_EQ(script.records()[0].message.bytes(), "Hello \xc3\xa9");
  EXPECT_EQ(script.records()[0].buttons[0].bytes(), "OK");
  // active() reports the script constructed in this scope.
  EXPECT_EQ(rt::ModalScript::active(), &script);
}

}  // namespace
