/*
 * Lays out the About window's controls once, in the constructor, with fixed bounds. Event_Open
 * fills in the about text and the bottom thickness before the base class opens the window.
 */
#include "windows/Window_About.h"

#include "previews/BundleResources.h"
#include "previews/Localize.h"
#include "windows/AboutText.h"

Window_About::Window_About() : CocoaWindow(700, 486) {
  setTitle(Localize::kLOC_About());
  setMinWidth(600);
  setMinHeight(400);
  setMaxWidth(1024);
  setMaxHeight(1024);
  setPlacement(Placement::ParentCentred);
  setTitleBarButtons(true, true, false);

  // Only the right part of the icon shows: the canvas starts left of the window.
  icon_->setBounds(-255, -23, 512, 490);
  icon_->setLocks(true, true, false, true);
  icon_->setAcceptFocus(false);
  icon_->Paint.attach([](rt::Graphics& g) {
    if (auto picture = Icon3()) g.DrawPicture(picture, 0, 0);
  });
  addControl(icon_);

  // The text starts at x 257, where the icon canvas ends (512 wide from x -255), and the side line
  // at 254 sits between them.
  text_->setBounds(257, -1, 445, 467);
  text_->setLocks(true, true, true, true);
  text_->setReadOnly(true);
  text_->setColors(rt::Color(0x000000), rt::Color(0xFFFFFF));
  addControl(text_);

  bottomLine_->setBounds(-10, 464, 720, 4);
  bottomLine_->setLocks(true, false, true, true);
  addControl(bottomLine_);

  sideLine_->setBounds(254, -32, 4, 497);
  sideLine_->setLocks(true, true, false, true);
  addControl(sideLine_);
}

void Window_About::Event_Open() {
  setBottomThickness(21);
  text_->setText(rt::String(kAboutText));
  CocoaWindow::Event_Open();
}
