#include "common/cards.h"

#include "common/textfield.h"

namespace kv {

void skipcommlc(TextFile& unit, FText<4096>& tmpstr, int& count) {
  // Blank lines are skipped also after a comment: a file that begins with a
  // comment and a blank line is not mistaken for an empty one.
  for (;;) {
    if (!unit.read("(A4096)", {tmpstr})) {
      tmpstr.clear();
      return;
    }
    ++count;
    if (length(tmpstr) == 0) continue;
    if (tmpstr[0] == '*' || tmpstr[0] == '<') continue;
    return;
  }
}

void skipcomm(TextFile& unit, FText<4096>& tmpstr) {
  int count = 0;
  skipcommlc(unit, tmpstr, count);
}

}  // namespace kv
