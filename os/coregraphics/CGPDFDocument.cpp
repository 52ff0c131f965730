#include "os/coregraphics/CGPDFDocument.h"

#include <cairo.h>
#include <cpp/poppler-document.h>
#include <cpp/poppler-page.h>
#include <poppler.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "os/coregraphics/CGContext.h"

namespace os::cg {

OS_CG_TYPE_ID(CGPDFDocument)
OS_CG_TYPE_ID(CGPDFPage)

namespace {

void addText(CGPDFDictionary& dict, const char* key, gchar* value) {
  if (value) dict.entries.emplace_back(key, value);
  g_free(value);
}

CGRect rectOf(const PopplerRectangle& r) {
  return {
      {static_cast<CGFloat>(std::min(r.x1, r.x2)), static_cast<CGFloat>(std::min(r.y1, r.y2))},
      {static_cast<CGFloat>(std::fabs(r.x2 - r.x1)), static_cast<CGFloat>(std::fabs(r.y2 - r.y1))}};
}

}  // namespace

CGPDFDocument::CGPDFDocument(GBytes* bytes) : CGObject(CGPDFDocumentGetTypeID()), bytes_(bytes) {}

CGPDFDocument::~CGPDFDocument() {
  for (CGPDFPage* page : pages_) {
    if (!page) continue;
    page->orphan();
    page->release();
  }
  pages_cpp_.reset();
  if (doc_) g_object_unref(doc_);
  g_bytes_unref(bytes_);
}

bool CGPDFDocument::open(const char* password) {
  GError* error = nullptr;
  PopplerDocument* doc = poppler_document_new_from_bytes(bytes_, password, &error);
  if (!doc) {
    encrypted_ = encrypted_ || g_error_matches(error, POPPLER_ERROR, POPPLER_ERROR_ENCRYPTED);
    g_clear_error(&error);
    return false;
  }
  doc_ = doc;
  password_ = password ? password : "";
  pages_.assign(static_cast<std::size_t>(std::max(0, poppler_document_get_n_pages(doc))), nullptr);
  readMetadata();
  return true;
}

void CGPDFDocument::readMetadata() {
  addText(info_, "Title", poppler_document_get_title(doc_));
  addText(info_, "Author", poppler_document_get_author(doc_));
  addText(info_, "Subject", poppler_document_get_subject(doc_));
  addText(info_, "Creator", poppler_document_get_creator(doc_));
  addText(info_, "Producer", poppler_document_get_producer(doc_));
  catalog_.entries.emplace_back("Type", "Catalog");
  gchar *permanent = nullptr, *update = nullptr;
  if (poppler_document_get_id(doc_, &permanent, &update)) {
    id_.items.emplace_back(permanent, 32);
    id_.items.emplace_back(update, 32);
  }
  g_free(permanent);
  g_free(update);
}

CGPDFPage* CGPDFDocument::page(std::size_t number) {
  if (!doc_ || number == 0 || number > pages_.size()) return nullptr;
  CGPDFPage*& slot = pages_[number - 1];
  if (!slot) {
    PopplerPage* page = poppler_document_get_page(doc_, static_cast<int>(number - 1));
    if (page) slot = new CGPDFPage(this, page, number, rotationOf(number));
  }
  return slot;
}

std::int32_t CGPDFDocument::rotationOf(std::size_t number) {
  if (!doc_) return 0;
  if (!pages_cpp_) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes_, &size));
    if (size > static_cast<gsize>(INT_MAX)) return 0;
    pages_cpp_.reset(
        poppler::document::load_from_raw_data(data, static_cast<int>(size), password_, password_));
    if (!pages_cpp_) return 0;
  }
  std::unique_ptr<poppler::page> page(pages_cpp_->create_page(static_cast<int>(number - 1)));
  if (!page) return 0;
  switch (page->orientation()) {
    case poppler::page::landscape:
      return 90;
    case poppler::page::upside_down:
      return 180;
    case poppler::page::seascape:
      return 270;
    default:
      return 0;
  }
}

CGPDFPage::CGPDFPage(CGPDFDocument* document, PopplerPage* page, std::size_t number,
                     std::int32_t rotation)
    : CGObject(CGPDFPageGetTypeID()),
      document_(document),
      page_(page),
      number_(number),
      rotation_(rotation) {
  dictionary_.entries.emplace_back("Type", "Page");
}

CGPDFPage::~CGPDFPage() {
  g_object_unref(page_);
}

CGPDFDocumentRef CGPDFDocumentCreateWithProvider(CGDataProviderRef provider) {
  if (!provider) return nullptr;
  const auto& bytes = provider->bytes();
  auto* doc = new CGPDFDocument(g_bytes_new(bytes.data(), bytes.size()));
  if (doc->open(nullptr) || doc->encrypted()) return doc;
  doc->release();
  return nullptr;
}

CGPDFDocumentRef CGPDFDocumentCreateWithURL(CFURLRef url) {
  CGDataProviderRef provider = CGDataProviderCreateWithURL(url);
  CGPDFDocumentRef doc = CGPDFDocumentCreateWithProvider(provider);
  if (provider) provider->release();
  return doc;
}

CGPDFDictionaryRef CGPDFDocumentGetCatalog(CGPDFDocumentRef document) {
  return document && document->poppler() ? document->catalog() : nullptr;
}

CGPDFDictionaryRef CGPDFDocumentGetInfo(CGPDFDocumentRef document) {
  return document && document->poppler() ? document->info() : nullptr;
}

CGPDFArrayRef CGPDFDocumentGetID(CGPDFDocumentRef document) {
  return document && document->poppler() && !document->id()->items.empty() ? document->id()
                                                                           : nullptr;
}

CGPDFPageRef CGPDFDocumentGetPage(CGPDFDocumentRef document, std::size_t number) {
  return document ? document->page(number) : nullptr;
}

std::size_t CGPDFDocumentGetNumberOfPages(CGPDFDocumentRef document) {
  if (!document || !document->poppler()) return 0;
  return static_cast<std::size_t>(std::max(0, poppler_document_get_n_pages(document->poppler())));
}

void CGPDFDocumentGetVersion(CGPDFDocumentRef document, std::int32_t* major, std::int32_t* minor) {
  if (!document || !document->poppler() || !major || !minor) return;
  guint ma = 0, mi = 0;
  poppler_document_get_pdf_version(document->poppler(), &ma, &mi);
  *major = static_cast<std::int32_t>(std::min<guint>(ma, INT32_MAX));
  *minor = static_cast<std::int32_t>(std::min<guint>(mi, INT32_MAX));
}

bool CGPDFDocumentIsEncrypted(CGPDFDocumentRef document) {
  return document && document->encrypted();
}

bool CGPDFDocumentIsUnlocked(CGPDFDocumentRef document) {
  return document && document->poppler();
}

bool CGPDFDocumentUnlockWithPassword(CGPDFDocumentRef document, const char* password) {
  if (!document || !password) return false;
  return document->poppler() || document->open(password);
}

namespace {

bool permits(CGPDFDocumentRef document, PopplerPermissions permission) {
  return document && document->poppler() &&
         (poppler_document_get_permissions(document->poppler()) & permission) != 0;
}

}  // namespace

bool CGPDFDocumentAllowsCopying(CGPDFDocumentRef document) {
  return permits(document, POPPLER_PERMISSIONS_OK_TO_COPY);
}

bool CGPDFDocumentAllowsPrinting(CGPDFDocumentRef document) {
  return permits(document, POPPLER_PERMISSIONS_OK_TO_PRINT);
}

CGRect CGPDFPageGetBoxRect(CGPDFPageRef page, std::int32_t box) {
  if (!page) return CGRectNull;
  if (box == kCGPDFMediaBox) {
    double w = 0, h = 0;
    poppler_page_get_size(page->poppler(), &w, &h);
    if (CGPDFPageGetRotationAngle(page) % 180 != 0) std::swap(w, h);
    return {{0, 0}, {static_cast<CGFloat>(w), static_cast<CGFloat>(h)}};
  }
  if (box < kCGPDFMediaBox || box > kCGPDFArtBox) return CGRectNull;
  PopplerRectangle crop{};
  poppler_page_get_crop_box(page->poppler(), &crop);
  return rectOf(crop);
}

CGPDFDictionaryRef CGPDFPageGetDictionary(CGPDFPageRef page) {
  return page ? page->dictionary() : nullptr;
}

CGPDFDocumentRef CGPDFPageGetDocument(CGPDFPageRef page) {
  return page ? page->document() : nullptr;
}

std::size_t CGPDFPageGetPageNumber(CGPDFPageRef page) {
  return page ? page->number() : 0;
}

std::int32_t CGPDFPageGetRotationAngle(CGPDFPageRef page) {
  return page ? page->rotation() : 0;
}

CGAffineTransform CGPDFPageGetDrawingTransform(CGPDFPageRef page, std::int32_t box, CGRect rect,
                                               std::int32_t rotate, bool preserveAspectRatio) {
  if (!page) return CGAffineTransformIdentity;
  const CGRect from = CGPDFPageGetBoxRect(page, box);
  if (!(from.size.width > 0) || !(from.size.height > 0)) return CGAffineTransformIdentity;
  const int turns = (((rotate / 90) % 4) + 4) % 4;
  const bool sideways = turns % 2 != 0;
  const double w = sideways ? from.size.height : from.size.width;
  const double h = sideways ? from.size.width : from.size.height;
  double sx = rect.size.width / w, sy = rect.size.height / h;
  if (preserveAspectRatio) sx = sy = std::min(sx, sy);
  // Turn clockwise about the box's centre, scale, and centre in the target rectangle.
  static const double cosines[] = {1, 0, -1, 0}, sines[] = {0, -1, 0, 1};
  const double c = cosines[turns], s = sines[turns];
  const double cx = from.origin.x + from.size.width / 2, cy = from.origin.y + from.size.height / 2;
  const double tx = rect.origin.x + rect.size.width / 2, ty = rect.origin.y + rect.size.height / 2;
  CGAffineTransform t;
  t.a = static_cast<CGFloat>(c * sx);
  t.b = static_cast<CGFloat>(s * sy);
  t.c = static_cast<CGFloat>(-s * sx);
  t.d = static_cast<CGFloat>(c * sy);
  t.tx = static_cast<CGFloat>(tx - (t.a * cx + t.c * cy));
  t.ty = static_cast<CGFloat>(ty - (t.b * cx + t.d * cy));
  return t;
}

void CGContextDrawPDFPage(CGContext* c, CGPDFPageRef page) {
  if (!c || !page) return;
  cairo_t* cr = c->cairo();
  c->paint([&] {
    cairo_save(cr);
    // poppler draws top-down from the page's top left; Core Graphics' page space is bottom-up.
    const CGRect media = CGPDFPageGetBoxRect(page, kCGPDFMediaBox);
    cairo_translate(cr, 0, media.size.height);
    cairo_scale(cr, 1, -1);
    poppler_page_render(page->poppler(), cr);
    cairo_restore(cr);
  });
}

}  // namespace os::cg
