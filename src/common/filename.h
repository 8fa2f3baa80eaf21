// File names in blank-padded fields: a relative name put behind the working
// directory, a four-digit run number appended, a suffix ensured.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "common/ftext.h"

namespace kv {

// Appends the number as four digits ("run" and 42 give "run0042"); a negative
// number changes nothing, one above 9999 ends the run (status 70).
void padnumber(std::span<char> s, int number);
// Puts a relative name behind the NUL-terminated directory; leading blanks
// of the name are dropped. Together longer than 4096 characters: message on
// the error stream, status 74.
void dirfilename(std::string_view directory, std::span<char> filename);
// Appends the four-character suffix (lower case) unless the name already
// ends in it in lower or upper case.
void fixsuffix(std::span<char> filename, std::string_view suffix);

template <std::size_t N>
void padnumber(FText<N>& s, int number) { padnumber(std::span<char>(s.data(), N), number); }
template <std::size_t N, std::size_t M>
void dirfilename(const FText<M>& directory, FText<N>& filename) {
  dirfilename(directory.view(), std::span<char>(filename.data(), N));
}
template <std::size_t N>
void fixsuffix(FText<N>& filename, std::string_view suffix) {
  fixsuffix(std::span<char>(filename.data(), N), suffix);
}

}  // namespace kv
