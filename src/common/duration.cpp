/*
 * Splits seconds into hours, minutes and seconds and prints them in fixed-width fields, with the
 * singular for exactly 1.
 */
#include "common/duration.h"

#include "common/fmt_write.h"

namespace kv {

std::string sectime(long seconds) {
  const long h = seconds / 3600;
  // For 3725 s this is 62 - 60 = 2, leaving 5 s.
  const long m = seconds / 60 - 60 * h;
  const long s = seconds % 60;
  const FText<10> hl(h == 1 ? " hour" : " hours");
  const FText<10> ml(m == 1 ? " minute" : " minutes");
  const FText<10> sl(s == 1 ? " second" : " seconds");
  FText<32> text;
  fmt_into(text, "(I4,A7,I2,A8,I3,A8)", {h, hl, m, ml, s, sl});
  return std::string(text.view());
}

}  // namespace kv
