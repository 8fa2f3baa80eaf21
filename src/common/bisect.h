// Bisection searches in tables: one narrowing loop for every table reader.
#pragma once

namespace kv {

// Narrows lo < hi to neighbouring positions: below(m) is true when the value
// searched for lies at or below position m of the table (then hi = m, else
// lo = m). The caller chooses the positions' numbering and the comparison.
template <class Below>
constexpr void bisect(int& lo, int& hi, Below below) {
  while (hi - lo > 1) {
    const int m = (lo + hi) / 2;
    if (below(m))
      hi = m;
    else
      lo = m;
  }
}

// Bracketing 1-based positions in the ascending table tab(1..n), n >= 2,
// passed as a pointer to tab(1): tab(lo) < x <= tab(hi) inside the table;
// x <= tab(1) gives (1, 2), x > tab(n) (or not a number) gives (n-1, n).
template <class T>
constexpr void bracket(const T& x, const T* tab, int n, int& lo, int& hi) {
  lo = 1;
  hi = n;
  bisect(lo, hi, [&](int m) { return tab[m - 1] >= x; });
}

// 0-based interval index of x in an ascending table; -1 for n < 2.
int kv_bsearch(double x, const double* xs, int n);
int kv_bsearch_f(float x, const float* xs, int n);
// 1-based interval index in an ascending or descending table xx[1..n]
// (passed as a pointer to xx[1]).
int kv_bsearch_any(double x, const double* xx, int n);

}  // namespace kv
