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
  guarded<&os::cg::CGContextAddArc>("CGContextAddArc", single(x), single(y), single(r),
                                    single(start), single(end), cw);
}

void CGContext::AddCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x,
                                double y) {
  guarded<&os::cg::CGContextAddCurveToPoint>("CGContextAddCurveToPoint", single(c1x), single(c1y),
                                             single(c2x), single(c2y), single(x), single(y));
}

void CGContext::AddEllipseInRect(CGRect rect) {
  guarded<&os::cg::CGContextAddEllipseInRect>("CGContextAddEllipseInRect", rect);
}

void CGContext::AddLines(const rt::Ref<rt::Array<CGPoint>>& points) {
  if (!holdsReference()) return;
  if (!points) throw rt::NilObjectException();
  if (points->Ubound() < 0) return;
  auto block = CArray(points);
  unguarded<&os::cg::CGContextAddLines>("CGContextAddLines",
                                        reinterpret_cast<const CGPoint*>(block->data()),
                                        static_cast<std::size_t>(points->Ubound() + 1));
}

void CGContext::AddLineToPoint(double x, double y) {
  guarded<&os::cg::CGContextAddLineToPoint>("CGContextAddLineToPoint", single(x), single(y));
}

void CGContext::AddRect(CGRect rect) {
  guarded<&os::cg::CGContextAddRect>("CGContextAddRect", rect);
}
void CGContext::BeginPath() {
  guarded<&os::cg::CGContextBeginPath>("CGContextBeginPath");
}
void CGContext::ClosePath() {
  guarded<&os::cg::CGContextClosePath>("CGContextClosePath");
}

void CGContext::MoveToPoint(double x, double y) {
  guarded<&os::cg::CGContextMoveToPoint>("CGContextMoveToPoint", single(x), single(y));
}

void CGContext::Clear(CGRect rect) {
  guarded<&os::cg::CGContextClearRect>("CGContextClearRect", rect);
}

void CGContext::DrawImage(const rt::Ref<CGImage>& image, CGRect rect) {
  if (!image) return;
  auto draw = Function<&os::cg::CGContextDrawImage>("CGContextDrawImage");
  draw(context(), rect, Ref<os::cg::CGImage>(image.get()));
}

void CGContext::DrawPath(std::int32_t mode) {
  guarded<&os::cg::CGContextDrawPath>("CGContextDrawPath", mode);
}
void CGContext::FillPath() {
  guarded<&os::cg::CGContextFillPath>("CGContextFillPath");
}
void CGContext::FillRect(CGRect rect) {
  guarded<&os::cg::CGContextFillRect>("CGContextFillRect", rect);
}

void CGContext::FillRects(const rt::Ref<rt::Array<CGRect>>& rects) {
  if (!holdsReference()) return;
  auto block = CArray(rects);
  unguarded<&os::cg::CGContextFillRects>("CGContextFillRects",
                                         reinterpret_cast<const CGRect*>(block->data()),
                                         static_cast<std::size_t>(rects->Ubound() + 1));
}

void CGContext::StrokePath() {
  guarded<&os::cg::CGContextStrokePath>("CGContextStrokePath");
}
void CGContext::StrokeRect(CGRect rect) {
  guarded<&os::cg::CGContextStrokeRect>("CGContextStrokeRect", rect);
}

void CGContext::StrokeRect(CGRect rect, double width) {
  if (width > 0)
    guarded<&os::cg::CGContextStrokeRectWithWidth>("CGContextStrokeRectWithWidth", rect,
                                                   single(width));
}

void CGContext::ClipToRect(CGRect rect) {
  guarded<&os::cg::CGContextClipToRect>("CGContextClipToRect", rect);
}
void CGContext::SaveGState() {
  guarded<&os::cg::CGContextSaveGState>("CGContextSaveGState");
}
void CGContext::RestoreGState() {
  guarded<&os::cg::CGContextRestoreGState>("CGContextRestoreGState");
}

void CGContext::ScaleCTM(double sx, double sy) {
  guarded<&os::cg::CGContextScaleCTM>("CGContextScaleCTM", single(sx), single(sy));
}

void CGContext::TranslateCTM(double tx, double ty) {
  guarded<&os::cg::CGContextTranslateCTM>("CGContextTranslateCTM", single(tx), single(ty));
}

void CGContext::RotateCTM(double angle) {
  guarded<&os::cg::CGContextRotateCTM>("CGContextRotateCTM", single(angle));
}

CGAffineTransform CGContext::CTM() const {
  if (!holdsReference()) return CGAffineTransformIdentity();
  return Function<&os::cg::CGContextGetCTM>("CGContextGetCTM")(context());
}

bool CGContext::IsPathEmpty() const {
  if (!holdsReference()) return false;
  return Function<&os::cg::CGContextIsPathEmpty>("CGContextIsPathEmpty")(context());
}

CGRect CGContext::PathBoundingBox() const {
  if (!holdsReference()) return CGRectNull();
  return Function<&os::cg::CGContextGetPathBoundingBox>("CGContextGetPathBoundingBox")(context());
}

CGPoint CGContext::PathCurrentPoint() const {
  if (!holdsReference()) return CGPointMake(0, 0);
  return Function<&os::cg::CGContextGetPathCurrentPoint>("CGContextGetPathCurrentPoint")(context());
}

void CGContext::SetAlpha(float alpha) {
  guarded<&os::cg::CGContextSetAlpha>("CGContextSetAlpha", alpha);
}

void CGContext::SetFillColor(const rt::Ref<CGColor>& color) {
  if (holdsReference() && !CoreFoundation::IsNil(color.get()))
    unguarded<&os::cg::CGContextSetFillColorWithColor>("CGContextSetFillColorWithColor",
                                                       Ref<os::cg::CGColor>(color.get()));
}

void CGContext::SetFillColor(rt::Color color, double alpha) {
  const std::uint32_t c = color.Value();
  unguarded<&os::cg::CGContextSetRGBFillColor>("CGContextSetRGBFillColor", channel(c, 16),
                                               channel(c, 8), channel(c, 0), single(alpha));
}

void CGContext::SetStrokeColor(const rt::Ref<CGColor>& color) {
  if (holdsReference() && !CoreFoundation::IsNil(color.get()))
    unguarded<&os::cg::CGContextSetStrokeColorWithColor>("CGContextSetStrokeColorWithColor",
                                                         Ref<os::cg::CGColor>(color.get()));
}

void CGContext::SetStrokeColor(rt::Color color, double alpha) {
  const std::uint32_t c = color.Value();
  unguarded<&os::cg::CGContextSetRGBStrokeColor>("CGContextSetRGBStrokeColor", channel(c, 16),
                                                 channel(c, 8), channel(c, 0), single(alpha));
}

void CGContext::SetLineWidth(double width) {
  unguarded<&os::cg::CGContextSetLineWidth>("CGContextSetLineWidth", single(width));
}
void CGContext::SetFontSize(double size) {
  unguarded<&os::cg::CGContextSetFontSize>("CGContextSetFontSize", single(size));
}

void CGContext::ShowText(const rt::String& text) {
  const std::string& bytes = text.bytes();
  unguarded<&os::cg::CGContextShowText>("CGContextShowText", bytes.c_str(), bytes.size());
}

std::int32_t CGContext::InterpolationQuality() const {
  return Function<&os::cg::CGContextGetInterpolationQuality>("CGContextGetInterpolationQuality")(
      context());
}

void CGContext::SetInterpolationQuality(std::int32_t quality) {
  unguarded<&os::cg::CGContextSetInterpolationQuality>("CGContextSetInterpolationQuality", quality);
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
  guarded<&os::cg::CGContextAddArcToPoint>("CGContextAddArcToPoint", single(x1), single(y1),
                                           single(x2), single(y2), single(radius));
}

void CGContext::AddPath(const rt::Ref<CGPath>& path) {
  if (holdsReference() && !CoreFoundation::IsNil(path.get()))
    unguarded<&os::cg::CGContextAddPath>("CGContextAddPath", Ref<os::cg::CGPath>(path.get()));
}

void CGContext::AddQuadCurveToPoint(double cx, double cy, double x, double y) {
  guarded<&os::cg::CGContextAddQuadCurveToPoint>("CGContextAddQuadCurveToPoint", single(cx),
                                                 single(cy), single(x), single(y));
}

void CGContext::AddRects(const rt::Ref<rt::Array<CGRect>>& rects) {
  if (!holdsReference()) return;
  if (!rects) throw rt::NilObjectException();
  if (rects->Ubound() < 0) return;
  auto block = CArray(rects);
  unguarded<&os::cg::CGContextAddRects>(
      "CGContextAddRects", reinterpret_cast<const CGRect*>(block->data()), countOf(rects));
}

void CGContext::ReplacePathWithStrokedPath() {
  guarded<&os::cg::CGContextReplacePathWithStrokedPath>("CGContextReplacePathWithStrokedPath");
}

void CGContext::DrawPDFPage(const rt::Ref<CGPDFPage>& page) {
  if (holdsReference() && !CoreFoundation::IsNil(page.get()))
    unguarded<&os::cg::CGContextDrawPDFPage>("CGContextDrawPDFPage",
                                             Ref<os::cg::CGPDFPage>(page.get()));
}

void CGContext::DrawShading(const rt::Ref<CGShading>& shading) {
  if (holdsReference() && !CoreFoundation::IsNil(shading.get()))
    unguarded<&os::cg::CGContextDrawShading>("CGContextDrawShading",
                                             Ref<os::cg::CGShading>(shading.get()));
}

void CGContext::EOFillPath() {
  guarded<&os::cg::CGContextEOFillPath>("CGContextEOFillPath");
}
void CGContext::FillEllipseInRect(CGRect rect) {
  guarded<&os::cg::CGContextFillEllipseInRect>("CGContextFillEllipseInRect", rect);
}
void CGContext::Flush() {
  guarded<&os::cg::CGContextFlush>("CGContextFlush");
}
void CGContext::StrokeEllipseInRect(CGRect rect) {
  guarded<&os::cg::CGContextStrokeEllipseInRect>("CGContextStrokeEllipseInRect", rect);
}

void CGContext::StrokeLineSegments(const rt::Ref<rt::Array<CGPoint>>& points) {
  if (!holdsReference()) return;
  auto block = CArray(points);
  unguarded<&os::cg::CGContextStrokeLineSegments>("CGContextStrokeLineSegments",
                                                  reinterpret_cast<const CGPoint*>(block->data()),
                                                  countOf(points));
}

void CGContext::Clip() {
  guarded<&os::cg::CGContextClip>("CGContextClip");
}

void CGContext::ClipToMask(CGRect rect, const rt::Ref<CGImage>& mask) {
  if (holdsReference() && !CoreFoundation::IsNil(mask.get()))
    unguarded<&os::cg::CGContextClipToMask>("CGContextClipToMask", rect,
                                            Ref<os::cg::CGImage>(mask.get()));
}

void CGContext::ClipToRects(const rt::Ref<rt::Array<CGRect>>& rects) {
  if (!holdsReference()) return;
  if (!rects) throw rt::NilObjectException();
  if (rects->Ubound() < 0) return;
  auto block = CArray(rects);
  unguarded<&os::cg::CGContextClipToRects>(
      "CGContextClipToRects", reinterpret_cast<const CGRect*>(block->data()), countOf(rects));
}

void CGContext::EOClip() {
  guarded<&os::cg::CGContextEOClip>("CGContextEOClip");
}
void CGContext::BeginTransparencyLayer() {
  guarded<&os::cg::CGContextBeginTransparencyLayer>("CGContextBeginTransparencyLayer",
                                                    static_cast<const void*>(nullptr));
}
void CGContext::EndTransparencyLayer() {
  guarded<&os::cg::CGContextEndTransparencyLayer>("CGContextEndTransparencyLayer");
}
void CGContext::ConcatCTM(CGAffineTransform transform) {
  guarded<&os::cg::CGContextConcatCTM>("CGContextConcatCTM", transform);
}

CGRect CGContext::ClipBoundingBox() const {
  if (!holdsReference()) return CGRectNull();
  return Function<&os::cg::CGContextGetClipBoundingBox>("CGContextGetClipBoundingBox")(context());
}

NSRect CGContext::ConvertToDeviceSpace(NSRect rect) const {
  if (!holdsReference()) return {};
  return toNS(Function<&os::cg::CGContextConvertRectToDeviceSpace>(
      "CGContextConvertRectToDeviceSpace")(context(), toCG(rect)));
}

NSRect CGContext::ConvertToUserSpace(NSRect rect) const {
  if (!holdsReference()) return {};
  return toNS(Function<&os::cg::CGContextConvertRectToUserSpace>("CGContextConvertRectToUserSpace")(
      context(), toCG(rect)));
}

bool CGContext::PathContainsPoint(CGPoint point, std::int32_t mode) const {
  if (!holdsReference()) return false;
  return Function<&os::cg::CGContextPathContainsPoint>("CGContextPathContainsPoint")(context(),
                                                                                     point, mode);
}

void CGContext::SetBlendMode(std::int32_t mode) {
  unguarded<&os::cg::CGContextSetBlendMode>("CGContextSetBlendMode", mode);
}

void CGContext::SetFillPattern(const rt::Ref<CGPattern>& pattern,
                               const rt::Ref<rt::Array<double>>& components) {
  SetPattern<&os::cg::CGContextSetFillPattern>("CGContextSetFillPattern", pattern, components);
}

void CGContext::SetStrokePattern(const rt::Ref<CGPattern>& pattern,
                                 const rt::Ref<rt::Array<double>>& components) {
  SetPattern<&os::cg::CGContextSetStrokePattern>("CGContextSetStrokePattern", pattern, components);
}

template <auto F>
void CGContext::SetPattern(const char* function, const rt::Ref<CGPattern>& pattern,
                           const rt::Ref<rt::Array<double>>& components) {
  auto values = CFloatArray(components);
  if (!values) return;
  auto set = Function<F>(function);
  if (!pattern) throw rt::NilObjectException();
  os::cg::CGPatternRef tile = Ref<os::cg::CGPattern>(pattern.get());
  // The system reads as many components as the pattern's colour takes, alpha last: fewer are
  // refused, as none are.
  if (tile && countOf(components) < tile->componentCount()) return;
  set(context(), tile, reinterpret_cast<const CGFloat*>(values->data()));
}

void CGContext::SetFlatness(double flatness) {
  guarded<&os::cg::CGContextSetFlatness>("CGContextSetFlatness", single(flatness));
}

void CGContext::SetFont(const rt::Ref<CGFont>& font) {
  if (font)
    unguarded<&os::cg::CGContextSetFont>("CGContextSetFont", Ref<os::cg::CGFont>(font.get()));
}

void CGContext::SetLineCap(std::int32_t cap) {
  unguarded<&os::cg::CGContextSetLineCap>("CGContextSetLineCap", cap);
}

void CGContext::SetLineDash(double phase, const rt::Ref<rt::Array<double>>& lengths,
                            std::uint32_t count) {
  auto values = CFloatArray(lengths);
  const CGFloat* dashes = values ? reinterpret_cast<const CGFloat*>(values->data()) : nullptr;
  // Core Graphics would read count singles: never more than the array holds.
  const std::size_t used =
      values ? std::min<std::size_t>(count, countOf(lengths)) : static_cast<std::size_t>(count);
  unguarded<&os::cg::CGContextSetLineDash>("CGContextSetLineDash", single(phase), dashes, used);
}

void CGContext::SetLineJoin(std::int32_t join) {
  unguarded<&os::cg::CGContextSetLineJoin>("CGContextSetLineJoin", join);
}
void CGContext::SetMiterLimit(double limit) {
  unguarded<&os::cg::CGContextSetMiterLimit>("CGContextSetMiterLimit", single(limit));
}
void CGContext::SetPatternPhase(CGSize phase) {
  unguarded<&os::cg::CGContextSetPatternPhase>("CGContextSetPatternPhase", phase);
}
void CGContext::SetRenderingIntent(std::int32_t intent) {
  unguarded<&os::cg::CGContextSetRenderingIntent>("CGContextSetRenderingIntent", intent);
}
void CGContext::SetSAllowsAntialiasing(bool allow) {
  unguarded<&os::cg::CGContextSetAllowsAntialiasing>("CGContextSetAllowsAntialiasing", allow);
}

void CGContext::SetShadow(CGSize offset, double blur) {
  guarded<&os::cg::CGContextSetShadow>("CGContextSetShadow", offset, single(blur));
}

void CGContext::SetShadow(CGSize offset, double blur, const rt::Ref<CGColor>& color) {
  os::cg::CGColorRef shadow =
      CoreFoundation::IsNil(color.get()) ? nullptr : Ref<os::cg::CGColor>(color.get());
  guarded<&os::cg::CGContextSetShadowWithColor>("CGContextSetShadowWithColor", offset, single(blur),
                                                shadow);
}

void CGContext::SetShouldAntialias(bool antialias) {
  unguarded<&os::cg::CGContextSetShouldAntialias>("CGContextSetShouldAntialias", antialias);
}
void CGContext::SetShouldSmoothFonts(bool smooth) {
  unguarded<&os::cg::CGContextSetShouldSmoothFonts>("CGContextSetShouldSmoothFonts", smooth);
}

}  // namespace CoreGraphics
