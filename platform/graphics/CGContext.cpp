#include "platform/graphics/CGContext.h"

#include <algorithm>

#include "platform/graphics/CGFont.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/CGPDFDocument.h"
#include "platform/graphics/CGPath.h"
#include "platform/graphics/CGPattern.h"
#include "platform/graphics/CGShading.h"

namespace CoreGraphics {

using os::cg::CGContextRef;
using os::cg::CGFloat;
using os::objc::NSRect;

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

namespace {

CGRect toCG(NSRect r) {
  return {{r.x, r.y}, {r.width, r.height}};
}

NSRect toNS(CGRect r) {
  return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

template <class T>
std::size_t countOf(const rt::Ref<rt::Array<T>>& items) {
  return static_cast<std::size_t>(items->Ubound() + 1);
}

}  // namespace

void CGContext::AddArcToPoint(double x1, double y1, double x2, double y2, double radius) {
  guarded("CGContextAddArcToPoint", single(x1), single(y1), single(x2), single(y2), single(radius));
}

void CGContext::AddPath(const rt::Ref<CGPath>& path) {
  if (holdsReference() && !CoreFoundation::IsNil(path.get()))
    unguarded("CGContextAddPath", Ref<os::cg::CGPath>(path.get()));
}

void CGContext::AddQuadCurveToPoint(double cx, double cy, double x, double y) {
  guarded("CGContextAddQuadCurveToPoint", single(cx), single(cy), single(x), single(y));
}

void CGContext::AddRects(const rt::Ref<rt::Array<CGRect>>& rects) {
  if (!holdsReference()) return;
  if (!rects) throw rt::NilObjectException();
  if (rects->Ubound() < 0) return;
  auto block = CArray(rects);
  unguarded("CGContextAddRects", reinterpret_cast<const CGRect*>(block->data()), countOf(rects));
}

void CGContext::ReplacePathWithStrokedPath() {
  guarded("CGContextReplacePathWithStrokedPath");
}

void CGContext::DrawPDFPage(const rt::Ref<CGPDFPage>& page) {
  if (holdsReference() && !CoreFoundation::IsNil(page.get()))
    unguarded("CGContextDrawPDFPage", Ref<os::cg::CGPDFPage>(page.get()));
}

void CGContext::DrawShading(const rt::Ref<CGShading>& shading) {
  if (holdsReference() && !CoreFoundation::IsNil(shading.get()))
    unguarded("CGContextDrawShading", Ref<os::cg::CGShading>(shading.get()));
}

void CGContext::EOFillPath() {
  guarded("CGContextEOFillPath");
}
void CGContext::FillEllipseInRect(CGRect rect) {
  guarded("CGContextFillEllipseInRect", rect);
}
void CGContext::Flush() {
  guarded("CGContextFlush");
}
void CGContext::StrokeEllipseInRect(CGRect rect) {
  guarded("CGContextStrokeEllipseInRect", rect);
}

void CGContext::StrokeLineSegments(const rt::Ref<rt::Array<CGPoint>>& points) {
  if (!holdsReference()) return;
  auto block = CArray(points);
  unguarded("CGContextStrokeLineSegments", reinterpret_cast<const CGPoint*>(block->data()),
            countOf(points));
}

void CGContext::Clip() {
  guarded("CGContextClip");
}

void CGContext::ClipToMask(CGRect rect, const rt::Ref<CGImage>& mask) {
  if (holdsReference() && !CoreFoundation::IsNil(mask.get()))
    unguarded("CGContextClipToMask", rect, Ref<os::cg::CGImage>(mask.get()));
}

void CGContext::ClipToRects(const rt::Ref<rt::Array<CGRect>>& rects) {
  if (!holdsReference()) return;
  if (!rects) throw rt::NilObjectException();
  if (rects->Ubound() < 0) return;
  auto block = CArray(rects);
  unguarded("CGContextClipToRects", reinterpret_cast<const CGRect*>(block->data()), countOf(rects));
}

void CGContext::EOClip() {
  guarded("CGContextEOClip");
}
void CGContext::BeginTransparencyLayer() {
  guarded("CGContextBeginTransparencyLayer", static_cast<const void*>(nullptr));
}
void CGContext::EndTransparencyLayer() {
  guarded("CGContextEndTransparencyLayer");
}
void CGContext::ConcatCTM(CGAffineTransform transform) {
  guarded("CGContextConcatCTM", transform);
}

CGRect CGContext::ClipBoundingBox() const {
  if (!holdsReference()) return CGRectNull();
  return Function<CGRect (*)(CGContextRef)>("CGContextGetClipBoundingBox")(context());
}

NSRect CGContext::ConvertToDeviceSpace(NSRect rect) const {
  if (!holdsReference()) return {};
  return toNS(Function<CGRect (*)(CGContextRef, CGRect)>("CGContextConvertRectToDeviceSpace")(
      context(), toCG(rect)));
}

NSRect CGContext::ConvertToUserSpace(NSRect rect) const {
  if (!holdsReference()) return {};
  return toNS(Function<CGRect (*)(CGContextRef, CGRect)>("CGContextConvertRectToUserSpace")(
      context(), toCG(rect)));
}

bool CGContext::PathContainsPoint(CGPoint point, std::int32_t mode) const {
  if (!holdsReference()) return false;
  return Function<bool (*)(CGContextRef, CGPoint, std::int32_t)>("CGContextPathContainsPoint")(
      context(), point, mode);
}

void CGContext::SetBlendMode(std::int32_t mode) {
  unguarded("CGContextSetBlendMode", mode);
}

void CGContext::SetFillPattern(const rt::Ref<CGPattern>& pattern,
                               const rt::Ref<rt::Array<double>>& components) {
  SetPattern("CGContextSetFillPattern", pattern, components);
}

void CGContext::SetStrokePattern(const rt::Ref<CGPattern>& pattern,
                                 const rt::Ref<rt::Array<double>>& components) {
  SetPattern("CGContextSetStrokePattern", pattern, components);
}

void CGContext::SetPattern(const char* function, const rt::Ref<CGPattern>& pattern,
                           const rt::Ref<rt::Array<double>>& components) {
  auto values = CFloatArray(components);
  if (!values) return;
  auto set = Function<void (*)(CGContextRef, os::cg::CGPatternRef, const CGFloat*)>(function);
  if (!pattern) throw rt::NilObjectException();
  os::cg::CGPatternRef tile = Ref<os::cg::CGPattern>(pattern.get());
  // The system reads as many components as the pattern's colour takes, alpha last: fewer are
  // refused, as none are.
  if (tile && countOf(components) < tile->componentCount()) return;
  set(context(), tile, reinterpret_cast<const CGFloat*>(values->data()));
}

void CGContext::SetFlatness(double flatness) {
  guarded("CGContextSetFlatness", single(flatness));
}

void CGContext::SetFont(const rt::Ref<CGFont>& font) {
  if (font) unguarded("CGContextSetFont", Ref<os::cg::CGFont>(font.get()));
}

void CGContext::SetLineCap(std::int32_t cap) {
  unguarded("CGContextSetLineCap", cap);
}

void CGContext::SetLineDash(double phase, const rt::Ref<rt::Array<double>>& lengths,
                            std::uint32_t count) {
  auto values = CFloatArray(lengths);
  const CGFloat* dashes = values ? reinterpret_cast<const CGFloat*>(values->data()) : nullptr;
  // Core Graphics would read count singles: never more than the array holds.
  const std::size_t used =
      values ? std::min<std::size_t>(count, countOf(lengths)) : static_cast<std::size_t>(count);
  unguarded("CGContextSetLineDash", single(phase), dashes, used);
}

void CGContext::SetLineJoin(std::int32_t join) {
  unguarded("CGContextSetLineJoin", join);
}
void CGContext::SetMiterLimit(double limit) {
  unguarded("CGContextSetMiterLimit", single(limit));
}
void CGContext::SetPatternPhase(CGSize phase) {
  unguarded("CGContextSetPatternPhase", phase);
}
void CGContext::SetRenderingIntent(std::int32_t intent) {
  unguarded("CGContextSetRenderingIntent", intent);
}
void CGContext::SetSAllowsAntialiasing(bool allow) {
  unguarded("CGContextSetAllowsAntialiasing", allow);
}

void CGContext::SetShadow(CGSize offset, double blur) {
  guarded("CGContextSetShadow", offset, single(blur));
}

void CGContext::SetShadow(CGSize offset, double blur, const rt::Ref<CGColor>& color) {
  os::cg::CGColorRef shadow =
      CoreFoundation::IsNil(color.get()) ? nullptr : Ref<os::cg::CGColor>(color.get());
  guarded("CGContextSetShadowWithColor", offset, single(blur), shadow);
}

void CGContext::SetShouldAntialias(bool antialias) {
  unguarded("CGContextSetShouldAntialias", antialias);
}
void CGContext::SetShouldSmoothFonts(bool smooth) {
  unguarded("CGContextSetShouldSmoothFonts", smooth);
}

}  // namespace CoreGraphics
