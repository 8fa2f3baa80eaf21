// Formatted text input and output with format descriptors, the free-format
// (list-directed) rules, and sequential text files.
//
// Every card reader and every printout of the program goes through this
// layer. A format is the usual parenthesised list: Iw[.m], Fw.d, Ew.d[Ee],
// Dw.d, Gw.d, Aw / A, Lw, nX, Tn, TLn, TRn, kP, "/", ":", S/SP/SS, BN/BZ,
// quoted literals (a doubled quote stands for one) and nH Hollerith text,
// with repeat counts on descriptors and on groups. Output ends at the first
// data descriptor once the items run out; when items remain at the end of
// the format, a new record starts at the last top-level group (format
// reversion). A value that does not fit its field is written as asterisks.
//
// Free format (list-directed output): the record begins with one blank; text
// items follow each other directly; a number is preceded by one blank and
// right-aligned, a whole number in 11 columns; a text after a number is
// preceded by one blank. A real is written in its shortest form that reads
// back to the same value (fixed or exponent form, whichever is shorter),
// right-aligned in 15 columns for single precision and 24 for double.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/ftext.h"

namespace kv {

// One value handed to a formatted write.
class FVal {
 public:
  enum class Kind { integer, real4, real8, text, logical };

  FVal(int v) : kind_(Kind::integer), i_(v) {}                       // NOLINT
  FVal(long v) : kind_(Kind::integer), i_(v) {}                      // NOLINT
  FVal(long long v) : kind_(Kind::integer), i_(v) {}                 // NOLINT
  FVal(unsigned v) : kind_(Kind::integer), i_(v) {}                  // NOLINT
  FVal(unsigned long v) : kind_(Kind::integer), i_(static_cast<long long>(v)) {}  // NOLINT
  FVal(unsigned long long v) : kind_(Kind::integer), i_(static_cast<long long>(v)) {}  // NOLINT
  FVal(short v) : kind_(Kind::integer), i_(v) {}                     // NOLINT
  FVal(float v) : kind_(Kind::real4), r_(v) {}                       // NOLINT
  FVal(double v) : kind_(Kind::real8), r_(v) {}                      // NOLINT
  FVal(bool v) : kind_(Kind::logical), i_(v ? 1 : 0) {}              // NOLINT
  FVal(std::string_view v) : kind_(Kind::text), s_(v) {}             // NOLINT
  FVal(const char* v) : kind_(Kind::text), s_(v) {}                  // NOLINT
  FVal(const std::string& v) : kind_(Kind::text), s_(v) {}           // NOLINT
  template <std::size_t N>
  FVal(const FText<N>& v) : kind_(Kind::text), s_(v.view()) {}       // NOLINT

  Kind kind() const { return kind_; }
  long long as_int() const { return kind_ == Kind::integer || kind_ == Kind::logical ? i_ : static_cast<long long>(r_); }
  double as_real() const { return kind_ == Kind::integer ? static_cast<double>(i_) : r_; }
  std::string_view text() const { return s_; }
  bool is_number() const { return kind_ == Kind::integer || kind_ == Kind::real4 || kind_ == Kind::real8; }

 private:
  Kind kind_;
  long long i_ = 0;
  double r_ = 0;
  std::string_view s_;
};

// One target of a formatted or free-format read.
class FRef {
 public:
  enum class Kind { int32, int64, real4, real8, text, string, logical };

  FRef(int& v) : kind_(Kind::int32), p_(&v) {}                // NOLINT
  FRef(long& v) : kind_(Kind::int64), p_(&v) {}               // NOLINT
  FRef(long long& v) : kind_(Kind::int64), p_(&v) {}          // NOLINT
  FRef(float& v) : kind_(Kind::real4), p_(&v) {}              // NOLINT
  FRef(double& v) : kind_(Kind::real8), p_(&v) {}             // NOLINT
  FRef(bool& v) : kind_(Kind::logical), p_(&v) {}             // NOLINT
  FRef(std::string& v) : kind_(Kind::string), p_(&v) {}      // NOLINT
  template <std::size_t N>
  FRef(FText<N>& v) : kind_(Kind::text), p_(v.data()), len_(N) {}  // NOLINT
  FRef(char* buf, std::size_t len) : kind_(Kind::text), p_(buf), len_(len) {}

  Kind kind() const { return kind_; }
  bool is_text() const { return kind_ == Kind::text || kind_ == Kind::string; }
  // Declared length of a text target (a std::string takes what it is given).
  std::size_t length() const { return len_; }

  void set_int(long long v) const;
  void set_real(double v) const;
  void set_logical(bool v) const;
  // A text target takes the text blank-padded to its length (a std::string
  // takes it as it is).
  void set_text(std::string_view v) const;

 private:
  Kind kind_;
  void* p_;
  std::size_t len_ = 0;
};

// Formatted write: the records the format makes, each without its newline.
std::vector<std::string> fmt_records(std::string_view format, std::span<const FVal> items);
// The records joined by newlines (no newline after the last).
std::string fmt(std::string_view format, std::span<const FVal> items);
inline std::string fmt(std::string_view format, std::initializer_list<FVal> items = {}) {
  return fmt(format, std::span<const FVal>(items.begin(), items.size()));
}
// Free-format write of one record.
std::string fmt_free(std::span<const FVal> items);
inline std::string fmt_free(std::initializer_list<FVal> items) {
  return fmt_free(std::span<const FVal>(items.begin(), items.size()));
}

// Internal writes into a blank-padded field (the first record of the format).
template <std::size_t N>
void fmt_into(FText<N>& field, std::string_view format, std::initializer_list<FVal> items = {}) {
  const auto recs = fmt_records(format, std::span<const FVal>(items.begin(), items.size()));
  field.set(recs.empty() ? std::string_view() : std::string_view(recs.front()));
}
template <std::size_t N>
void fmt_free_into(FText<N>& field, std::initializer_list<FVal> items) {
  field.set(fmt_free(items));
}

// Result of a read.
enum class ReadStatus { ok, eof, error };

struct ReadResult {
  ReadStatus status = ReadStatus::ok;
  int count = 0;        // free format: number of values the record held for the targets
  std::string message;  // what went wrong, for an error
  explicit operator bool() const { return status == ReadStatus::ok; }
};

// Formatted read of one record. Blanks in numeric fields are ignored (a blank
// field is zero), a real without a decimal point takes the d implied decimals
// of its descriptor, and a short record reads as if padded with blanks. A "/"
// in the format or format reversion needs further records: they come from
// `next` (end of file when it returns false or is empty).
using NextRecord = bool (*)(void* ctx, std::string& rec);
ReadResult read_fmt(std::string_view record, std::string_view format, std::span<const FRef> targets,
                    NextRecord next = nullptr, void* ctx = nullptr);
inline ReadResult read_fmt(std::string_view record, std::string_view format,
                           std::initializer_list<FRef> targets) {
  return read_fmt(record, format, std::span<const FRef>(targets.begin(), targets.size()));
}

// Free-format read of one record: values separated by blanks or commas, r*v
// repeats, empty values (",,") leave their target unchanged, "/" ends the
// values and leaves the rest unchanged, texts may be quoted. The count is the
// number of targets the record reached. A record that ends before the targets
// are all reached is not an error: the count tells.
ReadResult read_free(std::string_view record, std::span<const FRef> targets);
inline ReadResult read_free(std::string_view record, std::initializer_list<FRef> targets) {
  return read_free(record, std::span<const FRef>(targets.begin(), targets.size()));
}

// A sequential text file: read line by line (with its line number), rewound,
// read to its end and then appended to, written by records, closed with keep
// or delete. Read errors end the run with status 78 and name the file, the
// line and the text.
class TextFile {
 public:
  enum class Mode { read, write, update };  // update: created empty, read and written

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  bool open(const std::string& path, Mode mode);
  bool is_open() const { return fp_ != nullptr; }
  const std::string& path() const { return path_; }
  long line_number() const { return line_; }
  // True once a read has met the end of the file (until rewind or open).
  bool at_end() const { return at_end_; }

  // Next line without its line end; false at end of file.
  bool read_line(std::string& line);
  // Formatted read of the next record(s); false at end of file; a bad field
  // ends the run (status 78).
  bool read(std::string_view format, std::span<const FRef> targets);
  bool read(std::string_view format, std::initializer_list<FRef> targets) {
    return read(format, std::span<const FRef>(targets.begin(), targets.size()));
  }
  // Free-format read of the next line; false at end of file; returns the
  // count through `count` when given.
  bool read_free(std::span<const FRef> targets, int* count = nullptr);
  bool read_free(std::initializer_list<FRef> targets, int* count = nullptr) {
    return read_free(std::span<const FRef>(targets.begin(), targets.size()), count);
  }
  // Ends the run with status 78 naming this file, its current line and text.
  [[noreturn]] void read_error(std::string_view text, std::string_view why) const;

  void write_line(std::string_view text);
  void write(std::string_view format, std::span<const FVal> items);
  void write(std::string_view format, std::initializer_list<FVal> items = {}) {
    write(format, std::span<const FVal>(items.begin(), items.size()));
  }
  void write_free(std::initializer_list<FVal> items) { write_line(fmt_free(items)); }

  void rewind();
  void flush();
  // False when closing (or deleting with keep false) failed.
  bool close(bool keep = true);

 private:
  void to_read();
  void to_write();
  static bool next_record(void* ctx, std::string& rec);

  std::FILE* fp_ = nullptr;
  std::string path_;
  long line_ = 0;
  bool at_end_ = false;
  enum class Last { none, read, write } last_ = Last::none;
};

// One direct-access unformatted record: the first `bytes` bytes of a file
// (the file may be longer). The file's size comes back in file_size (-1 when
// it cannot be opened or measured).
enum class RecordStatus { ok, cannot_open, short_file, read_error };
RecordStatus read_binary_record(const std::string& path, std::size_t bytes, std::vector<unsigned char>& out,
                                long long& file_size);

}  // namespace kv
