/*
 * Reads keyword-format text line by line, passing over blank and comment lines, and parses numbers
 * from the text it yields. kv_fopen scans the file once to record where each line ends, then
 * rewinds; kv_readline_key and kv_readline both fetch lines through read_raw and ask
 * kv_line_number to turn the file position into a line number. The position must therefore not
 * move between the read and that lookup. The number scanners work on plain text and share no state
 * with the file.
 */
#include "common/keyline.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <climits>
#include <cstring>

#include "common/messages.h"

namespace kv {

namespace {

constexpr std::size_t kLineMax = 4095;  // characters a line may hold

// The cast is needed because isspace is undefined for negative char values.
bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Reads the next line into `line` (newline not kept); the count of bytes
// read (newline included), 0 at end of file. A line longer than the buffer
// ends the run.
long read_raw(kv_file& f, std::string& line) {
  line.clear();
  long count = 0;
  int c;
  while ((c = std::getc(f.fp)) != EOF) {
    ++count;
    // Counting the newline makes an empty line return 1, so 0 can only mean end of file.
    if (c == '\n') return count;
    if (line.size() >= kLineMax)
      kv_printf_err(78, "kv_readline(): string too large '%s'.\n", line.c_str());
    line.push_back(static_cast<char>(c));
  }
  return count;
}

std::size_t skip_blanks(std::string_view s, std::size_t p) {
  while (p < s.size() && blank(s[p])) ++p;
  return p;
}

}  // namespace

bool kv_is_comment_char(char c) { return c == '!' || c == '#' || c == '*'; }

int kv_fopen(kv_file& f, const std::string& path) {
  // Overwrites any handle f still holds without closing it, so close f before opening it again.
  f = kv_file{};
  f.fp = std::fopen(path.c_str(), "r");
  if (!f.fp) kv_printf_err(69, "kv_fopen() cannot open file %s for reading.\n", path.c_str());
  f.name = path;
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

long kv_line_number(const kv_file& f) {
  if (!f.fp || f.n == 0) return -1;
  const std::int64_t p = std::ftell(f.fp);
  auto it = std::lower_bound(f.line_ends.begin(), f.line_ends.end(), p);
  if (it == f.line_ends.end()) return -1;
  return static_cast<long>(it - f.line_ends.begin()) + 1;
}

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
    // The key runs to the next white space, so a comment character inside it is kept: "a#b" is one
    // key, whereas kv_readline would return "a".
    std::size_t j = i;
    while (j < s.size() && !blank(s[j])) ++j;
    out.key = s.substr(i, j - i);
    std::size_t v = j;
    while (v < s.size() && blank(s[v])) ++v;
    out.value.clear();
    // A key with nothing after it counts as having an empty value; only a comment in the value's
    // place clears the flag.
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
    // The raw byte length, newline included, is what kv_unread needs to step back to the start of
    // this line.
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
    // Length of the trimmed text, not of the raw line, so it does not suit kv_unread.
    return static_cast<long>(text.size());
  }
}

void kv_unread(kv_file& f, long length) {
  if (f.fp) std::fseek(f.fp, -length, SEEK_CUR);
}

void kv_rewind(kv_file& f) {
  if (f.fp) std::rewind(f.fp);
}

// Finds the extent of the number by hand first, then converts exactly that slice.
bool scan_real(std::string_view s, std::size_t& pos, double& v) {
  std::size_t p = skip_blanks(s, pos);
  const std::size_t start = p;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
  const std::size_t mant = p;
  while (p < s.size() && digit(s[p])) ++p;
  bool digits = p > mant;
  if (p < s.size() && s[p] == '.') {
    const std::size_t frac = ++p;
    while (p < s.size() && digit(s[p])) ++p;
    digits = digits || p > frac;
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
  if (!digits) return false;
  if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
    std::size_t q = p + 1;
    if (q < s.size() && (s[q] == '+' || s[q] == '-')) ++q;
    const std::size_t ex = q;
    while (q < s.size() && digit(s[q])) ++q;
    if (q > ex) p = q;  // an exponent letter without digits is not part of the number
  }
  // from_chars takes no leading plus sign.
  const std::size_t from = s[start] == '+' ? start + 1 : start;
  double r = 0;
  const auto res = std::from_chars(s.data() + from, s.data() + p, r);
  // Also rejects values out of double's range; v and pos are set only after this check.
  if (res.ec != std::errc() || res.ptr != s.data() + p) return false;
  v = r;
  pos = p;
  return true;
}

bool scan_int(std::string_view s, std::size_t& pos, long& v) {
  std::size_t p = skip_blanks(s, pos);
  bool neg = false;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) neg = s[p++] == '-';
  int base = 10;
  // The prefix counts only if a hexadecimal digit follows; "0x" alone reads as 0 and leaves pos at
  // the x.
  if (p + 1 < s.size() && s[p] == '0' && (s[p + 1] == 'x' || s[p + 1] == 'X') && p + 2 < s.size() &&
      std::isxdigit(static_cast<unsigned char>(s[p + 2]))) {
    base = 16;
    p += 2;
  } else if (p < s.size() && s[p] == '0') {
    // The leading zero is left in place, so a lone "0" still has a digit to read. "010" gives 8,
    // and "09" gives 0 with pos at the 9.
    base = 8;
  }
  unsigned long u = 0;
  // Parsing as unsigned refuses a second sign, so "+-5" fails.
  const auto res = std::from_chars(s.data() + p, s.data() + s.size(), u, base);
  if (res.ec != std::errc()) return false;
  // The negative range reaches one further than the positive, so LONG_MIN itself is accepted.
  const unsigned long limit = neg ? 0UL - static_cast<unsigned long>(LONG_MIN) : static_cast<unsigned long>(LONG_MAX);
  if (u > limit) return false;
  v = neg ? static_cast<long>(0UL - u) : static_cast<long>(u);
  pos = static_cast<std::size_t>(res.ptr - s.data());
  return true;
}

int read_reals(std::string_view s, double* out, int n, std::size_t* end) {
  std::size_t p = 0;
  int k = 0;
  while (k < n) {
    // A trial position, so a rejected number does not move p. "1.5 2.5x" yields one value and an
    // end of 3, as 2.5 is followed by a letter.
    std::size_t q = p;
    double v;
    if (!scan_real(s, q, v) || (q < s.size() && !blank(s[q]))) break;
    out[k++] = v;
    p = q;
  }
  if (end) *end = p;
  return k;
}

}  // namespace kv
