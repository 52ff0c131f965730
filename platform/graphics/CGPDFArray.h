#pragma once

#include <memory>

#include "os/coregraphics/CGPDFDocument.h"
#include "runtime/core/Object.h"

namespace CoreGraphics {

// A PDF array as a document hands it out. It counts the document that handed it out, so the
// array stays readable however long the caller holds it.
class CGPDFArray : public rt::Object {
 public:
  void Operator_Convert(os::cg::CGPDFArrayRef ref) { CGPDFArrayRef = ref; }
  os::cg::CGPDFArrayRef Reference() const { return CGPDFArrayRef; }
  // Holds a count on the document or page that handed the pointer out.
  void keep(CFTypeRef owner);

 private:
  os::cg::CGPDFArrayRef CGPDFArrayRef = nullptr;
  std::shared_ptr<const void> mOwner;
};

}  // namespace CoreGraphics
