/*
 * Formatted and list-directed text input and output driven by Fortran-style format strings. A
 * format text is compiled into a tree of Node and cached; Writer walks that tree to turn FVal
 * items into records, and Reader walks the same kind of tree to cut records into fields and store
 * them through FRef targets. Both keep a column cursor and, when the format runs out before the
 * list does, start again at the reversion point. The free-format functions work without a tree.
 * TextFile adds the file, hands Reader further lines through a callback and reports bad input with
 * its path and line number, while a malformed format goes to bad_format.
 */
#include "common/fio.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "control/log.h"

namespace kv {

// ---------------------------------------------------------------------------
// Targets

void FRef::set_int(long long v) const {
  // Narrowing is a plain cast without a range check, so a caller that needs one tests the value
  // first, as read_free does for int32. Text targets fall into the default and stay as they were.
  switch (kind_) {
    case Kind::int32: *static_cast<int*>(p_) = static_cast<int>(v); break;
    case Kind::int64: *static_cast<long long*>(p_) = v; break;
    case Kind::real4: *static_cast<float*>(p_) = static_cast<float>(v); break;
    case Kind::real8: *static_cast<double*>(p_) = static_cast<double>(v); break;
    case Kind::logical: *static_cast<bool*>(p_) = v != 0; break;
    default: break;
  }
}

// Integer targets drop the fraction towards zero: 2.9 stores 2 and -2.9 stores -2. A logical
// becomes true for any value other than 0.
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

// A numeric target takes 1 or 0 by way of set_int; a text target is left unchanged.
void FRef::set_logical(bool v) const {
  if (kind_ == Kind::logical) *static_cast<bool*>(p_) = v;
  else set_int(v ? 1 : 0);
}

// A std::string takes the length of v, while a fixed text field keeps its len_ characters: "abc"
// fills a field of 5 as "abc  " and a field of 2 as "ab". No NUL is written. Targets of other
// kinds ignore the call.
void FRef::set_text(std::string_view v) const {
  if (kind_ == Kind::string) {
    *static_cast<std::string*>(p_) = std::string(v);
  } else if (kind_ == Kind::text) {
    char* c = static_cast<char*>(p_);
    const std::size_t n = std::min(v.size(), len_);
    std::memcpy(c, v.data(), n);
    std::memset(c + n, ' ', len_ - n);
  }
}

// ---------------------------------------------------------------------------
// Format compilation

namespace {

// Node kinds of a compiled format. Writer and Reader both switch over them: control kinds return
// early from exec, and what is left over counts as a data descriptor that uses up one item or
// target per repetition. A new control kind therefore needs its own case in both exec methods.
enum class Op {
  group,    // kids, repeated rep times
  I, F, E, D, G, A, L,  // data descriptors
  X,        // n blanks (position right)
  T, TL, TR,
  slash,
  colon,
  literal,
  P,        // scale factor
  S, SP, SS,
  BN, BZ,
};

// One element of the format tree. The number fields are shared between kinds: w is the field width
// of a data descriptor, but the distance for X, TL and TR, the column for T and the signed factor
// for P. For I, d holds the minimum number of digits.
struct Node {
  Op op = Op::group;
  int rep = 1;
  int w = -1, d = -1, e = -1;  // -1: not given
  std::string text;
  std::vector<Node> kids;
};

// Carries a syntax error from Compiler up to the run methods, which turn it into bad_format
// together with the whole format text.
class FormatError : public std::exception {
 public:
  explicit FormatError(std::string m) : msg_(std::move(m)) {}
  const char* what() const noexcept override { return msg_.c_str(); }

 private:
  std::string msg_;
};

// Recursive-descent parser with a single cursor, pos_, that only moves forward except for the one
// step back in the Ew.dEe test. It keeps a view of the format, so the text has to outlive the
// compile call; the nodes own copies of their literals.
class Compiler {
 public:
  explicit Compiler(std::string_view f) : f_(f) {}

  // The opening parenthesis is consumed here and its partner by parse_list. Blanks after the
  // closing one are accepted, so a format held in a blank-padded field compiles too.
  Node compile() {
    skip_blanks();
    if (pos_ >= f_.size() || f_[pos_] != '(') throw FormatError("format must begin with '('");
    ++pos_;
    Node top;
    top.op = Op::group;
    parse_list(top);
    skip_blanks();
    if (pos_ != f_.size()) throw FormatError("text after the closing parenthesis");
    return top;
  }

 private:
  void skip_blanks() {
    while (pos_ < f_.size() && (f_[pos_] == ' ' || f_[pos_] == '\t')) ++pos_;
  }
  // Skips blanks as a side effect, so pos_ may have moved even when the answer is false.
  bool digit() {
    skip_blanks();
    return pos_ < f_.size() && std::isdigit(static_cast<unsigned char>(f_[pos_]));
  }
  // Blanks inside a number do not end it: "1 2" reads as 12. At least one digit is required,
  // otherwise FormatError is thrown.
  int number() {
    skip_blanks();
    int v = 0;
    bool any = false;
    while (pos_ < f_.size() && (std::isdigit(static_cast<unsigned char>(f_[pos_])) || f_[pos_] == ' ')) {
      if (f_[pos_] != ' ') {
        v = v * 10 + (f_[pos_] - '0');
        any = true;
      }
      ++pos_;
    }
    if (!any) throw FormatError("number expected");
    return v;
  }
  // Looks at the next non-blank character without consuming it; '\0' stands for the end of the
  // format and matches no descriptor letter.
  char peek_upper() {
    skip_blanks();
    if (pos_ >= f_.size()) return '\0';
    return static_cast<char>(std::toupper(static_cast<unsigned char>(f_[pos_])));
  }

  // Parses items up to and including the matching ')'.
  void parse_list(Node& group) {
    for (;;) {
      skip_blanks();
      if (pos_ >= f_.size()) throw FormatError("missing ')'");
      const char c = f_[pos_];
      if (c == ')') {
        ++pos_;
        return;
      }
      // Commas are skipped wherever an item could begin, so they are optional separators: "(I3A2)"
      // and "(I3,A2)" give the same tree.
      if (c == ',') {
        ++pos_;
        continue;
      }
      parse_item(group);
    }
  }

  // Reads an optional sign and count, then one descriptor, and appends the resulting node to
  // group. A rep of -1 means that no count was written, which lets each kind pick its own default:
  // 1 for groups, slashes, X and data descriptors, 0 for P, and an error for H.
  void parse_item(Node& group) {
    skip_blanks();
    int rep = -1;
    bool neg = false;
    if (f_[pos_] == '-' || f_[pos_] == '+') {  // signed scale factor
      neg = f_[pos_] == '-';
      ++pos_;
    }
    if (digit()) rep = number();
    skip_blanks();
    if (pos_ >= f_.size()) throw FormatError("descriptor expected");
    const char c = f_[pos_];
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Node n;
    if (c == '(') {
      ++pos_;
      n.op = Op::group;
      n.rep = rep < 0 ? 1 : rep;
      // The recursion returns after the matching ')', so nesting needs no explicit stack and the
      // cursor already stands behind the group.
      parse_list(n);
      group.kids.push_back(std::move(n));
      return;
    }
    if (c == '\'' || c == '"') {
      ++pos_;
      std::string lit;
      for (;;) {
        if (pos_ >= f_.size()) throw FormatError("unterminated literal");
        if (f_[pos_] == c) {
          // A doubled delimiter stands for one such character, so 'it''s' becomes it's; a single
          // one ends the literal.
          if (pos_ + 1 < f_.size() && f_[pos_ + 1] == c) {
            lit.push_back(c);
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        lit.push_back(f_[pos_++]);
      }
      n.op = Op::literal;
      n.text = std::move(lit);
      group.kids.push_back(std::move(n));
      return;
    }
    if (c == '/') {
      ++pos_;
      n.op = Op::slash;
      n.rep = rep < 0 ? 1 : rep;
      group.kids.push_back(std::move(n));
      return;
    }
    if (c == ':') {
      ++pos_;
      n.op = Op::colon;
      group.kids.push_back(std::move(n));
      return;
    }
    ++pos_;
    switch (u) {
      case 'H': {  // Hollerith: the next rep characters, blanks included
        if (rep < 0) throw FormatError("H needs a count");
        // The count is checked before the substr, so the text cannot run past the end of the
        // format. Commas, quotes and parentheses within the counted characters are plain text.
        if (pos_ + static_cast<std::size_t>(rep) > f_.size()) throw FormatError("short Hollerith text");
        n.op = Op::literal;
        n.text = std::string(f_.substr(pos_, static_cast<std::size_t>(rep)));
        pos_ += static_cast<std::size_t>(rep);
        group.kids.push_back(std::move(n));
        return;
      }
      case 'X':
        n.op = Op::X;
        n.w = rep < 0 ? 1 : rep;
        group.kids.push_back(std::move(n));
        return;
      case 'P':
        n.op = Op::P;
        // The sign read before the count is applied here: "-2P" stores -2, "1P" stores 1, and P
        // without a count resets the factor to 0.
        n.w = (rep < 0 ? 0 : rep) * (neg ? -1 : 1);
        group.kids.push_back(std::move(n));
        return;
      case 'T': {
        const char u2 = peek_upper();
        if (u2 == 'L' || u2 == 'R') {
          ++pos_;
          n.op = u2 == 'L' ? Op::TL : Op::TR;
        } else {
          n.op = Op::T;
        }
        n.w = number();
        group.kids.push_back(std::move(n));
        return;
      }
      case 'S': {
        const char u2 = peek_upper();
        if (u2 == 'P') {
          ++pos_;
          n.op = Op::SP;
        } else if (u2 == 'S') {
          ++pos_;
          n.op = Op::SS;
        } else {
          n.op = Op::S;
        }
        group.kids.push_back(std::move(n));
        return;
      }
      case 'B': {
        const char u2 = peek_upper();
        if (u2 != 'N' && u2 != 'Z') throw FormatError("BN or BZ expected");
        ++pos_;
        n.op = u2 == 'N' ? Op::BN : Op::BZ;
        group.kids.push_back(std::move(n));
        return;
      }
      case 'I': case 'F': case 'E': case 'D': case 'G': case 'A': case 'L': {
        n.op = u == 'I' ? Op::I : u == 'F' ? Op::F : u == 'E' ? Op::E : u == 'D' ? Op::D
             : u == 'G' ? Op::G : u == 'A' ? Op::A : Op::L;
        n.rep = rep < 0 ? 1 : rep;
        if (digit()) n.w = number();
        skip_blanks();
        if (pos_ < f_.size() && f_[pos_] == '.') {
          ++pos_;
          n.d = number();
        }
        if ((n.op == Op::E || n.op == Op::G) && peek_upper() == 'E') {
          // Ew.dEe: only when digits follow, so that "E10.3E" cannot swallow
          // the next descriptor.
          const std::size_t save = pos_;
          ++pos_;
          if (digit()) n.e = number();
          else pos_ = save;
        }
        // Only A may go without a width; its w stays -1, which Writer takes as the whole text and
        // Reader as the length of the target.
        if (n.op != Op::A && n.w < 0) throw FormatError(std::string("width missing after ") + u);
        if ((n.op == Op::F || n.op == Op::E || n.op == Op::D || n.op == Op::G) && n.d < 0)
          n.d = 0;
        group.kids.push_back(std::move(n));
        return;
      }
      default:
        throw FormatError(std::string("unknown descriptor '") + c + "'");
    }
  }

  std::string_view f_;
  std::size_t pos_ = 0;
};

// Compiled formats are kept by their text; the program's formats are a fixed
// set, so the cache stays small.
const Node& compiled(std::string_view format) {
  // The map owns each tree through a unique_ptr and nothing is erased, so the returned reference
  // stays valid for the rest of the run. The transparent std::less<> allows the lookup by
  // string_view without building a string.
  static std::map<std::string, std::unique_ptr<Node>, std::less<>> cache;
  auto it = cache.find(format);
  if (it != cache.end()) return *it->second;
  // Compilation comes before the insertion: when it throws, no entry is left behind for the faulty
  // format.
  auto node = std::make_unique<Node>(Compiler(format).compile());
  const Node& ref = *node;
  cache.emplace(std::string(format), std::move(node));
  return ref;
}

// The callers depend on this not returning: after a failed compile their pointer to the top node
// is still unset. The attribute holds only as long as kv_printf_err ends the run for status 70.
[[noreturn]] void bad_format(std::string_view format, const char* why) {
  kv_printf_err(70, "Invalid format %.*s: %s.", static_cast<int>(format.size()), format.data(), why);
}

// Index of the reversion point in the top group: the last kid that is a
// group, else 0.
std::size_t reversion_index(const Node& top) {
  for (std::size_t i = top.kids.size(); i-- > 0;)
    if (top.kids[i].op == Op::group) return i;
  return 0;
}

// ---------------------------------------------------------------------------
// Numeric output fields

std::string stars(int w) { return std::string(static_cast<std::size_t>(std::max(w, 0)), '*'); }

// A value that does not fit is replaced by w asterisks instead of being cut, so a truncated number
// can never pass for a real one.
std::string pad_left(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Iw.m output, with m = -1 when no minimum was given. The value -7 with w = 5 and m = 3 becomes
// "7", "007", "-007" and finally " -007". A width of 0 means as wide as needed.
std::string out_int(long long v, int w, int m, bool plus) {
  std::string digits;
  // With a minimum of 0 digits the value 0 has no digits at all, which leaves the field blank.
  if (!(m == 0 && v == 0)) {
    // The magnitude is formed in unsigned arithmetic because negating the smallest long long would
    // overflow.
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
  // The sign is taken before rounding, so -0.001 with two decimals prints as "-0.00". The digits
  // are then formed from the absolute value and the sign is put in front again.
  const bool neg = std::signbit(x);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", d, std::fabs(x));
  std::string s = buf;
  // The field always shows a decimal point, and "%.0f" writes none: 3.0 with d = 0 gives "3.".
  if (d == 0) s += ".";
  std::string sign = neg ? "-" : (plus ? "+" : "");
  std::string r = sign + s;
  if (w == 0) return r;
  // The zero before the point is given up only when the field is too narrow: 0.25 gives "0.25" for
  // w = 4 and ".25" for w = 3. If it still does not fit, pad_left fills the field with asterisks.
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
  if (sig < 1) return stars(w);
  std::string mant;
  int exp10 = 0;
  if (a == 0) {
    mant.assign(static_cast<std::size_t>(sig), '0');
    exp10 = 0;
  } else {
    char buf[512];
    // snprintf does the rounding, so a carry such as 9.996 to 10.0 already shows in the exponent
    // that is read back below.
    std::snprintf(buf, sizeof buf, "%.*e", sig - 1, a);
    // buf: D.DDDDe[+-]XX
    const char* p = buf;
    mant.push_back(*p++);
    if (*p == '.') ++p;
    while (*p && *p != 'e') mant.push_back(*p++);
    // snprintf puts one digit before the point, while mant is read as a fraction 0.mant, hence the
    // extra 1. For 123.456, "1.23e+02" gives mant "123" and exp10 3.
    exp10 = std::atoi(p + 1) + 1;  // value = 0.mant * 10^exp10
  }
  // Moving the point k places to the right is balanced by lowering the exponent by k, so the scale
  // factor changes the look but not the value. In out_f it does multiply the value.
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
  // An explicit exponent width is binding: the exponent is zero-filled to e digits, and one that
  // needs more turns the field into asterisks.
  if (e > 0) {
    std::string digits = std::to_string(aex);
    if (static_cast<int>(digits.size()) > e) return stars(w);
    digits.insert(0, static_cast<std::size_t>(e) - digits.size(), '0');
    expo = std::string{letter, esign} + digits;
  } else if (aex <= 99) {
    expo = std::string{letter, esign, static_cast<char>('0' + aex / 10), static_cast<char>('0' + aex % 10)};
  } else if (aex <= 999) {
    // Three-digit exponents drop the letter, so the exponent part keeps its four characters: E+99
    // is followed by +100. in_real accepts this form when reading.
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
  // Width of the exponent part, four characters by default or letter, sign and e digits. The fixed
  // form leaves that many blanks on the right, so its digits line up with fields printed in E
  // form.
  const int n = e > 0 ? e + 2 : 4;
  if (a == 0) {
    std::string f = out_f(x, w - n, d > 0 ? d - 1 : 0, 0, plus);
    return f + std::string(static_cast<std::size_t>(n), ' ');
  }
  // Both bounds are shifted by half a unit of the last digit, so the choice is made on the rounded
  // value: with d = 3, 0.09996 counts as 0.100 and 999.6 goes to the E form. NaN and infinities
  // fail the test and are handled by out_e.
  if (std::isfinite(a) && a >= 0.1 - 0.5 * std::pow(10.0, -d - 1) && a < std::pow(10.0, d) - 0.5) {
    // Decide the decimal exponent after rounding to d significant digits.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*e", std::max(d - 1, 0), a);
    const int exp10 = std::atoi(std::strchr(buf, 'e') + 1) + 1;
    // Keeps d significant digits in all. G10.3 with 12.34 has exp10 = 2, hence one decimal in a
    // width of 6: "  12.3" and four blanks. The scale factor is not applied in this form.
    const int dd = std::max(d - exp10, 0);
    return out_f(x, w - n, dd, 0, plus) + std::string(static_cast<std::size_t>(n), ' ');
  }
  return out_e(x, w, d, e, k, 'E', plus);
}

// The free-format text of one real.
std::string free_real(const FVal& v) {
  char buf[64];
  std::to_chars_result r;
  // to_chars yields the shortest text that reads back to the same value. The cast to float
  // matters: as a double, a single-precision 0.1 would print the digits of its rounding error.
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

  std::vector<std::string> run() {
    const Node* top;
    try {
      top = &compiled(format_);
    } catch (const FormatError& e) {
      bad_format(format_, e.what());
    }
    // The first pass runs the whole format; each later one starts a new record at the reversion
    // point until the items are used up. Three integers with "(I3)" thus give three records.
    const std::size_t rev = reversion_index(*top);
    bool first = true;
    for (;;) {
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
      // A pass that used no item would repeat forever, so it ends in an error instead.
      if (next_ == before) bad_format(format_, "items remain but the format has no data descriptor");
    }
    // The last record is added even when it is empty, so the result has at least one record, also
    // for an empty item list.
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

  bool exec(const Node& n) {
    switch (n.op) {
      case Op::group:
        for (int r = 0; r < n.rep; ++r)
          if (!exec_kids(n, 0)) return false;
        return true;
      case Op::literal: put(n.text); return true;
      // Only the cursor moves; put fills the gap with blanks once something is written. An X at
      // the end of a format therefore adds no trailing blanks.
      case Op::X: case Op::TR: pos_ += static_cast<std::size_t>(n.w); return true;
      case Op::TL: pos_ = pos_ > static_cast<std::size_t>(n.w) ? pos_ - static_cast<std::size_t>(n.w) : 0; return true;
      case Op::T: pos_ = n.w > 0 ? static_cast<std::size_t>(n.w - 1) : 0; return true;
      case Op::slash:
        for (int r = 0; r < n.rep; ++r) new_record();
        return true;
      // Stops before the text that follows when no item is left. "(3(I2,:,','))" with 1 and 2
      // gives " 1, 2"; without the colon a comma would trail.
      case Op::colon: return next_ < items_.size();
      case Op::P: scale_ = n.w; return true;
      case Op::S: case Op::SS: plus_ = false; return true;
      case Op::SP: plus_ = true; return true;
      case Op::BN: case Op::BZ: return true;
      default: break;
    }
    for (int r = 0; r < n.rep; ++r) {
      if (next_ >= items_.size()) return false;  // output ends at the first data descriptor
      put(edit(n, items_[next_++]));
    }
    return true;
  }

  // Formats one item. A text item under a numeric descriptor is placed like Aw rather than
  // rejected, and G picks its form by the kind of the item.
  std::string edit(const Node& n, const FVal& v) {
    switch (n.op) {
      case Op::I:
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
        // fmt_free begins its line with a blank, which does not belong to the value and is dropped
        // here.
        if (v.kind() != FVal::Kind::text) return text_field(fmt_free({v}).substr(1), n.w);
        return text_field(v.text(), n.w);
      default: return {};
    }
  }

  // Aw: right-justified when the field is wider than the text, else its
  // first w characters; A alone: the whole text.
  static std::string text_field(std::string_view t, int w) {
    if (w < 0) return std::string(t);
    const std::size_t uw = static_cast<std::size_t>(w);
    if (uw >= t.size()) return std::string(uw - t.size(), ' ') + std::string(t);
    return std::string(t.substr(0, uw));
  }

  // Writes at the cursor and overwrites what is there, which is how T and TL can go back:
  // "('abcd',T2,'X')" gives "aXcd". Columns never reached before are blank.
  void put(std::string_view s) {
    if (rec_.size() < pos_) rec_.resize(pos_, ' ');
    const std::size_t end = pos_ + s.size();
    if (rec_.size() < end) rec_.resize(end, ' ');
    std::memcpy(rec_.data() + pos_, s.data(), s.size());
    pos_ = end;
  }

  // Scale factor and plus mode are deliberately untouched; they stay in force across records and
  // reversion until another descriptor changes them.
  void new_record() {
    records_.push_back(rec_);
    rec_.clear();
    pos_ = 0;
  }

  std::string_view format_;
  std::span<const FVal> items_;
  std::size_t next_ = 0;
  std::vector<std::string> records_;
  std::string rec_;
  // Zero-based column of the next character; it may lie beyond the end of rec_ until put extends
  // the record.
  std::size_t pos_ = 0;
  int scale_ = 0;
  bool plus_ = false;
};

// ---------------------------------------------------------------------------
// Input fields

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// An integer field: blanks ignored (or zeros with BZ), a blank field is 0.
bool in_int(std::string_view f, bool bz, long long& v) {
  std::string t;
  for (char c : f) {
    if (is_blank(c)) {
      if (bz) t.push_back('0');
      continue;
    }
    t.push_back(c);
  }
  v = 0;
  if (t.empty()) return true;
  std::size_t i = 0;
  bool neg = false;
  if (t[0] == '+' || t[0] == '-') {
    neg = t[0] == '-';
    i = 1;
  }
  if (i >= t.size()) return true;  // a lone sign reads as 0
  // Digits are collected without the sign, which is applied at the end. Anything else, a decimal
  // point included, makes the field invalid and leaves v at 0.
  long long r = 0;
  for (; i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    if (r > (static_cast<long long>(1) << 62)) return false;
    r = r * 10 + (t[i] - '0');
  }
  v = neg ? -r : r;
  return true;
}

// A real field: blanks ignored, the d implied decimals when there is no
// point, exponents E, D, Q or a bare sign ("1.5-3").
bool in_real(std::string_view f, int d, bool bz, int scale, double& v) {
  std::string t;
  for (char c : f) {
    if (is_blank(c)) {
      if (bz) t.push_back('0');
      continue;
    }
    t.push_back(c);
  }
  v = 0;
  if (t.empty()) return true;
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
    if (c == 'E' || c == 'D' || c == 'Q') {
      ++i;
      if (i >= t.size()) return false;
    } else if (c != '+' && c != '-') {
      return false;
    }
    std::string_view rest(t.data() + i, t.size() - i);
    if (rest.empty()) return false;
    std::size_t j = 0;
    if (rest[0] == '+' || rest[0] == '-') j = 1;
    if (j >= rest.size()) return false;
    for (std::size_t q = j; q < rest.size(); ++q)
      if (!std::isdigit(static_cast<unsigned char>(rest[q]))) return false;
    if (!in_int(rest, false, ex)) return false;
    has_exp = true;
  }
  // Without any digit only a lone sign passes, as 0. A lone point or an exponent without a
  // mantissa is invalid.
  if (!digits) {
    if (!point && !has_exp && mant.empty()) {  // a lone sign
      v = 0;
      return true;
    }
    if (!digits) return false;
  }
  std::string num = mant;
  long long e10 = ex;
  // Implied decimals count only without a written point: "1234" with d = 2 is 1234e-2 = 12.34,
  // while "12.5" stays as it is. The scale factor applies only without an exponent: "1.5" under 2P
  // reads as 0.015.
  if (!point) e10 -= d;
  if (!has_exp) e10 -= scale;
  num += "e" + std::to_string(e10);
  char* end = nullptr;
  const double r = std::strtod(num.c_str(), &end);
  v = neg ? -r : r;
  return true;
}

// Only the first letter after blanks and an optional point decides, so "T", ".true." and "Tx" are
// all true. A blank field is invalid, unlike in the numeric readers, and v is then left unset.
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

  ReadResult run() {
    ReadResult res;
    const Node* top;
    try {
      top = &compiled(format_);
    } catch (const FormatError& e) {
      bad_format(format_, e.what());
    }
    const std::size_t rev = reversion_index(*top);
    bool first = true;
    for (;;) {
      const std::size_t before = next_;
      // Reversion on input needs another record first; if there is none, advance sets eof and the
      // format is not run again.
      bool ok = first ? exec_kids(*top, 0) : (advance() && exec_kids(*top, rev));
      first = false;
      if (status_ != ReadStatus::ok) break;
      if (!ok || next_ >= targets_.size()) break;
      if (next_ == before) bad_format(format_, "targets remain but the format has no data descriptor");
    }
    res.status = status_;
    // next_ moves on only after a successful store, so the count leaves out the target that
    // failed, and on error or eof the earlier targets keep their new values.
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

  bool exec(const Node& n) {
    switch (n.op) {
      case Op::group:
        for (int r = 0; r < n.rep; ++r)
          if (!exec_kids(n, 0)) return false;
        return true;
      // Literals are not compared with the input; they just skip as many columns.
      case Op::literal: pos_ += n.text.size(); return true;
      case Op::X: case Op::TR: pos_ += static_cast<std::size_t>(n.w); return true;
      case Op::TL: pos_ = pos_ > static_cast<std::size_t>(n.w) ? pos_ - static_cast<std::size_t>(n.w) : 0; return true;
      case Op::T: pos_ = n.w > 0 ? static_cast<std::size_t>(n.w - 1) : 0; return true;
      case Op::slash:
        for (int r = 0; r < n.rep; ++r)
          if (!advance()) return false;
        return true;
      case Op::colon: return next_ < targets_.size();
      case Op::P: scale_ = n.w; return true;
      case Op::BN: bz_ = false; return true;
      case Op::BZ: bz_ = true; return true;
      case Op::S: case Op::SP: case Op::SS: return true;
      default: break;
    }
    for (int r = 0; r < n.rep; ++r) {
      if (next_ >= targets_.size()) return false;
      if (!edit(n, targets_[next_])) return false;
      ++next_;
    }
    return true;
  }

  // The next w characters of the record, blank-padded past its end.
  std::string field(int w) {
    std::string f;
    if (pos_ < rec_.size()) f = rec_.substr(pos_, static_cast<std::size_t>(w));
    if (static_cast<int>(f.size()) < w) f.resize(static_cast<std::size_t>(w), ' ');
    pos_ += static_cast<std::size_t>(w);
    return f;
  }

  bool edit(const Node& n, const FRef& t) {
    if (n.op == Op::A) {
      const int len = t.kind() == FRef::Kind::string ? -1 : static_cast<int>(t.length());
      int w = n.w;
      // Without a width a std::string takes the rest of the record, and a fixed text field takes
      // as many characters as it holds.
      if (w < 0) w = len < 0 ? static_cast<int>(rec_.size() > pos_ ? rec_.size() - pos_ : 0) : len;
      std::string f = field(w);
      // A5 on "abcde" into a field of three characters stores "cde". A width below the field
      // length needs no step here, since set_text pads with blanks.
      if (len >= 0 && w > len) f = f.substr(static_cast<std::size_t>(w - len));  // rightmost characters
      t.set_text(f);
      return true;
    }
    const std::string f = field(n.w);
    // A text target under a numeric descriptor gets the raw characters of the field, without
    // conversion.
    if (t.is_text()) {
      t.set_text(f);
      return true;
    }
    switch (n.op) {
      case Op::I: {
        long long v;
        if (!in_int(f, bz_, v)) return fail(f, "not a whole number");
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
        // Integer targets try the whole-number form first, which keeps large values exact and
        // ignores implied decimals: "  150" under F5.2 stores 150, not 1. Only a field such as
        // "1.5" goes on to in_real and loses its fraction in set_real.
        if (t.kind() == FRef::Kind::int32 || t.kind() == FRef::Kind::int64) {
          long long iv;
          if (in_int(f, bz_, iv)) {
            t.set_int(iv);
            return true;
          }
        }
        if (!in_real(f, n.d, bz_, scale_, v)) return fail(f, "not a number");
        t.set_real(v);
        return true;
      }
    }
  }

  bool fail(std::string_view f, const char* why) {
    status_ = ReadStatus::error;
    message_ = std::string(why) + ": '" + std::string(f) + "'";
    return false;
  }

  // Replaces the current record and goes back to column 0. A missing callback counts as end of
  // input, so a lone record passed to read_fmt with a null next gives eof as soon as a second one
  // is needed.
  bool advance() {
    std::string r;
    if (!next_rec_ || !next_rec_(ctx_, r)) {
      status_ = ReadStatus::eof;
      return false;
    }
    rec_ = std::move(r);
    pos_ = 0;
    return true;
  }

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

// ---------------------------------------------------------------------------
// Public entry points

std::vector<std::string> fmt_records(std::string_view format, std::span<const FVal> items) {
  return Writer(format, items).run();
}

// Joins the records with newlines between them and none after the last.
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
  // Remembers whether a number or logical came last, because text gets a separating blank only
  // then; two texts in a row are joined directly. Numbers bring their own leading blank.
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

ReadResult read_fmt(std::string_view record, std::string_view format, std::span<const FRef> targets,
                    NextRecord next, void* ctx) {
  return Reader(record, format, targets, next, ctx).run();
}

// Here i is the position in the record and t the next target. Empty values also advance t, so
// "1,,3" sets the first and third of three targets, leaves the second alone and gives a count of
// 3.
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
    // A slash ends the list early, and all remaining targets keep their values. Since free_sep
    // contains it too, "5/" first stores the 5 and then stops here.
    if (i >= n || rec[i] == '/') break;
    if (rec[i] == ',') {
      ++t;
      ++i;
      continue;
    }
    if (rec[i] == '\'' || rec[i] == '"') {
      const char q = rec[i++];
      std::string tok;
      // Separators inside quotes are ordinary characters, and a doubled quote stands for one. If
      // the closing quote is absent, the text runs to the end of the record.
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
      // Only an asterisk preceded by nothing but digits is a repeat count: "3*7" gives 7 to three
      // targets, while "a*b" stays a plain value.
      const std::size_t star = tok.find('*');
      if (star != std::string::npos && star > 0 &&
          std::all_of(tok.begin(), tok.begin() + static_cast<long>(star),
                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        repeat = std::atoll(tok.substr(0, star).c_str());
        val = tok.substr(star + 1);
        if (repeat < 1) return error("bad repeat count: '" + tok + "'");
      }
      // The target limit also bounds the loop, so a count larger than the list is no error; the
      // surplus is dropped.
      for (long long r = 0; r < repeat && t < targets.size(); ++r, ++t) {
        if (val.empty()) continue;  // r* alone: r empty values
        const FRef& target = targets[t];
        bool ok = true;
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
            ok = in_int(val, false, v);
            // set_int would narrow the value silently, so the range of a 32-bit target is tested
            // beforehand.
            if (ok && target.kind() == FRef::Kind::int32 && (v > 2147483647LL || v < -2147483648LL))
              ok = false;
            if (ok) target.set_int(v);
            break;
          }
          default: {
            double v;
            // in_real takes an empty value or a lone sign as 0; requiring a digit makes such a
            // token an error in free format.
            ok = val.find_first_of("0123456789") != std::string::npos && in_real(val, 0, false, 0, v);
            if (ok) target.set_real(v);
            break;
          }
        }
        if (!ok) return error("bad value: '" + val + "'");
      }
    }
    // The separator after a value: blanks, then at most one comma.
    skip_blanks();
    if (i < n && rec[i] == ',') ++i;
  }
  res.count = static_cast<int>(std::min(t, targets.size()));
  return res;
}

// ---------------------------------------------------------------------------
// Sequential text files

TextFile::~TextFile() {
  if (fp_) std::fclose(fp_);
}

bool TextFile::open(const std::string& path, Mode mode) {
  // An object can be used again: a file still open is closed before the new one replaces it. The
  // path is stored even when opening fails.
  if (fp_) close();
  const char* m = mode == Mode::read ? "r" : mode == Mode::write ? "w" : "w+";
  fp_ = std::fopen(path.c_str(), m);
  path_ = path;
  line_ = 0;
  at_end_ = false;
  last_ = Last::none;
  return fp_ != nullptr;
}

// C requires a positioning call between writing and reading on the same stream. A seek by 0
// satisfies this without moving, and last_ limits it to real changes of direction.
void TextFile::to_read() {
  if (last_ == Last::write) std::fseek(fp_, 0, SEEK_CUR);
  last_ = Last::read;
}

void TextFile::to_write() {
  // After reading, writing goes on at the end of the file.
  if (last_ == Last::read) std::fseek(fp_, 0, SEEK_END);
  last_ = Last::write;
}

// Reads one line of any length without its line end; a carriage return before the newline is
// removed too. A file opened without success behaves like one at its end.
bool TextFile::read_line(std::string& line) {
  if (!fp_) return false;
  to_read();
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(fp_)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  // End of file counts only when no character was read, so a last line without a newline is still
  // delivered, and an empty line is a valid record.
  if (!any) {
    at_end_ = true;
    return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++line_;
  return true;
}

// Bridge from the plain function pointer that Reader calls to the member function; ctx must be the
// TextFile itself, as read passes it. Lines fetched this way also count in line_.
bool TextFile::next_record(void* ctx, std::string& rec) {
  return static_cast<TextFile*>(ctx)->read_line(rec);
}

void TextFile::read_error(std::string_view text, std::string_view why) const {
  kv_printf_err(78, "Read error in file %s, line %ld: %.*s (%.*s)", path_.c_str(), line_,
                static_cast<int>(why.size()), why.data(), static_cast<int>(text.size()), text.data());
}

bool TextFile::read(std::string_view format, std::span<const FRef> targets) {
  std::string rec;
  if (!read_line(rec)) return false;
  const ReadResult r = read_fmt(rec, format, targets, &TextFile::next_record, this);
  if (r.status == ReadStatus::error) read_error(rec, r.message);
  // The result is false both when no first line exists and when the file ends in the middle of a
  // multi-record format; in the second case some targets may already be set.
  return r.status != ReadStatus::eof;
}

bool TextFile::read_free(std::span<const FRef> targets, int* count) {
  std::string rec;
  if (!read_line(rec)) return false;
  // The qualifier is needed because the member of the same name hides the free function. Just one
  // line is used: targets without a value keep their old contents, and count tells the caller how
  // far the list got.
  const ReadResult r = kv::read_free(rec, targets);
  if (r.status == ReadStatus::error) read_error(rec, r.message);
  if (count) *count = r.count;
  return true;
}

void TextFile::write_line(std::string_view text) {
  if (!fp_) return;
  to_write();
  std::fwrite(text.data(), 1, text.size(), fp_);
  std::fputc('\n', fp_);
}

void TextFile::write(std::string_view format, std::span<const FVal> items) {
  // Each record becomes a line of its own, so slashes and reversion in the format show up as
  // separate lines in the file.
  for (const std::string& r : fmt_records(format, items)) write_line(r);
}

void TextFile::rewind() {
  if (!fp_) return;
  std::fflush(fp_);
  std::rewind(fp_);
  line_ = 0;
  at_end_ = false;
  // rewind is itself a positioning call, so the next access may read or write without another
  // seek.
  last_ = Last::none;
}

void TextFile::flush() {
  if (fp_) std::fflush(fp_);
}

bool TextFile::close(bool keep) {
  if (!fp_) return true;
  // fclose writes out what is still buffered, so its result can reveal a write error that no
  // earlier call showed.
  bool ok = std::fclose(fp_) == 0;
  // Cleared at once, so the destructor does not close the same stream again.
  fp_ = nullptr;
  // Removal comes after closing and uses the path stored by open; if it fails, the result is false
  // although the close itself may have succeeded.
  if (!keep && std::remove(path_.c_str()) != 0) ok = false;
  return ok;
}

RecordStatus read_binary_record(const std::string& path, std::size_t bytes, std::vector<unsigned char>& out,
                                long long& file_size) {
  file_size = -1;
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return RecordStatus::cannot_open;
  if (std::fseek(fp, 0, SEEK_END) == 0) file_size = std::ftell(fp);
  std::rewind(fp);
  // Also true when the size could not be determined, since file_size is then still -1. The check
  // precedes the resize, so out is untouched for a missing or short file; a longer file is
  // accepted and only its first bytes are read.
  if (file_size < static_cast<long long>(bytes)) {
    std::fclose(fp);
    return RecordStatus::short_file;
  }
  out.resize(bytes);
  const std::size_t got = std::fread(out.data(), 1, bytes, fp);
  std::fclose(fp);
  return got == bytes ? RecordStatus::ok : RecordStatus::read_error;
}

}  // namespace kv
