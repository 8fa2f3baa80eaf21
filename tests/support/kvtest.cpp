/*
 * Makes fatal exits testable in-process and supplies the file helpers the tests share. A static
 * object installs the exit hook and the listener before main starts, so every test in the binary
 * runs with both. The listener resets the log around each test, and all scratch directories hang
 * under one root that goes when the process ends.
 */
#include "support/kvtest.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/messages.h"
#include "control/log.h"

namespace kvtest {

namespace {
// Throwing unwinds the stack, so destructors run and control returns to the catching helper in the
// test.
[[noreturn]] void throw_exit(int status) { throw Exit{status}; }

// Every test starts as a fresh process would: no log, level 4.
class ResetState : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { kv::kv_log_reset(); }
  void OnTestEnd(const testing::TestInfo&) override { kv::kv_log_reset(); }
};

// The scratch area of this test process, removed when the process ends,
// whether its tests passed or failed.
struct ScratchArea {
  std::filesystem::path root;
  ~ScratchArea() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing; an exception leaving this
    // destructor would terminate the process.
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }
};
ScratchArea& scratch_area() {
  static ScratchArea area;
  return area;
}

struct InstallHook {
  InstallHook() {
    kv::set_exit_hook(&throw_exit);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetState);
  }
} install_hook;
}  // namespace

std::string temp_dir(const std::string& tag) {
  namespace fs = std::filesystem;
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = tag;
  if (info) name += std::string("_") + info->test_suite_name() + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  ScratchArea& area = scratch_area();
  // The process id keeps test binaries running at the same time out of each other's directories.
  if (area.root.empty()) area.root = fs::temp_directory_path() / ("kvtest_" + std::to_string(getpid()));
  fs::path p = area.root / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string() + "/";
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

}  // namespace kvtest
