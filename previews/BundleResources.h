#pragma once

#include <string>
#include <vector>

#include "runtime/core/Variant.h"
#include "runtime/graphics/Picture.h"

// The pictures and scripts of the bundle's Resources folder. Each picture is read from
// "<name>.png" at its first successful request and kept for the rest of the run; while the
// folder or the file is missing, or the file is no picture, the answer is nil and the next
// request tries again.
rt::Ref<rt::Picture> FinderIcon32();
rt::Ref<rt::Picture> Icon3();
rt::Ref<rt::Picture> AlertCautionIcon64();
rt::Ref<rt::Picture> TexturedSliderThumbN();
rt::Ref<rt::Picture> TexturedSliderThumbP();
rt::Ref<rt::Picture> TexturedSliderTrackLeft();
rt::Ref<rt::Picture> TexturedSliderTrackFill();
rt::Ref<rt::Picture> TexturedSliderTrackRight();
rt::Ref<rt::Picture> TexturedSliderPhotoSmall();
rt::Ref<rt::Picture> TexturedSliderPhotoLarge();
rt::Ref<rt::Picture> GenericFolderIconLG();
rt::Ref<rt::Picture> SpinnerFlat2();
rt::Ref<rt::Picture> TopShadow();
rt::Ref<rt::Picture> Launch32a();
rt::Ref<rt::Picture> Eye32a();
// The icons drawn at twice their size ("<name>@2x.png"), for a screen at 200 % or more.
rt::Ref<rt::Picture> FinderIcon32At2x();
rt::Ref<rt::Picture> AlertCautionIcon64At2x();
rt::Ref<rt::Picture> GenericFolderIconLGAt2x();
rt::Ref<rt::Picture> Launch32aAt2x();
rt::Ref<rt::Picture> Eye32aAt2x();
// Requests every picture above now, so that a window's first frame reads none of them.
void LoadBundlePictures();

// Run "TL_Reveal.scpt" (show the file selected in the file manager, its colon-separated
// AbsolutePath the parameter) and "TL_Trash.scpt" (move the files to the trash, all in one run,
// their absolute POSIX paths handed over as bytes on the script's standard input, so a
// selection of any size goes). Called on a cooperative thread, they let the other threads and
// the event loop run until the script ends; nothing here touches the files. NilObjectException
// when the executable cannot be had. x_Trash answers, for each path, whether the script told it
// moved that file to the trash.
// environment: changes to what the script inherits ("NAME=value" sets, "NAME" clears), such
// as the token that lets the file manager come forward.
void x_Reveal(const std::vector<rt::Variant>& params,
              const std::vector<std::string>& environment = {});
std::vector<bool> x_Trash(const std::vector<std::string>& paths);
