/*
 * Builds the main window's toolbar by appending eight buttons through one helper, each with a
 * name, a style, its starting enabled state, a caption and a help tag. The append order is the
 * item order: the window sets the icons of items 0, 2 and 7 (Find, Inspect, Trash) by position and
 * dispatches clicks by the names given here, so moving or renaming an item changes what the window
 * reaches.
 */
#include "app/Toolbar_Preview.h"

#include "previews/BundleResources.h"
#include "previews/Localize.h"

Toolbar_Preview::Toolbar_Preview() {
  using namespace Localize;
  constexpr int push = rt::ToolButton::PushButton;
  constexpr int space = rt::ToolButton::Space;
  // Only Find and the two spaces start enabled; the other items stay off until the window enables
  // them.
  T_Find = appendItem("T_Find", push, true, kLOC_Find_Button(""), kLOC_ToolbarHelp_FindFiles(""));
  ToolItem6 = appendItem("ToolItem6", space, true, "Untitled", "");
  T_Inspect = appendItem("T_Inspect", push, false, kLOC_Inspect(""), kLOC_ToolbarHelp_Inspect(""));
  T_Reveal = appendItem("T_Reveal", push, false, kLOC_Reveal(""), kLOC_ToolbarHelp_Reveal(""),
                        FinderIcon32(), FinderIcon32At2x());
  T_Launch = appendItem("T_Launch", push, false, kLOC_Launch(""), kLOC_ToolbarHelp_Launch(""),
                        Launch32a(), Launch32aAt2x());
  T_Preview = appendItem("T_Preview", push, false, kLOC_Save_Preview_Short(""),
                         kLOC_ToolbarHelp_SaveIcon(""), Eye32a(), Eye32aAt2x());
  ToolItem5 = appendItem("ToolItem5", space, true, "Untitled", "");
  T_Trash = appendItem("T_Trash", push, false, kLOC_Trash(""), kLOC_ToolbarHelp_Trash(""));
}

rt::Ref<rt::ToolButton> Toolbar_Preview::appendItem(const char* name, int style, bool enabled,
                                                    const rt::String& caption,
                                                    const rt::String& help,
                                                    const rt::Ref<rt::Picture>& icon,
                                                    const rt::Ref<rt::Picture>& twice) {
  auto item = rt::New<rt::ToolButton>();
  item->setName(name);
  item->setStyle(style);
  item->setEnabled(enabled);
  item->setCaption(caption);
  item->setHelpTag(help);
  // Find, Inspect and Trash get no icon here; the window gives them one when it opens. The second
  // picture is set only together with the first.
  if (icon) item->setIcon(icon, twice);
  Append(item);
  return item;
}
