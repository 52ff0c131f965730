#include "os/coregraphics/CGPDFDocument.h"

#include <cairo.h>
#include <cpp/poppler-document.h>
#include <cpp/poppler-page.h>
#include <gio/gio.h>
#include <poppler.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

#include "os/coregraphics/CGContext.h"

namespace os::cg {

OS_CG_TYPE_ID(CGPDFDocument)
OS_CG_TYPE_ID(CGPDFPage)

namespace {

void addText(CGPDFDictionary& dict, const char* key, gchar* value) {
  if (value) dict.entries.emplace_back(key, value);
  g_free(value);
}

CGRect rectOf(const poppler::rectf& r) {
  return {{static_cast<CGFloat>(r.x()), static_cast<CGFloat>(r.y())},
          {static_cast<CGFloat>(r.width()), static_cast<CGFloat>(r.height())}};
}

// The most of a password that any encryption revision reads: AES-256 (revisions 5 and 6) reads
// the first 127 bytes of its UTF-8, and poppler writes past its buffers when given more. The
// older revisions read only the first 32 bytes, in PDFDocEncoding, which poppler reaches by
// converting the UTF-8 to Latin-1 (then, failing that, taking the bytes as they are).
constexpr std::size_t kPasswordBytes = 127;

// The forms of a password to try, in turn, so that poppler never sees more than it reads. The
// revision is poppler's to know, so a longer password is tried cut after the last whole UTF-8
// character within the 127 bytes (what the older revisions convert, and AES-256's own cut when no
// character straddles it), then, when a character straddles the 127th byte, cut there exactly,
// as AES-256 cuts it.
std::vector<std::string> passwordForms(std::string_view password) {
  if (password.size() <= kPasswordBytes) return {std::string(password)};
  const auto continues = [&](std::size_t i) {
    return (static_cast<unsigned char>(password[i]) & 0xC0) == 0x80;
  };
  std::size_t whole = kPasswordBytes;  // a UTF-8 character is at most 4 bytes
  while (whole > kPasswordBytes - 3 && continues(whole)) --whole;
  std::vector<std::string> forms{std::string(password.substr(0, whole))};
  if (whole != kPasswordBytes) forms.emplace_back(password.substr(0, kPasswordBytes));
  return forms;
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

// poppler reads the document from a stream over the bytes: given a password, reading from the
// bytes directly crashes in some releases when the password is wrong.
bool CGPDFDocument::open(const char* password) {
  gsize size = 0;
  g_bytes_get_data(bytes_, &size);
  if (size == 0) return false;  // poppler takes no empty stream
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes_);
  GError* error = nullptr;
  PopplerDocument* doc = poppler_document_new_from_stream(stream, static_cast<goffset>(size),
                                                          password, nullptr, &error);
  g_object_unref(stream);
  if (!doc) {
    encrypted_ = encrypted_ || g_error_matches(error, POPPLER_ERROR, POPPLER_ERROR_ENCRYPTED);
    g_clear_error(&error);
    return false;
  }
  doc_ = doc;
  password_ = password ? password : "";
  // A document with an owner password alone opens without one, yet is encrypted all the same;
  // only poppler's C++ document says so.
  encrypted_ = encrypted_ || (cppDocument() && pages_cpp_->is_encrypted());
  pages_.assign(static_cast<std::size_t>(std::max(0, poppler_document_get_n_pages(doc))), nullptr);
  readMetadata();
  return true;
}

// poppler's GLib document takes a password in Latin-1 where it converts (as the older ciphers
// read it), else as it is; its C++ document takes it as it is. So the C++ document is given both
// forms, in that order. One that stays locked has no pages to give.
poppler::document* CGPDFDocument::cppDocument() {
  if (pages_cpp_ || cpp_failed_) return pages_cpp_.get();
  cpp_failed_ = true;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes_, &size));
  if (size > static_cast<gsize>(INT_MAX)) return nullptr;
  std::vector<std::string> forms;
  if (gchar* latin1 = g_convert(password_.data(), static_cast<gssize>(password_.size()),
                                "ISO-8859-1", "UTF-8", nullptr, nullptr, nullptr)) {
    forms.emplace_back(latin1);
    g_free(latin1);
  }
  forms.push_back(password_);
  for (const std::string& form : forms) {
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(data, static_cast<int>(size), form, form));
    if (document && !document->is_locked()) {
      pages_cpp_ = std::move(document);
      cpp_failed_ = false;
      break;
    }
  }
  return pages_cpp_.get();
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
  if (!slot) slot = readPage(number);
  return slot;
}

// poppler's C++ pages give the boxes as the page declares them, and its turn.
CGPDFPage* CGPDFDocument::readPage(std::size_t number) {
  if (!cppDocument()) return nullptr;
  std::unique_ptr<poppler::page> facts(pages_cpp_->create_page(static_cast<int>(number - 1)));
  if (!facts) return nullptr;
  CGPDFPage::Layout layout;
  static constexpr poppler::page_box_enum kBoxes[] = {poppler::media_box, poppler::crop_box,
                                                      poppler::bleed_box, poppler::trim_box,
                                                      poppler::art_box};
  for (int box = kCGPDFMediaBox; box <= kCGPDFArtBox; ++box)
    layout.boxes[box] = rectOf(facts->page_rect(kBoxes[box]));
  switch (facts->orientation()) {
    case poppler::page::landscape:
      layout.rotation = 90;
      break;
    case poppler::page::upside_down:
      layout.rotation = 180;
      break;
    case poppler::page::seascape:
      layout.rotation = 270;
      break;
    default:
      layout.rotation = 0;
  }
  PopplerPage* page = poppler_document_get_page(doc_, static_cast<int>(number - 1));
  return page ? new CGPDFPage(this, page, number, layout) : nullptr;
}

CGPDFPage::CGPDFPage(CGPDFDocument* document, PopplerPage* page, std::size_t number,
                     const Layout& layout)
    : CGObject(CGPDFPageGetTypeID()),
      document_(document),
      page_(page),
      number_(number),
      layout_(layout) {
  dictionary_.entries.emplace_back("Type", "Page");
}

CGPDFPage::~CGPDFPage() {
  g_object_unref(page_);
}

CGPDFDocumentRef CGPDFDocumentCreateWithProvider(CGDataProviderRef provider) {
  if (!provider || provider->bytes().empty()) return nullptr;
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
  if (document->poppler()) return true;
  for (const std::string& form : passwordForms(password))
    if (document->open(form.c_str())) return true;
  return false;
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
  if (!page || box < kCGPDFMediaBox || box > kCGPDFArtBox) return CGRectNull;
  return page->layout().boxes[box];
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
  return page ? page->layout().rotation : 0;
}

CGAffineTransform CGPDFPageGetDrawingTransform(CGPDFPageRef page, std::int32_t box, CGRect rect,
                                               std::int32_t rotate, bool preserveAspectRatio) {
  if (!page) return CGAffineTransformIdentity;
  const CGRect from = CGPDFPageGetBoxRect(page, box);
  if (!(from.size.width > 0) || !(from.size.height > 0)) return CGAffineTransformIdentity;
  const int turns = (((page->layout().rotation + rotate) / 90 % 4) + 4) % 4;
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
  // poppler draws the page as it is shown: its crop box turned clockwise by the page's turn,
  // from the top left down. The page's own space is that, turned back and flipped upright.
  const CGRect crop = page->layout().boxes[kCGPDFCropBox];
  const double x1 = crop.origin.x, y1 = crop.origin.y;
  const double x2 = x1 + crop.size.width, y2 = y1 + crop.size.height;
  cairo_matrix_t shown;
  switch (page->layout().rotation) {
    case 90:
      cairo_matrix_init(&shown, 0, 1, 1, 0, -y1, -x1);
      break;
    case 180:
      cairo_matrix_init(&shown, -1, 0, 0, 1, x2, -y1);
      break;
    case 270:
      cairo_matrix_init(&shown, 0, -1, -1, 0, y2, x2);
      break;
    default:
      cairo_matrix_init(&shown, 1, 0, 0, -1, -x1, y2);
  }
  if (cairo_matrix_invert(&shown) != CAIRO_STATUS_SUCCESS) return;
  c->paint([&] {
    cairo_save(cr);
    cairo_transform(cr, &shown);
    poppler_page_render(page->poppler(), cr);
    cairo_restore(cr);
  });
}

}  // namespace os::cg
