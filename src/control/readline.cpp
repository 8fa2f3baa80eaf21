/*
 * Opens a keyword-format text file, scans it once to note the offset after each newline, and
 * rewinds it for reading. The two line readers then take raw lines from read_raw, skip blank and
 * comment lines, and turn the file position back into a line number through those offsets. The
 * rest needs no file: it interpolates in tables and finds intervals by bisection.
 */
#include "control/readline.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "common/messages.h"

namespace kv {

namespace {

constexpr std::size_t kLineMax = 4095;  // characters a line may hold

// The cast matters: std::isspace is undefined for a negative char. A carriage return counts as
// blank, so lines ending in CR LF are trimmed like others.
bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads the next line into `line` (newline not kept); the count of bytes
// read (newline included), 0 at end of file. A line longer than the buffer
// ends the run.
long read_raw(kv_file& f, std::string& line) {
  line.clear();
  // Counts the newline too, so an empty line gives 1 and cannot be mistaken for the 0 of end of
  // file.
  long count = 0;
  int c;
  while ((c = std::getc(f.fp)) != EOF) {
    ++count;
    if (c == '\n') return count;
    // Tested before the append: 4095 characters pass, and the 4096th that is not a newline ends
    // the run.
    if (line.size() >= kLineMax)
      kv_printf_err(78, "kv_readline(): string too large '%s'.\n", line.c_str());
    line.push_back(static_cast<char>(c));
  }
  return count;
}

}  // namespace

bool kv_is_comment_char(char c) { return c == '!' || c == '#' || c == '*'; }

int kv_fopen(kv_file& f, const std::string& path) {
  f = kv_file{};
  f.fp = std::fopen(path.c_str(), "r");
  if (!f.fp) kv_printf_err(69, "kv_fopen() cannot open file %s for reading.\n", path.c_str());
  f.name = path;
  // This pass fills line_ends in ascending order, which the binary search in kv_line_number relies
  // on.
  std::int64_t off = 0;
  int c;
  while ((c = std::getc(f.fp)) != EOF) {
    ++off;
    if (c == '\n') f.line_ends.push_back(off);
  }
  f.n = static_cast<long>(f.line_ends.size());
  if (f.n == 0) kv_printf_warn("Empty or no newlines found in file. Check your input files.\n");
  std::rewind(f.fp);
  return 1;
}

int kv_fclose(kv_file& f) {
  if (f.fp) std::fclose(f.fp);
  f = kv_file{};
  return 1;
}

// Number of the line just read, found from the current position. With "ab\ncd\n" the offsets are 3
// and 6; after the first line the position is 3, the first offset not below it is number 0, and
// the result is 1. Text after the last newline has no offset and gives -1.
long kv_line_number(const kv_file& f) {
  if (!f.fp || f.n == 0) return -1;
  const std::int64_t p = std::ftell(f.fp);
  auto it = std::lower_bound(f.line_ends.begin(), f.line_ends.end(), p);
  if (it == f.line_ends.end()) return -1;
  return static_cast<long>(it - f.line_ends.begin()) + 1;
}

// Splits "  ABC  12 ! note" into key "ABC" and value "12". A key alone leaves an empty value with
// has_value true; only a comment directly after the key makes it false. The returned length covers
// just this line, not comment lines skipped before it, so kv_unread goes back to its start.
long kv_readline_key(kv_file& f, kv_line& out) {
  if (!f.fp) kv_printf_err(70, "kv_readline_key(): kvf->fp is NULL.\n");
  for (;;) {
    const long len = read_raw(f, out.line);
    if (len == 0) {
      out = kv_line{};
      return -1;
    }
    const std::string& s = out.line;
    std::size_t i = 0;
    while (i < s.size() && blank(s[i])) ++i;
    if (i >= s.size() || kv_is_comment_char(s[i])) continue;
    // The key runs to the next blank, so a comment character inside it stays part of it.
    std::size_t j = i;
    while (j < s.size() && !blank(s[j])) ++j;
    out.key = s.substr(i, j - i);
    std::size_t v = j;
    while (v < s.size() && blank(s[v])) ++v;
    out.value.clear();
    out.has_value = true;
    if (v < s.size()) {
      if (kv_is_comment_char(s[v])) {
        out.has_value = false;
      } else {
        std::size_t e = v;
        while (e < s.size() && !kv_is_comment_char(s[e])) ++e;
        while (e > v && blank(s[e - 1])) --e;
        out.value = s.substr(v, e - v);
      }
    }
    out.lineno = static_cast<int>(kv_line_number(f));
    return len;
  }
}

long kv_readline(kv_file& f, std::string& text, int& lineno) {
  if (!f.fp) kv_printf_err(70, "kv_readline(): kvf->fp is NULL.\n");
  std::string s;
  for (;;) {
    const long len = read_raw(f, s);
    if (len == 0) {
      text.clear();
      lineno = -1;
      return 0;
    }
    std::size_t i = 0;
    while (i < s.size() && blank(s[i])) ++i;
    if (i >= s.size() || kv_is_comment_char(s[i])) continue;
    std::size_t e = i;
    while (e < s.size() && !kv_is_comment_char(s[e])) ++e;
    while (e > i && blank(s[e - 1])) --e;
    text = s.substr(i, e - i);
    lineno = static_cast<int>(kv_line_number(f));
    // At least 1, since the text starts at a non-blank character; 0 is left to mean end of file.
    // This is the trimmed length, not the byte count that kv_unread needs.
    return static_cast<long>(text.size());
  }
}

void kv_unread(kv_file& f, long length) {
  if (f.fp) std::fseek(f.fp, -length, SEEK_CUR);
}

void kv_rewind(kv_file& f) {
  if (f.fp) std::rewind(f.fp);
}

namespace {

template <class T>
T interpolate(T x, const T* xs, const T* ys, int n, int mode) {
  if (n < 2) kv_printf_err(70, "kv_interpolate: bad binary_search. This should not happen.\n");
  if (x < xs[0]) {
    switch (mode) {
      case 0: return T(0);
      case 1: return ys[0];
      case 255: kv_printf_err(70, "kv_interpolate: lower bound exceeded.\n");
      // Extends the line through the first two points; above the table the last two serve. With
      // points (1,10) and (2,20), x = 3 gives 30.
      default: return ys[0] + (ys[1] - ys[0]) * (x - xs[0]) / (xs[1] - xs[0]);
    }
  }
  if (x > xs[n - 1]) {
    switch (mode) {
      case 0: return T(0);
      case 1: return ys[n - 1];
      case 255: kv_printf_err(70, "kv_interpolate: upper bound exceeded.\n");
      default:
        return ys[n - 2] + (ys[n - 1] - ys[n - 2]) * (x - xs[n - 2]) / (xs[n - 1] - xs[n - 2]);
    }
  }
  // Keeps the interval between lo and hi until they are neighbours. An x equal to an inner node
  // falls in the interval ending there, with the same interpolated value from either side.
  int lo = 0, hi = n - 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (x > xs[mid]) lo = mid;
    else hi = mid;
  }
  return ys[lo] + (ys[lo + 1] - ys[lo]) * (x - xs[lo]) / (xs[lo + 1] - xs[lo]);
}

// Values outside the table are not reported: below it the result is 0, above it n - 2, so lo + 1
// is a valid index for n of 2 or more.
template <class T>
int bsearch(T x, const T* xs, int n) {
  if (n < 2) return -1;
  int lo = 0, hi = n - 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (x > xs[mid]) lo = mid;
    else hi = mid;
  }
  return lo;
}

}  // namespace

double kv_interpolate(float x, const float* xs, const float* ys, int n, int mode) {
  return static_cast<double>(interpolate<float>(x, xs, ys, n, mode));
}
double kv_interpolate_d(double x, const double* xs, const double* ys, int n, int mode) {
  return interpolate<double>(x, xs, ys, n, mode);
}
int kv_bsearch(double x, const double* xs, int n) { return bsearch<double>(x, xs, n); }
int kv_bsearch_f(float x, const float* xs, int n) { return bsearch<float>(x, xs, n); }

int kv_bsearch_any(double x, const double* xx, int n) {
  // xx points at element 1 of a table numbered 1..n.
  auto at = [&](int i) { return xx[i - 1]; };
  const bool ascending = at(n) >= at(1);
  // The limits start one outside the table, so an x beyond the ends gives 0 or n. Elements 0 and n
  // + 1 are never read, because mid stays between them.
  int lo = 0, hi = n + 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if ((x >= at(mid)) == ascending) lo = mid;
    else hi = mid;
  }
  // The end values are set apart so that both return a real interval, 1 or n - 1, where bisection
  // alone could give 0 or n.
  if (x == at(1)) return 1;
  if (x == at(n)) return n - 1;
  return lo;
}

}  // namespace kv
