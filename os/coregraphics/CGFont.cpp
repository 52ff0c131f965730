#include "os/coregraphics/CGFont.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include FT_TRUETYPE_TABLES_H

#include <mutex>
#include <vector>

namespace os::cg {

OS_CG_TYPE_ID(CGFont)

namespace {

constexpr std::int32_t kATSInvalidFontErr = -985;

struct FoundFont {
  std::filesystem::path file;
  int index;
  std::string fullName, postScriptName;
};

struct FontTable {
  std::mutex lock;
  FT_Library library = nullptr;
  std::vector<FoundFont> fonts;  // reference n is fonts[n - 1]
};

FontTable& table() {
  static FontTable t;
  return t;
}

FT_Library library() {
  FontTable& t = table();
  if (!t.library) FT_Init_FreeType(&t.library);
  return t.library;
}

// The one installed font whose property equals name exactly (no substitution).
ATSFontRef find(const char* property, std::string_view name) {
  if (name.empty()) return 0;
  const std::string text(name);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8*>(text.c_str()));
  FcObjectSet* objects =
      FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FULLNAME, FC_POSTSCRIPT_NAME, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  ATSFontRef ref = 0;
  if (set && set->nfont > 0) {
    FcChar8 *file = nullptr, *full = nullptr, *ps = nullptr;
    int index = 0;
    FcPatternGetString(set->fonts[0], FC_FILE, 0, &file);
    FcPatternGetInteger(set->fonts[0], FC_INDEX, 0, &index);
    FcPatternGetString(set->fonts[0], FC_FULLNAME, 0, &full);
    FcPatternGetString(set->fonts[0], FC_POSTSCRIPT_NAME, 0, &ps);
    if (file) {
      FontTable& t = table();
      std::lock_guard guard(t.lock);
      const auto str = [](FcChar8* s) { return s ? std::string(reinterpret_cast<char*>(s)) : ""; };
      FoundFont found{str(file), index, str(full), str(ps)};
      for (std::size_t i = 0; i < t.fonts.size() && ref == 0; ++i)
        if (t.fonts[i].file == found.file && t.fonts[i].index == index) ref = i + 1;
      if (ref == 0) {
        t.fonts.push_back(std::move(found));
        ref = static_cast<ATSFontRef>(t.fonts.size());
      }
    }
  }
  if (set) FcFontSetDestroy(set);
  return ref;
}

bool lookup(ATSFontRef ref, FoundFont& out) {
  FontTable& t = table();
  std::lock_guard guard(t.lock);
  if (ref == 0 || ref > t.fonts.size()) return false;
  out = t.fonts[ref - 1];
  return true;
}

FT_Face openFace(const FoundFont& font) {
  FT_Face face = nullptr;
  std::lock_guard guard(table().lock);
  if (FT_New_Face(library(), font.file.c_str(), font.index, &face) != 0) return nullptr;
  return face;
}

void fillMetrics(FT_Face face, ATSFontMetrics* m, bool vertical) {
  const double em = face->units_per_EM ? face->units_per_EM : 1;
  *m = {};
  m->ascent = static_cast<float>(face->ascender / em);
  m->descent = static_cast<float>(face->descender / em);
  m->leading = static_cast<float>((face->height - face->ascender + face->descender) / em);
  m->maxAdvanceWidth =
      static_cast<float>((vertical ? face->max_advance_height : face->max_advance_width) / em);
  m->minLeftSideBearing = static_cast<float>(face->bbox.xMin / em);
  m->underlinePosition = static_cast<float>(face->underline_position / em);
  m->underlineThickness = static_cast<float>(face->underline_thickness / em);
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    m->avgAdvanceWidth = static_cast<float>(os2->xAvgCharWidth / em);
    if (os2->version >= 2) {
      m->capHeight = static_cast<float>(os2->sCapHeight / em);
      m->xHeight = static_cast<float>(os2->sxHeight / em);
    }
  }
  if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
    m->italicAngle = static_cast<float>(post->italicAngle / 65536.0);
}

std::int32_t metrics(ATSFontRef ref, ATSFontMetrics* out, bool vertical) {
  FoundFont font;
  if (!out || !lookup(ref, font)) return kATSInvalidFontErr;
  FT_Face face = openFace(font);
  if (!face) return kATSInvalidFontErr;
  fillMetrics(face, out, vertical);
  FT_Done_Face(face);
  return 0;
}

}  // namespace

CGFont::CGFont(FT_Face face, std::filesystem::path file, int index)
    : CGObject(CGFontGetTypeID()), face_(face), file_(std::move(file)), index_(index) {}

CGFont::~CGFont() {
  if (cairoFace_) cairo_font_face_destroy(cairoFace_);
  FT_Done_Face(face_);
}

cairo_font_face_t* CGFont::cairoFace() const {
  if (!cairoFace_) cairoFace_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
  return cairoFace_;
}

ATSFontRef ATSFontFindFromName(std::string_view name, std::uint32_t) {
  return find(FC_FULLNAME, name);
}

ATSFontRef ATSFontFindFromPostScriptName(std::string_view name, std::uint32_t) {
  return find(FC_POSTSCRIPT_NAME, name);
}

std::int32_t ATSFontGetName(ATSFontRef ref, std::uint32_t, std::string* out) {
  FoundFont font;
  if (!out || !lookup(ref, font)) return kATSInvalidFontErr;
  *out = font.fullName;
  return 0;
}

std::int32_t ATSFontGetPostScriptName(ATSFontRef ref, std::uint32_t, std::string* out) {
  FoundFont font;
  if (!out || !lookup(ref, font)) return kATSInvalidFontErr;
  *out = font.postScriptName;
  return 0;
}

std::int32_t ATSFontGetFilePath(ATSFontRef ref, std::filesystem::path* out) {
  FoundFont font;
  if (!out || !lookup(ref, font)) return kATSInvalidFontErr;
  *out = font.file;
  return 0;
}

std::int32_t ATSFontGetHorizontalMetrics(ATSFontRef ref, std::uint32_t, ATSFontMetrics* m) {
  return metrics(ref, m, false);
}

std::int32_t ATSFontGetVerticalMetrics(ATSFontRef ref, std::uint32_t, ATSFontMetrics* m) {
  return metrics(ref, m, true);
}

CGFontRef CGFontCreateWithPlatformFont(const void* platformFont) {
  FoundFont font;
  if (!platformFont || !lookup(*static_cast<const ATSFontRef*>(platformFont), font)) return nullptr;
  FT_Face face = openFace(font);
  return face ? new CGFont(face, font.file, font.index) : nullptr;
}

std::string CGFontCopyPostScriptName(CGFontRef font) {
  if (!font) return {};
  const char* name = FT_Get_Postscript_Name(font->face());
  return name ? name : "";
}

bool CGFontCanCreatePostScriptSubset(CGFontRef font, std::int32_t format) {
  // Type 1 (1) and Type 42 (42) subsets need a scalable outline font.
  return font && (format == 1 || format == 42) && FT_IS_SCALABLE(font->face());
}

std::int32_t ATSFontGetFileReference(ATSFontRef font, FSRef* out) {
  std::filesystem::path path;
  if (!out) return paramErr;
  if (const std::int32_t status = ATSFontGetFilePath(font, &path)) return status;
  return FSPathMakeRef(reinterpret_cast<const std::uint8_t*>(path.c_str()), out, nullptr);
}

}  // namespace os::cg
