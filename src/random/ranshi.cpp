#include "random/ranshi.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kv {

namespace ranshi_detail {
void bad_angle(std::uint32_t angle) {
  array_bound_error("mbuff", 1, static_cast<std::int32_t>(angle), 1, 514);
}
}  // namespace ranshi_detail

namespace {
std::int32_t refill_and_take(Arr<"ivecbuf", std::int32_t, 8>& buf, int& count) {
  count = count % 8 + 1;
  if (count == 1) iranshi(8, buf.data());
  return buf(count);
}
}  // namespace

void iranshi(const int& n, std::int32_t* v) {
  ranshi_detail::run(n, [v](int i, std::uint32_t c) { v[i - 1] = static_cast<std::int32_t>(c); });
}

std::int32_t igrn() { return refill_and_take(ivecbuf.ibuf, ivecbuf.icount); }

void lgrn(std::int32_t& out) { out = refill_and_take(ivecbuf.lbuf, ivecbuf.lcount); }

void init_ran(const int& seed) {
  // A congruential sequence modulo 1771875 fills all 514 words, scaled to
  // the signed 32-bit range.
  constexpr double inv = 5.64373897707231e-7;
  double x = seed;
  for (int k = 1; k <= 514; ++k) {
    x = 2416.0 * x + 37444.0;
    x = x - std::trunc(x * inv) * 1771875.0;
    // Taken through 64 bits so that a value just outside the 32-bit range
    // (rounding at the ends of the sequence) wraps instead of being undefined.
    const auto word = static_cast<std::int64_t>(std::trunc((x * inv - 0.5) * 4294967296.0));
    ranbuf(k) = static_cast<std::uint32_t>(word);
  }
  ranbuf(kAngle) = (ranbuf(kAngle) & 511u) + 1u;
  float scratch[512];
  for (int k = 0; k < 20; ++k) ranshi(512, scratch);
}

void ranout(RanSave& area) { std::memcpy(area.data(), ranbuf.data(), sizeof(std::uint32_t) * 514); }

void ranin(const RanSave& area) { std::memcpy(ranbuf.data(), area.data(), sizeof(std::uint32_t) * 514); }

void ran_record() {
  RanUndo& u = ranundo;
  u.on = true;
  u.full = false;
  u.n = 0;
  u.nblock = 0;
  u.ncopy = 0;
  ran_mark();
}

void ran_mark() {
  RanUndo& u = ranundo;
  if (!u.on || u.ncopy == RanUndo::kCopies) return;
  RanUndo::Copy& c = u.copy[u.ncopy++];
  c.n = u.n;
  c.nblock = u.nblock;
  std::memcpy(c.state.data(), ranbuf.data(), sizeof(std::uint32_t) * 514);
}

void ran_undo_to(int pos, std::uint32_t) {
  RanUndo& u = ranundo;
  u.on = false;
  if (pos >= u.n || u.ncopy == 0) return;
  // The last copy taken before draw pos, run on by the draws in between.
  int k = u.ncopy - 1;
  while (k > 0 && u.copy[k].n > pos) --k;
  const RanUndo::Copy& c = u.copy[k];
  std::memcpy(ranbuf.data(), c.state.data(), sizeof(std::uint32_t) * 514);
  std::uint32_t* w = ranbuf.data();
  std::uint32_t a = w[kAngle - 1];
  std::uint32_t r = w[kRedBall - 1];
  int at = c.n, b = c.nblock;
  while (at < pos) {
    if (b < u.nblock && u.block[b].pos == at) {
      // A call of several draws: its counter runs from 1.
      const int len = std::min(u.block[b].len, pos - at);
      for (int i = 1; i <= len; ++i) ranshi_detail::step(w, a, r, static_cast<std::uint32_t>(i));
      at += len;
      ++b;
    } else {
      const int until = b < u.nblock ? std::min(u.block[b].pos, pos) : pos;
      for (; at < until; ++at) ranshi_detail::step(w, a, r, 1);
    }
  }
  w[kAngle - 1] = a;
  w[kRedBall - 1] = r;
  u.n = pos;
}

void out_ran(TextFile& unit) {
  auto word = [](int k) { return static_cast<std::int32_t>(ranbuf(k)); };
  unit.write_free({"Final state of RANSHI random generator."});
  unit.write_free({"ANGLE", word(kAngle)});
  unit.write_free({"RED BALL", word(kRedBall)});
  unit.write_free({"MBUFF(512):"});
  for (int k = 1; k <= 512; k += 4) unit.write_free({word(k), word(k + 1), word(k + 2), word(k + 3)});
}

}  // namespace kv
