// The date and time as the 24-character text of the C library's ctime
// ("Wed Jun 30 21:49:08 1993"): weekday, month, day, time and year in local
// time, without a newline.
#pragma once

#include <ctime>
#include <string>

namespace kv {

std::string ctime24(std::time_t t);
// The text of the present moment.
std::string ctime24_now();

}  // namespace kv
