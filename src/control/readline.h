// Line reader for keyword-format text files, linear interpolation in tables
// and bisection searches.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kv {

// An open keyword-format file with the byte offset of every line end, so that
// every line handed out carries its line number.
struct kv_file {
  std::FILE* fp = nullptr;
  std::string name;
  std::vector<std::int64_t> line_ends;  // offset just after the i-th newline
  long n = 0;                           // number of newlines
};

// One meaningful line: the whole line as read, its first word, the value
// after it (absent when the rest of the line is a comment) and its number.
struct kv_line {
  std::string line;
  std::string key;
  std::string value;
  bool has_value = false;
  int lineno = -1;
};

// Comment characters: a line whose first word begins with one of them is
// skipped, and inside a line each ends the meaningful text.
bool kv_is_comment_char(char c);

int kv_fopen(kv_file& f, const std::string& path);
int kv_fclose(kv_file& f);
// Length of the line as read (newline included), or -1 at end of file.
long kv_readline_key(kv_file& f, kv_line& out);
// The meaningful text of the next non-comment line; its length, 0 and line
// number -1 at end of file.
long kv_readline(kv_file& f, std::string& text, int& lineno);
long kv_line_number(const kv_file& f);
// Moves the file position back by `length` bytes (a line handed back to the
// caller of a section parser).
void kv_unread(kv_file& f, long length);
void kv_rewind(kv_file& f);

// Linear interpolation; mode outside the table: 0 gives 0, 1 the end value,
// 255 ends the run (status 70), any other extrapolates. xs ascending.
double kv_interpolate(float x, const float* xs, const float* ys, int n, int mode);
double kv_interpolate_d(double x, const double* xs, const double* ys, int n, int mode);
// 0-based interval index of x in an ascending table; -1 for n < 2.
int kv_bsearch(double x, const double* xs, int n);
int kv_bsearch_f(float x, const float* xs, int n);
// 1-based interval index in an ascending or descending table xx[1..n]
// (passed as a pointer to xx[1]).
int kv_bsearch_any(double x, const double* xx, int n);

}  // namespace kv
