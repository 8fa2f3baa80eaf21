/*
 * Formats a time in local time with fixed English names, whatever the locale; the field widths add
 * up to 24 characters.
 */
#include "common/ctime24.h"

#include "common/fio.h"

namespace kv {

std::string ctime24(std::time_t t) {
  static const char* const day[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const month[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  // tm_wday and tm_mon count from 0 and index the names directly; tm_year counts from 1900.
  localtime_r(&t, &tm);
  return fmt("(A3,1X,A3,I3,1X,I2.2,':',I2.2,':',I2.2,1X,I4)",
             {day[tm.tm_wday], month[tm.tm_mon], tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900});
}

std::string ctime24_now() { return ctime24(std::time(nullptr)); }

}  // namespace kv
