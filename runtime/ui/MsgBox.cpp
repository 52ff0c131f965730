#include "runtime/ui/MsgBox.h"

#include "runtime/ui/ModalScript.h"

#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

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

// A script in force answers in place of the user; it sees the default button first.
int playScript(ModalScript& script, const String& text, const String& title,
               std::vector<Button> buttons, std::size_t preferred) {
  if (preferred < buttons.size())
    std::rotate(buttons.begin(), buttons.begin() + preferred, buttons.begin() + preferred + 1);
  ModalRecord record{title, text, String(), {}};
  for (const Button& b : buttons) record.buttons.emplace_back(b.text);
  const int chosen = script.play(std::move(record));
  if (chosen < 0) return buttons.back().answer;
  return buttons[static_cast<std::size_t>(chosen)].answer;
}

}  // namespace

int MsgBox(const String& text, int style, const String& title) {
  if (answerer()) return answerer()(text, style);
  const auto buttons = buttonsOf(style & 0x0F);
  const std::size_t preferred = (style & 0x300) >> 8;
  if (ModalScript* script = ModalScript::active())
    return playScript(*script, text, title, buttons, preferred);
  QMessageBox box(iconOf(style & 0x70), QString::fromStdString(title.bytes()),
                  QString::fromStdString(text.bytes()));
  std::vector<std::pair<QAbstractButton*, int>> made;
  for (const Button& b : buttons) made.emplace_back(box.addButton(b.text, b.role), b.answer);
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
