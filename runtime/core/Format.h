#pragma once

#include "runtime/core/String.h"

namespace rt {

// A number as text by pattern, the same whatever the locale: "," groups thousands and "." is
// the decimal point.
//
// The number part of the pattern runs from its first to its last digit placeholder ("#" or
// "0", with a "." directly before the first one): "0" places a digit even where it is a
// leading or trailing zero, "#" only where the number has one; any "," in the whole part groups
// it by three; the first "." starts the fraction. Text before and after the number part is
// copied as it stands; other characters inside it are left out. The value is rounded to the
// places of the fraction, halves away from zero (by its shortest decimal form, so 0.15 gives
// 0.2). A whole part wider than its placeholders is written whole.
//
// A negative value that does not round to zero takes a "-": where the pattern has a "-" outside
// the number part (which is left out for other values), otherwise at the front. A value with no
// digit to show (0 under "###,###,###") is written "0". NaN and infinities are written as Str
// writes them; an empty pattern gives Str's form too.
String Format(double value, const String& pattern);

}  // namespace rt
