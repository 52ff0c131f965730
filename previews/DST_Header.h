#pragma once

#include <cstdint>

#include "runtime/core/FolderItem.h"
#include "runtime/core/Object.h"
#include "runtime/core/String.h"
#include "runtime/plugins/PluginInstance.h"

namespace hoopkit {

// The engine's DST header of a design file: its 512-byte header read into fields. Sizes are
// in millimetres, extents in tenths of a millimetre (negX and negY negated, so at most 0).
class DST_Header : public rt::Object {
 public:
  // An empty header.
  DST_Header();
  // The header of the file; a file that does not open leaves Error set.
  explicit DST_Header(const rt::Ref<rt::FolderItem>& f);
  // The header object an engine design holds.
  explicit DST_Header(rt::Ref<rt::PluginInstance> object);

  std::int32_t ColorCount() const;
  rt::String Name() const;
  double Height() const;
  std::int32_t StitchCount() const;
  double Width() const;
  std::int32_t posX() const;
  std::int32_t posY() const;
  std::int32_t negX() const;
  std::int32_t negY() const;
  std::int32_t Error() const;
  std::int32_t AX() const;
  std::int32_t AY() const;

  rt::String Operator_Convert() const;

 private:
  rt::Ref<rt::PluginInstance> object_;
};

}  // namespace hoopkit
