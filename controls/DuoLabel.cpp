/*
 * Builds the caption from two MultiLabel children of the same size, the shadow made first at row 1
 * and the text at row 0. Every setter writes both labels so they stay alike, while the getters
 * read the text label alone. Colours switch between an active and an inactive pair from two
 * sources: event-bus messages about the application and Qt activation events for the host window,
 * caught by ActivationFilter.
 */
#include "controls/DuoLabel.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include "previews/EventBus.h"
#include "runtime/core/Arithmetic.h"

namespace {

constexpr rt::Color kActiveText{0x000000}, kActiveShadow{0xBFBFBF};
constexpr rt::Color kInactiveText{0x4F4F4F}, kInactiveShadow{0xE6E6E6};

// Qt tells every widget of a window when the window gains or loses activation.
class ActivationFilter : public QObject {
 public:
  ActivationFilter(DuoLabel& owner, QObject* parent) : QObject(parent), owner_(owner) {}

 protected:
  // Only the two activation events are acted on; returning false passes every event on to the
  // widget unchanged.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) owner_.windowActivated(true);
    if (event->type() == QEvent::WindowDeactivate) owner_.windowActivated(false);
    return false;
  }

 private:
  DuoLabel& owner_;
};

}  // namespace

DuoLabel::DuoLabel() {
  // The container and both labels share the 229×46 size; the shadow differs only by starting one
  // row lower.
  setBounds(0, 0, 229, 46);
  shadow_ = makeLabel(1, kActiveShadow);
  text_ = makeLabel(0, kActiveText);
  // The filter's Qt parent is the widget, so Qt deletes it with the widget; it calls back into
  // this DuoLabel through its reference.
  widget()->installEventFilter(new ActivationFilter(*this, widget()));
}

DuoLabel::~DuoLabel() = default;

rt::Ref<MultiLabel> DuoLabel::makeLabel(int top, rt::Color color) {
  rt::Ref<MultiLabel> label = new MultiLabel;
  label->setTextUnit(0);
  label->setBounds(0, top, 229, 46);
  // Locked on all four sides so each label follows the container when it is resized.
  label->setLocks(true, true, true, true);
  label->setText("Untitled");
  label->setTextFont("SmallSystem");
  label->setTextColor(color);
  addControl(label);
  return label;
}

rt::String DuoLabel::Text() const {
  return text_->Text();
}
void DuoLabel::setText(const rt::String& text) {
  text_->setText(text);
  shadow_->setText(text);
}

int DuoLabel::TextAlign() const {
  return text_->TextAlign();
}
void DuoLabel::setTextAlign(int align) {
  text_->setTextAlign(align);
  shadow_->setTextAlign(align);
}

bool DuoLabel::Multiline() const {
  // Reads only the text label's Auto; the setter writes both labels, so the shadow holds the same
  // value.
  return text_->Auto;
}
void DuoLabel::setMultiline(bool multiline) {
  text_->Auto = multiline;
  shadow_->Auto = multiline;
}

rt::String DuoLabel::TextFont() const {
  return text_->TextFont();
}
void DuoLabel::setTextFont(const rt::String& font) {
  text_->setTextFont(font);
  shadow_->setTextFont(font);
}

int DuoLabel::TextSize() const {
  return rt::ToInteger(text_->TextSize());
}
void DuoLabel::setTextSize(int size) {
  text_->setTextSize(size);
  shadow_->setTextSize(size);
}

// Each label measures its text again and decides whether to wrap.
void DuoLabel::Update() {
  text_->Update();
  shadow_->Update();
}

void DuoLabel::SetColors_Active() {
  text_->setTextColor(kActiveText);
  shadow_->setTextColor(kActiveShadow);
}

void DuoLabel::SetColors_Inactive() {
  text_->setTextColor(kInactiveText);
  shadow_->setTextColor(kInactiveShadow);
}

void DuoLabel::EventBus_AppActivate() {
  SetColors_Active();
}
void DuoLabel::EventBus_AppDeactivate() {
  SetColors_Inactive();
}

// Uses the same two colour pairs as the event-bus handlers.
void DuoLabel::windowActivated(bool active) {
  if (active)
    SetColors_Active();
  else
    SetColors_Inactive();
}

void DuoLabel::Event_Open() {
  // The same self variant is built for subscribe here and for unsubscribe in Event_Close, so Close
  // removes what Open added.
  const rt::Variant self(rt::Ref<DuoLabel>(this));
  Event_Bus::Ebus()->subscribe("AppDeactivate", self);
  Event_Bus::Ebus()->subscribe("AppActivate", self);
}

void DuoLabel::Event_Close() {
  const rt::Variant self(rt::Ref<DuoLabel>(this));
  Event_Bus::Ebus()->unsubscribe("AppDeactivate", self);
  Event_Bus::Ebus()->unsubscribe("AppActivate", self);
}

// Resizing is when Update runs, so a changed Multiline or size takes effect here.
void DuoLabel::Event_Resized() {
  Update();
}
