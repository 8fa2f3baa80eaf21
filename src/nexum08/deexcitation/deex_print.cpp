/*
 * Turns a format and its values into records and sends each out as one line: deex_print flushes
 * standard output after the last, while deex_log overwrites the shared logmsg with every record
 * before logging it.
 */
#include "nexum08/deexcitation/deex_print.h"

#include <cstdio>
#include <span>
#include <string>

#include "common/messages.h"

namespace kv {

void deex_print(std::string_view format, std::initializer_list<FVal> items) {
  for (const std::string& rec : fmt_records(format, std::span<const FVal>(items.begin(), items.size()))) {
    std::fwrite(rec.data(), 1, rec.size(), stdout);
    std::fputc('\n', stdout);
  }
  std::fflush(stdout);
}

void deex_log(std::string_view format, std::initializer_list<FVal> items) {
  for (const std::string& rec : fmt_records(format, std::span<const FVal>(items.begin(), items.size()))) {
    logmsg = rec;
    kv_log(logmsg.view());
  }
}

}  // namespace kv
