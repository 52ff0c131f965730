/*
 * Tests StatsTexts, which turns a design's facts into a short stats line and a full sentence. The
 * facts are stitch count, colour count, width and height in millimetres, and name. Stitch counts
 * are grouped with commas and sizes show one decimal. Singular forms are used for one, and in
 * English the colour count is spelled out. The language comes from the Localize.k_Language
 * catalogue entry: German reads as English, while Italian and French use a decimal comma and their
 * own word order. The name is wrapped in the Unicode first-strong-isolate and pop-isolate marks.
 */
#include <gtest/gtest.h>

#include "previews/StatsTexts.h"
#include "runtime/ui/Application.h"
#include "support/Catalogue.h"

namespace {

// The fields are stitches, colours, width, height and name. 55.04 and 40.16 round to 55.0 and
// 40.2.
const DesignFacts kRose{12345, 3, 55.04, 40.16, "ROSE"};

TEST(StatsTexts, EnglishPhrasingByDefault) {
  EXPECT_EQ(StatsTexts::shortLine(kRose).bytes(), "12,345 stitches, 3 colors, 55.0 x 40.2 mm");
  EXPECT_EQ(
      StatsTexts::sentence(kRose).bytes(),
      "Design \"\u2068ROSE\u2069\" contains 12,345 stitches, and uses three colors.  It measures "
      "55.0 mm wide, by 40.2 mm tall.");
}

// One stitch and one colour take the singular, and zero takes the plural. An empty name still gets
// its isolate marks.
TEST(StatsTexts, SingularAndZero) {
  DesignFacts one{1, 1, 0, 0, ""};
  EXPECT_EQ(StatsTexts::shortLine(one).bytes(), "1 stitch, 1 color, 0.0 x 0.0 mm");
  EXPECT_EQ(
      StatsTexts::sentence(one).bytes(),
      "Design \"\u2068\u2069\" contains 1 stitch, and uses one color.  It measures 0.0 mm wide, by "
      "0.0 mm tall.");
  DesignFacts none{0, 0, 0, 0, "N"};
  EXPECT_EQ(StatsTexts::shortLine(none).bytes(), "0 stitches, 0 colors, 0.0 x 0.0 mm");
  EXPECT_NE(StatsTexts::sentence(none).bytes().find("and uses zero colors.  It measures"),
            std::string::npos);
}

// The lowercase "french" key is expected to select French as well. The stitch count keeps its
// comma grouping in every language. "wide" and "tall" stay English because the catalogue gives no
// translation for them.
TEST(StatsTexts, PhrasingsByLanguage) {
  struct Case {
    const char* language;
    const char* shortLine;
    const char* sentence;
  } cases[] = {
      {"English", "12,345 stitches, 3 colors, 55.0 x 40.2 mm",
       "Design \"\u2068ROSE\u2069\" contains 12,345 stitches, and uses three colors.  It measures "
       "55.0 mm "
       "wide, by 40.2 mm tall."},
      {"German", "12,345 stitches, 3 colors, 55.0 x 40.2 mm",
       "Design \"\u2068ROSE\u2069\" contains 12,345 stitches, and uses three colors.  It measures "
       "55.0 mm "
       "wide, by 40.2 mm tall."},
      {"Italian", "12,345 stitches, 3 colors, 55,0 x 40,2 mm",
       "Design \"\u2068ROSE\u2069\" contains 12,345 stitches, and uses 3 colori.  Misura wide 55,0 "
       "mm e "
       "tall 40,2 mm."},
      {"french", "12,345 stitches, 3 colors, 55,0 x 40,2 mm",
       "Design \"\u2068ROSE\u2069\" contains 12,345 stitches, and uses 3 couleurs.  Mesures sont "
       "wide 55,0 "
       "mm, et tall 40,2 mm."},
  };
  for (const Case& c : cases) {
    // The catalogue is built from tab-separated key and value lines, one per entry, and is remade
    // for each case.
    Catalogue catalogue(std::string("Localize.k_Language\t") + c.language + "\n");
    EXPECT_EQ(StatsTexts::shortLine(kRose).bytes(), c.shortLine) << c.language;
    EXPECT_EQ(StatsTexts::sentence(kRose).bytes(), c.sentence) << c.language;
  }
}

TEST(StatsTexts, TranslatedWordsAndSingularColourInItalian) {
  Catalogue catalogue(
      "Localize.k_Language\tItalian\nLocalize.kLOC_Design\tDisegno\n"
      "Localize.kLOC_wide\tlarghezza\nLocalize.kLOC_tall\taltezza\n");
  // 100.25 must show as "100,3", so this tie rounds up. With one colour, the Italian noun becomes
  // the singular "colore".
  DesignFacts wide{2, 1, 100.25, 7, "A"};
  EXPECT_EQ(StatsTexts::sentence(wide).bytes(),
            "Disegno \"\u2068A\u2069\" contains 2 stitches, and uses 1 colore.  Misura larghezza "
            "100,3 mm e "
            "altezza 7,0 mm.");
}

// The automatic busy cursor is switched on first, so the test catches either call leaving it off.
TEST(StatsTexts, BusyCursorIsBackOnAfterwards) {
  rt::Application::setAutomaticBusyCursor(true);
  StatsTexts::sentence(kRose);
  StatsTexts::shortLine(kRose);
  EXPECT_TRUE(rt::Application::AutomaticBusyCursor());
}

}  // namespace
