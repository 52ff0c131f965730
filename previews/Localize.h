/*
 * Declarations only: each interface text is its own function, so a caller asks for one text at a
 * time, and the default argument lets a caller pass "" or nothing to mean the user's own language.
 */
#pragma once

#include "runtime/core/String.h"

// The texts of the user interface that can be translated. Each takes the language ("" for the
// user's own) and answers the catalogue's text for the key "Localize." + its name, or its
// English default when there is none.
namespace Localize {

rt::String kLOC_EmptyMessage(const rt::String& language = "");
rt::String kLOC_Cancel(const rt::String& language = "");
rt::String kLOC_Trash(const rt::String& language = "");
rt::String kLOC_Copy(const rt::String& language = "");
rt::String kLOC_Cut(const rt::String& language = "");
rt::String kLOC_Paste(const rt::String& language = "");
rt::String kLOC_Select_All(const rt::String& language = "");
rt::String kLOC_Edit(const rt::String& language = "");
rt::String kLOC_Help(const rt::String& language = "");
rt::String kLOC_Clear(const rt::String& language = "");
rt::String kLOC_Inspect(const rt::String& language = "");
rt::String kLOC_Reveal_In_Finder(const rt::String& language = "");
rt::String kLOC_Launch_External(const rt::String& language = "");
rt::String kLOC_Save_Preview(const rt::String& language = "");
rt::String kLOC_Move_To_Trash(const rt::String& language = "");
rt::String kLOC_File(const rt::String& language = "");
rt::String kLOC_Save_Previews(const rt::String& language = "");
rt::String kLOC_Find_Files_(const rt::String& language = "");
rt::String kLOC_Reveal(const rt::String& language = "");
rt::String kLOC_Launch(const rt::String& language = "");
rt::String kLOC_Save_Preview_Short(const rt::String& language = "");
rt::String kLOC_Find_Button(const rt::String& language = "");
rt::String kLOC_About(const rt::String& language = "");
rt::String kLOC_About_(const rt::String& language = "");
// kLOC_Item and kLOC_Items, like the Stitch, Color and WillBeMovedToTrash pairs, come as singular
// and plural forms.
rt::String kLOC_Item(const rt::String& language = "");
rt::String kLOC_Items(const rt::String& language = "");
rt::String kLOC_and_uses(const rt::String& language = "");
// shortLine picks kLOC_Color for exactly one colour and kLOC_Colors for any other count, zero
// included.
rt::String kLOC_Color(const rt::String& language = "");
rt::String kLOC_Colors(const rt::String& language = "");
rt::String kLOC_contains(const rt::String& language = "");
// StatsTexts::sentence opens with this, then the quoted design name, kLOC_contains before the
// stitch count, and kLOC_and_uses before the colour part.
rt::String kLOC_Design(const rt::String& language = "");
// StatsTexts picks kLOC_Stitch for exactly one stitch and kLOC_Stitches for every other count, so
// zero stitches reads as plural.
rt::String kLOC_Stitch(const rt::String& language = "");
rt::String kLOC_Stitches(const rt::String& language = "");
// kLOC_tall and kLOC_wide are spliced beside the measurements: the English sentence puts them
// after "mm", the Italian and French ones before the number.
rt::String kLOC_tall(const rt::String& language = "");
rt::String kLOC_wide(const rt::String& language = "");
// Not shown to the user by StatsTexts: it compares the answer with "Default", "English", "Italian"
// and "French" to choose a phrasing, and any other answer falls back to English.
rt::String k_Language(const rt::String& language = "");
rt::String kLOC_SureYouWantToDelete(const rt::String& language = "");
rt::String kLOC_Item_WillBeMovedToTrash(const rt::String& language = "");
rt::String kLOC_Items_WillBeMovedToTrash(const rt::String& language = "");
rt::String kLOC_Yes(const rt::String& language = "");
rt::String kLOC_nilPictureMessage(const rt::String& language = "");
rt::String kLOC_FileQuit(const rt::String& language = "");
rt::String kLOC_ToolbarHelp_FindFiles(const rt::String& language = "");
rt::String kLOC_ToolbarHelp_Inspect(const rt::String& language = "");
rt::String kLOC_ToolbarHelp_Reveal(const rt::String& language = "");
rt::String kLOC_ToolbarHelp_Launch(const rt::String& language = "");
rt::String kLOC_ToolbarHelp_SaveIcon(const rt::String& language = "");
rt::String kLOC_ToolbarHelp_Trash(const rt::String& language = "");
rt::String kLOC_FindingFiles(const rt::String& language = "");
rt::String kLOC_SavingIcons(const rt::String& language = "");
rt::String kLOC_Launch_External2(const rt::String& language = "");
rt::String kLOC_About_Web_(const rt::String& language = "");
rt::String kLOC_About_More(const rt::String& language = "");
rt::String kLOC_About_Contact_(const rt::String& language = "");

}  // namespace Localize
