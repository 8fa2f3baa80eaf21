// Helpers shared by the card readers and printouts: trimming and padding of
// blank-padded texts, the next meaningful line of a card file, file names,
// angle conversions and rotations, logarithmic binning and a smoothing
// interpolation.
//
// Texts are fixed-length fields padded with blanks; positions are 1-based
// as in the fields' own numbering (0 means "none"). Some routines also treat
// NUL as padding, since the file-name fields end their names with a NUL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/fio.h"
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
// Appends the number as four digits ("run" and 42 give "run0042"); a negative
// number changes nothing, one above 9999 ends the run (status 70).
void padnumber(std::span<char> s, int number);
// Puts a relative name behind the NUL-terminated directory.
void dirfilename(std::string_view directory, std::span<char> filename);
// Appends the four-character suffix (lower case) unless the name already
// ends in it in lower or upper case.
void fixsuffix(std::span<char> filename, std::string_view suffix);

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

// Next line of a card file that is neither blank nor a comment ("*" or "<" in
// column 1); an all-blank text at end of file. `count` grows by the number of
// lines read.
void skipcommlc(TextFile& unit, FText<4096>& tmpstr, int& count);
void skipcomm(TextFile& unit, FText<4096>& tmpstr);

// Run time in words, 32 characters: "   1 hour   2 minutes  5 seconds".
std::string sectime(long seconds);

// Four-point cubic blend between (x1, y1) and (x2, y2).
float cspline(float x, float x0, float x1, float x2, float x3, float y0, float y1, float y2, float y3);

double rad(double degrees);
double deg(double radians);
// Angle in (-pi, pi] from a normalised sine and cosine, by a polynomial arc
// sine in single precision.
float fatan2(float s, float c);

// 0-based bin of x on a logarithmic axis of n bins from xmin to xmax (no
// range check: xmax gives n), and the lower edge of bin i.
int log2bin(double x, double xmin, double xmax, int n);
double bin2log(int i, double xmin, double xmax, int n);

void byteswapi2(std::int16_t& v);

// Coordinates in a frame turned by +angle about y / about z.
void roty(double angle, double& x, double& y, double& z);
void rotz(double angle, double& x, double& y, double& z);

// Density of medium m (1..100).
double f_rhomed(int m);

}  // namespace kv
