/*
 * Declares the document and page wrappers, each handing its system reference, an ownership flag
 * and its class's type ID to CFType. A document hands out pages and a page hands back its
 * document, so CGPDFPage is declared ahead of CGPDFDocument for Page to return it. The private
 * document and page accessors turn the stored reference into the typed system pointer every member
 * passes on.
 */
#pragma once

#include "os/coregraphics/CGPDFDocument.h"
#include "platform/corefoundation/CFType.h"
#include "platform/corefoundation/CFURL.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/CGPDFArray.h"
#include "platform/graphics/CGPDFDictionary.h"
#include "platform/graphics/CoreGraphics.h"

namespace CoreGraphics {

class CGPDFPage;

// A PDF document opened for reading.
class CGPDFDocument : public CoreFoundation::CFType {
 public:
  // owned tells CFType whether this wrapper holds a count it must release.
  CGPDFDocument(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  static CFTypeID ClassID();
  // Nil for a nil source or bytes that are no readable PDF.
  static rt::Ref<CGPDFDocument> Create(const rt::Ref<CoreFoundation::CFURL>& url);
  static rt::Ref<CGPDFDocument> Create(const rt::Ref<CGDataProvider>& provider);

  rt::Ref<CGPDFDictionary> Catalog() const;
  rt::Ref<CGPDFArray> ID() const;
  rt::Ref<CGPDFDictionary> Info() const;
  // Pages count from 1; nil for a number the document lacks.
  rt::Ref<CGPDFPage> Page(std::int32_t number) const;
  // Reports nothing; IsUnlocked tells whether the password worked.
  void Unlock(const rt::String& password);

  bool AllowsCopying() const;
  bool AllowsPrinting() const;
  bool IsEncrypted() const;
  bool IsUnlocked() const;
  std::int32_t MajorVersion() const;
  std::int32_t MinorVersion() const;
  // Saturates at the largest 32-bit value; 0 for a nil wrapper.
  std::int32_t PageCount() const;

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }

 private:
  // Nil when the wrapper holds nil; every caller checks holdsReference first.
  os::cg::CGPDFDocumentRef document() const { return Ref<os::cg::CGPDFDocument>(this); }
  template <auto F>
  bool Ask(const char* function) const;
  void Version(std::int32_t& major, std::int32_t& minor) const;
};

// A page of a PDF document.
class CGPDFPage : public CoreFoundation::CFType {
 public:
  CGPDFPage(CFTypeRef ref, bool owned) : CFType(ref, owned, ClassID()) {}
  static CFTypeID ClassID();

  CGRect BoxRect(std::int32_t box) const;
  rt::Ref<CGPDFDictionary> Dictionary() const;
  rt::Ref<CGPDFDocument> Document() const;
  // rotation counts quarter turns.
  CGAffineTransform DrawingTransform(std::int32_t box, CGRect rect, std::int32_t rotation,
                                     bool preserveAspectRatio) const;
  std::int32_t Number() const;
  std::int32_t RotationAngleInDegrees() const;

 protected:
  CFTypeID Event_ClassID() const override { return ClassID(); }

 private:
  os::cg::CGPDFPageRef page() const { return Ref<os::cg::CGPDFPage>(this); }
};

}  // namespace CoreGraphics
