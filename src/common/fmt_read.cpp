/*
 * Moves values from text records into the caller's variables, either by a format or by separators.
 * The formatted path walks the compiled tree with one cursor in the record and another in the
 * targets; each data descriptor cuts a field of fixed width, converts it and stores it. The free
 * path finds each value between separators and needs no format. Both share the number and logical
 * converters and the range checks, which run before a number is stored, so a refused field leaves
 * its target as it was while earlier targets keep their new values. Bad input is reported in the
 * result, but an invalid format ends the run.
 */
#include "common/fmt_read.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/fmt_format.h"

namespace kv {

// ---------------------------------------------------------------------------
// Targets

void FRef::set_int(long long v) const {
  // Plain casts without a range check: callers test the value with fits_int or fits first. Text
  // targets are left alone.
  switch (kind_) {
    case Kind::int32: *static_cast<int*>(p_) = static_cast<int>(v); break;
    case Kind::int64: *static_cast<long long*>(p_) = v; break;
    case Kind::real4: *static_cast<float*>(p_) = static_cast<float>(v); break;
    case Kind::real8: *static_cast<double*>(p_) = static_cast<double>(v); break;
    case Kind::logical: *static_cast<bool*>(p_) = v != 0; break;
    default: break;
  }
}

// Whole-number targets drop the fraction, so 2.9 is stored as 2. Casting a value outside the
// target's range is undefined, which is why fits has to come first.
void FRef::set_real(double v) const {
  switch (kind_) {
    case Kind::int32: *static_cast<int*>(p_) = static_cast<int>(v); break;
    case Kind::int64: *static_cast<long long*>(p_) = static_cast<long long>(v); break;
    case Kind::real4: *static_cast<float*>(p_) = static_cast<float>(v); break;
    case Kind::real8: *static_cast<double*>(p_) = v; break;
    case Kind::logical: *static_cast<bool*>(p_) = v != 0; break;
    default: break;
  }
}

void FRef::set_logical(bool v) const {
  if (kind_ == Kind::logical) *static_cast<bool*>(p_) = v;
  else set_int(v ? 1 : 0);
}

void FRef::set_text(std::string_view v) const {
  if (kind_ == Kind::string) {
    *static_cast<std::string*>(p_) = std::string(v);
  } else if (kind_ == Kind::text) {
    char* c = static_cast<char*>(p_);
    // Longer text loses its right end and shorter text is padded: at length 3, "ABCDE" becomes
    // "ABC" and "A" becomes "A" with two blanks.
    const std::size_t n = std::min(v.size(), len_);
    std::memcpy(c, v.data(), n);
    std::memset(c + n, ' ', len_ - n);
  }
}

namespace {

using fmtlist::bad_format;
using fmtlist::compiled;
using fmtlist::Node;
using fmtlist::Op;
using fmtlist::reversion_index;

// ---------------------------------------------------------------------------
// Input fields

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The characters of a numeric field: blanks dropped, or read as zeros (BZ).
std::string field_text(std::string_view f, bool bz) {
  std::string t;
  for (char c : f) {
    if (is_blank(c)) {
      // The field " 1 2" becomes "0102" with BZ and "12" without it.
      if (bz) t.push_back('0');
      continue;
    }
    t.push_back(c);
  }
  return t;
}

// Why a numeric field was refused.
enum class Bad { none, syntax, range };

// An integer field: blanks ignored (or zeros with BZ), a blank field is 0.
// A value outside the 64-bit range is refused before anything overflows.
Bad in_int(std::string_view f, bool bz, long long& v) {
  const std::string t = field_text(f, bz);
  v = 0;
  if (t.empty()) return Bad::none;
  std::size_t i = 0;
  bool neg = false;
  if (t[0] == '+' || t[0] == '-') {
    neg = t[0] == '-';
    i = 1;
  }
  if (i >= t.size()) return Bad::none;  // a lone sign reads as 0
  // Accumulated as a negative number, whose range holds the most negative
  // value as well.
  constexpr long long lo = std::numeric_limits<long long>::min();
  long long r = 0;
  bool range = false;
  for (; i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return Bad::syntax;
    const int d = t[i] - '0';
    // Division truncates toward zero, which makes the test exact. With r at -922337203685477580,
    // the digit 8 still fits and gives the lowest value, while 9 is refused.
    if (r < (lo + d) / 10) range = true;  // r * 10 - d would pass the lowest value
    // Once out of range, r stays put but the scan goes on, so a later bad character still gives a
    // syntax result. The real conversion in edit relies on that for long numbers with a point.
    if (!range) r = r * 10 - d;
  }
  // The lowest value has no positive counterpart, so it is accepted only with a minus sign.
  if (range || (!neg && r == lo)) return Bad::range;
  v = neg ? r : -r;
  return Bad::none;
}

// A real field: blanks ignored, the d implied decimals when there is no
// point, exponents E, D, Q or a bare sign ("1.5-3"). A value beyond the
// double range is refused (it would read as infinite).
Bad in_real(std::string_view f, int d, bool bz, int scale, double& v) {
  const std::string t = field_text(f, bz);
  v = 0;
  if (t.empty()) return Bad::none;
  std::size_t i = 0;
  std::string mant;
  bool neg = false;
  if (t[i] == '+' || t[i] == '-') {
    neg = t[i] == '-';
    ++i;
  }
  bool point = false, digits = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      mant.push_back(c);
      digits = true;
    } else if (c == '.' && !point) {
      // A second point ends the mantissa and is then refused as an exponent, so "1.2.3" is a
      // syntax error.
      mant.push_back('.');
      point = true;
    } else {
      break;
    }
  }
  long long ex = 0;
  bool has_exp = false;
  if (i < t.size()) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
    // A letter is skipped but a bare sign is kept, so in both forms the rest is an optional sign
    // and digits: "1.5-3" leaves "-3".
    if (c == 'E' || c == 'D' || c == 'Q') {
      ++i;
      if (i >= t.size()) return Bad::syntax;
    } else if (c != '+' && c != '-') {
      return Bad::syntax;
    }
    std::string_view rest(t.data() + i, t.size() - i);
    if (rest.empty()) return Bad::syntax;
    std::size_t j = 0;
    if (rest[0] == '+' || rest[0] == '-') j = 1;
    if (j >= rest.size()) return Bad::syntax;
    for (std::size_t q = j; q < rest.size(); ++q)
      if (!std::isdigit(static_cast<unsigned char>(rest[q]))) return Bad::syntax;
    // Beyond this the value is 0 or out of range whatever the digits: the
    // exponent is held there, so that the shifts below cannot overflow.
    constexpr long long kExpHold = 1000000;
    // The digits were checked just above, so only a range failure can occur here.
    if (in_int(rest, false, ex) != Bad::none) ex = rest[0] == '-' ? -kExpHold : kExpHold;
    ex = std::clamp(ex, -kExpHold, kExpHold);
    has_exp = true;
  }
  // A point or an exponent without digits is an error, while a lone sign counts as 0.
  if (!digits) {
    if (!point && !has_exp && mant.empty()) {  // a lone sign
      v = 0;
      return Bad::none;
    }
    return Bad::syntax;
  }
  std::string num = mant;
  long long e10 = ex;
  // With d = 2, "12345" becomes 12345e-2, that is 123.45. The implied decimals also apply when an
  // exponent is given: "15E3" with d = 1 is 1500.
  if (!point) e10 -= d;
  // The scale factor counts only without an exponent: under 2P, "1.5" reads as 0.015.
  if (!has_exp) e10 -= scale;
  num += "e" + std::to_string(e10);
  char* end = nullptr;
  // The text holds only digits, at most one point and the exponent built above, so words such as
  // "nan" never reach strtod.
  const double r = std::strtod(num.c_str(), &end);
  if (!std::isfinite(r)) return Bad::range;
  v = neg ? -r : r;
  return Bad::none;
}

// Whether a value read fits the target it is stored in: a whole number the
// 32-bit range of an int, a real the single-precision range of a float
// (neither infinite nor a non-zero value that would become 0).
bool fits(const FRef& t, double v) {
  if (t.kind() == FRef::Kind::int32) return v >= -2147483648.0 && v <= 2147483647.0;
  // The upper bound is strict because 2^63 is one more than the largest 64-bit integer, while the
  // lower bound is itself a valid value.
  if (t.kind() == FRef::Kind::int64) return v >= -9223372036854775808.0 && v < 9223372036854775808.0;
  if (t.kind() == FRef::Kind::real4) {
    const float f = static_cast<float>(v);
    return std::isfinite(f) && (f != 0.0f || v == 0.0);
  }
  return true;
}
// Compares as integers, so no digits are lost to rounding. Kinds other than int32 pass.
bool fits_int(const FRef& t, long long v) {
  return t.kind() != FRef::Kind::int32 || (v >= -2147483648LL && v <= 2147483647LL);
}

// Only the first letter after blanks and one optional point decides, so "T", "t1" and ".TRUE." are
// all true. A blank field is refused and v is left unset.
bool in_logical(std::string_view f, bool& v) {
  std::size_t i = 0;
  while (i < f.size() && is_blank(f[i])) ++i;
  if (i < f.size() && f[i] == '.') ++i;
  if (i >= f.size()) return false;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(f[i])));
  if (c == 'T') v = true;
  else if (c == 'F') v = false;
  else return false;
  return true;
}

// ---------------------------------------------------------------------------
// Input engine

class Reader {
 public:
  Reader(std::string_view record, std::string_view format, std::span<const FRef> targets,
         NextRecord next, void* ctx)
      : format_(format), targets_(targets), next_rec_(next), ctx_(ctx), rec_(record) {}

  // The first pass runs the whole list; each further pass fetches a record and starts at the
  // reversion point. With "(2I5)" and five targets, three passes store 2, 2 and 1 values from
  // three records.
  ReadResult run() {
    ReadResult res;
    const Node* top = &compiled(format_);
    const std::size_t rev = reversion_index(*top);
    bool first = true;
    for (;;) {
      const std::size_t before = next_;
      bool ok = first ? exec_kids(*top, 0) : (advance() && exec_kids(*top, rev));
      first = false;
      if (status_ != ReadStatus::ok) break;
      if (!ok || next_ >= targets_.size()) break;
      // A pass that filled no target would be repeated without end, or until the records ran out.
      if (next_ == before) bad_format(format_, "targets remain but the format has no data descriptor");
    }
    res.status = status_;
    res.count = static_cast<int>(next_);
    res.message = message_;
    return res;
  }

 private:
  bool exec_kids(const Node& g, std::size_t from) {
    for (std::size_t i = from; i < g.kids.size(); ++i)
      if (!exec(g.kids[i])) return false;
    return true;
  }

  // False stops the whole walk: the targets are used up, no record is left or a field was refused.
  // status_ tells run which of these it was.
  bool exec(const Node& n) {
    switch (n.op) {
      case Op::group:
        for (int r = 0; r < n.rep; ++r)
          if (!exec_kids(n, 0)) return false;
        return true;
      // Literal text is stepped over by its length and is not compared with the record.
      case Op::literal: pos_ += n.text.size(); return true;
      case Op::X: case Op::TR: pos_ += static_cast<std::size_t>(n.w); return true;
      // A move to the left stops at the start of the record.
      case Op::TL: pos_ = pos_ > static_cast<std::size_t>(n.w) ? pos_ - static_cast<std::size_t>(n.w) : 0; return true;
      // Columns count from 1 and pos_ from 0, so T1 sets pos_ to 0.
      case Op::T: pos_ = n.w > 0 ? static_cast<std::size_t>(n.w - 1) : 0; return true;
      case Op::slash:
        for (int r = 0; r < n.rep; ++r)
          if (!advance()) return false;
        return true;
      // Stops before later slashes can ask for records nobody needs: "(I5,:,/,I5)" with one target
      // reads a single record.
      case Op::colon: return next_ < targets_.size();
      // The scale, like BN and BZ, stays in force across new records and reversion until another
      // descriptor changes it.
      case Op::P: scale_ = n.w; return true;
      case Op::BN: bz_ = false; return true;
      case Op::BZ: bz_ = true; return true;
      case Op::S: case Op::SP: case Op::SS: return true;
      default: break;
    }
    for (int r = 0; r < n.rep; ++r) {
      // Tested before the field is cut, so leftover repeats neither move the cursor nor convert
      // anything.
      if (next_ >= targets_.size()) return false;
      if (!edit(n, targets_[next_])) return false;
      ++next_;
    }
    return true;
  }

  // The next w characters of the record, blank-padded past its end.
  std::string field(int w) {
    std::string f;
    // The test is needed because substr throws when the start lies beyond the end, which X or T
    // can bring about.
    if (pos_ < rec_.size()) f = rec_.substr(pos_, static_cast<std::size_t>(w));
    if (static_cast<int>(f.size()) < w) f.resize(static_cast<std::size_t>(w), ' ');
    pos_ += static_cast<std::size_t>(w);
    return f;
  }

  bool edit(const Node& n, const FRef& t) {
    if (n.op == Op::A) {
      const int len = t.kind() == FRef::Kind::string ? -1 : static_cast<int>(t.length());
      int w = n.w;
      // Without a width, A takes the declared length of the target, or the rest of the record for
      // a std::string.
      if (w < 0) w = len < 0 ? static_cast<int>(rec_.size() > pos_ ? rec_.size() - pos_ : 0) : len;
      std::string f = field(w);
      // A8 on "ABCDEFGH" with a target of length 5 stores "DEFGH".
      if (len >= 0 && w > len) f = f.substr(static_cast<std::size_t>(w - len));  // rightmost characters
      t.set_text(f);
      return true;
    }
    const std::string f = field(n.w);
    // A text target under a numeric or logical descriptor takes the field's characters
    // unconverted.
    if (t.is_text()) {
      t.set_text(f);
      return true;
    }
    switch (n.op) {
      case Op::I: {
        long long v;
        const Bad bad = in_int(f, bz_, v);
        if (bad == Bad::syntax) return fail(f, "not a whole number");
        if (bad == Bad::range || !fits_int(t, v) || !fits(t, static_cast<double>(v)))
          return fail(f, "number out of range");
        t.set_int(v);
        return true;
      }
      case Op::L: {
        bool v;
        if (!in_logical(f, v)) return fail(f, "not a logical value");
        t.set_logical(v);
        return true;
      }
      default: {
        double v;
        // A whole-number target tries the integer form first, so the implied decimals do not touch
        // plain digits: "125" under F5.2 stores 125, while a double gets 1.25. "12.7" fails as an
        // integer, goes on to the real form and is stored as 12.
        if (t.kind() == FRef::Kind::int32 || t.kind() == FRef::Kind::int64) {
          long long iv;
          const Bad bad = in_int(f, bz_, iv);
          if (bad == Bad::range || (bad == Bad::none && !fits_int(t, iv))) return fail(f, "number out of range");
          if (bad == Bad::none) {
            t.set_int(iv);
            return true;
          }
        }
        const Bad bad = in_real(f, n.d, bz_, scale_, v);
        if (bad == Bad::syntax) return fail(f, "not a number");
        if (bad == Bad::range || !fits(t, v)) return fail(f, "number out of range");
        t.set_real(v);
        return true;
      }
    }
  }

  // Returns false so that edit can return the call directly, which also stops the walk.
  bool fail(std::string_view f, const char* why) {
    status_ = ReadStatus::error;
    message_ = std::string(why) + ": '" + std::string(f) + "'";
    return false;
  }

  bool advance() {
    std::string r;
    // A missing callback counts as end of file. On failure the current record and cursor stay as
    // they were.
    if (!next_rec_ || !next_rec_(ctx_, r)) {
      status_ = ReadStatus::eof;
      return false;
    }
    rec_ = std::move(r);
    pos_ = 0;
    return true;
  }

  // The format and targets are views of the caller's data and must outlive the reader. The record
  // is a copy of its own, since advance replaces it.
  std::string_view format_;
  std::span<const FRef> targets_;
  NextRecord next_rec_;
  void* ctx_;
  std::string rec_;
  std::size_t pos_ = 0;
  std::size_t next_ = 0;
  int scale_ = 0;
  bool bz_ = false;
  ReadStatus status_ = ReadStatus::ok;
  std::string message_;
};

bool free_sep(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/' || c == '\r' || c == '\n'; }

}  // namespace

ReadResult read_fmt(std::string_view record, std::string_view format, std::span<const FRef> targets,
                    NextRecord next, void* ctx) {
  return Reader(record, format, targets, next, ctx).run();
}

ReadResult read_free(std::string_view rec, std::span<const FRef> targets) {
  ReadResult res;
  std::size_t i = 0, t = 0;
  const std::size_t n = rec.size();
  auto skip_blanks = [&] {
    while (i < n && (rec[i] == ' ' || rec[i] == '\t' || rec[i] == '\r' || rec[i] == '\n')) ++i;
  };
  auto error = [&](std::string m) {
    res.status = ReadStatus::error;
    res.message = std::move(m);
    res.count = static_cast<int>(t);
    return res;
  };
  // At the top of the loop we stand after a separator (or at the start), so
  // a comma there is an empty value: its target keeps what it held.
  while (t < targets.size()) {
    skip_blanks();
    // Reached only while targets remain, so a slash after the last value needed is not reported.
    if (i < n && rec[i] == '/') res.slash = true;
    if (i >= n || rec[i] == '/') break;
    // In "1,,3" the first comma is taken after the value 1, and the second arrives here and skips
    // the second target.
    if (rec[i] == ',') {
      ++t;
      ++i;
      continue;
    }
    if (rec[i] == '\'' || rec[i] == '"') {
      const char q = rec[i++];
      std::string tok;
      // Separators inside quotes are ordinary text. Without a closing quote the text runs to the
      // end of the record.
      while (i < n) {
        if (rec[i] == q) {
          if (i + 1 < n && rec[i + 1] == q) {
            tok.push_back(q);
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        tok.push_back(rec[i++]);
      }
      if (!targets[t].is_text()) return error("text where a number is expected: '" + tok + "'");
      targets[t++].set_text(tok);
    } else {
      const std::size_t start = i;
      while (i < n && !free_sep(rec[i])) ++i;
      const std::string tok(rec.substr(start, i - start));
      long long repeat = 1;
      std::string val = tok;
      const std::size_t star = tok.find('*');
      // Only digits before the star make a repeat count: "3*0.5" stores 0.5 three times, while
      // "a*b" stays one value.
      if (star != std::string::npos && star > 0 &&
          std::all_of(tok.begin(), tok.begin() + static_cast<long>(star),
                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        if (in_int(tok.substr(0, star), false, repeat) != Bad::none || repeat < 1)
          return error("bad repeat count: '" + tok + "'");
        val = tok.substr(star + 1);
      }
      // A count larger than the number of targets left is cut short: "5*1" with three targets
      // fills three. Empty values advance t too.
      for (long long r = 0; r < repeat && t < targets.size(); ++r, ++t) {
        if (val.empty()) continue;  // r* alone: r empty values
        const FRef& target = targets[t];
        bool ok = true, range = false;
        switch (target.kind()) {
          case FRef::Kind::text:
          case FRef::Kind::string: target.set_text(val); break;
          case FRef::Kind::logical: {
            bool b;
            ok = in_logical(val, b);
            if (ok) target.set_logical(b);
            break;
          }
          case FRef::Kind::int32:
          case FRef::Kind::int64: {
            long long v;
            // There is no second try as a real here, so "2.5" for an integer target is an error,
            // unlike in edit.
            const Bad bad = in_int(val, false, v);
            ok = bad == Bad::none;
            range = bad == Bad::range || (ok && !fits_int(target, v));
            if (ok && !range) target.set_int(v);
            break;
          }
          default: {
            double v;
            Bad bad = Bad::syntax;
            // in_real would accept a lone sign as 0, so a digit is demanded first.
            if (val.find_first_of("0123456789") != std::string::npos) bad = in_real(val, 0, false, 0, v);
            ok = bad == Bad::none;
            range = bad == Bad::range || (ok && !fits(target, v));
            if (ok && !range) target.set_real(v);
            break;
          }
        }
        // A range failure from a converter also clears ok, so this test must come first to give
        // the right message.
        if (range) return error("number out of range: '" + val + "'");
        if (!ok) return error("bad value: '" + val + "'");
      }
    }
    // The separator after a value: blanks, then at most one comma.
    skip_blanks();
    // A second comma is left for the top of the loop, where it marks an empty value.
    if (i < n && rec[i] == ',') ++i;
  }
  res.count = static_cast<int>(std::min(t, targets.size()));
  return res;
}

}  // namespace kv
