/*
 * Forwards view requests to a guarded Qt widget. Opacity lives in a graphics opacity effect that
 * is installed on first use, so a widget without one reads as fully opaque.
 */
#include "runtime/ui/NativeView.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace rt {

NativeView::NativeView(QWidget* view) : view_(view) {}

float NativeView::alphaValue() const {
  // A vanished widget reads as 0, while a live one without an effect reads as 1.
  if (!view_) return 0.0f;
  const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(view_->graphicsEffect());
  return effect ? static_cast<float>(effect->opacity()) : 1.0f;
}

void NativeView::setAlphaValue(float alpha) {
  if (!view_) return;
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view_->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsOpacityEffect(view_);
    view_->setGraphicsEffect(effect);
  }
  effect->setOpacity(alpha);
}

bool NativeView::isHidden() const {
  return view_ && view_->isHidden();
}

void NativeView::setHidden(bool hidden) {
  if (view_) view_->setHidden(hidden);
}

}  // namespace rt
