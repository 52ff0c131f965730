/*
 * Defines each user-visible text as a function that takes a language and asks rt::LocalizedStrings
 * for it. Each call passes a key, the English text and the language. The macro stringizes the
 * function's name into the key, so kLOC_Yes looks up "Localize.kLOC_Yes". Renaming a function
 * therefore changes its key, and any translation stored under the old key no longer matches.
 * Callers in this program pass an empty language, as Globals does for Yes and Cancel.
 */
#include "previews/Localize.h"

#include "runtime/core/LocalizedStrings.h"

// One definition per text: its key is the whole literal "Localize.<name>".
#define LOCALIZED_TEXT(name, english)                                          \
  rt::String name(const rt::String& language) {                                \
    return rt::LocalizedStrings::lookup("Localize." #name, english, language); \
  }

namespace Localize {

LOCALIZED_TEXT(kLOC_EmptyMessage, "Empty.  Drag files/folders here.")
LOCALIZED_TEXT(kLOC_Cancel, "Cancel")
LOCALIZED_TEXT(kLOC_Trash, "Trash")
LOCALIZED_TEXT(kLOC_Copy, "Copy")
LOCALIZED_TEXT(kLOC_Cut, "Cut")
LOCALIZED_TEXT(kLOC_Paste, "Paste")
LOCALIZED_TEXT(kLOC_Select_All, "Select all")
LOCALIZED_TEXT(kLOC_Edit, "Edit")
LOCALIZED_TEXT(kLOC_Help, "Help")
LOCALIZED_TEXT(kLOC_Clear, "Clear")
LOCALIZED_TEXT(kLOC_Inspect, "Inspect")
LOCALIZED_TEXT(kLOC_Reveal_In_Finder, "Reveal in Finder")
LOCALIZED_TEXT(kLOC_Launch_External, "Launch with External Editor")
LOCALIZED_TEXT(kLOC_Save_Preview, "Save Preview Icon")
LOCALIZED_TEXT(kLOC_Move_To_Trash, "Move to Trash")
LOCALIZED_TEXT(kLOC_File, "File")
LOCALIZED_TEXT(kLOC_Save_Previews, "Save Preview Icons")
LOCALIZED_TEXT(kLOC_Find_Files_, "Find Files\u2026")
LOCALIZED_TEXT(kLOC_Reveal, "Reveal")
LOCALIZED_TEXT(kLOC_Launch, "Launch")
LOCALIZED_TEXT(kLOC_Save_Preview_Short, "Save Preview")
LOCALIZED_TEXT(kLOC_Find_Button, "Find Files")
LOCALIZED_TEXT(kLOC_About, "About Brodelle")
LOCALIZED_TEXT(kLOC_About_, "About Brodelle\u2026")
LOCALIZED_TEXT(kLOC_Item, "item")
LOCALIZED_TEXT(kLOC_Items, "items")
LOCALIZED_TEXT(kLOC_and_uses, "and uses")
LOCALIZED_TEXT(kLOC_Color, "color")
LOCALIZED_TEXT(kLOC_Colors, "colors")
LOCALIZED_TEXT(kLOC_contains, "contains")
LOCALIZED_TEXT(kLOC_Design, "Design")
LOCALIZED_TEXT(kLOC_Stitch, "stitch")
LOCALIZED_TEXT(kLOC_Stitches, "stitches")
LOCALIZED_TEXT(kLOC_tall, "tall")
LOCALIZED_TEXT(kLOC_wide, "wide")
LOCALIZED_TEXT(k_Language, "Default")
LOCALIZED_TEXT(kLOC_SureYouWantToDelete, "Are you sure you want to delete")
LOCALIZED_TEXT(kLOC_Item_WillBeMovedToTrash, "This item will be moved to the trash.")
LOCALIZED_TEXT(kLOC_Items_WillBeMovedToTrash, "These items will be moved to the trash.")
LOCALIZED_TEXT(kLOC_Yes, "Yes")
LOCALIZED_TEXT(kLOC_nilPictureMessage, "Sorry.  Your computer cannot draw previews this large.")
LOCALIZED_TEXT(kLOC_FileQuit, "Quit Brodelle")
LOCALIZED_TEXT(kLOC_ToolbarHelp_FindFiles, "Select a folder to scan for DST files.")
LOCALIZED_TEXT(kLOC_ToolbarHelp_Inspect, "Open an Inspector window.")
LOCALIZED_TEXT(kLOC_ToolbarHelp_Reveal, "Reveal the selected file in the Finder.")
LOCALIZED_TEXT(kLOC_ToolbarHelp_Launch, "Launch the selected file with an editor.")
LOCALIZED_TEXT(kLOC_ToolbarHelp_SaveIcon, "Save the preview as a custom icon.")
LOCALIZED_TEXT(kLOC_ToolbarHelp_Trash, "Move selected file(s) to the Trash.")
LOCALIZED_TEXT(kLOC_FindingFiles, "Finding DST files\u2026")
LOCALIZED_TEXT(kLOC_SavingIcons, "Saving custom icons\u2026")
LOCALIZED_TEXT(kLOC_Launch_External2, "Launch with ")
LOCALIZED_TEXT(kLOC_About_Web_, "Visit us on the Web\u2026")
LOCALIZED_TEXT(kLOC_About_More, "Need more features?")
LOCALIZED_TEXT(kLOC_About_Contact_, "Contact us\u2026")

#undef LOCALIZED_TEXT

}  // namespace Localize
