/*
 * Tests the font layer: lookup by display name and PostScript name, stable small references,
 * metrics checked against FreeType reading the same file, and failure on missing fonts. A variable
 * font's axes are read, and clones with set weights are checked both by the values they report and
 * by the ink they draw. Helpers build a one-entry weight dictionary, read numbers out of
 * dictionaries, and count dark pixels of rendered text. The last test hides the direct
 * file-reference function, so File must reach the same path through a file specification, and it
 * probes FSMakeFSSpec on the root volume.
 */
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <filesystem>

#include "os/corefoundation/FrameworkRegistry.h"
#include "platform/corefoundation/CFNumber.h"
#include "platform/corefoundation/CFString.h"
#include "platform/graphics/ATSFont.h"
#include "platform/graphics/CGContextGraphicsPort.h"
#include "platform/graphics/CGFont.h"
#include "runtime/graphics/Picture.h"

using ATSForFonts::ATSFont;

namespace {

// Every lookup below uses this face, and the tests fail rather than skip when it is absent.
const char* const kFont = "DejaVu Sans";  // installed with fontconfig on every desktop we run

TEST(Font, FoundByNameWithNamesAndFile) {
  auto font = ATSFont::FindFromName(kFont);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->Name(), rt::String(kFont));
  EXPECT_EQ(font->PostScriptName(), rt::String("DejaVuSans"));
  auto byPostScript = ATSFont::FindFromPostScriptName("DejaVuSans");
  ASSERT_TRUE(byPostScript);
  // Both lookups give the same reference number.
  EXPECT_EQ(static_cast<std::uint32_t>(*byPostScript), static_cast<std::uint32_t>(*font));
  auto file = font->File();
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->Exists());
  EXPECT_TRUE(file->Name().bytes().ends_with(".ttf"));
}

// Font references are small table indexes that keep their number, never truncated pointers.
TEST(Font, ReferencesAreStableTableIndexes) {
  const std::uint32_t first = *ATSFont::FindFromName(kFont);
  EXPECT_EQ(static_cast<std::uint32_t>(*ATSFont::FindFromName(kFont)), first);
  EXPECT_GT(first, 0u);
  // A value between 1 and 65535 can be a table index; a truncated pointer would not stay identical
  // across lookups.
  EXPECT_LT(first, 1u << 16);
  auto cg = CoreGraphics::CGFont::Create(ATSFont::FindFromName(kFont));
  ASSERT_TRUE(cg);
  EXPECT_EQ(cg->PostScriptName(), rt::String("DejaVuSans"));
  EXPECT_TRUE(cg->CanCreatePostScriptSubset(42));
}

// Both directions give the face's own metrics in ems; the largest advance is across for the
// horizontal ones and down for the vertical.
TEST(Font, MetricsAgreeWithFreeType) {
  auto font = ATSFont::FindFromName(kFont);
  ASSERT_TRUE(font);
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  std::filesystem::path file;
  ASSERT_EQ(os::cg::ATSFontGetFilePath(*font, &file), 0);
  ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
  // FreeType reports font units, so dividing by units per em gives ems: 1024 units in a 2048-unit
  // em is 0.5.
  const double em = face->units_per_EM;
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    const ATSForFonts::ATSFontMetrics m =
        vertical ? font->VerticalMetrics() : font->HorizontalMetrics();
    EXPECT_NEAR(m.ascent, face->ascender / em, 1e-3);
    EXPECT_NEAR(m.descent, face->descender / em, 1e-3);
    EXPECT_NEAR(m.underlineThickness, face->underline_thickness / em, 1e-3);
    // For vertical metrics the largest advance compared is FreeType's largest advance height.
    EXPECT_NEAR(m.maxAdvanceWidth,
                (vertical ? face->max_advance_height : face->max_advance_width) / em, 1e-3);
    EXPECT_GT(m.maxAdvanceWidth, 0);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST(Font, AMissingFontTakesTheFailurePath) {
  EXPECT_FALSE(ATSFont::FindFromName("No Such Font Anywhere 42"));
  EXPECT_FALSE(ATSFont::FindFromPostScriptName("NoSuchFont-Regular"));
  EXPECT_FALSE(CoreGraphics::CGFont::Create(nullptr));
  // SelfTest must pass even when the lookups above found nothing.
  ATSFont::SelfTest();  // a missing font is no error
}

// The variable font that scripts/setup.sh installs, a weight axis from 100 to 900, by the
// PostScript names its releases have given it.
rt::Ref<ATSFont> variableFont() {
  // Names are tried in order and the first found wins; with none found, CGFont::Create(nullptr)
  // gives nothing and the assertion reports the setup hint.
  for (const char* name : {"InterVariable", "Inter"}) {
    if (auto font = ATSFont::FindFromPostScriptName(name)) return font;
  }
  return nullptr;
}

double numberIn(const rt::Ref<CoreFoundation::CFDictionary>& dictionary, const char* key) {
  auto value = dictionary->Value(rt::New<CoreFoundation::CFString>(rt::String(key)));
  // A missing key records a failure and yields -1, so the caller's comparison fails instead of
  // dereferencing nil.
  EXPECT_TRUE(value);
  return value ? rt::New<CoreFoundation::CFNumber>(value->Reference(), false)->DoubleValue() : -1;
}

// A one-entry dictionary mapping Weight to the value, the form Clone and Variations use.
rt::Ref<CoreFoundation::CFDictionary> weight(double value) {
  auto keys = rt::New<CoreFoundation::CFTypeArray>();
  keys->Append(rt::New<CoreFoundation::CFString>(rt::String("Weight")));
  auto values = rt::New<CoreFoundation::CFTypeArray>();
  values->Append(rt::New<CoreFoundation::CFNumber>(rt::Variant(value)));
  return rt::New<CoreFoundation::CFDictionary>(keys, values);
}

// Dark pixels of "Ink" drawn at 30 points in the font.
int inkOf(const rt::Ref<CoreGraphics::CGFont>& font) {
  auto picture = rt::New<rt::Picture>(80, 40);
  auto port = rt::New<CoreGraphics::CGContextGraphicsPort>(picture->Graphics());
  port->SetFont(font);
  port->SetFontSize(30);
  port->TranslateCTM(2, 8);
  port->ShowText("Ink");
  int ink = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) ink += qAlpha(picture->pixels().pixel(x, y)) > 128;
  return ink;
}

TEST(Font, AVariableFontGivesItsAxesAndDrawsWithTheValuesSet) {
  auto font = CoreGraphics::CGFont::Create(variableFont());
  ASSERT_TRUE(font) << "the variable font is missing: run scripts/setup.sh";
  auto axes = font->VariationAxes();
  ASSERT_TRUE(axes);
  rt::Ref<CoreFoundation::CFDictionary> weightAxis;
  // Every axis is scanned; if several were named Weight, the last one would be kept.
  for (std::int32_t i = 0; i < axes->Count(); ++i) {
    auto axis = rt::New<CoreFoundation::CFDictionary>(axes->Value(i), false);
    auto name =
        axis->Value(rt::New<CoreFoundation::CFString>(rt::String("kCGFontVariationAxisName")));
    if (name && rt::New<CoreFoundation::CFString>(name->Reference(), false)->VariantValue() ==
                    rt::Variant(rt::String("Weight")))
      weightAxis = axis;
  }
  ASSERT_TRUE(weightAxis);
  EXPECT_EQ(numberIn(weightAxis, "kCGFontVariationAxisMinValue"), 100);
  EXPECT_EQ(numberIn(weightAxis, "kCGFontVariationAxisMaxValue"), 900);
  EXPECT_EQ(numberIn(weightAxis, "kCGFontVariationAxisDefaultValue"), 400);

  struct Case {
    double asked, kept;
  };
  // Values within 100 to 900 are kept as asked; 5000 lies past the maximum and is clamped to 900.
  for (const Case k : {Case{100, 100}, Case{800, 800}, Case{5000, 900}}) {
    SCOPED_TRACE(k.asked);
    auto clone = font->Clone(weight(k.asked));
    ASSERT_FALSE(clone->IsNULL());
    auto values = clone->Variations();
    ASSERT_TRUE(values);
    EXPECT_EQ(numberIn(values, "Weight"), k.kept);
  }
  // The values reach the glyphs: the heavy copy inks clearly more than the light one.
  const int light = inkOf(font->Clone(weight(100))), heavy = inkOf(font->Clone(weight(900)));
  EXPECT_GT(light, 50);
  // Heavy must ink over one and a half times as much as light: with 200 light pixels, it needs
  // more than 300.
  EXPECT_GT(heavy, light * 3 / 2);
}

TEST(Font, CloneRefusesNilAndAFixedFontHasNoAxes) {
  auto fixed = CoreGraphics::CGFont::Create(ATSFont::FindFromName(kFont));
  ASSERT_TRUE(fixed);
  try {
    fixed->Clone(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const rt::NilObjectException& e) {
    // The exact message is checked as well as the exception type.
    EXPECT_EQ(e.Message(), "CGFont.Clone: variations cannot be nil.");
  }
  EXPECT_FALSE(fixed->VariationAxes());
  EXPECT_FALSE(fixed->Variations());
  // Weights on a font without axes give a usable clone rather than nil.
  EXPECT_FALSE(fixed->Clone(weight(700))->IsNULL());  // no axis to set: the same face
  auto nilFont = rt::New<CoreGraphics::CGFont>(nullptr, false);
  EXPECT_TRUE(nilFont->Clone(weight(700))->IsNULL());  // a wrapper even when the system gives nil
  EXPECT_FALSE(nilFont->VariationAxes());
}

TEST(Font, WithoutFileReferencesTheFileComesThroughItsSpecification) {
  auto font = ATSFont::FindFromName(kFont);
  ASSERT_TRUE(font);
  auto direct = font->File();
  ASSERT_TRUE(direct);
  os::FrameworkRegistry::setHidden("Carbon.framework", "ATSFontGetFileReference", true);
  auto specified = font->File();
  // The symbol is shown again before the assertion, so a failing ASSERT cannot return early and
  // leave it hidden for later tests.
  os::FrameworkRegistry::setHidden("Carbon.framework", "ATSFontGetFileReference", false);
  ASSERT_TRUE(specified);
  EXPECT_EQ(specified->AbsolutePath(), direct->AbsolutePath());

  // The File Manager's side: the root folder is the volume, and an item not there is fnfErr.
  os::cg::FSSpec location{};
  // Names are length-prefixed: none has length zero, and missing has length 7 followed by its
  // seven characters.
  const std::uint8_t none[1] = {0}, missing[] = {7, 'n', 'o', '-', 'f', 'i', 'l', 'e'};
  // An empty name in folder 2 of the root volume names that folder itself: its parent is 1 and its
  // name is Root.
  ASSERT_EQ(os::cg::FSMakeFSSpec(os::cg::kFSRootVRefNum, 2, none, &location), 0);
  const std::int32_t parent = location.parID;  // a packed field: read by value
  EXPECT_EQ(parent, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(location.name + 1), location.name[0]),
            "Root");
  EXPECT_EQ(os::cg::FSMakeFSSpec(os::cg::kFSRootVRefNum, 2, missing, &location), fnfErr);
  // Volume 7 and folder 1 << 30 are both expected to fail with a nonzero result.
  EXPECT_NE(os::cg::FSMakeFSSpec(7, 2, none, &location), 0);  // no such volume
  EXPECT_NE(os::cg::FSMakeFSSpec(os::cg::kFSRootVRefNum, 1 << 30, none, &location),
            0);  // no folder
}

}  // namespace
