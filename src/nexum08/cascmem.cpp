/*
 * Moves and clears whole entries of the cascade memory. copy and swap both go through each_word,
 * so an array added to Memagt has to be added there too, or its words would stay behind when
 * entries move.
 */
#include "nexum08/cascmem.h"

#include <algorithm>
#include <utility>

namespace kv {

namespace {
// Applies f to the two words of every array of the entry.
template <class F>
void each_word(Memagt& m, int a, int b, F f) {
  for (int i = 1; i <= 9; ++i) f(m.pme(i, a), m.pme(i, b));
  for (int i = 1; i <= 5; ++i) f(m.ime(i, a), m.ime(i, b));
  f(m.idpme(a), m.idpme(b));
  f(m.clider(a), m.clider(b));
  f(m.myp(a), m.myp(b));
  f(m.myt(a), m.myt(b));
  f(m.myc(a), m.myc(b));
  f(m.mvcoll(a), m.mvcoll(b));
  for (int i = 1; i <= 3; ++i) f(m.iparnt(i, a), m.iparnt(i, b));
  f(m.tbirth(a), m.tbirth(b));
  f(m.ecmbir(a), m.ecmbir(b));
}
}  // namespace

void Memagt::copy(int to, int from) {
  mark(to);
  each_word(*this, to, from, [](auto& t, auto& f) { t = f; });
}

void Memagt::swap(int a, int b) {
  mark(a > b ? a : b);
  each_word(*this, a, b, [](auto& x, auto& y) { std::swap(x, y); });
}

void Memagt::clear_used() {
  // mark takes any index, so used may exceed the capacity; without this cut the fills would run
  // past the arrays.
  if (used > kMemagt) used = kMemagt;
  if (used > 0) {
    std::fill_n(&pme(1, 1), 9 * used, 0.0);
    std::fill_n(&ime(1, 1), 5 * used, 0);
    std::fill_n(&idpme(1), used, 0);
  }
  used = 0;
}

}  // namespace kv
