#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "os/corefoundation/CFURL.h"
#include "os/coregraphics/CGDataProvider.h"
#include "os/coregraphics/CGGeometry.h"
#include "os/coregraphics/CGObject.h"

typedef struct _PopplerDocument PopplerDocument;
typedef struct _PopplerPage PopplerPage;
typedef struct _GBytes GBytes;
namespace poppler {
class document;
}

namespace os::cg {

CFTypeID CGPDFDocumentGetTypeID();
CFTypeID CGPDFPageGetTypeID();

class CGContext;
class CGPDFPage;

// What the document's dictionaries and identifier hold that callers may read: keys and text
// values. Owned by the document or page that hands them out; never counted.
struct CGPDFDictionary {
  std::vector<std::pair<std::string, std::string>> entries;
};
struct CGPDFArray {
  std::vector<std::string> items;
};
using CGPDFDictionaryRef = CGPDFDictionary*;
using CGPDFArrayRef = CGPDFArray*;

enum CGPDFBox : std::int32_t {
  kCGPDFMediaBox = 0,
  kCGPDFCropBox = 1,
  kCGPDFBleedBox = 2,
  kCGPDFTrimBox = 3,
  kCGPDFArtBox = 4
};

// A PDF document read by poppler from bytes kept for its life. An encrypted document that needs
// a password stays locked, without pages, until it is unlocked.
class CGPDFDocument : public CGObject {
 public:
  explicit CGPDFDocument(GBytes* bytes);  // takes the bytes over
  ~CGPDFDocument() override;

  bool open(const char* password);
  PopplerDocument* poppler() const noexcept { return doc_; }
  bool encrypted() const noexcept { return encrypted_; }
  CGPDFPage* page(std::size_t number);
  CGPDFDictionary* catalog() { return &catalog_; }
  CGPDFDictionary* info() { return &info_; }
  CGPDFArray* id() { return &id_; }

 private:
  void readMetadata();
  CGPDFPage* readPage(std::size_t number);
  // poppler's C++ document over the same bytes, opened with the password that opened doc_;
  // null when it does not open, or opens locked.
  poppler::document* cppDocument();

  GBytes* bytes_;
  std::string password_;
  PopplerDocument* doc_ = nullptr;
  std::unique_ptr<poppler::document> pages_cpp_;  // made on first use: poppler's page objects
  bool cpp_failed_ = false;                       // pages_cpp_ was tried and did not open
  bool encrypted_ = false;
  std::vector<CGPDFPage*> pages_;  // one count each, made on first use
  CGPDFDictionary catalog_, info_;
  CGPDFArray id_;
};

// A page of a document. The document holds its pages; a page whose document has gone answers
// no document but keeps its own poppler page.
class CGPDFPage : public CGObject {
 public:
  // The page's five boxes, media, crop, bleed, trim and art, in PDF points, origin at the bottom
  // left, unturned; and its turn, clockwise, in degrees (0, 90, 180 or 270).
  struct Layout {
    CGRect boxes[5];
    std::int32_t rotation = 0;
  };
  CGPDFPage(CGPDFDocument* document, PopplerPage* page, std::size_t number, const Layout& layout);
  ~CGPDFPage() override;

  PopplerPage* poppler() const noexcept { return page_; }
  CGPDFDocument* document() const noexcept { return document_; }
  void orphan() noexcept { document_ = nullptr; }
  std::size_t number() const noexcept { return number_; }
  const Layout& layout() const noexcept { return layout_; }
  CGPDFDictionary* dictionary() { return &dictionary_; }

 private:
  CGPDFDocument* document_;
  PopplerPage* page_;
  std::size_t number_;
  Layout layout_;
  CGPDFDictionary dictionary_;
};

using CGPDFDocumentRef = CGPDFDocument*;
using CGPDFPageRef = CGPDFPage*;

// Null when the bytes are no PDF poppler can read, and for no bytes at all.
CGPDFDocumentRef CGPDFDocumentCreateWithProvider(CGDataProviderRef provider);
CGPDFDocumentRef CGPDFDocumentCreateWithURL(CFURLRef url);
CGPDFDictionaryRef CGPDFDocumentGetCatalog(CGPDFDocumentRef document);
CGPDFDictionaryRef CGPDFDocumentGetInfo(CGPDFDocumentRef document);
CGPDFArrayRef CGPDFDocumentGetID(CGPDFDocumentRef document);
// Pages count from 1; null for a number the document lacks.
CGPDFPageRef CGPDFDocumentGetPage(CGPDFDocumentRef document, std::size_t number);
std::size_t CGPDFDocumentGetNumberOfPages(CGPDFDocumentRef document);
void CGPDFDocumentGetVersion(CGPDFDocumentRef document, std::int32_t* major, std::int32_t* minor);
bool CGPDFDocumentIsEncrypted(CGPDFDocumentRef document);
bool CGPDFDocumentIsUnlocked(CGPDFDocumentRef document);
// A password longer than any encryption revision reads (127 bytes) is cut as the PDF standard
// cuts it before poppler sees it.
bool CGPDFDocumentUnlockWithPassword(CGPDFDocumentRef document, const char* password);
bool CGPDFDocumentAllowsCopying(CGPDFDocumentRef document);
bool CGPDFDocumentAllowsPrinting(CGPDFDocumentRef document);

// The box as the page declares it (PDF's defaults for a box it leaves out), in PDF points,
// origin at the bottom left, unturned; CGRectNull for a box that is none of the five.
CGRect CGPDFPageGetBoxRect(CGPDFPageRef page, std::int32_t box);
CGPDFDictionaryRef CGPDFPageGetDictionary(CGPDFPageRef page);
CGPDFDocumentRef CGPDFPageGetDocument(CGPDFPageRef page);
std::size_t CGPDFPageGetPageNumber(CGPDFPageRef page);
std::int32_t CGPDFPageGetRotationAngle(CGPDFPageRef page);
// The transform that maps the box, turned clockwise by the page's own turn and rotate degrees
// more (a multiple of 90), into rect, centred there: the page as it is shown.
CGAffineTransform CGPDFPageGetDrawingTransform(CGPDFPageRef page, std::int32_t box, CGRect rect,
                                               std::int32_t rotate, bool preserveAspectRatio);
// Draws the page in its own space, unturned, clipped to its crop box.
void CGContextDrawPDFPage(CGContext* c, CGPDFPageRef page);

}  // namespace os::cg
