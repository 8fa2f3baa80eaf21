/*
 * Edits file names in place in fixed-size character buffers. Each function builds the new name in
 * a separate string, because the buffer is also its source, and then copies it back with
 * assign_padded.
 */
#include "common/filename.h"

#include <string>

#include "common/fmt_write.h"
#include "common/messages.h"
#include "common/printf_writer.h"
#include "common/textfield.h"

namespace kv {

namespace {

// 1-based position of the first NUL, 0 when there is none.
std::size_t first_nul(std::string_view s) {
  const std::size_t p = s.find('\0');
  return p == std::string_view::npos ? 0 : p + 1;
}

}  // namespace

// Appends the number as four digits after the text, so 7 adds 0007; a negative number leaves the
// name as it is.
void padnumber(std::span<char> s, int number) {
  if (number < 0) return;
  if (number > 9999) kv_err("Ioffset too long", 70);
  std::string digits = fmt("(I4)", {number});
  for (char& c : digits)
    if (c == ' ') c = '0';
  const int n = length(std::string_view(s.data(), s.size()));
  const std::string text = std::string(s.data(), static_cast<std::size_t>(n)) + digits;
  assign_padded(s, text);
}

void dirfilename(std::string_view directory, std::span<char> filename) {
  // Leading blanks go first, so that the test for an absolute path sees the real first character.
  remleadspace(filename);
  const std::string_view name(filename.data(), filename.size());
  const std::size_t a = first_nul(directory);
  const std::size_t b = first_nul(name);
  if (a + b > 4096) {
    kv_errout("*** ERROR: File paths are too long.\n");
    kv_errout("DIRECTORY: %s\n", std::string(trim_blank_nul(directory)).c_str());
    kv_errout("FILENAME: %s\n", std::string(trim_blank_nul(name)).c_str());
    kv_exit(74);
  }
  // The directory must end in a NUL: a is 0 without one and 1 for an empty directory, and both
  // leave the name alone. No slash is inserted between the two parts.
  if (filename.empty() || filename[0] == '/' || a <= 1) return;
  const std::string joined = std::string(directory.substr(0, a - 1)) + std::string(name);
  assign_padded(filename, joined);
}

void fixsuffix(std::span<char> filename, std::string_view suffix) {
  char lower[4], upper[4];
  // The suffix is cut or blank-padded to exactly four characters.
  for (std::size_t i = 0; i < 4; ++i) lower[i] = upper[i] = i < suffix.size() ? suffix[i] : ' ';
  tolower(std::span<char>(lower, 4));
  toupper(std::span<char>(upper, 4));
  const std::string_view name(filename.data(), filename.size());
  const int n = lengthzero(name);
  // Only all-lower or all-upper case counts as present: with .dat, a.DAT stays but a.Dat becomes
  // a.Dat.dat. A name of four characters or fewer always gets the suffix.
  if (n > 4) {
    const std::string_view end = name.substr(static_cast<std::size_t>(n) - 4, 4);
    if (end == std::string_view(lower, 4) || end == std::string_view(upper, 4)) return;
  }
  const std::string text = std::string(name.substr(0, static_cast<std::size_t>(n))) + std::string(lower, 4);
  assign_padded(filename, text);
}

}  // namespace kv
