/*
 * Wraps a Core Graphics font. It is made from an installed font's number, and it can be queried
 * for its PostScript name and subset support, or copied with new values for its variation axes.
 * Each call forwards to one system function with the wrapped font. Results the system creates are
 * wrapped as owned references, and a null result becomes nil.
 */
#include "platform/graphics/CGFont.h"

#include <string>

namespace CoreGraphics {

using os::cg::CGFontRef;

// The type ID is fetched once and then reused for every later call.
CFTypeID CGFont::ClassID() {
  static const CFTypeID id = os::cg::CGFontGetTypeID();
  return id;
}

rt::Ref<CGFont> CGFont::Create(const rt::Ref<ATSForFonts::ATSFont>& font) {
  // A nil font gives nil without calling the system.
  if (!font) return nullptr;
  // The system reads a 32-bit font number at the address, never a pointer.
  const std::uint32_t ref = *font;
  auto create = BRODELLE_LOOKUP(Function, os::cg::CGFontCreateWithPlatformFont);
  // The wrapper owns the created reference. If the system made no font, the wrapper holds nothing
  // and nil is returned instead.
  auto wrapper = rt::New<CGFont>(create(&ref), true);
  return wrapper->IsNULL() ? nullptr : wrapper;
}

bool CGFont::CanCreatePostScriptSubset(std::int32_t format) const {
  return BRODELLE_LOOKUP(Function, os::cg::CGFontCanCreatePostScriptSubset)(font(), format);
}

rt::String CGFont::PostScriptName() const {
  return rt::String(BRODELLE_LOOKUP(Function, os::cg::CGFontCopyPostScriptName)(font()));
}

rt::Ref<CGFont> CGFont::Clone(const rt::Ref<CoreFoundation::CFDictionary>& variations) const {
  // Checked before the lookup, so a nil dictionary never reaches the system.
  if (!variations) throw rt::NilObjectException("CGFont.Clone: variations cannot be nil.");
  auto copy = BRODELLE_LOOKUP(Function, os::cg::CGFontCreateCopyWithVariations);
  // The result is wrapped even when the system returns no font, unlike Create.
  return rt::New<CGFont>(copy(font(), static_cast<CFDictionaryRef>(variations->Reference())), true);
}

rt::Ref<CoreFoundation::CFArray> CGFont::VariationAxes() const {
  CFArrayRef axes = BRODELLE_LOOKUP(Function, os::cg::CGFontCopyVariationAxes)(font());
  // No array means the font has no axes, and the caller gets nil rather than an empty wrapper.
  if (!axes) return nullptr;
  return rt::New<CoreFoundation::CFArray>(axes, true);
}

rt::Ref<CoreFoundation::CFDictionary> CGFont::Variations() const {
  CFDictionaryRef values = BRODELLE_LOOKUP(Function, os::cg::CGFontCopyVariations)(font());
  if (!values) return nullptr;
  return rt::New<CoreFoundation::CFDictionary>(values, true);
}

}  // namespace CoreGraphics
