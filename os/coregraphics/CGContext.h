#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "os/coregraphics/CGColor.h"
#include "os/coregraphics/CGColorSpace.h"
#include "os/coregraphics/CGGeometry.h"
#include "os/coregraphics/CGImage.h"
#include "os/coregraphics/CGPath.h"
#include "os/coregraphics/CGPattern.h"

namespace os::cg {

class CGFont;
class CGShading;

CFTypeID CGContextGetTypeID();

// A drawing context over a cairo image surface, in Core Graphics' user space: the origin at the
// bottom left, y upwards. Fill and stroke colours, alpha, font and the rest of the state that
// cairo has no slot for are kept here and saved and restored with cairo's own.
class CGContext : public CGObject {
 public:
  struct Source {
    double rgba[4] = {0, 0, 0, 1};
    CGPatternRef pattern = nullptr;  // counted while set
    std::vector<CGFloat> patternComponents;
  };
  // A shadow: the shape's coverage, blurred, offset in device pixels (y upwards) and painted
  // in its colour under the shape.
  struct Shadow {
    CGSize offset{};
    double blur = 0;
    double rgba[4] = {0, 0, 0, 0};
    bool on = false;
  };
  struct State {
    Source fill, stroke;
    double alpha = 1;
    CGFont* font = nullptr;  // counted while set
    CGFloat fontSize = 0;
    CGSize patternPhase{};
    std::int32_t interpolation = 0;
    std::int32_t renderingIntent = 0;
    bool allowsAntialiasing = true, shouldAntialias = true, smoothFonts = false;
    Shadow shadow;
    // Coverage (A8, the surface's size, device pixels) that every drawing is multiplied by,
    // the product of the masks clipped to; null when none.
    std::shared_ptr<cairo_surface_t> clipMask;
    // Begun by a transparency layer: only its end takes it off the stack.
    bool layer = false;
  };

  // Draws into surface, whose pixels the caller keeps alive while the context lives.
  explicit CGContext(cairo_surface_t* surface);
  ~CGContext() override;

  cairo_t* cairo() const noexcept { return cr_; }
  cairo_surface_t* surface() const noexcept { return surface_; }
  State& state() noexcept { return states_.back(); }
  void pushState();
  // False, and nothing changes, when the state on top was begun by a transparency layer.
  bool popState();
  // Whether a transparency layer is open.
  bool inLayer() const;
  // Brackets one drawing operation. The surface's pixels are shared (a picture's, a caller's
  // memory): cairo takes up what others drew there before the operation, and the pixels, a grey
  // bitmap's memory included, hold what it drew when the operation ends. Scopes nest; the
  // outermost does the work.
  class Drawing {
   public:
    explicit Drawing(CGContext& context);
    ~Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

   private:
    CGContext& context_;
  };
  // A rectangle of user space that an operation may draw into, and pad device pixels around it
  // (for antialiasing, hinting).
  struct Cover {
    double x0, y0, x1, y1, pad = 1;
  };
  // Runs one drawing operation, in a Drawing scope and through a group when a shadow or a
  // clipping mask applies: the shadow is painted under what op drew and both are multiplied by
  // the mask. An operation that tells what it covers costs only as much as that (the pixels a
  // grey bitmap converts, the group, the shadow's blur); one that does not may cover everything
  // inside the clip.
  void paint(const std::function<void()>& op, const Cover* cover = nullptr);
  // Tells what the operation of the outermost Drawing scope may cover (a shadow is added where
  // it applies).
  void mayCover(double x0, double y0, double x1, double y1, double pad = 1);
  // Makes the fill or stroke source cairo's, with the context's alpha.
  void useSource(const Source& source);
  // Core Graphics' device space: y upwards from the surface's bottom row.
  cairo_matrix_t deviceFlip() const;
  CGPoint& textPosition() noexcept { return textPosition_; }

  // What a bitmap context adds: its own pixel memory and how it is laid out.
  struct Bitmap {
    void* data = nullptr;
    std::vector<std::uint8_t> ownData;
    std::size_t width = 0, height = 0, bitsPerComponent = 0, bitsPerPixel = 0, bytesPerRow = 0;
    std::uint32_t bitmapInfo = 0;
    CGColorSpaceRef space = nullptr;
    bool grey = false;
    // Whoever lent the memory, kept for as long as the context draws into it.
    std::shared_ptr<const void> dataOwner;
  };
  Bitmap* bitmap() noexcept { return bitmap_.get(); }
  void setBitmap(std::unique_ptr<Bitmap> bitmap) noexcept { bitmap_ = std::move(bitmap); }
  // Writes what was drawn since the last time into a grey bitmap's own memory.
  void syncBitmap();

  // Device pixels, cairo's (rows down from the top), from (x0, y0) up to (x1, y1).
  struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return !(x0 < x1 && y0 < y1); }
  };

 private:
  Box surfaceBox() const;
  // The clip's bounds in device pixels.
  Box clipBox() const;
  // Where the outermost Drawing scope's operation may draw: the union of what it told, known
  // once told; everything when an operation ran inside a scope of someone else's.
  Box reach_;
  bool reachKnown_ = false, reachAll_ = false;
  // What was drawn since a grey bitmap's memory was last written.
  Box changed_;

  cairo_surface_t* surface_;
  cairo_t* cr_;
  int drawing_ = 0;  // the Drawing scopes open
  std::vector<State> states_{State{}};
  CGPoint textPosition_{};
  std::unique_ptr<Bitmap> bitmap_;
};

using CGContextRef = CGContext*;

enum CGPathDrawingMode : std::int32_t {
  kCGPathFill,
  kCGPathEOFill,
  kCGPathStroke,
  kCGPathFillStroke,
  kCGPathEOFillStroke
};

// Every function does nothing (or answers zero) for a null context.
void CGContextAddArc(CGContextRef c, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle,
                     CGFloat endAngle, std::int32_t clockwise);
void CGContextAddArcToPoint(CGContextRef c, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2,
                            CGFloat radius);
void CGContextAddCurveToPoint(CGContextRef c, CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y,
                              CGFloat x, CGFloat y);
void CGContextAddEllipseInRect(CGContextRef c, CGRect rect);
void CGContextAddLines(CGContextRef c, const CGPoint* points, std::size_t count);
void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y);
void CGContextAddPath(CGContextRef c, CGPathRef path);
void CGContextAddQuadCurveToPoint(CGContextRef c, CGFloat cx, CGFloat cy, CGFloat x, CGFloat y);
void CGContextAddRect(CGContextRef c, CGRect rect);
void CGContextAddRects(CGContextRef c, const CGRect* rects, std::size_t count);
void CGContextBeginPath(CGContextRef c);
void CGContextBeginTransparencyLayer(CGContextRef c, const void* auxiliaryInfo);
void CGContextClearRect(CGContextRef c, CGRect rect);
void CGContextClip(CGContextRef c);
CGRect CGContextGetClipBoundingBox(CGContextRef c);
void CGContextClipToMask(CGContextRef c, CGRect rect, CGImageRef mask);
void CGContextClipToRect(CGContextRef c, CGRect rect);
void CGContextClipToRects(CGContextRef c, const CGRect* rects, std::size_t count);
void CGContextClosePath(CGContextRef c);
void CGContextConcatCTM(CGContextRef c, CGAffineTransform transform);
CGRect CGContextConvertRectToDeviceSpace(CGContextRef c, CGRect rect);
CGRect CGContextConvertRectToUserSpace(CGContextRef c, CGRect rect);
CGAffineTransform CGContextGetCTM(CGContextRef c);
void CGContextDrawImage(CGContextRef c, CGRect rect, CGImageRef image);
void CGContextDrawPath(CGContextRef c, std::int32_t mode);
void CGContextDrawShading(CGContextRef c, CGShading* shading);
void CGContextEndTransparencyLayer(CGContextRef c);
void CGContextEOClip(CGContextRef c);
void CGContextEOFillPath(CGContextRef c);
void CGContextFillEllipseInRect(CGContextRef c, CGRect rect);
void CGContextFillPath(CGContextRef c);
void CGContextFillRect(CGContextRef c, CGRect rect);
void CGContextFillRects(CGContextRef c, const CGRect* rects, std::size_t count);
void CGContextFlush(CGContextRef c);
bool CGContextIsPathEmpty(CGContextRef c);
void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y);
CGRect CGContextGetPathBoundingBox(CGContextRef c);
bool CGContextPathContainsPoint(CGContextRef c, CGPoint point, std::int32_t mode);
CGPoint CGContextGetPathCurrentPoint(CGContextRef c);
void CGContextReplacePathWithStrokedPath(CGContextRef c);
void CGContextRestoreGState(CGContextRef c);
void CGContextRotateCTM(CGContextRef c, CGFloat angle);
void CGContextSaveGState(CGContextRef c);
void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy);
void CGContextSetAlpha(CGContextRef c, CGFloat alpha);
void CGContextSetBlendMode(CGContextRef c, std::int32_t mode);
void CGContextSetFillColorWithColor(CGContextRef c, CGColorRef color);
void CGContextSetRGBFillColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a);
// Reads the pattern's componentCount values from components.
void CGContextSetFillPattern(CGContextRef c, CGPatternRef pattern, const CGFloat* components);
void CGContextSetFlatness(CGContextRef c, CGFloat flatness);
void CGContextSetFont(CGContextRef c, CGFont* font);
void CGContextSetFontSize(CGContextRef c, CGFloat size);
void CGContextSetLineCap(CGContextRef c, std::int32_t cap);
void CGContextSetLineDash(CGContextRef c, CGFloat phase, const CGFloat* lengths, std::size_t count);
void CGContextSetLineJoin(CGContextRef c, std::int32_t join);
void CGContextSetLineWidth(CGContextRef c, CGFloat width);
void CGContextSetMiterLimit(CGContextRef c, CGFloat limit);
void CGContextSetPatternPhase(CGContextRef c, CGSize phase);
void CGContextSetRenderingIntent(CGContextRef c, std::int32_t intent);
void CGContextSetAllowsAntialiasing(CGContextRef c, bool allow);
void CGContextSetShadow(CGContextRef c, CGSize offset, CGFloat blur);
void CGContextSetShadowWithColor(CGContextRef c, CGSize offset, CGFloat blur, CGColorRef color);
void CGContextSetShouldAntialias(CGContextRef c, bool antialias);
void CGContextSetShouldSmoothFonts(CGContextRef c, bool smooth);
void CGContextSetStrokeColorWithColor(CGContextRef c, CGColorRef color);
void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a);
void CGContextSetStrokePattern(CGContextRef c, CGPatternRef pattern, const CGFloat* components);
// The text's UTF-8 bytes at the text position, which then moves past them.
void CGContextShowText(CGContextRef c, const char* bytes, std::size_t length);
void CGContextStrokeEllipseInRect(CGContextRef c, CGRect rect);
void CGContextStrokeLineSegments(CGContextRef c, const CGPoint* points, std::size_t count);
void CGContextStrokePath(CGContextRef c);
void CGContextStrokeRect(CGContextRef c, CGRect rect);
void CGContextStrokeRectWithWidth(CGContextRef c, CGRect rect, CGFloat width);
void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty);
std::int32_t CGContextGetInterpolationQuality(CGContextRef c);
void CGContextSetInterpolationQuality(CGContextRef c, std::int32_t quality);
// The intent last set (0 when none); it is kept with the graphics state. Every intent renders
// alike here, since cairo draws in one device colour space.
std::int32_t CGContextGetRenderingIntent(CGContextRef c);

// A context that draws straight into premultiplied ARGB32 pixels (a picture's), rows rowBytes
// apart; null when the size or the row length is impossible.
CGContextRef CGContextCreateWithARGB32(void* pixels, std::size_t width, std::size_t height,
                                       std::size_t rowBytes);

// Bitmap contexts: 8-bit RGB with alpha or padding (32 bits a pixel), 8-bit grey without alpha,
// or 8-bit alpha alone. Null data asks the context to own its memory. Null for any other
// format, a row shorter than the width or a size that does not fit.
CGContextRef CGBitmapContextCreate(void* data, std::size_t width, std::size_t height,
                                   std::size_t bitsPerComponent, std::size_t bytesPerRow,
                                   CGColorSpaceRef space, std::uint32_t bitmapInfo);
// Ties the owner of the memory a bitmap context was given to the context's life.
void CGBitmapContextSetDataOwner(CGContextRef c, std::shared_ptr<const void> owner);
CGImageRef CGBitmapContextCreateImage(CGContextRef c);
CGColorSpaceRef CGBitmapContextGetColorSpace(CGContextRef c);
std::uint32_t CGBitmapContextGetAlphaInfo(CGContextRef c);
std::uint32_t CGBitmapContextGetBitmapInfo(CGContextRef c);
std::size_t CGBitmapContextGetBitsPerComponent(CGContextRef c);
std::size_t CGBitmapContextGetBitsPerPixel(CGContextRef c);
std::size_t CGBitmapContextGetBytesPerRow(CGContextRef c);
std::size_t CGBitmapContextGetHeight(CGContextRef c);
std::size_t CGBitmapContextGetWidth(CGContextRef c);
void* CGBitmapContextGetData(CGContextRef c);

}  // namespace os::cg
