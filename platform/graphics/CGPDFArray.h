#pragma once

#include "os/coregraphics/CGPDFDocument.h"
#include "runtime/core/Object.h"

namespace CoreGraphics {

// A PDF array as a document hands it out: no count is held, so the caller keeps the
// document while using it.
class CGPDFArray : public rt::Object {
 public:
  void Operator_Convert(os::cg::CGPDFArrayRef ref) { CGPDFArrayRef = ref; }
  os::cg::CGPDFArrayRef Reference() const { return CGPDFArrayRef; }

 private:
  os::cg::CGPDFArrayRef CGPDFArrayRef = nullptr;
};

}  // namespace CoreGraphics
