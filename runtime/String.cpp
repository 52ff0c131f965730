#include "runtime/String.h"

namespace rt {

std::string String::toStdString() const {
  // Conversions from the other encodings are added with the encoding tables.
  return bytes_;
}

}  // namespace rt
