#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <filesystem>

#include "platform/graphics/ATSFont.h"
#include "platform/graphics/CGFont.h"

using ATSForFonts::ATSFont;

namespace {

const char* const kFont = "DejaVu Sans";  // installed with fontconfig on every desktop we run

TEST(Font, FoundByNameWithNamesAndFile) {
  auto font = ATSFont::FindFromName(kFont);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->Name(), rt::String(kFont));
  EXPECT_EQ(font->PostScriptName(), rt::String("DejaVuSans"));
  auto byPostScript = ATSFont::FindFromPostScriptName("DejaVuSans");
  ASSERT_TRUE(byPostScript);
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
  EXPECT_LT(first, 1u << 16);
  auto cg = CoreGraphics::CGFont::Create(ATSFont::FindFromName(kFont));
  ASSERT_TRUE(cg);
  EXPECT_EQ(cg->PostScriptName(), rt::String("DejaVuSans"));
  EXPECT_TRUE(cg->CanCreatePostScriptSubset(42));
}

TEST(Font, MetricsAgreeWithFreeType) {
  auto font = ATSFont::FindFromName(kFont);
  ASSERT_TRUE(font);
  const ATSForFonts::ATSFontMetrics m = font->HorizontalMetrics();
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  std::filesystem::path file;
  ASSERT_EQ(os::cg::ATSFontGetFilePath(*font, &file), 0);
  ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
  const double em = face->units_per_EM;
  EXPECT_NEAR(m.ascent, face->ascender / em, 1e-3);
  EXPECT_NEAR(m.descent, face->descender / em, 1e-3);
  EXPECT_NEAR(m.underlineThickness, face->underline_thickness / em, 1e-3);
  EXPECT_GT(m.maxAdvanceWidth, 0);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST(Font, AMissingFontTakesTheFailurePath) {
  EXPECT_FALSE(ATSFont::FindFromName("No Such Font Anywhere 42"));
  EXPECT_FALSE(ATSFont::FindFromPostScriptName("NoSuchFont-Regular"));
  EXPECT_FALSE(CoreGraphics::CGFont::Create(nullptr));
  ATSFont::SelfTest();  // a missing font is no error
}

}  // namespace
