#pragma once

#include "controls/CocoaWindow.h"
#include "controls/DuoLabel.h"
#include "controls/KW_Link.h"
#include "previews/DST_Preview.h"
#include "runtime/core/Object.h"
#include "runtime/threads/Timer.h"
#include "runtime/ui/Canvas.h"
#include "windows/CheckBox.h"
#include "windows/pictureViewer.h"

// The Inspector: one design at its real size with zoom and panning, its short statistics
// under it and a link to the maker's page that flashes now and then. There is one per design
// file; its picture view keeps it in Globals.Inspected while it is open.
class Window_Picture : public CocoaWindow {
 public:
  // Builds the Inspector of the design and starts drawing the design in it. When the header
  // already tells that the design cannot be shown, the window is closed again and the "File
  // Preview Error" alert has been answered by the time this returns; Failed() then tells so.
  // A design that proves unreadable or undrawable later closes its window and alerts then.
  static rt::Ref<Window_Picture> Create(const rt::Ref<DST_Preview>& preview);
  bool Failed() const noexcept { return failed_; }

  const rt::Ref<pictureViewer>& pictureViewer1() const noexcept { return pictureViewer1_; }
  const rt::Ref<rt::Canvas>& Separator1() const noexcept { return Separator1_; }
  const rt::Ref<DuoLabel>& DuoLabel1() const noexcept { return DuoLabel1_; }
  const rt::Ref<CheckBox>& CheckBox1() const noexcept { return CheckBox1_; }
  const rt::Ref<KW_Link>& KW_Link1() const noexcept { return KW_Link1_; }
  const rt::Ref<rt::Timer>& Fixer() const noexcept { return Fixer_; }
  const rt::Ref<rt::Timer>& Adnimator() const noexcept { return Adnimator_; }
  const rt::Ref<rt::Timer>& Flasher() const noexcept { return Flasher_; }

  void CheckBox1_Action();
  void Fixer_Action();
  void Adnimator_Action();
  void Flasher_Action();

 protected:
  void Event_Open() override;
  // A window closed before it was ever shown has no open controls to tell.
  void Event_Close() override;
  void Event_Resized() override;

 private:
  Window_Picture();
  void Layout();
  void place();
  void CreateControls();
  void addCaption();
  void addTimers();
  void load(const rt::Ref<DST_Preview>& preview);
  void setCaption(const rt::String& text);
  void placeCaption();
  void fail();

  rt::Ref<pictureViewer> pictureViewer1_;
  rt::Ref<rt::Canvas> Separator1_;
  rt::Ref<DuoLabel> DuoLabel1_;
  rt::Ref<CheckBox> CheckBox1_;
  rt::Ref<KW_Link> KW_Link1_;
  rt::Ref<rt::Timer> Fixer_;
  rt::Ref<rt::Timer> Adnimator_;
  rt::Ref<rt::Timer> Flasher_;
  bool failed_ = false;
};
