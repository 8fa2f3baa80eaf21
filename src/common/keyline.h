// The line reader of keyword-format files (detect.dat and the tables it
// names) and the checked reading of the numbers on their lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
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

// Checked numbers. Each reader skips blanks (and other white space) from
// `pos`, reads one number and leaves `pos` just after it; it returns false,
// `pos` and the value unchanged, when no number stands there or the number is
// out of range.
//
// A real: an optional sign, digits with an optional decimal point (or a point
// and digits), an optional exponent (e or E, optional sign, digits).
bool scan_real(std::string_view s, std::size_t& pos, double& v);
// A whole number: decimal, octal with a leading 0, hexadecimal with 0x.
bool scan_int(std::string_view s, std::size_t& pos, long& v);
// Up to n reals, each followed by white space or the end of the text; the
// count read (the first text that is not such a number ends the list).
// `end` gets the position after the last one read.
int read_reals(std::string_view s, double* out, int n, std::size_t* end = nullptr);

}  // namespace kv
