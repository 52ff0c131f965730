/*
 * Wraps the system's PDF document and page objects for reading: opening a document from a URL or a
 * data provider, reading its catalog, info, ID, pages, encryption state and version, and measuring
 * pages. Every query first checks holdsReference and gives a neutral value (nil, false, 0, the
 * null rectangle or the identity transform) when the wrapper holds nothing. Dictionaries and
 * arrays that a document or page hands out are wrapped by holding, which takes a count on that
 * owner through counted, so the borrowed pointer stays valid while the wrapper lives. Documents
 * from Create are adopted as owned, while pages and a page's document are wrapped unowned,
 * following the Get naming rule.
 */
#include "platform/graphics/CGPDFDocument.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace CoreGraphics {

using os::cg::CGPDFDocumentRef;
using os::cg::CGPDFPageRef;

namespace {

// Narrows a system count to 32 bits by saturating rather than wrapping: 3,000,000,000 comes back
// as 2,147,483,647, not a negative number.
std::int32_t clamped(std::size_t value) {
  return static_cast<std::int32_t>(
      std::min<std::size_t>(value, std::numeric_limits<std::int32_t>::max()));
}

// A holder of what owner handed out, counting owner's reference for as long as it lives (the
// wrapper itself may live anywhere, even on its caller's stack).
template <class Holder, class R>
rt::Ref<Holder> holding(R ref, const CoreFoundation::CFType* owner) {
  auto holder = rt::New<Holder>();
  holder->Operator_Convert(ref);
  // Callers run this only after their own holdsReference check, so the owner's reference is
  // non-nil here and the count is really taken.
  holder->keep(owner->Reference());
  return holder;
}

// Retains ref and gives the shared pointer a deleter that releases it, so the count drops when the
// last copy goes; a nil ref takes no count and yields an empty pointer.
std::shared_ptr<const void> counted(CFTypeRef ref) {
  if (!ref) return nullptr;
  CFRetain(ref);
  return std::shared_ptr<const void>(ref, [](const void* r) { CFRelease(r); });
}

// Create-rule results already carry a count, hence owned; an unreadable source comes back nil
// rather than as a wrapper holding nil.
rt::Ref<CGPDFDocument> adopted(CGPDFDocumentRef ref) {
  if (!ref) return nullptr;
  return rt::New<CGPDFDocument>(ref, true);
}

}  // namespace

// Assigning replaces any earlier owner, whose count the old pointer's deleter releases.
void CGPDFArray::keep(CFTypeRef owner) {
  mOwner = counted(owner);
}

void CGPDFDictionary::keep(CFTypeRef owner) {
  mOwner = counted(owner);
}

// The type ID is fetched once, on the first call, and cached in the function-local static.
CFTypeID CGPDFDocument::ClassID() {
  static const CFTypeID id = os::cg::CGPDFDocumentGetTypeID();
  return id;
}

rt::Ref<CGPDFDocument> CGPDFDocument::Create(const rt::Ref<CoreFoundation::CFURL>& url) {
  // Checked before url->Reference is read, so a nil URL never reaches the system.
  if (CoreFoundation::IsNil(url.get())) return nullptr;
  return adopted(BRODELLE_LOOKUP(
      Function, os::cg::CGPDFDocumentCreateWithURL)(static_cast<CFURLRef>(url->Reference())));
}

rt::Ref<CGPDFDocument> CGPDFDocument::Create(const rt::Ref<CGDataProvider>& provider) {
  if (CoreFoundation::IsNil(provider.get())) return nullptr;
  return adopted(BRODELLE_LOOKUP(Function, os::cg::CGPDFDocumentCreateWithProvider)(
      Ref<os::cg::CGDataProvider>(provider.get())));
}

rt::Ref<CGPDFDictionary> CGPDFDocument::Catalog() const {
  if (!holdsReference()) return nullptr;
  return holding<CGPDFDictionary>(
      BRODELLE_LOOKUP(Function, os::cg::CGPDFDocumentGetCatalog)(document()), this);
}

rt::Ref<CGPDFDictionary> CGPDFDocument::Info() const {
  if (!holdsReference()) return nullptr;
  return holding<CGPDFDictionary>(
      BRODELLE_LOOKUP(Function, os::cg::CGPDFDocumentGetInfo)(document()), this);
}

rt::Ref<CGPDFArray> CGPDFDocument::ID() const {
  if (!holdsReference()) return nullptr;
  return holding<CGPDFArray>(BRODELLE_LOOKUP(Function, os::cg::CGPDFDocumentGetID)(document()),
                             this);
}

rt::Ref<CGPDFPage> CGPDFDocument::Page(std::int32_t number) const {
  // Negative numbers stop here because the cast to size_t would turn -1 into a huge index.
  if (!holdsReference() || number < 0) return nullptr;
  CGPDFPageRef page = BRODELLE_LOOKUP(Function, os::cg::CGPDFDocumentGetPage)(
      document(), static_cast<std::size_t>(number));
  // A nil page from the system, such as for a number past the count, becomes nil rather than a
  // wrapper holding nil.
  if (!page) return nullptr;
  return rt::New<CGPDFPage>(page, false);
}

void CGPDFDocument::Unlock(const rt::String& password) {
  if (!holdsReference()) return;
  // The bytes live in a local string so c_str stays valid for the whole call; the result of
  // unlocking is not reported, so callers check IsUnlocked afterwards.
  const std::string text = password.bytes();
  BRODELLE_LOOKUP(Function, os::cg::CGPDFDocumentUnlockWithPassword)(document(), text.c_str());
}

template <auto F>
bool CGPDFDocument::Ask(const char* function) const {
  if (!holdsReference()) return false;
  return Function<F>(function)(document());
}

bool CGPDFDocument::AllowsCopying() const {
  return BRODELLE_LOOKUP(Ask, os::cg::CGPDFDocumentAllowsCopying);
}
bool CGPDFDocument::AllowsPrinting() const {
  return BRODELLE_LOOKUP(Ask, os::cg::CGPDFDocumentAllowsPrinting);
}
bool CGPDFDocument::IsEncrypted() const {
  return BRODELLE_LOOKUP(Ask, os::cg::CGPDFDocumentIsEncrypted);
}
bool CGPDFDocument::IsUnlocked() const {
  return BRODELLE_LOOKUP(Ask, os::cg::CGPDFDocumentIsUnlocked);
}

void CGPDFDocument::Version(std::int32_t& major, std::int32_t& minor) const {
  // Both outputs are zeroed first, so a nil wrapper reports version 0.0 and the callers below need
  // no check of their own.
  major = minor = 0;
  if (!holdsReference()) return;
  BRODELLE_LOOKUP(Function, os::cg::CGPDFDocumentGetVersion)(document(), &major, &minor);
}

std::int32_t CGPDFDocument::MajorVersion() const {
  std::int32_t major = 0, minor = 0;
  Version(major, minor);
  return major;
}

std::int32_t CGPDFDocument::MinorVersion() const {
  std::int32_t major = 0, minor = 0;
  Version(major, minor);
  return minor;
}

std::int32_t CGPDFDocument::PageCount() const {
  if (!holdsReference()) return 0;
  // A nil wrapper counts 0 pages; larger counts saturate through clamped.
  return clamped(BRODELLE_LOOKUP(Function, os::cg::CGPDFDocumentGetNumberOfPages)(document()));
}

CFTypeID CGPDFPage::ClassID() {
  static const CFTypeID id = os::cg::CGPDFPageGetTypeID();
  return id;
}

CGRect CGPDFPage::BoxRect(std::int32_t box) const {
  // The null rectangle, not a zero one, marks a nil page.
  if (!holdsReference()) return CGRectNull();
  return BRODELLE_LOOKUP(Function, os::cg::CGPDFPageGetBoxRect)(page(), box);
}

rt::Ref<CGPDFDictionary> CGPDFPage::Dictionary() const {
  if (!holdsReference()) return nullptr;
  return holding<CGPDFDictionary>(BRODELLE_LOOKUP(Function, os::cg::CGPDFPageGetDictionary)(page()),
                                  this);
}

rt::Ref<CGPDFDocument> CGPDFPage::Document() const {
  if (!holdsReference()) return nullptr;
  // Wrapped unowned, as a Get-rule result carries no count of its own.
  return rt::New<CGPDFDocument>(BRODELLE_LOOKUP(Function, os::cg::CGPDFPageGetDocument)(page()),
                                false);
}

CGAffineTransform CGPDFPage::DrawingTransform(std::int32_t box, CGRect rect, std::int32_t rotation,
                                              bool preserveAspectRatio) const {
  if (!holdsReference()) return CGAffineTransformIdentity();
  // Quarter turns to degrees, without overflowing 32 bits.
  const std::int32_t degrees = static_cast<std::int32_t>((std::int64_t{rotation} % 4) * 90);
  return BRODELLE_LOOKUP(Function, os::cg::CGPDFPageGetDrawingTransform)(page(), box, rect, degrees,
                                                                         preserveAspectRatio);
}

std::int32_t CGPDFPage::Number() const {
  if (!holdsReference()) return 0;
  return clamped(BRODELLE_LOOKUP(Function, os::cg::CGPDFPageGetPageNumber)(page()));
}

std::int32_t CGPDFPage::RotationAngleInDegrees() const {
  if (!holdsReference()) return 0;
  // Passed through unchanged, unlike Number, which saturates.
  return BRODELLE_LOOKUP(Function, os::cg::CGPDFPageGetRotationAngle)(page());
}

}  // namespace CoreGraphics
