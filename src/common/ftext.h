// Fixed-length, blank-padded text fields, as the card readers and the shared
// records hold their names and messages.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace kv {

// Trailing blanks removed (the field's printed form).
inline std::string_view trim_blanks(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// Up to the last character that is neither blank nor NUL.
inline std::string_view trim_blank_nul(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return s.substr(0, n);
}

template <std::size_t N>
class FText {
 public:
  static constexpr std::size_t size = N;

  FText() { clear(); }
  FText(std::string_view s) { set(s); }  // NOLINT: fields are assigned from text freely
  FText& operator=(std::string_view s) {
    set(s);
    return *this;
  }

  void clear() { std::memset(c_, ' ', N); }
  // Copies s, cut at N characters, and pads with blanks.
  void set(std::string_view s) {
    const std::size_t n = std::min(s.size(), N);
    std::memcpy(c_, s.data(), n);
    std::memset(c_ + n, ' ', N - n);
  }
  // Stores s followed by a NUL (the name fields of the file table); the rest
  // is blank.
  void set_nul(std::string_view s) {
    set(s.substr(0, std::min(s.size(), N - 1)));
    c_[std::min(s.size(), N - 1)] = '\0';
  }

  char* data() { return c_; }
  const char* data() const { return c_; }
  char& operator[](std::size_t i) { return c_[i]; }
  char operator[](std::size_t i) const { return c_[i]; }

  std::string_view view() const { return {c_, N}; }
  std::string_view trimmed() const { return trim_blanks(view()); }
  // The name held in the field: up to its last non-blank, non-NUL character.
  std::string_view name() const { return trim_blank_nul(view()); }
  std::string str() const { return std::string(trimmed()); }

  bool operator==(std::string_view s) const { return trimmed() == trim_blanks(s); }

 private:
  char c_[N];
};

}  // namespace kv
