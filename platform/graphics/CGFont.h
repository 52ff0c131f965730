#pragma once

#include "os/coregraphics/CGFont.h"
#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFDictionary.h"
#include "platform/corefoundation/CFType.h"
#include "platform/graphics/ATSFont.h"
#include "platform/graphics/CoreGraphics.h"

namespace CoreGraphics {

// A Core Graphics font made from an installed font.
class CGFont : public CoreFoundation::CFType {
 public:
  CGFont(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  static CFTypeID ClassID();
  // Nil for a nil font or one the system cannot make.
  static rt::Ref<CGFont> Create(const rt::Ref<ATSForFonts::ATSFont>& font);

  bool CanCreatePostScriptSubset(std::int32_t format) const;
  rt::String PostScriptName() const;
  // A copy drawing with the given axis values (numbers by axis name); always a wrapper, of nil
  // when the system makes no font. A nil dictionary raises NilObjectException.
  rt::Ref<CGFont> Clone(const rt::Ref<CoreFoundation::CFDictionary>& variations) const;
  // A dictionary per axis of a variable font; nil for another font.
  rt::Ref<CoreFoundation::CFArray> VariationAxes() const;
  // The value of each axis by name; nil for a font without axes.
  rt::Ref<CoreFoundation::CFDictionary> Variations() const;

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }

 private:
  os::cg::CGFontRef font() const { return Ref<os::cg::CGFont>(this); }
};

}  // namespace CoreGraphics
