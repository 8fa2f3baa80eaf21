// Formatted output with format descriptors, and the free-format
// (list-directed) output rules.
//
// A format is the usual parenthesised list: Iw[.m], Fw.d, Ew.d[Ee], Dw.d,
// Gw.d, Aw / A, Lw, nX, Tn, TLn, TRn, kP, "/", ":", S/SP/SS, BN/BZ, quoted
// literals (a doubled quote stands for one) and nH Hollerith text, with repeat
// counts on descriptors and on groups. Output ends at the first data
// descriptor once the items run out; when items remain at the end of the
// format, a new record starts at the last top-level group (format reversion).
// A value that does not fit its field is written as asterisks.
//
// Free format: the record begins with one blank; text items follow each other
// directly; a number is preceded by one blank and right-aligned, a whole
// number in 11 columns; a text after a number is preceded by one blank. A real
// is written in its shortest form that reads back to the same value (fixed or
// exponent form, whichever is shorter), right-aligned in 15 columns for single
// precision and 24 for double.
#pragma once

#include <cstdint>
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

}  // namespace kv
