/*
 * Finds installed fonts through fontconfig by exact full or PostScript name and records each
 * distinct file and face index in a process-wide table, whose position plus one is the font's
 * reference number. Later calls copy an entry out under the table's mutex and open a fresh
 * FreeType face from it, either to read metrics or to build a CGFont. The same mutex guards every
 * FreeType call that touches the shared library. A CGFont reads a variable font's axes, shares its
 * face with cairo through an extra FreeType reference, and refuses scaled fonts whose em FreeType
 * cannot hold. A second table hands out folder identifiers for FSSpec records.
 */
#include "os/coregraphics/CGFont.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "os/corefoundation/CFNumber.h"
#include "os/corefoundation/CFString.h"

namespace os::cg {

OS_CG_TYPE_ID(CGFont)

namespace {

// Returned for an unknown reference or a null out pointer by the name, path and metrics calls.
constexpr std::int32_t kATSInvalidFontErr = -985;

// What fontconfig reported for one face; lookup copies it out so callers use it after the lock is
// released.
struct FoundFont {
  std::filesystem::path file;
  int index;
  std::string fullName, postScriptName;
};

struct FontTable {
  std::mutex lock;
  FT_Library library = nullptr;
  // Entries are only appended, so a reference keeps naming the same face; 0 never names one.
  std::vector<FoundFont> fonts;  // reference n is fonts[n - 1]
};

// A function-local static, made on first use and shared by every thread.
FontTable& table() {
  static FontTable t;
  return t;
}

// Creates the library on the first call; callers here reach it while holding the table's lock.
FT_Library library() {
  FontTable& t = table();
  if (!t.library) FT_Init_FreeType(&t.library);
  return t.library;
}

// The one installed font whose property equals name exactly (no substitution).
ATSFontRef find(const char* property, std::string_view name) {
  // An empty name returns 0 without asking fontconfig.
  if (name.empty()) return 0;
  const std::string text(name);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8*>(text.c_str()));
  FcObjectSet* objects =
      FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FULLNAME, FC_POSTSCRIPT_NAME, nullptr);
  // FcFontList returns only fonts whose property equals the pattern, with no substitution; only
  // the four requested properties are filled in.
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  ATSFontRef ref = 0;
  // When several fonts share the name, only the first one listed is used.
  if (set && set->nfont > 0) {
    FcChar8 *file = nullptr, *full = nullptr, *ps = nullptr;
    int index = 0;
    FcPatternGetString(set->fonts[0], FC_FILE, 0, &file);
    FcPatternGetInteger(set->fonts[0], FC_INDEX, 0, &index);
    FcPatternGetString(set->fonts[0], FC_FULLNAME, 0, &full);
    FcPatternGetString(set->fonts[0], FC_POSTSCRIPT_NAME, 0, &ps);
    // Without a file there is nothing to open, so the reference stays 0.
    if (file) {
      FontTable& t = table();
      std::lock_guard guard(t.lock);
      const auto str = [](FcChar8* s) { return s ? std::string(reinterpret_cast<char*>(s)) : ""; };
      FoundFont found{str(file), index, str(full), str(ps)};
      // A face found again, by either name, gets its old number back. For example, the first face
      // found is 1 and a second is 2, and finding the first by its PostScript name returns 1.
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
  // Rejects 0 and numbers past the end; with two fonts, 3 fails.
  if (ref == 0 || ref > t.fonts.size()) return false;
  out = t.fonts[ref - 1];
  return true;
}

FT_Face openFace(const FoundFont& font) {
  FT_Face face = nullptr;
  std::lock_guard guard(table().lock);
  // Returns null on any FreeType error; the caller owns the face.
  if (FT_New_Face(library(), font.file.c_str(), font.index, &face) != 0) return nullptr;
  return face;
}

void fillMetrics(FT_Face face, ATSFontMetrics* m, bool vertical) {
  // Each metric is divided by units per em to give values for a size of 1: an ascender of 1638 in
  // 2048 units gives about 0.80. A face reporting 0 units is divided by 1 instead.
  const double em = face->units_per_EM ? face->units_per_EM : 1;
  *m = {};
  m->ascent = static_cast<float>(face->ascender / em);
  // Keeps FreeType's sign, so a descent below the baseline is negative.
  m->descent = static_cast<float>(face->descender / em);
  // The line height less the span from ascender to descender.
  m->leading = static_cast<float>((face->height - face->ascender + face->descender) / em);
  m->maxAdvanceWidth =
      static_cast<float>((vertical ? face->max_advance_height : face->max_advance_width) / em);
  m->minLeftSideBearing = static_cast<float>(face->bbox.xMin / em);
  m->underlinePosition = static_cast<float>(face->underline_position / em);
  m->underlineThickness = static_cast<float>(face->underline_thickness / em);
  // Only sfnt fonts have the OS/2 and post tables; cap and x height exist from OS/2 version 2 on.
  // Fields with no source stay 0.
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
  // Each call opens and closes its own face; nothing is cached.
  FT_Face face = openFace(font);
  if (!face) return kATSInvalidFontErr;
  fillMetrics(face, out, vertical);
  FT_Done_Face(face);
  return 0;
}

}  // namespace

CGFont::CGFont(FT_Face face, std::filesystem::path file, int index)
    : CGObject(CGFontGetTypeID()), face_(face), file_(std::move(file)), index_(index) {
  FT_MM_Var* mm = nullptr;
  // A face without variation axes keeps both axes_ and coordinates_ empty.
  if (!FT_HAS_MULTIPLE_MASTERS(face_) || FT_Get_MM_Var(face_, &mm) != 0) return;
  for (FT_UInt i = 0; i < mm->num_axis; ++i) {
    const FT_Var_Axis& a = mm->axis[i];
    std::string tag;
    // The tag's four characters are read from its 32-bit value, high byte first.
    for (int shift = 24; shift >= 0; shift -= 8) tag += static_cast<char>((a.tag >> shift) & 0xFF);
    // An axis with a missing or empty name is named by its tag; FreeType's 16.16 values become
    // doubles.
    axes_.push_back({a.name && *a.name ? a.name : tag, tag, a.minimum / 65536.0, a.def / 65536.0,
                     a.maximum / 65536.0});
    coordinates_.push_back(a.def / 65536.0);
  }
  // A named instance's face starts at that instance's values.
  std::vector<FT_Fixed> current(axes_.size());
  // Overwrites the defaults with the face's current design values when FreeType reports them.
  if (!current.empty() && FT_Get_Var_Design_Coordinates(face_, static_cast<FT_UInt>(current.size()),
                                                        current.data()) == 0)
    for (std::size_t i = 0; i < current.size(); ++i) coordinates_[i] = current[i] / 65536.0;
  FT_Done_MM_Var(library(), mm);
}

void CGFont::setCoordinates(std::vector<double> coordinates) {
  // Extra values are dropped and missing ones are added as 0, which the clamp then moves into
  // range.
  coordinates.resize(axes_.size());
  std::vector<FT_Fixed> fixed;
  for (std::size_t i = 0; i < axes_.size(); ++i) {
    const Axis& a = axes_[i];
    double& v = coordinates[i];
    // A non-finite value takes the axis default; others are held to the range. For an axis from
    // 100 to 900, 1000 becomes 900, stored as 58982400 in 16.16.
    v = std::isfinite(v) ? std::clamp(v, a.minimum, a.maximum) : a.defaultValue;
    fixed.push_back(static_cast<FT_Fixed>(std::lround(v * 65536.0)));
  }
  coordinates_ = std::move(coordinates);
  // Changes the face itself, which a cairo face made from it reads.
  if (!fixed.empty())
    FT_Set_Var_Design_Coordinates(face_, static_cast<FT_UInt>(fixed.size()), fixed.data());
}

namespace {

// Only the key's address identifies the user data.
const cairo_user_data_key_t kFaceKey{};

// FreeType's faces share one library, which is not to be changed from two threads at once.
void doneFace(void* face) {
  // Also cairo's destroy callback for the user data, so a face is released under the lock wherever
  // it is let go.
  std::lock_guard guard(table().lock);
  FT_Done_Face(static_cast<FT_Face>(face));
}

}  // namespace

CGFont::~CGFont() {
  // Each of these drops one reference on the FreeType face: cairo's through doneFace, then the
  // font's own.
  if (cairoFace_) cairo_font_face_destroy(cairoFace_);
  doneFace(face_);
}

// cairo keeps a font face, and the FreeType face it reads, in its caches after this font is
// gone, and finds it again by the FreeType face's address: each cairo face holds a count of its
// own on the FreeType face, so that the face is closed only when cairo lets go of the last, and
// a face opened later can neither take that address and be drawn with the glyphs cached for
// this one, nor leave cairo reading a closed face.
cairo_font_face_t* CGFont::cairoFace() const {
  // Made once and kept until scaledFont drops a face left in error; mutable so a const font can
  // make it.
  if (cairoFace_) return cairoFace_;
  {
    std::lock_guard guard(table().lock);
    // Matched by doneFace when cairo destroys its face.
    FT_Reference_Face(face_);
  }
  cairoFace_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
  // Without memory for that note the count is never given back: a little memory lost, never a
  // closed face read.
  cairo_font_face_set_user_data(cairoFace_, &kFaceKey, face_, &doneFace);
  return cairoFace_;
}

namespace {

// FreeType keeps a size's pixels per em in 16 bits (FT_Size_Metrics), so it refuses an em as
// large as this; cairo would then leave its error on the face, and lose memory with it.
constexpr double kMaxPixelsPerEm = 0xFFFF;

}  // namespace

cairo_scaled_font_t* CGFont::scaledFont(const cairo_matrix_t& fontMatrix, const cairo_matrix_t& ctm,
                                        const cairo_font_options_t* options) const {
  cairo_matrix_t em;
  // The em in device space: size 12 under a CTM scaling by 2 gives column lengths 24 and 24,
  // whatever the signs.
  cairo_matrix_multiply(&em, &fontMatrix, &ctm);
  const double across = std::hypot(em.xx, em.yx), up = std::hypot(em.xy, em.yy);
  // Written as a negated comparison so a NaN length is refused too.
  if (!(across < kMaxPixelsPerEm) || !(up < kMaxPixelsPerEm)) return nullptr;
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(cairoFace(), &fontMatrix, &ctm, options);
  // cairo returns an error object rather than null, so the status decides; the caller destroys a
  // returned font.
  if (cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS) return scaled;
  cairo_scaled_font_destroy(scaled);
  // cairo leaves the failure on the face for good, and every context drawing with a face in
  // error fails: the next use takes a new face.
  if (cairo_font_face_status(cairoFace_) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cairoFace_);
    cairoFace_ = nullptr;
  }
  return nullptr;
}

ATSFontRef ATSFontFindFromName(std::string_view name, std::uint32_t) {
  // The options argument is not read.
  return find(FC_FULLNAME, name);
}

ATSFontRef ATSFontFindFromPostScriptName(std::string_view name, std::uint32_t) {
  return find(FC_POSTSCRIPT_NAME, name);
}

// The names are the ones fontconfig gave when the font was found.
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
  // Horizontal and vertical differ only in the maximum advance they report.
  return metrics(ref, m, false);
}

std::int32_t ATSFontGetVerticalMetrics(ATSFontRef ref, std::uint32_t, ATSFontMetrics* m) {
  return metrics(ref, m, true);
}

CGFontRef CGFontCreateWithPlatformFont(const void* platformFont) {
  FoundFont font;
  // platformFont points at an ATSFontRef. Each call opens its own face, so two fonts from one
  // reference share no FreeType face.
  if (!platformFont || !lookup(*static_cast<const ATSFontRef*>(platformFont), font)) return nullptr;
  FT_Face face = openFace(font);
  return face ? new CGFont(face, font.file, font.index) : nullptr;
}

std::string CGFontCopyPostScriptName(CGFontRef font) {
  if (!font) return {};
  // Read from the face, not from the table; empty when the face has no PostScript name.
  const char* name = FT_Get_Postscript_Name(font->face());
  return name ? name : "";
}

bool CGFontCanCreatePostScriptSubset(CGFontRef font, std::int32_t format) {
  // Type 1 (1) and Type 42 (42) subsets need a scalable outline font.
  return font && (format == 1 || format == 42) && FT_IS_SCALABLE(font->face());
}

std::int32_t ATSFontGetFileReference(ATSFontRef font, FSRef* out) {
  std::filesystem::path path;
  // A null out gives paramErr before any lookup; otherwise FSPathMakeRef's status is returned.
  if (!out) return paramErr;
  if (const std::int32_t status = ATSFontGetFilePath(font, &path)) return status;
  return FSPathMakeRef(reinterpret_cast<const std::uint8_t*>(path.c_str()), out, nullptr);
}

// Made once during static initialisation and shared by every dictionary built here.
const CFStringRef kCGFontVariationAxisName = CFStringFromUTF8("kCGFontVariationAxisName");
const CFStringRef kCGFontVariationAxisMinValue = CFStringFromUTF8("kCGFontVariationAxisMinValue");
const CFStringRef kCGFontVariationAxisMaxValue = CFStringFromUTF8("kCGFontVariationAxisMaxValue");
const CFStringRef kCGFontVariationAxisDefaultValue =
    CFStringFromUTF8("kCGFontVariationAxisDefaultValue");

namespace {

// A new dictionary of the pairs, each key and value given over to it.
CFDictionaryRef dictionaryOf(std::vector<std::pair<CFTypeRef, CFTypeRef>> pairs, bool ownKeys) {
  // CFDictionaryCreate with the CFType callbacks retains each key and value, so the values are
  // released afterwards. Keys are released only when ownKeys is set, since the shared constant
  // keys are not the caller's.
  std::vector<const void*> keys, values;
  for (const auto& [k, v] : pairs) keys.push_back(k), values.push_back(v);
  CFDictionaryRef d =
      CFDictionaryCreate(nullptr, keys.data(), values.data(), static_cast<CFIndex>(pairs.size()),
                         &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  for (const auto& [k, v] : pairs) {
    if (ownKeys) CFRelease(k);
    CFRelease(v);
  }
  return d;
}

CFNumberRef number(double value) {
  // A new number that the caller releases.
  return CFNumberCreate(nullptr, kCFNumberFloat64Type, &value);
}

}  // namespace

CFArrayRef CGFontCopyVariationAxes(CGFontRef font) {
  if (!font || font->axes().empty()) return nullptr;
  std::vector<const void*> axes;
  for (const CGFont::Axis& a : font->axes())
    axes.push_back(dictionaryOf({{kCGFontVariationAxisName, CFStringFromUTF8(a.name)},
                                 {kCGFontVariationAxisMinValue, number(a.minimum)},
                                 {kCGFontVariationAxisMaxValue, number(a.maximum)},
                                 {kCGFontVariationAxisDefaultValue, number(a.defaultValue)}},
                                false));
  CFArrayRef array = CFArrayCreate(nullptr, axes.data(), static_cast<CFIndex>(axes.size()),
                                   &kCFTypeArrayCallBacks);
  // The array has retained each dictionary, so the array is left as their only owner.
  for (const void* a : axes) CFRelease(a);
  return array;
}

CFDictionaryRef CGFontCopyVariations(CGFontRef font) {
  if (!font || font->axes().empty()) return nullptr;
  std::vector<std::pair<CFTypeRef, CFTypeRef>> pairs;
  for (std::size_t i = 0; i < font->axes().size(); ++i)
    pairs.emplace_back(CFStringFromUTF8(font->axes()[i].name), number(font->coordinates()[i]));
  return dictionaryOf(std::move(pairs), true);
}

CGFontRef CGFontCreateCopyWithVariations(CGFontRef font, CFDictionaryRef variations) {
  if (!font) return nullptr;
  FT_Face face = nullptr;
  {
    std::lock_guard guard(table().lock);
    // A fresh face rather than the shared one, so setting the copy's coordinates leaves the
    // original unchanged.
    if (FT_New_Face(library(), font->file().c_str(), font->index(), &face) != 0) return nullptr;
  }
  auto* copy = new CGFont(face, font->file(), font->index());
  // The copy starts from the original's values. A null or non-dictionary argument, and any entry
  // that is not a number, leaves them as they are.
  std::vector<double> coordinates = font->coordinates();
  if (variations && CFGetTypeID(variations) == CFDictionaryGetTypeID()) {
    for (std::size_t i = 0; i < font->axes().size(); ++i) {
      CFStringRef name = CFStringFromUTF8(font->axes()[i].name);
      // Looked up by axis name: an entry giving an axis named "Weight" the value 700 changes that
      // axis only.
      const void* value = CFDictionaryGetValue(variations, name);
      CFRelease(name);
      double v;
      if (value && CFGetTypeID(value) == CFNumberGetTypeID() &&
          CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberFloat64Type, &v))
        coordinates[i] = v;
    }
  }
  copy->setCoordinates(std::move(coordinates));
  return copy;
}

namespace {

// The parent identifier recorded for the volume root itself.
constexpr std::int32_t kRootParent = 1;
constexpr OSErr kBadName = -37, kNoVolume = -35, kNoFolder = -120;

// Folder identifiers: the folder at index i of the table is i + 2, the root first.
struct FolderTable {
  std::mutex lock;
  // The root is 2, and other folders are numbered in the order first seen and never reused: a
  // first folder after the root gets 3.
  std::vector<std::string> paths{"/"};
};

FolderTable& folders() {
  static FolderTable t;
  return t;
}

std::int32_t folderId(const std::string& path) {
  FolderTable& t = folders();
  std::lock_guard guard(t.lock);
  // Paths are compared as text, and an unknown one is appended.
  for (std::size_t i = 0; i < t.paths.size(); ++i)
    if (t.paths[i] == path) return static_cast<std::int32_t>(i + 2);
  t.paths.push_back(path);
  return static_cast<std::int32_t>(t.paths.size() + 1);
}

bool folderPath(std::int32_t id, std::string& out) {
  FolderTable& t = folders();
  std::lock_guard guard(t.lock);
  // Rejects 1 and anything below it, and numbers past the table.
  if (id < 2 || static_cast<std::size_t>(id - 2) >= t.paths.size()) return false;
  out = t.paths[static_cast<std::size_t>(id - 2)];
  return true;
}

bool fill(FSSpec* out, std::int32_t parent, const std::string& name) {
  *out = {};
  out->vRefNum = kFSRootVRefNum;
  out->parID = parent;
  // The 64-byte field holds the length byte and at most 63 bytes.
  if (name.size() > 63) return false;
  out->name[0] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), out->name + 1);
  return true;
}

// The FSSpec record of an absolute, normal path.
OSErr specOf(const std::filesystem::path& path, FSSpec* out) {
  // The root is recorded with parent 1 and the volume's name; any other path by its parent
  // folder's identifier and its last part.
  const bool named =
      path == "/" ? fill(out, kRootParent, std::string(kFSRootVolumeName))
                  : fill(out, folderId(path.parent_path().string()), path.filename().string());
  return named ? OSErr{noErr} : kBadName;
}

}  // namespace

std::int32_t ATSFontGetFileSpecification(ATSFontRef font, FSSpec* out) {
  std::filesystem::path path;
  if (!out) return paramErr;
  if (const std::int32_t status = ATSFontGetFilePath(font, &path)) return status;
  // Normalising drops "." and ".." parts, so each folder is recorded under one spelling.
  return specOf(path.lexically_normal(), out);
}

OSErr FSMakeFSSpec(std::int16_t vRefNum, std::int32_t dirID, const std::uint8_t* name,
                   FSSpec* out) {
  if (!out) return paramErr;
  if (vRefNum != kFSRootVRefNum) return kNoVolume;
  std::string folder;
  if (!folderPath(dirID, folder)) return kNoFolder;
  // name is a length byte followed by that many bytes; a null name counts as empty.
  const std::string leaf =
      name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : "";
  if (leaf.empty()) return specOf(folder, out);
  // Names that would leave the folder, or that are only "." or "..", are refused.
  if (leaf.find('/') != std::string::npos || leaf == "." || leaf == "..") return kBadName;
  const std::filesystem::path item = std::filesystem::path(folder) / leaf;
  // Filled before the existence check, so out is set even when fnfErr is returned.
  if (!fill(out, dirID, leaf)) return kBadName;
  std::error_code error;
  // The error_code form reports a failing check as fnfErr instead of throwing.
  return std::filesystem::exists(item, error) ? noErr : fnfErr;
}

}  // namespace os::cg
