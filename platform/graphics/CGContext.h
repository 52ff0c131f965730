#pragma once

#include "os/coregraphics/CGContext.h"
#include "platform/corefoundation/CFType.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/CoreGraphics.h"
#include "runtime/core/Color.h"
#include "runtime/core/String.h"

namespace CoreGraphics {

class CGImage;

// A drawing context. Every member forwards to one Core Graphics function with the context
// first; doubles are narrowed to singles and colours become fractions.
class CGContext : public CoreFoundation::CFType {
 public:
  CGContext(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  static CFTypeID ClassID();

  void AddArc(double x, double y, double radius, double start, double end, std::int32_t clockwise);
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
  void FillPath();
  void FillRect(CGRect rect);
  void FillRects(const rt::Ref<rt::Array<CGRect>>& rects);
  void StrokePath();
  void StrokeRect(CGRect rect);
  void StrokeRect(CGRect rect, double width);
  void ClipToRect(CGRect rect);
  void SaveGState();
  void RestoreGState();
  void ScaleCTM(double sx, double sy);
  void TranslateCTM(double tx, double ty);
  void RotateCTM(double angle);
  CGAffineTransform CTM() const;
  bool IsPathEmpty() const;
  CGRect PathBoundingBox() const;
  CGPoint PathCurrentPoint() const;
  void SetAlpha(float alpha);
  void SetFillColor(const rt::Ref<CGColor>& color);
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
  CGContext() = default;
  CFTypeID Event_ClassID() const override { return ClassID(); }
  os::cg::CGContextRef context() const { return Ref<os::cg::CGContext>(this); }

  // Calls the named function with the context first, when the guard lets it.
  template <class... A>
  void guarded(const char* name, A... args) {
    if (holdsReference()) unguarded(name, args...);
  }
  template <class... A>
  void unguarded(const char* name, A... args) {
    Function<void (*)(os::cg::CGContextRef, A...)>(name)(context(), args...);
  }
};

}  // namespace CoreGraphics
