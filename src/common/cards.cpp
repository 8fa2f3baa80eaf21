#include "common/cards.h"

#include "common/textfield.h"

namespace kv {

namespace {

template <std::size_t N>
void skip_comments(TextFile& unit, FText<N>& tmpstr, int& count, std::string_view format) {
  // Blank lines are skipped also after a comment: a file that begins with a
  // comment and a blank line is not mistaken for an empty one.
  for (;;) {
    if (!unit.read(format, {tmpstr})) {
      tmpstr.clear();
      return;
    }
    ++count;
    if (length(tmpstr) == 0) continue;
    if (tmpstr[0] == '*' || tmpstr[0] == '<') continue;
    return;
  }
}

}  // namespace

void skipcommlc(TextFile& unit, FText<4096>& tmpstr, int& count) { skip_comments(unit, tmpstr, count, "(A4096)"); }
void skipcommlc(TextFile& unit, FText<4165>& tmpstr, int& count) { skip_comments(unit, tmpstr, count, "(A4165)"); }

void skipcomm(TextFile& unit, FText<4096>& tmpstr) {
  int count = 0;
  skipcommlc(unit, tmpstr, count);
}

}  // namespace kv
