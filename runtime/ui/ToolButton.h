#pragma once

#include <memory>

#include "runtime/core/Object.h"
#include "runtime/core/String.h"
#include "runtime/graphics/Picture.h"

class QAction;

namespace rt {

// One item of a toolbar: a push button with a caption, a help text and an icon, or a space
// between groups of buttons.
class ToolButton : public Object {
 public:
  enum Style : int { PushButton = 0, Space = 6 };

  ToolButton();
  ~ToolButton() override;

  String Name() const { return name_; }
  void setName(const String& name) { name_ = name; }
  int Style() const noexcept { return style_; }
  void setStyle(int style) noexcept { style_ = style; }
  bool Enabled() const;
  void setEnabled(bool on);
  String Caption() const { return caption_; }
  void setCaption(const String& caption);
  String HelpTag() const { return helpTag_; }
  void setHelpTag(const String& help);
  // A nil picture shows no icon. The same drawn at twice the size, when given, is what a screen
  // at 200 % or more shows.
  Ref<Picture> Icon() const { return icon_; }
  void setIcon(const Ref<Picture>& icon, const Ref<Picture>& twice = nullptr);

  bool isSpace() const noexcept { return style_ == Space; }
  QAction* action() const noexcept { return action_.get(); }

 private:
  String name_, caption_, helpTag_;
  int style_ = PushButton;
  Ref<Picture> icon_;
  std::unique_ptr<QAction> action_;
};

}  // namespace rt
