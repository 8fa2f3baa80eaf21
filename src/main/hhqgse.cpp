// Entry of the stand-alone collision driver of the string model: its print
// unit goes to standard output.
#include <cstdio>
#include <string_view>

#include "common/messages.h"
#include "nexum08/strings/hhqgse.h"
#include "random/ranshi.h"

namespace {
void to_stdout(int, std::string_view record) {
  std::fwrite(record.data(), 1, record.size(), stdout);
  std::fputc('\n', stdout);
}
}  // namespace

int main() {
  kv::set_unit_sink(to_stdout);
  kv::init_ran(1);  // the generator's default start
  kv::hhqgse();
}
