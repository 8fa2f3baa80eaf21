/*
 * Turns the text of a format into a tree of nodes and keeps each finished tree under its text. A
 * lookup that misses runs the parser, which moves one cursor over the text while the list and item
 * routines call each other for nested parentheses. A syntax error unwinds that recursion as an
 * exception and is turned into the fatal message at the top, so a caller either gets a complete
 * tree or does not return. The reversion index is worked out separately from a finished tree.
 */
#include "common/fmt_format.h"

#include <cctype>
#include <exception>
#include <map>
#include <memory>

#include "common/messages.h"

namespace kv::fmtlist {

namespace {

class FormatError : public std::exception {
 public:
  explicit FormatError(std::string m) : msg_(std::move(m)) {}
  const char* what() const noexcept override { return msg_.c_str(); }

 private:
  std::string msg_;
};

class Compiler {
 public:
  explicit Compiler(std::string_view f) : f_(f) {}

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
  // Moves the cursor past blanks even when the answer is false, so "I 5" reads as I5.
  bool digit() {
    skip_blanks();
    return pos_ < f_.size() && std::isdigit(static_cast<unsigned char>(f_[pos_]));
  }
  int number() {
    skip_blanks();
    int v = 0;
    bool any = false;
    // Blanks between digits are skipped as well, so "I1 0" has the width 10.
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
  char peek_upper() {
    skip_blanks();
    // The zero character matches no descriptor letter, so callers need no separate test for the
    // end of the text. The letter itself is not consumed here.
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
      // Commas are skipped wherever an item could start, which makes them optional: "(1XI5)" and
      // "(1X,I5)" give the same tree.
      if (c == ',') {
        ++pos_;
        continue;
      }
      parse_item(group);
    }
  }

  void parse_item(Node& group) {
    skip_blanks();
    // -1 means that no count was written, which keeps an explicit 0 apart from the default of 1.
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
      // The nested call consumes the matching parenthesis, so the group is complete before it is
      // moved into its parent.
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
          // A doubled quote stands for one quote character: 'don''t' gives don't. Only the kind of
          // quote that opened the literal can end it.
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
    // The letter is consumed here, so each case starts on the character right after it. Hollerith
    // text depends on this, since its first character may be a blank.
    ++pos_;
    switch (u) {
      case 'H': {  // Hollerith: the next rep characters, blanks included
        if (rep < 0) throw FormatError("H needs a count");
        // Checked beforehand because substr would silently return a shorter text.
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
        // The scale is kept in w, not in rep: "-2P" stores -2 and a bare P stores 0.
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
        // A comma keeps the two letters apart: "SP" is one descriptor, "S,P" is two.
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
        // Only A may lack a width; the reader then takes it from the target or from the rest of
        // the record.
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

}  // namespace

// Compiled formats are kept by their text; the program's formats are a fixed
// set, so the cache stays small.
const Node& compiled(std::string_view format) {
  // Entries are never removed, so the returned references stay valid between calls. The
  // transparent comparison lets find take the string_view without building a string.
  static std::map<std::string, std::unique_ptr<Node>, std::less<>> cache;
  auto it = cache.find(format);
  if (it != cache.end()) return *it->second;
  std::unique_ptr<Node> node;
  try {
    node = std::make_unique<Node>(Compiler(format).compile());
  } catch (const FormatError& e) {
    bad_format(format, e.what());
  }
  const Node& ref = *node;
  cache.emplace(std::string(format), std::move(node));
  return ref;
}

void bad_format(std::string_view format, const char* why) {
  kv_printf_err(70, "Invalid format %.*s: %s.", static_cast<int>(format.size()), format.data(), why);
}

std::size_t reversion_index(const Node& top) {
  // Testing before decrementing lets the unsigned index count down through 0. For
  // "(I5,2(F8.2),A3)" the result is 1, so a further pass runs the group and then A3.
  for (std::size_t i = top.kids.size(); i-- > 0;)
    if (top.kids[i].op == Op::group) return i;
  return 0;
}

}  // namespace kv::fmtlist
