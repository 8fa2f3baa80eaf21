/*
 * Turns a list of values into text records, either by walking a compiled tree of format
 * descriptors or by the simpler free-format rules. Writer holds the state of one run: the next
 * item, the record being built, the column, the scale factor and the plus-sign mode. Its run
 * method makes passes over the tree; exec either changes that state or takes an item, has edit
 * turn it into text by descriptor and value kind, and lets put store the text at the column.
 * fmt_free works without a Writer, and edit borrows it for non-text values under A.
 */
#include "common/fmt_write.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/fmt_format.h"

namespace kv {

namespace {

using fmtlist::bad_format;
using fmtlist::compiled;
using fmtlist::Node;
using fmtlist::Op;
using fmtlist::reversion_index;

// ---------------------------------------------------------------------------
// Numeric output fields

std::string stars(int w) { return std::string(static_cast<std::size_t>(std::max(w, 0)), '*'); }

std::string pad_left(const std::string& s, int w) {
  // Asterisks replace the whole field, so a number is never cut to a misleading shorter one.
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Writes at least m digits, zero-filled before the sign goes on: v = -7, w = 6, m = 3 gives "
// -007". Width 0 means as wide as needed.
std::string out_int(long long v, int w, int m, bool plus) {
  std::string digits;
  // A zero with m = 0 has no digits at all; the G descriptor passes m = -1, so its zero still
  // prints as "0".
  if (!(m == 0 && v == 0)) {
    // Negating in unsigned arithmetic keeps the most negative long long valid, whose magnitude
    // does not fit the signed type.
    const unsigned long long a = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    digits = std::to_string(a);
  }
  if (m > 0 && static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
  if (v < 0) digits.insert(0, 1, '-');
  else if (plus) digits.insert(0, 1, '+');
  if (w == 0) return digits;
  return pad_left(digits, w);
}

// Fw.d with scale factor k (the value is multiplied by 10^k).
std::string out_f(double x, int w, int d, int k, bool plus) {
  if (std::isnan(x)) return pad_left("NaN", w);
  if (std::isinf(x)) return pad_left(x < 0 ? "-Infinity" : (plus ? "+Infinity" : "Infinity"), w);
  if (k != 0) x *= std::pow(10.0, k);
  // The sign comes from the value before rounding, so -0.001 with d = 2 prints as "-0.00".
  const bool neg = std::signbit(x);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", d, std::fabs(x));
  std::string s = buf;
  // With no decimals snprintf leaves the point out, but the field must show one: 3 becomes "3.".
  if (d == 0) s += ".";
  std::string sign = neg ? "-" : (plus ? "+" : "");
  std::string r = sign + s;
  if (w == 0) return r;
  // Only a field that is too narrow loses the zero: 0.25 with w = 3, d = 2 becomes ".25".
  if (static_cast<int>(r.size()) > w && s.size() >= 2 && s[0] == '0' && s[1] == '.') {
    r = sign + s.substr(1);  // the optional leading zero
  }
  return pad_left(r, w);
}

// Ew.d / Dw.d (letter E or D), exponent digits e (-1: by the magnitude), with
// scale factor k.
std::string out_e(double x, int w, int d, int e, int k, char letter, bool plus) {
  if (std::isnan(x)) return pad_left("NaN", w);
  if (std::isinf(x)) return pad_left(x < 0 ? "-Infinity" : (plus ? "+Infinity" : "Infinity"), w);
  const bool neg = std::signbit(x);
  const double a = std::fabs(x);
  // Significant digits written: d for k <= 0 (k of them zeros after the
  // point), d + 1 for k > 0.
  int sig = k <= 0 ? d + k : d + 1;
  // A scale factor of -d or lower leaves no significant digit to write.
  if (sig < 1) return stars(w);
  std::string mant;
  int exp10 = 0;
  if (a == 0) {
    mant.assign(static_cast<std::size_t>(sig), '0');
    exp10 = 0;
  } else {
    char buf[512];
    // snprintf does the rounding, and the digits are then laid out afresh. For 123.4 with d = 3, k
    // = 0 the text is "1.23e+02", so mant is "123", exp10 is 3 and the result is "0.123E+03"; with
    // k = 1 it is "1.234E+02".
    std::snprintf(buf, sizeof buf, "%.*e", sig - 1, a);
    // buf: D.DDDDe[+-]XX
    const char* p = buf;
    mant.push_back(*p++);
    if (*p == '.') ++p;
    while (*p && *p != 'e') mant.push_back(*p++);
    // Reading the exponent from the rounded text picks up a carry, as when 9.99 at two digits
    // becomes "1.0e+01".
    exp10 = std::atoi(p + 1) + 1;  // value = 0.mant * 10^exp10
  }
  // Moving the point k places is offset here, so the value is unchanged; in out_f the scale factor
  // does change the printed value.
  const int ex = a == 0 ? 0 : exp10 - k;
  std::string body;
  if (k <= 0) {
    body = "0." + std::string(static_cast<std::size_t>(-k), '0') + mant;
  } else {
    body = mant.substr(0, static_cast<std::size_t>(k)) + "." + mant.substr(static_cast<std::size_t>(k));
  }
  const int aex = std::abs(ex);
  const char esign = ex < 0 ? '-' : '+';
  std::string expo;
  if (e > 0) {
    std::string digits = std::to_string(aex);
    if (static_cast<int>(digits.size()) > e) return stars(w);
    digits.insert(0, static_cast<std::size_t>(e) - digits.size(), '0');
    expo = std::string{letter, esign} + digits;
  } else if (aex <= 99) {
    // A two-digit exponent has the letter, as in "E+05"; a three-digit one drops it, as in "+123",
    // so both take four columns.
    expo = std::string{letter, esign, static_cast<char>('0' + aex / 10), static_cast<char>('0' + aex % 10)};
  } else if (aex <= 999) {
    expo = std::string{esign} + std::to_string(aex);
  } else {
    return stars(w);
  }
  const std::string sign = neg ? "-" : (plus ? "+" : "");
  std::string r = sign + body + expo;
  if (w == 0) return r;
  if (static_cast<int>(r.size()) > w && k <= 0) r = sign + body.substr(1) + expo;  // the optional leading zero
  return pad_left(r, w);
}

// Gw.d[Ee]: fixed form for magnitudes from 0.1 to 10^d, else E.
std::string out_g(double x, int w, int d, int e, int k, bool plus) {
  const double a = std::fabs(x);
  // Columns the exponent would fill; the fixed form leaves them blank so that both forms line up
  // in a column of output.
  const int n = e > 0 ? e + 2 : 4;
  if (a == 0) {
    std::string f = out_f(x, w - n, d > 0 ? d - 1 : 0, 0, plus);
    return f + std::string(static_cast<std::size_t>(n), ' ');
  }
  // The bounds are shifted by half a unit of the last digit, so values that round into the range
  // count as inside: for d = 3 they are 0.09995 and 999.5. NaN and infinities fall through to
  // out_e, which spells them out.
  if (std::isfinite(a) && a >= 0.1 - 0.5 * std::pow(10.0, -d - 1) && a < std::pow(10.0, d) - 0.5) {
    // Decide the decimal exponent after rounding to d significant digits.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*e", std::max(d - 1, 0), a);
    const int exp10 = std::atoi(std::strchr(buf, 'e') + 1) + 1;
    // Keeps d significant digits in total: 12.34 with w = 10, d = 4 has exp10 = 2, so two decimals
    // are left and the field is " 12.34" plus four blanks. The scale factor is not applied in this
    // form.
    const int dd = std::max(d - exp10, 0);
    return out_f(x, w - n, dd, 0, plus) + std::string(static_cast<std::size_t>(n), ' ');
  }
  return out_e(x, w, d, e, k, 'E', plus);
}

// The free-format text of one real.
std::string free_real(const FVal& v) {
  char buf[64];
  std::to_chars_result r;
  // Narrowing back to float matters: 0.1f gives "0.1", while the widened double would show digits
  // the float never carried.
  if (v.kind() == FVal::Kind::real4) r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v.as_real()));
  else r = std::to_chars(buf, buf + sizeof buf, v.as_real());
  std::string s(buf, r.ptr);
  const int w = v.kind() == FVal::Kind::real4 ? 15 : 24;
  if (static_cast<int>(s.size()) < w) s.insert(0, static_cast<std::size_t>(w) - s.size(), ' ');
  return s;
}

// ---------------------------------------------------------------------------
// Output engine

class Writer {
 public:
  Writer(std::string_view format, std::span<const FVal> items) : format_(format), items_(items) {}

  // Call once per Writer: the records are moved out at the end, and the item position is not
  // reset.
  std::vector<std::string> run() {
    const Node* top = &compiled(format_);
    const std::size_t rev = reversion_index(*top);
    bool first = true;
    for (;;) {
      // Remembered to detect a pass that took no item; repeating such a pass would never finish.
      const std::size_t before = next_;
      bool stopped;
      if (first) {
        stopped = !exec_kids(*top, 0);
      } else {
        // Reversion: a new record, from the reversion point with that
        // group's repeat count, to the end of the format.
        new_record();
        stopped = !exec_kids(*top, rev);
      }
      first = false;
      if (stopped || next_ >= items_.size()) break;
      if (next_ == before) bad_format(format_, "items remain but the format has no data descriptor");
    }
    // The last record is added even when empty, so the result has at least one record.
    records_.push_back(rec_);
    return std::move(records_);
  }

 private:
  // Runs the kids of g from index `from`; false when output must stop.
  bool exec_kids(const Node& g, std::size_t from) {
    for (std::size_t i = from; i < g.kids.size(); ++i)
      if (!exec(g.kids[i])) return false;
    return true;
  }

  // Returns false once output must end, and each enclosing group passes that up at once, skipping
  // its remaining repeats.
  bool exec(const Node& n) {
    switch (n.op) {
      case Op::group:
        for (int r = 0; r < n.rep; ++r)
          if (!exec_kids(n, 0)) return false;
        return true;
      case Op::literal: put(n.text); return true;
      // Only the column moves; blanks appear when put next writes, so trailing skips do not
      // lengthen the record.
      case Op::X: case Op::TR: pos_ += static_cast<std::size_t>(n.w); return true;
      // Moving left stops at the first column.
      case Op::TL: pos_ = pos_ > static_cast<std::size_t>(n.w) ? pos_ - static_cast<std::size_t>(n.w) : 0; return true;
      // Columns count from 1 in the format and from 0 in pos_.
      case Op::T: pos_ = n.w > 0 ? static_cast<std::size_t>(n.w - 1) : 0; return true;
      case Op::slash:
        for (int r = 0; r < n.rep; ++r) new_record();
        return true;
      case Op::colon: return next_ < items_.size();
      // Stays in force for later descriptors, across records and reversion too, until another P
      // replaces it.
      case Op::P: scale_ = n.w; return true;
      case Op::S: case Op::SS: plus_ = false; return true;
      case Op::SP: plus_ = true; return true;
      // Accepted, with no effect on output.
      case Op::BN: case Op::BZ: return true;
      default: break;
    }
    // With 3I4 and two items, two fields are written and the third round ends output.
    for (int r = 0; r < n.rep; ++r) {
      if (next_ >= items_.size()) return false;  // output ends at the first data descriptor
      put(edit(n, items_[next_++]));
    }
    return true;
  }

  std::string edit(const Node& n, const FVal& v) {
    switch (n.op) {
      case Op::I:
        // Text under a numeric descriptor is written as under A instead of being converted.
        if (v.kind() == FVal::Kind::text) return text_field(v.text(), n.w);
        return out_int(v.as_int(), n.w, n.d, plus_);
      case Op::F:
        if (v.kind() == FVal::Kind::text) return text_field(v.text(), n.w);
        return out_f(v.as_real(), n.w, n.d, scale_, plus_);
      case Op::E:
      case Op::D:
        if (v.kind() == FVal::Kind::text) return text_field(v.text(), n.w);
        return out_e(v.as_real(), n.w, n.d, n.e, scale_, n.op == Op::E ? 'E' : 'D', plus_);
      case Op::G:
        if (v.kind() == FVal::Kind::text) return text_field(v.text(), n.w);
        if (v.kind() == FVal::Kind::integer) return out_int(v.as_int(), n.w, -1, plus_);
        if (v.kind() == FVal::Kind::logical) return pad_left(v.as_int() ? "T" : "F", n.w);
        return out_g(v.as_real(), n.w, n.d, n.e, scale_, plus_);
      case Op::L:
        return pad_left(v.as_int() ? "T" : "F", n.w);
      case Op::A:
        // The substr drops the blank that opens a free-format record, not the one before the
        // number.
        if (v.kind() != FVal::Kind::text) return text_field(fmt_free({v}).substr(1), n.w);
        return text_field(v.text(), n.w);
      default: return {};
    }
  }

  // Aw: right-justified when the field is wider than the text, else its
  // first w characters; A alone: the whole text.
  static std::string text_field(std::string_view t, int w) {
    // A negative width marks A without a width.
    if (w < 0) return std::string(t);
    const std::size_t uw = static_cast<std::size_t>(w);
    if (uw >= t.size()) return std::string(uw - t.size(), ' ') + std::string(t);
    return std::string(t.substr(0, uw));
  }

  void put(std::string_view s) {
    // Fills the gap left by a move to the right. Text already there is overwritten, not shifted:
    // "abc", TL2, "X" gives "aXc".
    if (rec_.size() < pos_) rec_.resize(pos_, ' ');
    const std::size_t end = pos_ + s.size();
    if (rec_.size() < end) rec_.resize(end, ' ');
    std::memcpy(rec_.data() + pos_, s.data(), s.size());
    pos_ = end;
  }

  void new_record() {
    // Scale factor and sign mode are deliberately left alone, as they outlive a record.
    records_.push_back(rec_);
    rec_.clear();
    pos_ = 0;
  }

  std::string_view format_;
  // Not owned, like the format: both must stay alive until run returns.
  std::span<const FVal> items_;
  std::size_t next_ = 0;
  std::vector<std::string> records_;
  std::string rec_;
  // Zero-based column of the next write; may lie beyond the end of rec_.
  std::size_t pos_ = 0;
  int scale_ = 0;
  bool plus_ = false;
};

}  // namespace

std::vector<std::string> fmt_records(std::string_view format, std::span<const FVal> items) {
  return Writer(format, items).run();
}

std::string fmt(std::string_view format, std::span<const FVal> items) {
  const auto recs = fmt_records(format, items);
  std::string out;
  for (std::size_t i = 0; i < recs.size(); ++i) {
    if (i) out.push_back('\n');
    out += recs[i];
  }
  return out;
}

std::string fmt_free(std::span<const FVal> items) {
  std::string out = " ";
  // Tells a following text whether it needs a separating blank; logicals count as numbers here.
  bool after_number = false;
  for (const FVal& v : items) {
    switch (v.kind()) {
      case FVal::Kind::text:
        if (after_number) out.push_back(' ');
        out += v.text();
        after_number = false;
        break;
      case FVal::Kind::integer: {
        char buf[32];
        // Eleven is a minimum: a longer integer widens the record instead of turning into
        // asterisks.
        std::snprintf(buf, sizeof buf, " %11lld", v.as_int());
        out += buf;
        after_number = true;
        break;
      }
      case FVal::Kind::logical:
        out += v.as_int() ? " T" : " F";
        after_number = true;
        break;
      default:
        out.push_back(' ');
        out += free_real(v);
        after_number = true;
        break;
    }
  }
  return out;
}

}  // namespace kv
