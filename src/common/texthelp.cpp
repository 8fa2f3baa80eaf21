/*
 * Collects the small tools of card reading and printing: edits of padded fields, file names, the
 * search for the next card, and some numerical helpers. The field functions change their text in
 * place and write a rebuilt text back through assign, which cuts or pads it to the field.
 * skipcommlc reads through a TextFile and moves it forward. The numerical functions keep no state,
 * except that f_rhomed reads the shared medcom.
 */
#include "common/texthelp.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "common/messages.h"
#include "microdhi/medcom.h"

namespace kv {

namespace {

bool blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// 1-based position of the first NUL, 0 when there is none.
std::size_t first_nul(std::string_view s) {
  const std::size_t p = s.find('\0');
  // Zero can mean "none" because a NUL in the first place gives 1.
  return p == std::string_view::npos ? 0 : p + 1;
}

// The field takes `text`, cut to its length and padded with blanks.
void assign(std::span<char> field, std::string_view text) {
  const std::size_t n = std::min(text.size(), field.size());
  // Source and field must not overlap, so callers that rebuild a field from its own text pass a
  // separate string.
  std::memcpy(field.data(), text.data(), n);
  std::memset(field.data() + n, ' ', field.size() - n);
}
}  // namespace

int length(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return static_cast<int>(n);
}

int lengthzero(std::string_view s) { return static_cast<int>(trim_blank_nul(s).size()); }

void toupper(std::span<char> s) {
  const int n = lengthzero(std::string_view(s.data(), s.size()));
  for (int i = 0; i < n; ++i)
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
}

void tolower(std::span<char> s) {
  const int n = lengthzero(std::string_view(s.data(), s.size()));
  for (int i = 0; i < n; ++i)
    if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] - 'A' + 'a');
}

void remleadspace(std::span<char> s) {
  std::size_t first = 0;
  while (first < s.size() && blank_or_tab(s[first])) ++first;
  if (first == 0 || first == s.size()) return;
  // Copied out first, since the new place overlaps the old one.
  const std::string moved(s.data() + first, s.size() - first);
  assign(s, moved);
}

int lenspace(std::string_view s) {
  int last = 0;  // position of the last non-blank character seen
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == ' ' || c == '\0') {
      if (i == 0) return 0;
      if (last == 0 || s[last - 1] != '\\') return last;
    } else {
      last = static_cast<int>(i) + 1;
    }
  }
  return last;
}

void nulltrmstr(std::span<char> s) {
  for (std::size_t i = s.size(); i > 0 && s[i - 1] == ' '; --i) s[i - 1] = '\0';
}

void padnumber(std::span<char> s, int number) {
  if (number < 0) return;
  if (number > 9999) kv_err("Ioffset too long", 70);
  // I4 sets the number to the right in four columns, so 42 comes as two blanks and "42", and the
  // blanks then become zeros.
  std::string digits = fmt("(I4)", {number});
  for (char& c : digits)
    if (c == ' ') c = '0';
  // Only blanks are trimmed here. A NUL counts as text, so the digits would go behind it.
  const int n = length(std::string_view(s.data(), s.size()));
  const std::string text = std::string(s.data(), static_cast<std::size_t>(n)) + digits;
  assign(s, text);
}

void dirfilename(std::string_view directory, std::span<char> filename) {
  // Must come before the view is searched, so that a leading blank does not hide the '/' of an
  // absolute name.
  remleadspace(filename);
  const std::string_view name(filename.data(), filename.size());
  const std::size_t a = first_nul(directory);
  const std::size_t b = first_nul(name);
  // Both positions include their NUL. The test comes before the one for an absolute name, so it
  // holds for those too.
  if (a + b > 4096) {
    std::fprintf(stderr, "*** ERROR: File paths are too long.\n");
    std::fprintf(stderr, "DIRECTORY: %s\n", std::string(trim_blank_nul(directory)).c_str());
    std::fprintf(stderr, "FILENAME: %s\n", std::string(trim_blank_nul(name)).c_str());
    kv_exit(74);
  }
  // An absolute name stays as it is, as does one whose directory has no NUL (a is 0) or is empty
  // (a is 1).
  if (filename.empty() || filename[0] == '/' || a <= 1) return;
  // No separator is put in, so the directory must end in its own '/': "data/" and "in.txt" give
  // "data/in.txt". The name's NUL is carried along.
  const std::string joined = std::string(directory.substr(0, a - 1)) + std::string(name);
  assign(filename, joined);
}

void fixsuffix(std::span<char> filename, std::string_view suffix) {
  char lower[4], upper[4];
  // A short suffix is filled with blanks and a long one cut to four characters.
  for (std::size_t i = 0; i < 4; ++i) lower[i] = upper[i] = i < suffix.size() ? suffix[i] : ' ';
  tolower(std::span<char>(lower, 4));
  toupper(std::span<char>(upper, 4));
  const std::string_view name(filename.data(), filename.size());
  const int n = lengthzero(name);
  // A name of four characters or fewer gets the suffix even if it equals it. Only all-lower and
  // all-upper endings match, so with ".inp" the name "run.Inp" becomes "run.Inp.inp".
  if (n > 4) {
    const std::string_view end = name.substr(static_cast<std::size_t>(n) - 4, 4);
    if (end == std::string_view(lower, 4) || end == std::string_view(upper, 4)) return;
  }
  const std::string text = std::string(name.substr(0, static_cast<std::size_t>(n))) + std::string(lower, 4);
  assign(filename, text);
}

void skipcommlc(TextFile& unit, FText<4096>& tmpstr, int& count) {
  // Blank lines are skipped also after a comment: a file that begins with a
  // comment and a blank line is not mistaken for an empty one.
  for (;;) {
    if (!unit.read("(A4096)", {tmpstr})) {
      // Lines returned below are never blank, so a blank text tells the caller that the file has
      // ended.
      tmpstr.clear();
      return;
    }
    // Counts skipped lines and the one returned, but not the failed read at the end. The caller
    // sets the starting value.
    ++count;
    if (length(tmpstr) == 0) continue;
    if (tmpstr[0] == '*' || tmpstr[0] == '<') continue;
    return;
  }
}

void skipcomm(TextFile& unit, FText<4096>& tmpstr) {
  int count = 0;
  skipcommlc(unit, tmpstr, count);
}

std::string sectime(long seconds) {
  const long h = seconds / 3600;
  // Whole minutes less those in the hours: 3725 seconds give h = 1, m = 62 - 60 = 2 and s = 5.
  const long m = seconds / 60 - 60 * h;
  const long s = seconds % 60;
  const FText<10> hl(h == 1 ? " hour" : " hours");
  const FText<10> ml(m == 1 ? " minute" : " minutes");
  const FText<10> sl(s == 1 ? " second" : " seconds");
  FText<32> text;
  // The widths add up to the 32 characters of text; the A fields cut the padded unit words to 7 or
  // 8.
  fmt_into(text, "(I4,A7,I2,A8,I3,A8)", {h, hl, m, ml, s, sl});
  return std::string(text.view());
}

float cspline(float x, float x0, float x1, float x2, float x3, float y0, float y1, float y2, float y3) {
  // t runs from 0 at x1 to 1 at x2, where the result is exactly y1 and y2. Neighbouring x values
  // must differ, as their differences are divisors.
  const float t = (x - x1) / (x2 - x1);
  const float m1 = ((y1 - y0) / (x1 - x0) + (y2 - y1) / (x2 - x1)) / 2.0f;
  const float m2 = ((y2 - y1) / (x2 - x1) + (y3 - y2) / (x3 - x2)) / 2.0f;
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (2.0f * t3 - 3.0f * t2 + 1.0f) * y1 + (t3 - 2.0f * t2 + t) * m1 + (3.0f * t2 - 2.0f * t3) * y2 +
         (t3 - t2) * m2;
}

double rad(double degrees) { return degrees * std::numbers::pi / 180.0; }
double deg(double radians) { return 180.0 * radians / std::numbers::pi; }

float fatan2(float s, float c) {
  constexpr float pi = 3.1415927f;
  constexpr float pi2 = 1.5707964f;
  auto asin_poly = [](float u) {
    const float z = u * u;
    return u * (1.0f + z * (0.16673891f + z * (0.0731229f + z * (0.060171183f + z * (-0.023076426f + z * 0.09569833f)))));
  };
  // The arc sine is taken of the smaller of the two values, where the polynomial serves best. This
  // relies on s and c being normalised, so that one square is at most a half.
  if (s * s < 0.5f) {
    const float a = asin_poly(s);
    if (c > 0.0f) return a;
    // Left half-plane: s = 0, c = -1 gives pi, and s = -0.6, c = -0.8 gives 0.6435 - 3.1416 =
    // -2.498.
    return s >= 0.0f ? pi - a : -a - pi;
  }
  const float b = asin_poly(c);
  return s > 0.0f ? pi2 - b : b - pi2;
}

int log2bin(double x, double xmin, double xmax, int n) {
  // The share of the logarithmic range times n. For an axis from 1 to 1000 with 3 bins, x = 50
  // gives 1.699 and so bin 1, which runs from 10 to 100.
  const double v = std::log(x / xmin) * n / std::log(xmax / xmin);
  // Out of the int range (or not a number) cannot be a bin; callers test the
  // range, so a value far outside is enough.
  if (!(v > INT_MIN && v < INT_MAX)) return v > 0 ? INT_MAX : INT_MIN;
  // The cast drops the fraction towards zero, so a v between -1 and 0 also gives 0.
  return static_cast<int>(v);
}

double bin2log(int i, double xmin, double xmax, int n) {
  // The casts keep i / n from being an integer division. With 3 bins from 1 to 1000, i = 1 gives
  // 10 and i = n gives xmax.
  return xmin * std::pow(xmax / xmin, static_cast<double>(i) / static_cast<double>(n));
}

void byteswapi2(std::int16_t& v) {
  // Unsigned, so that the right shift brings in zeros for a negative value. 0x1234 becomes 0x3412.
  const auto u = static_cast<std::uint16_t>(v);
  v = static_cast<std::int16_t>(static_cast<std::uint16_t>((u << 8) | (u >> 8)));
}

void roty(double angle, double& x, double&, double& z) {
  const double c = std::cos(angle), s = std::sin(angle);
  // Both old values are needed after x has been overwritten. The angle is in radians, and y is
  // left alone.
  const double x0 = x, z0 = z;
  x = c * x0 - s * z0;
  z = s * x0 + c * z0;
}

void rotz(double angle, double& x, double& y, double&) {
  const double c = std::cos(angle), s = std::sin(angle);
  // Saved because the new y still needs the old x. A quarter turn takes (1, 0) to (0, -1), as the
  // frame turns and not the point.
  const double x0 = x, y0 = y;
  x = c * x0 + s * y0;
  y = c * y0 - s * x0;
}

double f_rhomed(int m) { return medcom.rhomed(m); }

}  // namespace kv
