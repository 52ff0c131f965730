#pragma once

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "os/corefoundation/CFArray.h"
#include "os/corefoundation/FileManager.h"
#include "os/coregraphics/CGObject.h"

namespace os::cg {

CFTypeID CGFontGetTypeID();

// An installed font face, opened with FreeType from the file fontconfig names.
class CGFont : public CGObject {
 public:
  // Takes the face over.
  CGFont(FT_Face face, std::filesystem::path file, int index);
  ~CGFont() override;

  FT_Face face() const noexcept { return face_; }
  const std::filesystem::path& file() const noexcept { return file_; }
  int index() const noexcept { return index_; }
  // The face at the size and turn that fontMatrix and ctm give, or null when FreeType cannot
  // take that size: then nothing of the font is left in an error state, for any context.
  cairo_scaled_font_t* scaledFont(const cairo_matrix_t& fontMatrix, const cairo_matrix_t& ctm,
                                  const cairo_font_options_t* options) const;

  // A variable font's axes (design units), in the font's order; none for another font.
  struct Axis {
    std::string name, tag;
    double minimum, defaultValue, maximum;
  };
  const std::vector<Axis>& axes() const noexcept { return axes_; }
  // The design coordinates it draws with, one per axis.
  const std::vector<double>& coordinates() const noexcept { return coordinates_; }
  // Sets them on the face, each held within its axis: cairo draws the face as they make it.
  void setCoordinates(std::vector<double> coordinates);

 private:
  FT_Face face_;
  std::filesystem::path file_;
  int index_;
  cairo_font_face_t* cairoFace() const;

  mutable cairo_font_face_t* cairoFace_ = nullptr;
  std::vector<Axis> axes_;
  std::vector<double> coordinates_;
};

using CGFontRef = CGFont*;

// Font references are small numbers handed out by this system, never pointers: a font found
// once keeps its number for the run. 0 is no font.
using ATSFontRef = std::uint32_t;

// The font whose full name (or PostScript name) is exactly name; 0 when none is installed.
ATSFontRef ATSFontFindFromName(std::string_view name, std::uint32_t options);
ATSFontRef ATSFontFindFromPostScriptName(std::string_view name, std::uint32_t options);
// 0 and the name in out, or a non-zero status for an unknown font.
std::int32_t ATSFontGetName(ATSFontRef font, std::uint32_t options, std::string* out);
std::int32_t ATSFontGetPostScriptName(ATSFontRef font, std::uint32_t options, std::string* out);
// The file that holds the font; a non-zero status for an unknown font.
std::int32_t ATSFontGetFilePath(ATSFontRef font, std::filesystem::path* out);
// The same file as a File Manager reference.
std::int32_t ATSFontGetFileReference(ATSFontRef font, FSRef* out);

// A File Manager file record (FSSpec): the volume, the identifier of the folder that holds the
// item (1 when the item is a volume's root) and the item's name, a length byte and at most 63
// bytes. Folder identifiers are handed out by this system for the run; the root folder is 2.
#pragma pack(push, 2)
struct FSSpec {
  std::int16_t vRefNum;
  std::int32_t parID;
  std::uint8_t name[64];
};
#pragma pack(pop)
static_assert(sizeof(FSSpec) == 70);
// The one volume: the file system's root, named "Root".
constexpr std::int16_t kFSRootVRefNum = -100;

// The FSSpec record of the font's file; a non-zero status for an unknown font or a file name
// longer than 63 bytes.
std::int32_t ATSFontGetFileSpecification(ATSFontRef font, FSSpec* out);
// The FSSpec record of name in folder dirID; with an empty name (a length byte of 0), of that
// folder itself. fnfErr, with out filled, when no such item exists; another non-zero status for
// an unknown volume or folder.
OSErr FSMakeFSSpec(std::int16_t vRefNum, std::int32_t dirID, const std::uint8_t* name, FSSpec* out);

// Font metrics in units of the font size (an em of 1).
struct ATSFontMetrics {
  std::uint32_t version;
  float ascent, descent, leading, avgAdvanceWidth, maxAdvanceWidth, minLeftSideBearing,
      minRightSideBearing, stemWidth, stemHeight, capHeight, xHeight, italicAngle,
      underlinePosition, underlineThickness;
};
static_assert(sizeof(ATSFontMetrics) == 60);

std::int32_t ATSFontGetHorizontalMetrics(ATSFontRef font, std::uint32_t options,
                                         ATSFontMetrics* metrics);
std::int32_t ATSFontGetVerticalMetrics(ATSFontRef font, std::uint32_t options,
                                       ATSFontMetrics* metrics);

// A new Core Graphics font of a font reference stored at platformFont; null for an unknown one.
CGFontRef CGFontCreateWithPlatformFont(const void* platformFont);
std::string CGFontCopyPostScriptName(CGFontRef font);
bool CGFontCanCreatePostScriptSubset(CGFontRef font, std::int32_t format);

// The keys of an axis's dictionary.
extern const CFStringRef kCGFontVariationAxisName;
extern const CFStringRef kCGFontVariationAxisMinValue;
extern const CFStringRef kCGFontVariationAxisMaxValue;
extern const CFStringRef kCGFontVariationAxisDefaultValue;
// A new array with a dictionary for each axis of a variable font (name, least, greatest and
// default value); null for a null font or one without axes.
CFArrayRef CGFontCopyVariationAxes(CGFontRef font);
// A new dictionary of each axis's name and the value the font draws with; null as above.
CFDictionaryRef CGFontCopyVariations(CGFontRef font);
// A new font of the same face whose axes named in variations (numbers by axis name) take those
// values, held within their axes; the others keep the font's values. Null for a null font.
CGFontRef CGFontCreateCopyWithVariations(CGFontRef font, CFDictionaryRef variations);

}  // namespace os::cg
