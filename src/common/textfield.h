// Operations on fixed-length, blank-padded text fields: lengths, case,
// leading blanks, the first word and NUL termination.
//
// Positions are 1-based as in the fields' own numbering (0 means "none").
// Some routines also treat NUL as padding, since the file-name fields end
// their names with a NUL.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "common/ftext.h"

namespace kv {

// Position of the last character that is not a blank (a NUL counts); 0 for
// an all-blank text.
int length(std::string_view s);
// Position of the last character that is neither a blank nor a NUL.
int lengthzero(std::string_view s);
// Letters up to lengthzero changed to upper / lower case.
void toupper(std::span<char> s);
void tolower(std::span<char> s);
// Leading blanks and tabs dropped, the tail filled with blanks; an all-blank
// text stays as it is.
void remleadspace(std::span<char> s);
// Length of the first word; a blank after a backslash belongs to the word.
int lenspace(std::string_view s);
// Trailing blanks become NULs.
void nulltrmstr(std::span<char> s);

// The field takes `text`, cut to its length and padded with blanks.
void assign_padded(std::span<char> field, std::string_view text);

template <std::size_t N>
int length(const FText<N>& s) { return length(s.view()); }
template <std::size_t N>
int lengthzero(const FText<N>& s) { return lengthzero(s.view()); }
template <std::size_t N>
int lenspace(const FText<N>& s) { return lenspace(s.view()); }
template <std::size_t N>
void toupper(FText<N>& s) { toupper(std::span<char>(s.data(), N)); }
template <std::size_t N>
void tolower(FText<N>& s) { tolower(std::span<char>(s.data(), N)); }
template <std::size_t N>
void remleadspace(FText<N>& s) { remleadspace(std::span<char>(s.data(), N)); }
template <std::size_t N>
void nulltrmstr(FText<N>& s) { nulltrmstr(std::span<char>(s.data(), N)); }

}  // namespace kv
