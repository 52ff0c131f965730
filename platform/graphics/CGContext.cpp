/*
 * Wraps a Core Graphics drawing context. Each method narrows its double arguments to CGFloat and
 * reaches the system through a function obtained with BRODELLE_LOOKUP, called on the held context.
 * The path-building calls (move, line, arc, curve, rect) add to the context's current path. The
 * fill, stroke, clip and draw-path calls then consume that path, so the path must be built before
 * them. Queries answer neutral values, such as the identity transform, a null rect, the origin or
 * false, when the wrapper holds no reference. Arrays go through CArray or CFloatArray, and their
 * block is passed with the element count.
 */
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

// Narrows a double to CGFloat for the system calls.
CGFloat single(double v) {
  return static_cast<CGFloat>(v);
}

// Takes the byte at shift and scales it to the range 0 to 1: for 0xFF8000, shift 16 gives 1.0,
// shift 8 gives 128/255, about 0.502, and shift 0 gives 0.
CGFloat channel(std::uint32_t value, int shift) {
  return static_cast<CGFloat>(((value >> shift) & 0xFF) / 255.0);
}

}  // namespace

CFTypeID CGContext::ClassID() {
  // Fetched once, on the first call, and cached.
  static const CFTypeID id = os::cg::CGContextGetTypeID();
  return id;
}

void CGContext::AddArc(double x, double y, double r, double start, double end, std::int32_t cw) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextAddArc, single(x), single(y), single(r), single(start),
                  single(end), cw);
}

void CGContext::AddCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x,
                                double y) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextAddCurveToPoint, single(c1x), single(c1y), single(c2x),
                  single(c2y), single(x), single(y));
}

void CGContext::AddEllipseInRect(CGRect rect) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextAddEllipseInRect, rect);
}

void CGContext::AddLines(const rt::Ref<rt::Array<CGPoint>>& points) {
  // Nothing is done without a context. A nil array throws, and an empty one (Ubound -1) returns
  // before any call, since there are no points to pass.
  if (!holdsReference()) return;
  if (!points) throw rt::NilObjectException();
  if (points->Ubound() < 0) return;
  // CArray packs the points into one contiguous block, which this local keeps alive until the call
  // returns.
  auto block = CArray(points);
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextAddLines,
                  reinterpret_cast<const CGPoint*>(block->data()),
                  static_cast<std::size_t>(points->Ubound() + 1));
}

void CGContext::AddLineToPoint(double x, double y) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextAddLineToPoint, single(x), single(y));
}

void CGContext::AddRect(CGRect rect) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextAddRect, rect);
}
// Starts a new, empty current path, discarding segments not yet drawn.
void CGContext::BeginPath() {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextBeginPath);
}
void CGContext::ClosePath() {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextClosePath);
}

void CGContext::MoveToPoint(double x, double y) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextMoveToPoint, single(x), single(y));
}

void CGContext::Clear(CGRect rect) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextClearRect, rect);
}

void CGContext::DrawImage(const rt::Ref<CGImage>& image, CGRect rect) {
  if (!image) return;
  auto draw = BRODELLE_LOOKUP(Function, os::cg::CGContextDrawImage);
  draw(context(), rect, Ref<os::cg::CGImage>(image.get()));
}

void CGContext::DrawPath(std::int32_t mode) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextDrawPath, mode);
}
void CGContext::FillPath() {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextFillPath);
}
void CGContext::FillRect(CGRect rect) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextFillRect, rect);
}

// Each rect in the array is filled, the count taken as Ubound + 1.
void CGContext::FillRects(const rt::Ref<rt::Array<CGRect>>& rects) {
  if (!holdsReference()) return;
  auto block = CArray(rects);
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextFillRects,
                  reinterpret_cast<const CGRect*>(block->data()),
                  static_cast<std::size_t>(rects->Ubound() + 1));
}

void CGContext::StrokePath() {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextStrokePath);
}
void CGContext::StrokeRect(CGRect rect) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextStrokeRect, rect);
}

void CGContext::StrokeRect(CGRect rect, double width) {
  // A width of 0 or less draws nothing.
  if (width > 0)
    BRODELLE_LOOKUP(guarded, os::cg::CGContextStrokeRectWithWidth, rect, single(width));
}

void CGContext::ClipToRect(CGRect rect) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextClipToRect, rect);
}
// Each SaveGState should be matched by a RestoreGState, which brings back the state pushed last.
void CGContext::SaveGState() {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextSaveGState);
}
void CGContext::RestoreGState() {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextRestoreGState);
}

// Scaling, translating and rotating change the current transform, so they affect only what is
// drawn after them.
void CGContext::ScaleCTM(double sx, double sy) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextScaleCTM, single(sx), single(sy));
}

void CGContext::TranslateCTM(double tx, double ty) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextTranslateCTM, single(tx), single(ty));
}

// The angle is in radians, as the system takes it.
void CGContext::RotateCTM(double angle) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextRotateCTM, single(angle));
}

CGAffineTransform CGContext::CTM() const {
  if (!holdsReference()) return CGAffineTransformIdentity();
  return BRODELLE_LOOKUP(Function, os::cg::CGContextGetCTM)(context());
}

bool CGContext::IsPathEmpty() const {
  if (!holdsReference()) return false;
  return BRODELLE_LOOKUP(Function, os::cg::CGContextIsPathEmpty)(context());
}

CGRect CGContext::PathBoundingBox() const {
  if (!holdsReference()) return CGRectNull();
  return BRODELLE_LOOKUP(Function, os::cg::CGContextGetPathBoundingBox)(context());
}

CGPoint CGContext::PathCurrentPoint() const {
  if (!holdsReference()) return CGPointMake(0, 0);
  return BRODELLE_LOOKUP(Function, os::cg::CGContextGetPathCurrentPoint)(context());
}

// Sets the context's global alpha, applied to all later drawing.
void CGContext::SetAlpha(float alpha) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextSetAlpha, alpha);
}

void CGContext::SetFillColor(const rt::Ref<CGColor>& color) {
  // A nil colour or a missing context is ignored, leaving the current fill colour in place.
  if (holdsReference() && !CoreFoundation::IsNil(color.get()))
    BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetFillColorWithColor,
                    Ref<os::cg::CGColor>(color.get()));
}

void CGContext::SetFillColor(rt::Color color, double alpha) {
  // Red, green and blue come from bits 16 to 23, 8 to 15 and 0 to 7 of the colour value; alpha
  // comes from the separate argument.
  const std::uint32_t c = color.Value();
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetRGBFillColor, channel(c, 16), channel(c, 8),
                  channel(c, 0), single(alpha));
}

void CGContext::SetStrokeColor(const rt::Ref<CGColor>& color) {
  if (holdsReference() && !CoreFoundation::IsNil(color.get()))
    BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetStrokeColorWithColor,
                    Ref<os::cg::CGColor>(color.get()));
}

void CGContext::SetStrokeColor(rt::Color color, double alpha) {
  // The same channel split as for the fill colour.
  const std::uint32_t c = color.Value();
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetRGBStrokeColor, channel(c, 16), channel(c, 8),
                  channel(c, 0), single(alpha));
}

void CGContext::SetLineWidth(double width) {
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetLineWidth, single(width));
}
void CGContext::SetFontSize(double size) {
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetFontSize, single(size));
}

void CGContext::ShowText(const rt::String& text) {
  // The length passed is the byte count of the string's bytes, not a character count.
  const std::string& bytes = text.bytes();
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextShowText, bytes.c_str(), bytes.size());
}

std::int32_t CGContext::InterpolationQuality() const {
  return BRODELLE_LOOKUP(Function, os::cg::CGContextGetInterpolationQuality)(context());
}

void CGContext::SetInterpolationQuality(std::int32_t quality) {
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetInterpolationQuality, quality);
}

namespace {

CGRect toCG(NSRect r) {
  // Field for field: x, y, width and height become origin and size.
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
  BRODELLE_LOOKUP(guarded, os::cg::CGContextAddArcToPoint, single(x1), single(y1), single(x2),
                  single(y2), single(radius));
}

void CGContext::AddPath(const rt::Ref<CGPath>& path) {
  // A nil path or a missing context leaves the current path unchanged.
  if (holdsReference() && !CoreFoundation::IsNil(path.get()))
    BRODELLE_LOOKUP(unguarded, os::cg::CGContextAddPath, Ref<os::cg::CGPath>(path.get()));
}

void CGContext::AddQuadCurveToPoint(double cx, double cy, double x, double y) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextAddQuadCurveToPoint, single(cx), single(cy), single(x),
                  single(y));
}

void CGContext::AddRects(const rt::Ref<rt::Array<CGRect>>& rects) {
  // The same order of checks as AddLines: no context, then a nil array (throws), then an empty one
  // (no call).
  if (!holdsReference()) return;
  if (!rects) throw rt::NilObjectException();
  if (rects->Ubound() < 0) return;
  auto block = CArray(rects);
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextAddRects,
                  reinterpret_cast<const CGRect*>(block->data()), countOf(rects));
}

// Replaces the current path with the outline that stroking it would paint under the current line
// settings.
void CGContext::ReplacePathWithStrokedPath() {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextReplacePathWithStrokedPath);
}

void CGContext::DrawPDFPage(const rt::Ref<CGPDFPage>& page) {
  // Nil pages and shadings are skipped, as is any drawing without a context.
  if (holdsReference() && !CoreFoundation::IsNil(page.get()))
    BRODELLE_LOOKUP(unguarded, os::cg::CGContextDrawPDFPage, Ref<os::cg::CGPDFPage>(page.get()));
}

void CGContext::DrawShading(const rt::Ref<CGShading>& shading) {
  if (holdsReference() && !CoreFoundation::IsNil(shading.get()))
    BRODELLE_LOOKUP(unguarded, os::cg::CGContextDrawShading, Ref<os::cg::CGShading>(shading.get()));
}

// Even-odd rule: overlapping regions alternate between filled and unfilled.
void CGContext::EOFillPath() {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextEOFillPath);
}
void CGContext::FillEllipseInRect(CGRect rect) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextFillEllipseInRect, rect);
}
void CGContext::Flush() {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextFlush);
}
void CGContext::StrokeEllipseInRect(CGRect rect) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextStrokeEllipseInRect, rect);
}

void CGContext::StrokeLineSegments(const rt::Ref<rt::Array<CGPoint>>& points) {
  if (!holdsReference()) return;
  // Segments are drawn from successive pairs: 4 points draw 2 segments, 0 to 1 and 2 to 3.
  auto block = CArray(points);
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextStrokeLineSegments,
                  reinterpret_cast<const CGPoint*>(block->data()), countOf(points));
}

// Intersects the clip with the current path and consumes the path.
void CGContext::Clip() {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextClip);
}

void CGContext::ClipToMask(CGRect rect, const rt::Ref<CGImage>& mask) {
  // A nil mask leaves the clip unchanged.
  if (holdsReference() && !CoreFoundation::IsNil(mask.get()))
    BRODELLE_LOOKUP(unguarded, os::cg::CGContextClipToMask, rect, Ref<os::cg::CGImage>(mask.get()));
}

void CGContext::ClipToRects(const rt::Ref<rt::Array<CGRect>>& rects) {
  if (!holdsReference()) return;
  if (!rects) throw rt::NilObjectException();
  if (rects->Ubound() < 0) return;
  auto block = CArray(rects);
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextClipToRects,
                  reinterpret_cast<const CGRect*>(block->data()), countOf(rects));
}

void CGContext::EOClip() {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextEOClip);
}
// Everything drawn until EndTransparencyLayer is composited as one image; no auxiliary dictionary
// is passed.
void CGContext::BeginTransparencyLayer() {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextBeginTransparencyLayer,
                  static_cast<const void*>(nullptr));
}
void CGContext::EndTransparencyLayer() {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextEndTransparencyLayer);
}
void CGContext::ConcatCTM(CGAffineTransform transform) {
  // Appends transform to the current transform rather than replacing it.
  BRODELLE_LOOKUP(guarded, os::cg::CGContextConcatCTM, transform);
}

CGRect CGContext::ClipBoundingBox() const {
  if (!holdsReference()) return CGRectNull();
  return BRODELLE_LOOKUP(Function, os::cg::CGContextGetClipBoundingBox)(context());
}

NSRect CGContext::ConvertToDeviceSpace(NSRect rect) const {
  // Without a context the conversion answers an empty rect; otherwise the rect goes through CGRect
  // and back.
  if (!holdsReference()) return {};
  return toNS(
      BRODELLE_LOOKUP(Function, os::cg::CGContextConvertRectToDeviceSpace)(context(), toCG(rect)));
}

NSRect CGContext::ConvertToUserSpace(NSRect rect) const {
  if (!holdsReference()) return {};
  return toNS(
      BRODELLE_LOOKUP(Function, os::cg::CGContextConvertRectToUserSpace)(context(), toCG(rect)));
}

bool CGContext::PathContainsPoint(CGPoint point, std::int32_t mode) const {
  if (!holdsReference()) return false;
  return BRODELLE_LOOKUP(Function, os::cg::CGContextPathContainsPoint)(context(), point, mode);
}

void CGContext::SetBlendMode(std::int32_t mode) {
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetBlendMode, mode);
}

void CGContext::SetFillPattern(const rt::Ref<CGPattern>& pattern,
                               const rt::Ref<rt::Array<double>>& components) {
  // Fill and stroke share SetPattern and differ only in the system function it is given.
  BRODELLE_LOOKUP(SetPattern, os::cg::CGContextSetFillPattern, pattern, components);
}

void CGContext::SetStrokePattern(const rt::Ref<CGPattern>& pattern,
                                 const rt::Ref<rt::Array<double>>& components) {
  BRODELLE_LOOKUP(SetPattern, os::cg::CGContextSetStrokePattern, pattern, components);
}

template <auto F>
void CGContext::SetPattern(const char* function, const rt::Ref<CGPattern>& pattern,
                           const rt::Ref<rt::Array<double>>& components) {
  auto values = CFloatArray(components);
  // When CFloatArray gives no block, nothing is set and the pattern is not checked.
  if (!values) return;
  auto set = Function<F>(function);
  if (!pattern) throw rt::NilObjectException();
  // Example: for a pattern whose colour takes 4 components, an array of 3 returns before set,
  // while 4 or more are passed; a null tile skips the count check.
  os::cg::CGPatternRef tile = Ref<os::cg::CGPattern>(pattern.get());
  // The system reads as many components as the pattern's colour takes, alpha last: fewer are
  // refused, as none are.
  if (tile && countOf(components) < tile->componentCount()) return;
  set(context(), tile, reinterpret_cast<const CGFloat*>(values->data()));
}

void CGContext::SetFlatness(double flatness) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextSetFlatness, single(flatness));
}

void CGContext::SetFont(const rt::Ref<CGFont>& font) {
  // A nil font is ignored.
  if (font) BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetFont, Ref<os::cg::CGFont>(font.get()));
}

void CGContext::SetLineCap(std::int32_t cap) {
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetLineCap, cap);
}

void CGContext::SetLineDash(double phase, const rt::Ref<rt::Array<double>>& lengths,
                            std::uint32_t count) {
  auto values = CFloatArray(lengths);
  // When CFloatArray gives no block, dashes is null and count goes through unchanged; otherwise
  // count 5 with 3 lengths passes 3.
  const CGFloat* dashes = values ? reinterpret_cast<const CGFloat*>(values->data()) : nullptr;
  // Core Graphics would read count singles: never more than the array holds.
  const std::size_t used =
      values ? std::min<std::size_t>(count, countOf(lengths)) : static_cast<std::size_t>(count);
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetLineDash, single(phase), dashes, used);
}

void CGContext::SetLineJoin(std::int32_t join) {
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetLineJoin, join);
}
void CGContext::SetMiterLimit(double limit) {
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetMiterLimit, single(limit));
}
void CGContext::SetPatternPhase(CGSize phase) {
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetPatternPhase, phase);
}
void CGContext::SetRenderingIntent(std::int32_t intent) {
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetRenderingIntent, intent);
}
void CGContext::SetSAllowsAntialiasing(bool allow) {
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetAllowsAntialiasing, allow);
}

void CGContext::SetShadow(CGSize offset, double blur) {
  BRODELLE_LOOKUP(guarded, os::cg::CGContextSetShadow, offset, single(blur));
}

void CGContext::SetShadow(CGSize offset, double blur, const rt::Ref<CGColor>& color) {
  // A nil colour is passed as a null reference rather than skipped, so the shadow is still set.
  os::cg::CGColorRef shadow =
      CoreFoundation::IsNil(color.get()) ? nullptr : Ref<os::cg::CGColor>(color.get());
  BRODELLE_LOOKUP(guarded, os::cg::CGContextSetShadowWithColor, offset, single(blur), shadow);
}

void CGContext::SetShouldAntialias(bool antialias) {
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetShouldAntialias, antialias);
}
void CGContext::SetShouldSmoothFonts(bool smooth) {
  BRODELLE_LOOKUP(unguarded, os::cg::CGContextSetShouldSmoothFonts, smooth);
}

}  // namespace CoreGraphics
