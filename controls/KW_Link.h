#pragma once

#include "runtime/core/String.h"
#include "runtime/ui/Label.h"

// A label that behaves as a web link: red and underlined under the pointer, blue otherwise,
// and a click opens URL with the desktop's default web handler. It handles its own mouse and
// open events, so its host receives none of them.
class KW_Link : public rt::Label {
 public:
  rt::String URL;

 protected:
  void Event_Open() override;
  bool Event_MouseDown(int x, int y) override;
  // The release opens URL wherever the pointer has gone.
  void Event_MouseUp(int x, int y) override;
  void Event_MouseEnter() override;
  void Event_MouseExit() override;
};
