/*
 * Builds the two design descriptions from DesignFacts. The language from Localize::k_Language
 * selects one of three phrasings, the fixed words come from Localize and the numbers from
 * rt::Format. Only the English sentence spells the colour count in words; shortLine keeps digits
 * and only changes the decimal mark.
 */
#include "previews/StatsTexts.h"

#include <string>

#include "previews/Localize.h"
#include "previews/RelativeTime.h"
#include "runtime/core/Format.h"
#include "runtime/ui/BusyCursor.h"

namespace StatsTexts {

namespace {

enum class Phrasing { English, Italian, French };

Phrasing phrasing() {
  rt::String language = Localize::k_Language("");
  // "Default" is named for English explicitly; unknown values also end as English.
  if (language == "Default" || language == "English") return Phrasing::English;
  if (language == "Italian") return Phrasing::Italian;
  if (language == "French") return Phrasing::French;
  return Phrasing::English;
}

rt::String count(std::int32_t n) {
  return rt::Format(static_cast<double>(n), "###,###,###");
}

rt::String size(double millimetres) {
  return rt::Format(millimetres, "####0.0");
}

// The size with its decimal point (the first ".") written as a comma.
rt::String sizeWithComma(double millimetres) {
  std::string text = size(millimetres).bytes();
  // Only the first point changes: "55.0" becomes "55,0".
  if (std::size_t point = text.find('.'); point != std::string::npos) text[point] = ',';
  return rt::String(text);
}

rt::String stitchWord(std::int32_t stitches) {
  // Shared by both texts, so the stitch word agrees with the count in either.
  return stitches == 1 ? Localize::kLOC_Stitch("") : Localize::kLOC_Stitches("");
}

rt::String colours(const DesignFacts& facts, Phrasing phrasing) {
  bool one = facts.colorCount == 1;
  switch (phrasing) {
    case Phrasing::Italian:
      // Italian and French give the colour count in digits and the sizes with a decimal comma.
      return count(facts.colorCount) + (one ? " colore.  Misura " : " colori.  Misura ") +
             Localize::kLOC_wide("") + " " + sizeWithComma(facts.width) + " mm e " +
             Localize::kLOC_tall("") + " " + sizeWithComma(facts.height) + " mm.";
    case Phrasing::French:
      return count(facts.colorCount) +
             (one ? " couleur.  Mesures sont " : " couleurs.  Mesures sont ") +
             Localize::kLOC_wide("") + " " + sizeWithComma(facts.width) + " mm, et " +
             Localize::kLOC_tall("") + " " + sizeWithComma(facts.height) + " mm.";
    case Phrasing::English:
      break;
  }
  // English alone spells the colour count, 3 giving "three colors", and keeps the decimal point.
  return Relative_Time::inEnglish(facts.colorCount) +
         (one ? " color.  It measures " : " colors.  It measures ") + size(facts.width) + " mm " +
         Localize::kLOC_wide("") + ", by " + size(facts.height) + " mm " + Localize::kLOC_tall("") +
         ".";
}

}  // namespace

rt::String sentence(const DesignFacts& facts) {
  // Held for the whole call, so every Localize lookup below runs under it.
  rt::BusyCursorOff busyCursorOff;
  Phrasing chosen = phrasing();
  return Localize::kLOC_Design("") + " \"" + rt::isolated(facts.name) + "\" " +
         Localize::kLOC_contains("") + " " + count(facts.stitchCount) + " " +
         stitchWord(facts.stitchCount) + ", " + Localize::kLOC_and_uses("") + " " +
         colours(facts, chosen);
}

rt::String shortLine(const DesignFacts& facts) {
  rt::BusyCursorOff busyCursorOff;
  // Any phrasing other than English writes sizes with a decimal comma.
  bool comma = phrasing() != Phrasing::English;
  // Both helpers share one signature, so the conditional yields a plain function pointer.
  auto sized = comma ? sizeWithComma : size;
  rt::String colourWord =
      facts.colorCount == 1 ? Localize::kLOC_Color("") : Localize::kLOC_Colors("");
  return count(facts.stitchCount) + " " + stitchWord(facts.stitchCount) + ", " +
         count(facts.colorCount) + " " + colourWord + ", " + sized(facts.width) + " x " +
         sized(facts.height) + " mm";
}

}  // namespace StatsTexts
