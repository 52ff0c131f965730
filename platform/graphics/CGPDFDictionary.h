#pragma once

#include <memory>

#include "os/coregraphics/CGPDFDocument.h"
#include "runtime/core/Object.h"

namespace CoreGraphics {

// A PDF dictionary as a document or page hands it out. It counts the document or page that
// handed it out, so the dictionary stays readable however long the caller holds it.
class CGPDFDictionary : public rt::Object {
 public:
  void Operator_Convert(os::cg::CGPDFDictionaryRef ref) { CGPDFDictionaryRef = ref; }
  os::cg::CGPDFDictionaryRef Reference() const { return CGPDFDictionaryRef; }
  // Holds a count on the document or page that handed the pointer out.
  void keep(CFTypeRef owner);

 private:
  os::cg::CGPDFDictionaryRef CGPDFDictionaryRef = nullptr;
  std::shared_ptr<const void> mOwner;
};

}  // namespace CoreGraphics
