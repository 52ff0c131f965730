/*
 * Gives a label link behaviour: no underline at open, underline and colour change on enter and
 * exit, URL opened on release.
 */
#include "controls/KW_Link.h"

#include "runtime/ui/ShowURL.h"

void KW_Link::Event_Open() {
  setUnderline(false);
}

// Returning true claims the press so the matching release comes here.
bool KW_Link::Event_MouseDown(int, int) {
  return true;
}

void KW_Link::Event_MouseUp(int, int) {
  rt::ShowURL(URL);
}

void KW_Link::Event_MouseEnter() {
  setUnderline(true);
  setTextColor(rt::Color(0xFF0000));
}

void KW_Link::Event_MouseExit() {
  setUnderline(false);
  setTextColor(rt::Color(0x0000FF));
}
