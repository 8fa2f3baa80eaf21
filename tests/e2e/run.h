// Runs the built program as a user would and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with args in directory cwd (the test's own directory
// when empty). A signal, when given, is sent once after delay_ms.
Result run(const std::vector<std::string>& args, const std::string& cwd = "", int signal = 0,
           int delay_ms = 0);

// Runs the program like run() and sends the signal once, as soon as its
// standard output holds the text.
Result run_signal_on(const std::vector<std::string>& args, const std::string& cwd, int signal,
                     const std::string& text);

// A fresh working directory holding a copy of tests/fixtures/<name> (or
// nothing when name is empty); ends in "/".
std::string workdir(const std::string& name = "");

}  // namespace e2e
