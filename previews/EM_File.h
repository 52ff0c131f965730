#pragma once

#include <cstdint>

#include "previews/DST_Header.h"
#include "previews/Stitch.h"
#include "runtime/core/Array.h"
#include "runtime/core/Color.h"
#include "runtime/core/FolderItem.h"
#include "runtime/core/Object.h"
#include "runtime/graphics/Picture.h"
#include "runtime/plugins/PluginInstance.h"

namespace hoopkit {

// A whole design read by the engine from a stitch file, and the engine's drawing of it.
// Reading reports through Error (0 when the design read); drawing answers nil or False.
class EM_File : public rt::Object {
 public:
  // Reads the file in the format given by its code (0: DST with its 512-byte header).
  explicit EM_File(const rt::Ref<rt::FolderItem>& f, std::int32_t format = 0);

  // The file's DST header; nil for a format that has none.
  rt::Ref<DST_Header> Header() const;
  rt::Ref<rt::FolderItem> File() const;
  std::int32_t StitchCount() const;
  std::int32_t ColorCount() const;
  double Height() const;
  double Width() const;
  std::int32_t posX() const;
  std::int32_t posY() const;
  std::int32_t negX() const;
  std::int32_t negY() const;
  std::int32_t Error() const;

  // The record at index; nil outside the design.
  rt::Ref<hoopkit::Stitch> Stitch(std::int32_t index) const;

  // A new picture, height by width pixels, of the design fitted in, one colour per thread;
  // nil when it cannot be drawn (too few colours, a size the offscreen target cannot hold).
  rt::Ref<rt::Picture> PreviewGL(const rt::Ref<rt::Array<rt::Color>>& Colors, std::int32_t height,
                                 std::int32_t width, double lineWeight = 4.5,
                                 rt::Color backColor = rt::Color(0xFFFFFF)) const;
  // Draws stitches startStitch to endStitch onto pic, in place.
  bool PreviewGLA(rt::Ref<rt::Picture>& pic, double lineWeight,
                  const rt::Ref<rt::Array<std::int32_t>>& drawColors,
                  const rt::Ref<rt::Array<rt::Color>>& Colors, std::int32_t startStitch = 0,
                  std::int32_t endStitch = -1, double scale = 1.0) const;
  bool Setup_OpenGL(double lineThickness = 4.5) const;

  // The number of stitches of each thread; nil when the design did not read.
  rt::Ref<rt::Array<std::int32_t>> GetStitchCountsByThread() const;

 private:
  rt::Ref<rt::PluginInstance> object_;
};

}  // namespace hoopkit
