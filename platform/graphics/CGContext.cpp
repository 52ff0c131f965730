#include "platform/graphics/CGContext.h"

#include "platform/graphics/CGImage.h"

namespace CoreGraphics {

using os::cg::CGContextRef;
using os::cg::CGFloat;

namespace {

CGFloat single(double v) {
  return static_cast<CGFloat>(v);
}

CGFloat channel(std::uint32_t value, int shift) {
  return static_cast<CGFloat>(((value >> shift) & 0xFF) / 255.0);
}

}  // namespace

CFTypeID CGContext::ClassID() {
  static const CFTypeID id = os::cg::CGContextGetTypeID();
  return id;
}

void CGContext::AddArc(double x, double y, double r, double start, double end, std::int32_t cw) {
  guarded("CGContextAddArc", single(x), single(y), single(r), single(start), single(end), cw);
}

void CGContext::AddCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x,
                                double y) {
  guarded("CGContextAddCurveToPoint", single(c1x), single(c1y), single(c2x), single(c2y), single(x),
          single(y));
}

void CGContext::AddEllipseInRect(CGRect rect) {
  guarded("CGContextAddEllipseInRect", rect);
}

void CGContext::AddLines(const rt::Ref<rt::Array<CGPoint>>& points) {
  if (!holdsReference()) return;
  if (!points) throw rt::NilObjectException();
  if (points->Ubound() < 0) return;
  auto block = CArray(points);
  unguarded("CGContextAddLines", reinterpret_cast<const CGPoint*>(block->data()),
            static_cast<std::size_t>(points->Ubound() + 1));
}

void CGContext::AddLineToPoint(double x, double y) {
  guarded("CGContextAddLineToPoint", single(x), single(y));
}

void CGContext::AddRect(CGRect rect) {
  guarded("CGContextAddRect", rect);
}
void CGContext::BeginPath() {
  guarded("CGContextBeginPath");
}
void CGContext::ClosePath() {
  guarded("CGContextClosePath");
}

void CGContext::MoveToPoint(double x, double y) {
  guarded("CGContextMoveToPoint", single(x), single(y));
}

void CGContext::Clear(CGRect rect) {
  guarded("CGContextClearRect", rect);
}

void CGContext::DrawImage(const rt::Ref<CGImage>& image, CGRect rect) {
  if (!image) return;
  auto draw = Function<void (*)(CGContextRef, CGRect, os::cg::CGImageRef)>("CGContextDrawImage");
  draw(context(), rect, Ref<os::cg::CGImage>(image.get()));
}

void CGContext::DrawPath(std::int32_t mode) {
  guarded("CGContextDrawPath", mode);
}
void CGContext::FillPath() {
  guarded("CGContextFillPath");
}
void CGContext::FillRect(CGRect rect) {
  guarded("CGContextFillRect", rect);
}

void CGContext::FillRects(const rt::Ref<rt::Array<CGRect>>& rects) {
  if (!holdsReference()) return;
  auto block = CArray(rects);
  unguarded("CGContextFillRects", reinterpret_cast<const CGRect*>(block->data()),
            static_cast<std::size_t>(rects->Ubound() + 1));
}

void CGContext::StrokePath() {
  guarded("CGContextStrokePath");
}
void CGContext::StrokeRect(CGRect rect) {
  guarded("CGContextStrokeRect", rect);
}

void CGContext::StrokeRect(CGRect rect, double width) {
  if (width > 0) guarded("CGContextStrokeRectWithWidth", rect, single(width));
}

void CGContext::ClipToRect(CGRect rect) {
  guarded("CGContextClipToRect", rect);
}
void CGContext::SaveGState() {
  guarded("CGContextSaveGState");
}
void CGContext::RestoreGState() {
  guarded("CGContextRestoreGState");
}

void CGContext::ScaleCTM(double sx, double sy) {
  guarded("CGContextScaleCTM", single(sx), single(sy));
}

void CGContext::TranslateCTM(double tx, double ty) {
  guarded("CGContextTranslateCTM", single(tx), single(ty));
}

void CGContext::RotateCTM(double angle) {
  guarded("CGContextRotateCTM", single(angle));
}

CGAffineTransform CGContext::CTM() const {
  if (!holdsReference()) return CGAffineTransformIdentity();
  return Function<CGAffineTransform (*)(CGContextRef)>("CGContextGetCTM")(context());
}

bool CGContext::IsPathEmpty() const {
  if (!holdsReference()) return false;
  return Function<bool (*)(CGContextRef)>("CGContextIsPathEmpty")(context());
}

CGRect CGContext::PathBoundingBox() const {
  if (!holdsReference()) return CGRectNull();
  return Function<CGRect (*)(CGContextRef)>("CGContextGetPathBoundingBox")(context());
}

CGPoint CGContext::PathCurrentPoint() const {
  if (!holdsReference()) return CGPointMake(0, 0);
  return Function<CGPoint (*)(CGContextRef)>("CGContextGetPathCurrentPoint")(context());
}

void CGContext::SetAlpha(float alpha) {
  guarded("CGContextSetAlpha", alpha);
}

void CGContext::SetFillColor(const rt::Ref<CGColor>& color) {
  if (holdsReference() && !CoreFoundation::IsNil(color.get()))
    unguarded("CGContextSetFillColorWithColor", Ref<os::cg::CGColor>(color.get()));
}

void CGContext::SetFillColor(rt::Color color, double alpha) {
  const std::uint32_t c = color.Value();
  unguarded("CGContextSetRGBFillColor", channel(c, 16), channel(c, 8), channel(c, 0),
            single(alpha));
}

void CGContext::SetStrokeColor(const rt::Ref<CGColor>& color) {
  if (holdsReference() && !CoreFoundation::IsNil(color.get()))
    unguarded("CGContextSetStrokeColorWithColor", Ref<os::cg::CGColor>(color.get()));
}

void CGContext::SetStrokeColor(rt::Color color, double alpha) {
  const std::uint32_t c = color.Value();
  unguarded("CGContextSetRGBStrokeColor", channel(c, 16), channel(c, 8), channel(c, 0),
            single(alpha));
}

void CGContext::SetLineWidth(double width) {
  unguarded("CGContextSetLineWidth", single(width));
}
void CGContext::SetFontSize(double size) {
  unguarded("CGContextSetFontSize", single(size));
}

void CGContext::ShowText(const rt::String& text) {
  const std::string& bytes = text.bytes();
  unguarded("CGContextShowText", bytes.c_str(), bytes.size());
}

std::int32_t CGContext::InterpolationQuality() const {
  return Function<std::int32_t (*)(CGContextRef)>("CGContextGetInterpolationQuality")(context());
}

void CGContext::SetInterpolationQuality(std::int32_t quality) {
  unguarded("CGContextSetInterpolationQuality", quality);
}

}  // namespace CoreGraphics
