// Test support of the string model: the log lines a piece of code writes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "common/messages.h"
#include "support/kvtest.h"

namespace kvtest {

template <class F>
std::vector<std::string> logged(F&& f) {
  std::FILE* old = kv::kv_message_log();
  std::FILE* fp = std::tmpfile();
  kv::kv_message_attach_log(fp);
  f();
  kv::kv_message_attach_log(old);
  std::rewind(fp);
  std::string text;
  char buf[512];
  while (std::fgets(buf, sizeof buf, fp)) text += buf;
  std::fclose(fp);
  return lines(text);
}

}  // namespace kvtest
