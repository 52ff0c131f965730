#pragma once

#include "runtime/core/Object.h"

namespace rt {

// A moment in time. TotalSeconds counts seconds since 1904-01-01 00:00:00 GMT, with no
// time-zone adjustment, so dates convert to and from other absolute clocks by adding a
// constant. Components are read and given in GMT as well.
class Date : public Object {
 public:
  // Seconds from 1904-01-01 to 1970-01-01, the POSIX epoch.
  static constexpr double kSecondsTo1970 = 2082844800.0;

  // The current moment.
  Date();
  // A calendar moment in GMT; out-of-range months, days and times carry into the next unit.
  Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  double TotalSeconds() const noexcept { return totalSeconds_; }
  void setTotalSeconds(double seconds) noexcept { totalSeconds_ = seconds; }

 private:
  double totalSeconds_ = 0;
};

}  // namespace rt
