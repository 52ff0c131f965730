#pragma once

#include "controls/CocoaWindow.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Separator.h"
#include "runtime/ui/TextArea.h"

// The About window: the application's large icon in a strip on the left, the about text beside
// it. The application keeps at most one.
class Window_About : public CocoaWindow {
 public:
  Window_About();

  rt::Canvas& Canvas1() { return *icon_; }
  rt::TextArea& TextArea1() { return *text_; }

 protected:
  void Event_Open() override;

 private:
  rt::Ref<rt::Canvas> icon_ = new rt::Canvas;
  rt::Ref<rt::TextArea> text_ = new rt::TextArea;
  rt::Ref<rt::Separator> bottomLine_ = new rt::Separator;
  rt::Ref<rt::Separator> sideLine_ = new rt::Separator;
};
