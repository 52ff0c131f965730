#pragma once

#include <cstdint>

#include "runtime/core/Object.h"
#include "runtime/core/String.h"
#include "runtime/plugins/PluginInstance.h"

namespace hoopkit {

// One decoded stitch record of the engine: moves in tenths of a millimetre, its record type
// and thread number.
class Stitch : public rt::Object {
 public:
  // A stitch of no move.
  Stitch();
  // The stitch that three DST bytes encode.
  Stitch(std::uint8_t byte1, std::uint8_t byte2, std::uint8_t byte3);
  // The stitch object an engine call handed out.
  explicit Stitch(rt::Ref<rt::PluginInstance> object);

  std::int32_t DX() const;
  std::int32_t DY() const;
  std::int32_t Type() const;
  std::int32_t ThreadNumber() const;

  // The stitch as text, and as its three DST bytes.
  rt::String Operator_Convert() const;
  rt::String as_DST() const;

 private:
  rt::Ref<rt::PluginInstance> object_;
};

}  // namespace hoopkit
