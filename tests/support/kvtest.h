// Test support: fatal errors become exceptions carrying the exit status, so
// that error paths are tested in-process.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvtest {

struct Exit {
  int status;
};

// Runs f and returns the status it ended the run with; -1 when it returned.
template <class F>
int exit_status(F&& f) {
  try {
    f();
  } catch (const Exit& e) {
    return e.status;
  }
  return -1;
}

// Captured standard output of f (and the status it ended with, if any).
struct Captured {
  std::string out;
  int status = -1;
};
template <class F>
Captured capture_stdout(F&& f) {
  Captured c;
  testing::internal::CaptureStdout();
  try {
    f();
  } catch (const Exit& e) {
    c.status = e.status;
  }
  c.out = testing::internal::GetCapturedStdout();
  return c;
}

// A fresh empty directory under the test temporary area (one per test
// process, removed with everything in it when the process ends).
std::string temp_dir(const std::string& tag);
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
// The lines of a text, without their newlines.
std::vector<std::string> lines(const std::string& text);

}  // namespace kvtest

#define EXPECT_EXIT_STATUS(stmt, status) EXPECT_EQ(::kvtest::exit_status([&] { stmt; }), (status))
