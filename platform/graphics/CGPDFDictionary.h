#pragma once

#include "os/coregraphics/CGPDFDocument.h"
#include "runtime/core/Object.h"

namespace CoreGraphics {

// A PDF dictionary as a document or page hands it out: no count is held, so the caller keeps
// the document (or a page of it) while using it.
class CGPDFDictionary : public rt::Object {
 public:
  void Operator_Convert(os::cg::CGPDFDictionaryRef ref) { CGPDFDictionaryRef = ref; }
  os::cg::CGPDFDictionaryRef Reference() const { return CGPDFDictionaryRef; }

 private:
  os::cg::CGPDFDictionaryRef CGPDFDictionaryRef = nullptr;
};

}  // namespace CoreGraphics
