#include "runtime/ui/MsgBox.h"

#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>
#include "runtime/ui/MessageDialog.h"
#include "runtime/ui/ModalScript.h"

namespace rt {
namespace {

MsgBoxAnswerer& answerer() {
  static MsgBoxAnswerer answer;
  return answer;
}

struct Button {
  const char* text;
  QMessageBox::ButtonRole role;
  int answer;
};

std::vector<Button> buttonsOf(int set) {
  switch (set) {
    case 1:
      return {{"OK", QMessageBox::AcceptRole, 1}, {"Cancel", QMessageBox::RejectRole, 2}};
    case 2:
      return {{"Abort", QMessageBox::RejectRole, 3},
              {"Retry", QMessageBox::AcceptRole, 4},
              {"Ignore", QMessageBox::AcceptRole, 5}};
    case 3:
      return {{"Yes", QMessageBox::YesRole, 6},
              {"No", QMessageBox::NoRole, 7},
              {"Cancel", QMessageBox::RejectRole, 2}};
    case 4:
      return {{"Yes", QMessageBox::YesRole, 6}, {"No", QMessageBox::NoRole, 7}};
    case 5:
      return {{"Retry", QMessageBox::AcceptRole, 4}, {"Cancel", QMessageBox::RejectRole, 2}};
    default:
      return {{"OK", QMessageBox::AcceptRole, 1}};
  }
}

QMessageBox::Icon iconOf(int icon) {
  switch (icon) {
    case 16:
      return QMessageBox::Critical;
    case 32:
      return QMessageBox::Question;
    case 48:
      return QMessageBox::Warning;
    case 64:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

int MsgBox(const String& text, int style, const String& title) {
  if (answerer()) return answerer()(text, style);
  // A scripted test answers the plain box through the dialog that records it.
  if (ModalScript::active() && (style & 0x0F) == 0) {
    Ref<MessageDialog> box = New<MessageDialog>();
    box->Message = text;
    box->ShowModal();
    return 1;
  }
  QMessageBox box(iconOf(style & 0x70), QString::fromStdString(title.bytes()),
                  QString::fromStdString(text.bytes()));
  const auto buttons = buttonsOf(style & 0x0F);
  std::vector<std::pair<QAbstractButton*, int>> made;
  for (const Button& b : buttons) made.emplace_back(box.addButton(b.text, b.role), b.answer);
  const std::size_t preferred = (style & 0x300) >> 8;
  if (preferred < made.size())
    box.setDefaultButton(static_cast<QPushButton*>(made[preferred].first));
  box.exec();
  for (const auto& [button, answer] : made) {
    if (box.clickedButton() == button) return answer;
  }
  return buttons.back().answer;
}

void setMsgBoxAnswerer(MsgBoxAnswerer answer) {
  answerer() = std::move(answer);
}

}  // namespace rt
