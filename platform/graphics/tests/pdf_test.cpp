#include <cairo-pdf.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graphics/CGBitmapContext.h"
#include "platform/graphics/CGContextGraphicsPort.h"
#include "platform/graphics/CGPDFDocument.h"

using namespace CoreGraphics;

namespace {

// A two-page PDF 1.4 made by cairo: an A4 page, then a 200 × 100 one.
class PDFFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path = std::filesystem::path(::testing::TempDir()) /
           (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pdf");
    cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), 595, 842);
    cairo_pdf_surface_restrict_to_version(s, CAIRO_PDF_VERSION_1_4);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_show_page(cr);
    cairo_pdf_surface_set_size(s, 200, 100);
    cairo_paint(cr);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void TearDown() override { std::filesystem::remove(path); }

  rt::Ref<CGDataProvider> provider(std::size_t length) const {
    return rt::New<CGDataProvider>(os::cg::CGDataProviderCreateWithBytes(bytes.data(), length),
                                   true);
  }

  std::filesystem::path path;
  std::vector<char> bytes;
};

TEST_F(PDFFile, OpensFromAURLWithPagesSizesAndVersion) {
  auto url = CoreFoundation::CFURL::CreateFromPOSIXPath(rt::String(path.string()), false);
  auto doc = CGPDFDocument::Create(url);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->PageCount(), 2);
  EXPECT_EQ(doc->MajorVersion(), 1);
  EXPECT_EQ(doc->MinorVersion(), 4);
  EXPECT_FALSE(doc->IsEncrypted());
  EXPECT_TRUE(doc->IsUnlocked());
  EXPECT_TRUE(doc->AllowsPrinting());
  EXPECT_TRUE(doc->AllowsCopying());
  auto first = doc->Page(1), second = doc->Page(2);
  ASSERT_TRUE(first && second);
  const CGRect a4 = first->BoxRect(os::cg::kCGPDFMediaBox);
  EXPECT_EQ(a4.size.width, 595);
  EXPECT_EQ(a4.size.height, 842);
  const CGRect small = second->BoxRect(os::cg::kCGPDFCropBox);
  EXPECT_EQ(small.size.width, 200);
  EXPECT_EQ(small.size.height, 100);
  EXPECT_EQ(second->Number(), 2);
  EXPECT_EQ(second->RotationAngleInDegrees(), 0);
  EXPECT_EQ(second->Document()->Reference(), doc->Reference());
  EXPECT_TRUE(doc->Catalog()->Reference());
  EXPECT_TRUE(second->Dictionary()->Reference());
}

TEST_F(PDFFile, PagesOutsideTheDocumentAreNil) {
  auto doc = CGPDFDocument::Create(provider(bytes.size()));
  ASSERT_TRUE(doc);
  for (std::int32_t n : {0, 3, -1, 0x7FFFFFFF}) EXPECT_FALSE(doc->Page(n)) << n;
}

// Counts the critical messages that GLib logs while it lives (the ones G_DEBUG=fatal-criticals
// makes fatal).
class Criticals {
 public:
  Criticals() : previous_(g_log_set_default_handler(&Criticals::note, this)) {}
  ~Criticals() { g_log_set_default_handler(previous_, nullptr); }
  Criticals(const Criticals&) = delete;
  Criticals& operator=(const Criticals&) = delete;
  int count() const { return count_; }

 private:
  static void note(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer self) {
    if (level & G_LOG_LEVEL_CRITICAL) ++static_cast<Criticals*>(self)->count_;
    g_log_default_handler(domain, level, message, nullptr);
  }
  GLogFunc previous_;
  int count_ = 0;
};

TEST_F(PDFFile, ATruncatedDocumentDoesNotOpen) {
  Criticals criticals;
  EXPECT_FALSE(CGPDFDocument::Create(provider(bytes.size() / 3)));
  EXPECT_FALSE(CGPDFDocument::Create(provider(0)));
  EXPECT_FALSE(CGPDFDocument::Create(rt::Ref<CGDataProvider>()));
  EXPECT_FALSE(CGPDFDocument::Create(rt::New<CGDataProvider>(nullptr, false)));
  EXPECT_FALSE(CGPDFDocument::Create(rt::Ref<CoreFoundation::CFURL>()));
  const std::filesystem::path empty = path.string() + ".empty.pdf";
  std::ofstream(empty).close();
  EXPECT_FALSE(CGPDFDocument::Create(
      CoreFoundation::CFURL::CreateFromPOSIXPath(rt::String(empty.string()), false)));
  std::filesystem::remove(empty);
  EXPECT_EQ(criticals.count(), 0);  // no bytes never reach poppler
}

// The fixture's document encrypted by qpdf, with the user password given (empty for none) and
// "owner" as the owner's; AES-256 unless qpdf's key length and options say otherwise. Further
// options of qpdf's come first.
class EncryptedPDF : public PDFFile {
 protected:
  rt::Ref<CGPDFDocument> encrypted(const std::string& userPassword,
                                   const std::string& cipher = "256",
                                   const std::string& options = "") {
    const std::filesystem::path out = path.string() + ".encrypted.pdf";
    const std::string command = "qpdf --allow-weak-crypto " + options + " --encrypt '" +
                                userPassword + "' owner " + cipher + " -- '" + path.string() +
                                "' '" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    auto url = CoreFoundation::CFURL::CreateFromPOSIXPath(rt::String(out.string()), false);
    auto document = CGPDFDocument::Create(url);
    std::filesystem::remove(out);
    return document;
  }
};

// A wrong or empty password leaves the document locked, without pages; the user's or the
// owner's unlocks it, and its pages then draw.
TEST_F(EncryptedPDF, OnlyTheUsersOrTheOwnersPasswordUnlocksIt) {
  struct Case {
    const char* password;
    bool unlocks;
  };
  for (const Case c :
       {Case{"", false}, Case{"wrong", false}, Case{"user", true}, Case{"owner", true}}) {
    SCOPED_TRACE(c.password);
    auto document = encrypted("user");
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->IsEncrypted());
    EXPECT_FALSE(document->IsUnlocked());
    EXPECT_EQ(document->PageCount(), 0);
    EXPECT_FALSE(document->Page(1));
    document->Unlock(c.password);
    EXPECT_EQ(document->IsUnlocked(), c.unlocks);
    EXPECT_TRUE(document->IsEncrypted());
    EXPECT_EQ(document->PageCount(), c.unlocks ? 2 : 0);
    if (!c.unlocks) continue;
    auto bitmap = rt::New<CGBitmapContext>(200, 100, CGColorSpace::GenericGray(), 0, 8, 0);
    bitmap->DrawPDFPage(document->Page(2));
    EXPECT_NEAR(bitmap->Data()->Byte(50 * 200 + 100), 76, 20);  // red, as grey
  }
}

// qpdf's four ciphers: RC4 with keys of 40 and 128 bits, AES with keys of 128 and 256.
struct Cipher {
  const char* name;
  const char* options;
};
constexpr Cipher kCiphers[] = {{"RC4-40", "40"},
                               {"RC4-128", "128 --use-aes=n"},
                               {"AES-128", "128 --use-aes=y"},
                               {"AES-256", "256"}};

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// However long the password, the document's own unlocks it and a wrong one of the same length
// does not, with every cipher: poppler is handed no more of it than the standard reads. Each
// cipher reads a password's first 127 bytes at most (AES-256 127, the others 32), so the
// document is encrypted with those.
TEST_F(EncryptedPDF, PasswordsOfAnyLengthUnlockWithEveryCipher) {
  for (const Cipher& cipher : kCiphers) {
    for (std::size_t length : {127, 128, 1000, 5000}) {
      SCOPED_TRACE(::testing::Message() << cipher.name << ", " << length << " bytes");
      std::string password(length, ' ');
      for (std::size_t i = 0; i < length; ++i) password[i] = static_cast<char>('a' + i * 7 % 26);
      auto document = encrypted(password.substr(0, 127), cipher.options);
      ASSERT_TRUE(document);
      std::string wrong = password;
      wrong[0] = 'Z';
      document->Unlock(wrong);
      EXPECT_FALSE(document->IsUnlocked());
      document->Unlock(password);
      EXPECT_TRUE(document->IsUnlocked());
      EXPECT_EQ(document->PageCount(), 2);
    }
  }
}

// Passwords beyond ASCII unlock, and their documents give their pages. With a character across
// the 127th byte, AES-256 cuts the UTF-8 within it, as the standard does, while the older ciphers
// read the password's first 32 characters, converted to Latin-1.
TEST_F(EncryptedPDF, PasswordsBeyondASCIIUnlock) {
  const std::string straddling = std::string(126, 'a') + "\xC3\xA9" + std::string(20, 'b');
  const std::string accented = repeated("\xC3\xA9", 100);  // 200 bytes: each cut is in a character
  const std::string word = "caf\xC3\xA9";
  struct Case {
    const char* cipher;
    const std::string& password;
  };
  for (const Case& c :
       {Case{"256", straddling}, Case{"256", accented}, Case{"256", word}, Case{"40", straddling},
        Case{"40", accented}, Case{"128 --use-aes=n", word}, Case{"128 --use-aes=y", accented}}) {
    SCOPED_TRACE(::testing::Message() << c.cipher << ", " << c.password.size() << " bytes");
    const bool aes256 = std::string(c.cipher) == "256";
    // AES-256 given the standard's 127 bytes as they are; the others, the password as text.
    auto document = aes256 ? encrypted(c.password.substr(0, 127), c.cipher, "--password-mode=bytes")
                           : encrypted(c.password, c.cipher);
    ASSERT_TRUE(document);
    document->Unlock(c.password);
    EXPECT_TRUE(document->IsUnlocked());
    EXPECT_TRUE(document->Page(2));
  }
}

// A document with an owner password and no user password opens unlocked, and is encrypted.
TEST_F(EncryptedPDF, AnOwnerPasswordAloneStillMakesItEncrypted) {
  auto document = encrypted("");
  ASSERT_TRUE(document);
  EXPECT_TRUE(document->IsEncrypted());
  EXPECT_TRUE(document->IsUnlocked());
  EXPECT_EQ(document->PageCount(), 2);
  ASSERT_TRUE(document->Page(2));
  EXPECT_EQ(document->Page(2)->BoxRect(os::cg::kCGPDFMediaBox).size.width, 200);
  document->Unlock("wrong");  // already open: nothing changes
  EXPECT_TRUE(document->IsUnlocked());
}

// A page kept after its document wrapper has gone answers a document of nil, not a dangling one.
TEST_F(PDFFile, APageOutlivesItsDocument) {
  auto page = CGPDFDocument::Create(provider(bytes.size()))->Page(2);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->BoxRect(os::cg::kCGPDFMediaBox).size.width, 200);
  EXPECT_TRUE(page->Document()->IsNULL());
}

TEST_F(PDFFile, NilDocumentAndPageAnswerTheirDefaults) {
  auto doc = rt::New<CGPDFDocument>(nullptr, false);
  EXPECT_EQ(doc->PageCount(), 0);
  EXPECT_EQ(doc->MajorVersion(), 0);
  EXPECT_FALSE(doc->AllowsPrinting());
  EXPECT_FALSE(doc->Catalog());
  doc->Unlock("secret");
  auto page = rt::New<CGPDFPage>(nullptr, false);
  EXPECT_TRUE(std::isinf(page->BoxRect(0).origin.x));
  EXPECT_EQ(page->DrawingTransform(0, CGRectMake(0, 0, 1, 1), 1, true).a, 1);
}

TEST_F(PDFFile, DrawingTransformFitsTheBoxAndTurnsByQuarters) {
  auto page = CGPDFDocument::Create(provider(bytes.size()))->Page(2);
  const CGAffineTransform fit = page->DrawingTransform(0, CGRectMake(0, 0, 100, 100), 0, true);
  EXPECT_FLOAT_EQ(fit.a, 0.5f);
  EXPECT_FLOAT_EQ(fit.d, 0.5f);
  const CGAffineTransform turned = page->DrawingTransform(0, CGRectMake(0, 0, 100, 200), 1, false);
  EXPECT_NEAR(turned.a, 0, 1e-6);
  EXPECT_FLOAT_EQ(std::fabs(turned.b), 1.0f);
}

TEST_F(PDFFile, APageDrawsIntoAContext) {
  auto page = CGPDFDocument::Create(provider(bytes.size()))->Page(2);
  auto bitmap = rt::New<CGBitmapContext>(200, 100, CGColorSpace::GenericGray(), 0, 8, 0);
  bitmap->DrawPDFPage(page);
  // Red paints as a grey of about 0.3.
  EXPECT_NEAR(bitmap->Data()->Byte(50 * 200 + 100), 76, 20);
}

// A PDF of 200 × 100 pages whose left quarter is red, each turned by its /Rotate entry and
// declaring the further entries given.
std::string turnedPages(const std::vector<int>& angles, const std::string& entries = "") {
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  const auto object = [&](const std::string& body) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  std::string kids;
  for (std::size_t i = 0; i < angles.size(); ++i) kids += std::to_string(4 + i) + " 0 R ";
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(angles.size()) + " >>");
  const std::string redQuarter = "1 0 0 rg 0 0 50 100 re f";
  object("<< /Length " + std::to_string(redQuarter.size()) + " >>\nstream\n" + redQuarter +
         "\nendstream");
  for (int angle : angles)
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 3 0 R /Rotate " +
           std::to_string(angle) + " " + entries + " >>");
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[21];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

rt::Ref<CGPDFDocument> documentOf(const std::string& pdf) {
  return CGPDFDocument::Create(
      rt::New<CGDataProvider>(os::cg::CGDataProviderCreateWithBytes(pdf.data(), pdf.size()), true));
}

TEST(PDFRotation, EveryQuarterTurnIsRead) {
  const std::vector<int> angles{0, 90, 180, 270, -90, 450};
  auto document = documentOf(turnedPages(angles));
  ASSERT_TRUE(document);
  ASSERT_EQ(document->PageCount(), 6);
  const int expected[] = {0, 90, 180, 270, 270, 90};  // PDF turns are taken modulo a full turn
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(angles[i]);
    auto page = document->Page(i + 1);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->RotationAngleInDegrees(), expected[i]);
    const CGRect media = page->BoxRect(0);  // the box as the page declares it, unturned
    EXPECT_EQ(media.size.width, 200);
    EXPECT_EQ(media.size.height, 100);
  }
}

// Drawn through its drawing transform into a 300 × 300 canvas, each page shows turned clockwise
// by its /Rotate, fitted and centred: its red left quarter comes to the left, the top, the right
// and the bottom.
TEST(PDFRotation, EachQuarterTurnDrawsWhereItsDrawingTransformPutsIt) {
  auto document = documentOf(turnedPages({0, 90, 180, 270}));
  ASSERT_TRUE(document);
  struct Quarter {
    int x, y;  // the centre of the red quarter, in pixels from the top left
  };
  const Quarter red[] = {{37, 150}, {150, 37}, {262, 150}, {150, 262}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i * 90);
    auto page = document->Page(i + 1);
    ASSERT_TRUE(page);
    auto picture = rt::New<rt::Picture>(300, 300);
    auto port = rt::New<CGContextGraphicsPort>(picture->Graphics());
    port->ConcatCTM(
        page->DrawingTransform(os::cg::kCGPDFMediaBox, CGRectMake(0, 0, 300, 300), 0, true));
    port->DrawPDFPage(page);
    const auto at = [&](int x, int y) { return picture->pixels().pixel(x, y); };
    EXPECT_EQ(at(red[i].x, red[i].y), qRgb(255, 0, 0));
    const Quarter& across = red[(i + 2) % 4];  // the page's other end is not red
    EXPECT_EQ(qAlpha(at(across.x, across.y)), 0);
    EXPECT_EQ(qAlpha(at(150, 150)), 0);
    int drawn = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x) drawn += qAlpha(at(x, y)) != 0;
    EXPECT_NEAR(drawn, 75 * 150, 2 * 150);  // a quarter of the page, scaled by 1.5
  }
}

// Each of the five boxes is the page's own, as it declares it, whatever its turn.
TEST(PDFBoxes, EachBoxIsTheOneThePageDeclares) {
  auto document =
      documentOf(turnedPages({0, 90},
                             "/CropBox [4 4 196 96] /BleedBox [8 6 192 94] /TrimBox [12 10 188 90] "
                             "/ArtBox [20 20 180 80]"));
  ASSERT_TRUE(document);
  const CGRect expected[] = {CGRectMake(0, 0, 200, 100), CGRectMake(4, 4, 192, 92),
                             CGRectMake(8, 6, 184, 88), CGRectMake(12, 10, 176, 80),
                             CGRectMake(20, 20, 160, 60)};
  for (int number : {1, 2}) {
    auto page = document->Page(number);
    ASSERT_TRUE(page);
    for (std::int32_t box = 0; box < 5; ++box) {
      SCOPED_TRACE(::testing::Message() << "page " << number << ", box " << box);
      const CGRect r = page->BoxRect(box);
      EXPECT_EQ(r.origin.x, expected[box].origin.x);
      EXPECT_EQ(r.origin.y, expected[box].origin.y);
      EXPECT_EQ(r.size.width, expected[box].size.width);
      EXPECT_EQ(r.size.height, expected[box].size.height);
    }
    for (std::int32_t box : {-1, 5, 0x7FFFFFFF})
      EXPECT_TRUE(std::isinf(page->BoxRect(box).origin.x));
  }
}

// What the document and its pages hand out stays readable after every wrapper of the document
// has gone.
TEST_F(PDFFile, DictionariesAndArraysKeepTheirDocument) {
  rt::Ref<CGPDFDictionary> catalog, info, pageDictionary;
  rt::Ref<CGPDFArray> id;
  {
    auto doc = CGPDFDocument::Create(provider(bytes.size()));
    ASSERT_TRUE(doc);
    catalog = doc->Catalog();
    info = doc->Info();
    id = doc->ID();
    pageDictionary = doc->Page(2)->Dictionary();
  }
  ASSERT_TRUE(catalog->Reference() && pageDictionary->Reference() && info->Reference());
  EXPECT_EQ(catalog->Reference()->entries.at(0).second, "Catalog");
  EXPECT_EQ(pageDictionary->Reference()->entries.at(0).second, "Page");
  for (const auto& [key, value] : info->Reference()->entries) EXPECT_FALSE(key.empty());
  if (id->Reference()) {
    for (const std::string& item : id->Reference()->items) EXPECT_EQ(item.size(), 32u);
  }
}

}  // namespace
