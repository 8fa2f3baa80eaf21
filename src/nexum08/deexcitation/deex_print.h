// The two outlets of the de-excitation diagnostics: the model printouts go
// to standard output, the diagnostics of the entry to the log (through
// logmsg, one line per record of the format).
#pragma once

#include <initializer_list>
#include <string_view>

#include "common/fio.h"

namespace kv {

void deex_print(std::string_view format, std::initializer_list<FVal> items);
void deex_log(std::string_view format, std::initializer_list<FVal> items);

}  // namespace kv
