// The run's only random number generator: a 512-word shift-register
// generator. Every physics routine draws its uniform numbers from it, mostly
// one at a time through grn. It is seeded once per run by init_ran; ranout
// and ranin copy its whole state out and back (a trial step and its replay
// draw the same numbers).
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "common/array.h"
#include "common/fio.h"

namespace kv {

// The state, 514 consecutive words: 1-512 the buffer (`mbuff`), 513 `ANGLE`
// (index of the buffer word the next draw reads), 514 `RED BALL` (the word
// read by the previous draw). Bit patterns; arithmetic on them is modulo 2^32.
inline Arr<"mbuff", std::uint32_t, 514> ranbuf;
inline constexpr int kAngle = 513;
inline constexpr int kRedBall = 514;

// The eight-word buffers of igrn and lgrn, each with its fill counter.
struct IvecBuf {
  Arr<"ivecbuf", std::int32_t, 8> ibuf;
  int icount = 0;
  Arr<"ivecbuf", std::int32_t, 8> lbuf;
  int lcount = 0;
};
inline IvecBuf ivecbuf;

// The run's seed (the RNDSEED card plus the -N offset) and the word every
// caller hands to grn; the main routine sets ixseed to IXFIRS at the end of
// the set-up, and each history copies it into IXINIT.
inline int IXFIRS = 88824798;
inline int ixseed = 0;

// A copy of the whole state.
using RanSave = std::array<std::uint32_t, 514>;

// A record of the draws since it was switched on, so that the state can be
// turned back to the one before any recorded draw (ran_undo_to): copies of
// the whole state taken now and then (ran_mark), the count of draws and
// where the calls of more than one draw began. The state before draw k is
// the copy taken last before it, run on by the draws in between as they
// were called. A walk that is repeated with the same random numbers uses it
// to put the generator where the repetition would have left it. When full it
// stops recording and says so.
struct RanUndo {
  static constexpr int kCap = 1 << 15;    // draws
  static constexpr int kBlocks = 1 << 12;  // calls of more than one draw
  static constexpr int kCopies = 64;       // copies of the state
  bool on = false;
  bool full = false;
  int n = 0;  // draws recorded
  struct Block {
    int pos, len;  // draws before the call, and its draws
  };
  int nblock = 0;
  Block block[kBlocks];
  struct Copy {
    int n, nblock;  // draws and block calls recorded when it was taken
    std::array<std::uint32_t, 514> state;
  };
  int ncopy = 0;
  Copy copy[kCopies];
};
inline RanUndo ranundo;

namespace ranshi_detail {
[[noreturn]] void bad_angle(std::uint32_t angle);

// Counts len recorded draws of one call (a block call when len > 1); false
// when the record is full.
inline bool note(RanUndo& u, int len) {
  if (u.n + len > RanUndo::kCap || (len > 1 && u.nblock == RanUndo::kBlocks)) {
    u.full = true;
    u.on = false;
    return false;
  }
  if (len > 1) u.block[u.nblock++] = {u.n, len};
  u.n += len;
  return true;
}

// One step of the recurrence with draw counter i of the current call.
inline std::uint32_t step(std::uint32_t* w, std::uint32_t& a, std::uint32_t& r, std::uint32_t i) {
  const std::uint32_t c = w[a - 1];
  w[a - 1] = std::rotl(c, 17) ^ r;
  a = ((c + i) & 511u) + 1u;
  r = c;
  return c;
}

// The 31 high bits times 2^-31 plus 1e-10, in single precision: [1e-10, 1].
inline float to_uniform(std::uint32_t c) { return static_cast<float>(c >> 1) * 4.656613e-10f + 1e-10f; }

inline void check_angle(std::uint32_t a) {
  if (a < 1 || a > 514) [[unlikely]]
    bad_angle(a);
}
}  // namespace ranshi_detail

namespace ranshi_detail {
// Runs the recurrence n times, handing each raw word to `out`. The index step
// adds the draw counter of this call, so one call of n differs from n calls
// of one.
template <class Out>
inline void run(int n, Out out) {
  if (n <= 0) return;
  std::uint32_t* w = ranbuf.data();
  std::uint32_t a = w[kAngle - 1];
  std::uint32_t r = w[kRedBall - 1];
  check_angle(a);
  if (ranundo.on) [[unlikely]]
    note(ranundo, n);
  for (int i = 1; i <= n; ++i) out(i, step(w, a, r, static_cast<std::uint32_t>(i)));
  w[kAngle - 1] = a;
  w[kRedBall - 1] = r;
}
}  // namespace ranshi_detail

// n uniform numbers into v; n <= 0 changes nothing.
inline void ranshi(const int& n, float* v) {
  ranshi_detail::run(n, [v](int i, std::uint32_t c) { v[i - 1] = ranshi_detail::to_uniform(c); });
}
// The same recurrence, giving the raw words.
void iranshi(const int& n, std::int32_t* v);

// One uniform number in [1e-10, 1] (exactly 1 is possible). The argument is
// the caller's seed word and is not used.
inline float grn(const int&) {
  std::uint32_t* w = ranbuf.data();
  std::uint32_t a = w[kAngle - 1];
  std::uint32_t r = w[kRedBall - 1];
  ranshi_detail::check_angle(a);
  if (ranundo.on) [[unlikely]]
    ranshi_detail::note(ranundo, 1);
  const std::uint32_t c = ranshi_detail::step(w, a, r, 1);
  w[kAngle - 1] = a;
  w[kRedBall - 1] = r;
  return ranshi_detail::to_uniform(c);
}

// A run of single draws within one routine, with the generator's angle and
// red ball (and the count of a record of draws) held in registers between
// them: the same numbers, and the same state and record when the run ends,
// as that many calls of grn. Nothing else may draw while a run is open.
class GrnRun {
 public:
  GrnRun() : w_(ranbuf.data()), a_(w_[kAngle - 1]), r_(w_[kRedBall - 1]), on_(ranundo.on) {
    ranshi_detail::check_angle(a_);
  }
  ~GrnRun() {
    w_[kAngle - 1] = a_;
    w_[kRedBall - 1] = r_;
    if (on_) count();
  }
  GrnRun(const GrnRun&) = delete;
  GrnRun& operator=(const GrnRun&) = delete;
  // One uniform number in [1e-10, 1], as grn.
  float operator()() {
    const std::uint32_t c = w_[a_ - 1];
    w_[a_ - 1] = std::rotl(c, 17) ^ r_;
    a_ = ((c + 1u) & 511u) + 1u;
    r_ = c;
    ++drawn_;
    return ranshi_detail::to_uniform(c);
  }

 private:
  // The run's draws into the record, each a call of one draw.
  void count() {
    RanUndo& u = ranundo;
    if (u.n + drawn_ > RanUndo::kCap) {
      u.full = true;
      u.on = false;
    } else {
      u.n += drawn_;
    }
  }
  std::uint32_t* w_;
  std::uint32_t a_, r_;
  int drawn_ = 0;
  bool on_;
};

// ranshi with its arguments in the other order.
inline void ran(float* v, const int& n) { ranshi(n, v); }
// One raw word from a buffer of eight, refilled on the 1st, 9th, ... call.
std::int32_t igrn();
void lgrn(std::int32_t& out);

// Fills the state from the seed and warms it up with 10240 draws.
void init_ran(const int& seed);

void ranout(RanSave& area);
void ranin(const RanSave& area);

// Starts a record of draws (ranundo) from the current state, with a copy of
// it.
void ran_record();
// Adds a copy of the current state to the record (when one is on and has
// room), so that turning back to a later draw has fewer draws to repeat.
void ran_mark();
// Turns the state back to the one before recorded draw pos (0-based; pos
// equal to the count recorded changes nothing) and stops recording. red is
// the RED BALL word of the state the record started from (the record keeps
// that state itself).
void ran_undo_to(int pos, std::uint32_t red);

// Writes the state as text lines.
void out_ran(TextFile& unit);

}  // namespace kv
