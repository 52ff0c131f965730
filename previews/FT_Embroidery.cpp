/*
 * Builds the two file types once in _Initialize and keeps them in file-local references, which
 * TajimaDST hands out.
 */
#include "previews/FT_Embroidery.h"

namespace FT_Embroidery {

namespace {

rt::Ref<rt::FileType> pTajimaDST;
rt::Ref<rt::FileType> pSpecialFolder;

// Fills a fresh FileType from its name, extension list and four-character Mac type and creator.
rt::Ref<rt::FileType> makeType(const char* name, const char* extensions, const char* macType,
                               const char* macCreator) {
  auto type = rt::New<rt::FileType>();
  type->setName(name);
  type->setExtensions(extensions);
  type->setMacType(macType);
  type->setMacCreator(macCreator);
  return type;
}

}  // namespace

void _Initialize() {
  pTajimaDST = makeType("Tajima Embroidery File", ".dst", "DST ", "????");
  pSpecialFolder = makeType("special/folder", "", "fold", "MACS");
}

rt::Ref<rt::FileType> TajimaDST() {
  return pTajimaDST;
}

}  // namespace FT_Embroidery
