// Formatted and free-format (list-directed) input of one record.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "common/ftext.h"

namespace kv {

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

// Result of a read.
enum class ReadStatus { ok, eof, error };

struct ReadResult {
  ReadStatus status = ReadStatus::ok;
  int count = 0;        // free format: number of values the record held for the targets
  bool slash = false;   // free format: a "/" ended the values before the targets were all reached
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
// are all reached is not an error: the count tells (and `slash` whether a
// "/" ended it). In both reads a number that does not fit its target (a
// whole number beyond an int or a long, a real beyond a double, or beyond a
// float, or a non-zero real that a float would hold as 0) is an error.
ReadResult read_free(std::string_view record, std::span<const FRef> targets);
inline ReadResult read_free(std::string_view record, std::initializer_list<FRef> targets) {
  return read_free(record, std::span<const FRef>(targets.begin(), targets.size()));
}

}  // namespace kv
