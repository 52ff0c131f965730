/*
 * Converts between the runtime's Date, in seconds from 1904, and Core Foundation dates, in seconds
 * from 2001, by subtracting or adding an interval read from the system bundle. Each constructor
 * ends in the one taking an absolute time, which creates the date and hands its count to CFType.
 */
#include "platform/corefoundation/CFDate.h"

#include "platform/corefoundation/Carbon.h"

namespace CoreFoundation {
namespace {

// With interval I, a Date at TotalSeconds I + 60 gives absolute time 60; a nil date becomes a new
// Date, taken as now.
double absoluteTime(const rt::Ref<rt::Date>& date, double interval) {
  rt::Ref<rt::Date> moment = date ? date : rt::New<rt::Date>();
  return moment->TotalSeconds() - interval;
}

}  // namespace

CFDate::CFDate() : CFDate(CurrentAbsoluteTime()) {}

CFDate::CFDate(const rt::Ref<rt::Date>& date)
    : CFDate(absoluteTime(date, AbsoluteTimeIntervalSince1904())) {}

CFDate::CFDate(double at) : CFType(CFDateCreate(nullptr, at), true, ClassID()) {}

CFTypeID CFDate::ClassID() {
  static const CFTypeID id = CFDateGetTypeID();
  return id;
}

double CFDate::CurrentAbsoluteTime() {
  return CFAbsoluteTimeGetCurrent();
}

double CFDate::AbsoluteTime() const {
  return CFDateGetAbsoluteTime(static_cast<CFDateRef>(Reference()));
}

CFDate::operator rt::Ref<rt::Date>() const {
  auto date = rt::New<rt::Date>();
  date->setTotalSeconds(AbsoluteTime() + AbsoluteTimeIntervalSince1904());
  return date;
}

double CFDate::AbsoluteTimeIntervalSince1904() {
  static bool initialized = false;
  static double value = 0;
  if (!initialized) {
    // Remembered only once it has been read: a failed look-up is tried again next time
    // instead of leaving every later conversion 97 years off.
    auto* address = static_cast<const double*>(
        Carbon::Bundle()->DataPointerNotRetained("kCFAbsoluteTimeIntervalSince1904"));
    if (address) {
      value = *address;
      initialized = true;
    }
  }
  return value;
}

}  // namespace CoreFoundation
