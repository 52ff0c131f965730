/*
 * Declares a wrapper over a Core Graphics drawing context whose methods build paths, draw and clip
 * them, change the transform and graphics state, and set fill, stroke, text and rendering options.
 * The wrapper is a CFType holding the context reference. context() turns that reference into the
 * system type, and the guarded and unguarded templates call a named system function with it as the
 * first argument. Path queries read the path built by the Add and Move calls, while fill, stroke
 * and clip calls use it up as Core Graphics does. SaveGState and RestoreGState, and
 * BeginTransparencyLayer and EndTransparencyLayer, must be called in pairs.
 */
#pragma once

#include "os/coregraphics/CGContext.h"
#include "os/objc/CocoaGeometry.h"
#include "platform/corefoundation/CFType.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/CoreGraphics.h"
#include "runtime/core/Color.h"
#include "runtime/core/String.h"

namespace CoreGraphics {

// Only declared here, so that method signatures can name these types through rt::Ref without
// including their headers.
class CGFont;
class CGImage;
class CGPath;
class CGPattern;
class CGPDFPage;
class CGShading;

// A drawing context. Every member forwards to one Core Graphics function with the context
// first; doubles are narrowed to singles and colours become fractions.
class CGContext : public CoreFoundation::CFType {
 public:
  // Wraps an existing reference. owned says whether the wrapper takes over the reference, and the
  // class's type ID goes to the base with it.
  CGContext(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  static CFTypeID ClassID();

  // clockwise is passed on as an integer, not a bool, matching the system function's argument.
  void AddArc(double x, double y, double radius, double start, double end, std::int32_t clockwise);
  void AddArcToPoint(double x1, double y1, double x2, double y2, double radius);
  void AddPath(const rt::Ref<CGPath>& path);
  void AddQuadCurveToPoint(double cx, double cy, double x, double y);
  void AddRects(const rt::Ref<rt::Array<CGRect>>& rects);
  void ReplacePathWithStrokedPath();
  void AddCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x, double y);
  void AddEllipseInRect(CGRect rect);
  void AddLines(const rt::Ref<rt::Array<CGPoint>>& points);
  void AddLineToPoint(double x, double y);
  void AddRect(CGRect rect);
  void BeginPath();
  void ClosePath();
  void MoveToPoint(double x, double y);
  void Clear(CGRect rect);
  void DrawImage(const rt::Ref<CGImage>& image, CGRect rect);
  void DrawPath(std::int32_t mode);
  void DrawPDFPage(const rt::Ref<CGPDFPage>& page);
  void DrawShading(const rt::Ref<CGShading>& shading);
  void EOFillPath();
  void FillEllipseInRect(CGRect rect);
  void FillPath();
  void FillRect(CGRect rect);
  void FillRects(const rt::Ref<rt::Array<CGRect>>& rects);
  void Flush();
  void StrokeEllipseInRect(CGRect rect);
  void StrokeLineSegments(const rt::Ref<rt::Array<CGPoint>>& points);
  void StrokePath();
  void StrokeRect(CGRect rect);
  // Strokes with this width without changing the context's current line width.
  void StrokeRect(CGRect rect, double width);
  void Clip();
  void ClipToMask(CGRect rect, const rt::Ref<CGImage>& mask);
  void ClipToRect(CGRect rect);
  void ClipToRects(const rt::Ref<rt::Array<CGRect>>& rects);
  void EOClip();
  void BeginTransparencyLayer();
  void EndTransparencyLayer();
  void ConcatCTM(CGAffineTransform transform);
  void SaveGState();
  void RestoreGState();
  void ScaleCTM(double sx, double sy);
  void TranslateCTM(double tx, double ty);
  void RotateCTM(double angle);
  // Answers the current transform, which ConcatCTM, ScaleCTM, TranslateCTM and RotateCTM change
  // and RestoreGState puts back.
  CGAffineTransform CTM() const;
  CGRect ClipBoundingBox() const;
  // Takes and returns the Cocoa rectangle type rather than CGRect.
  os::objc::NSRect ConvertToDeviceSpace(os::objc::NSRect rect) const;
  os::objc::NSRect ConvertToUserSpace(os::objc::NSRect rect) const;
  // mode chooses the fill rule used to decide whether the point lies inside the current path.
  bool PathContainsPoint(CGPoint point, std::int32_t mode) const;
  bool IsPathEmpty() const;
  CGRect PathBoundingBox() const;
  CGPoint PathCurrentPoint() const;
  void SetAlpha(float alpha);
  void SetBlendMode(std::int32_t mode);
  // components: the alpha of a coloured pattern; red, green, blue and alpha of an uncoloured
  // one. Fewer than that set nothing, as none do.
  void SetFillPattern(const rt::Ref<CGPattern>& pattern,
                      const rt::Ref<rt::Array<double>>& components);
  // Takes components the same way SetFillPattern does.
  void SetStrokePattern(const rt::Ref<CGPattern>& pattern,
                        const rt::Ref<rt::Array<double>>& components);
  void SetFlatness(double flatness);
  void SetFont(const rt::Ref<CGFont>& font);
  void SetLineCap(std::int32_t cap);
  // At most as many lengths as the array holds are used, whatever count says.
  void SetLineDash(double phase, const rt::Ref<rt::Array<double>>& lengths, std::uint32_t count);
  void SetLineJoin(std::int32_t join);
  void SetMiterLimit(double limit);
  void SetPatternPhase(CGSize phase);
  void SetRenderingIntent(std::int32_t intent);
  // Name used as it stands.
  void SetSAllowsAntialiasing(bool allow);
  void SetShadow(CGSize offset, double blur);
  void SetShadow(CGSize offset, double blur, const rt::Ref<CGColor>& color);
  void SetShouldAntialias(bool antialias);
  void SetShouldSmoothFonts(bool smooth);
  void SetFillColor(const rt::Ref<CGColor>& color);
  // The runtime colour is turned into fractional components, with alpha given separately.
  void SetFillColor(rt::Color color, double alpha);
  void SetStrokeColor(const rt::Ref<CGColor>& color);
  void SetStrokeColor(rt::Color color, double alpha);
  void SetLineWidth(double width);
  void SetFontSize(double size);
  // The string's bytes as they are stored, and their count.
  void ShowText(const rt::String& text);
  std::int32_t InterpolationQuality() const;
  void SetInterpolationQuality(std::int32_t quality);

 protected:
  // Only subclasses can build one without a reference and supply the context later, as
  // CGContextGraphicsPort does through its constructor.
  CGContext() = default;
  // Reports the same type ID as ClassID(), so a subclass is still recognised as a context.
  CFTypeID Event_ClassID() const override { return ClassID(); }
  // The reference held by the base, typed as the system context that every forwarded call takes.
  os::cg::CGContextRef context() const { return Ref<os::cg::CGContext>(this); }

 private:
  // Shared by the two pattern setters. F is the system function and function is its name, used for
  // the lookup.
  template <auto F>
  void SetPattern(const char* function, const rt::Ref<CGPattern>& pattern,
                  const rt::Ref<rt::Array<double>>& components);

 protected:
  // Calls the function F, looked up by its name, with the context first, when the guard lets it.
  template <auto F, class... A>
  void guarded(const char* name, A... args) {
    // With no reference held, the call is skipped silently instead of passing a null context to
    // the system.
    if (holdsReference()) unguarded<F>(name, args...);
  }
  template <auto F, class... A>
  void unguarded(const char* name, A... args) {
    // Makes no check, so the caller must already know that a reference is held.
    Function<F>(name)(context(), args...);
  }
};

}  // namespace CoreGraphics
