#pragma once

#include <cstdint>

#include "runtime/core/String.h"

// A whole number in English words: "two thousand and five", "one thousand, two hundred and
// thirty-four", "eleven hundred".
namespace Relative_Time {

rt::String inEnglish(std::int32_t n);
// 0 to 999 in words; "" for 0.
rt::String ThreeDigitGroupToWords(std::int32_t n);
// Entry n of each word table; OutOfBoundsException outside it.
rt::String smalls(std::int32_t n);
rt::String tens(std::int32_t n);
rt::String bigs(std::int32_t n);

}  // namespace Relative_Time
