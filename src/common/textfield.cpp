/*
 * Edits and measures blank-padded character fields in place, without changing their size. The case
 * changes find their end with lengthzero, and remleadspace writes its result back through
 * assign_padded.
 */
#include "common/textfield.h"

#include <cstring>
#include <string>

namespace kv {

namespace {
bool blank_or_tab(char c) { return c == ' ' || c == '\t'; }
}  // namespace

void assign_padded(std::span<char> field, std::string_view text) {
  const std::size_t n = std::min(text.size(), field.size());
  // memcpy needs text and field not to overlap. "ab" put into a field of 5 leaves three blanks
  // behind it.
  std::memcpy(field.data(), text.data(), n);
  std::memset(field.data() + n, ' ', field.size() - n);
}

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
  // The text moves within its own field, so it goes through a copy first.
  const std::string moved(s.data() + first, s.size() - first);
  assign_padded(s, moved);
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
  // A field filled to its last character has no blank to change and gets no NUL.
  for (std::size_t i = s.size(); i > 0 && s[i - 1] == ' '; --i) s[i - 1] = '\0';
}

}  // namespace kv
