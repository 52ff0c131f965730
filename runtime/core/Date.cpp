/*
 * Builds Date values as seconds since 1904, either from the system clock or from GMT calendar
 * fields, by counting days since 1970 through std::chrono.
 */
#include "runtime/core/Date.h"

#include <chrono>

namespace rt {

namespace {

constexpr double kSecondsPerDay = 86400.0;

// Floor division, so months before January borrow from the year before.
int floorDiv(int a, int b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

}  // namespace

Date::Date() {
  using namespace std::chrono;
  totalSeconds_ = duration<double>(system_clock::now().time_since_epoch()).count() + kSecondsTo1970;
}

Date::Date(int year, int month, int day, int hour, int minute, int second) {
  using namespace std::chrono;
  const int monthIndex = month - 1;
  // Month 0 gives floorDiv(-1, 12) = -1, so the year drops by one and the month index becomes -1 +
  // 12 = 11, which is December.
  const int carry = floorDiv(monthIndex, 12);
  const year_month_day firstOfMonth{
      std::chrono::year{year + carry},
      std::chrono::month{static_cast<unsigned>(monthIndex - carry * 12 + 1)}, std::chrono::day{1}};
  // Days past the first are added as a plain count, so day 32 rolls into the next month and day 0
  // is the previous month's last.
  const double daysSince1970 = sys_days{firstOfMonth}.time_since_epoch().count() + (day - 1.0);
  totalSeconds_ =
      kSecondsTo1970 + daysSince1970 * kSecondsPerDay + hour * 3600.0 + minute * 60.0 + second;
}

}  // namespace rt
