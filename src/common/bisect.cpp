/*
 * Wraps the shared bisection for 0-based and 1-based tables; the two kinds treat a value equal to
 * an inner table point differently.
 */
#include "common/bisect.h"

namespace kv {

namespace {

template <class T>
int interval(T x, const T* xs, int n) {
  if (n < 2) return -1;
  int lo = 0, hi = n - 1;
  // Equality goes to the lower interval: x = 2 in {1, 2, 3} gives 0.
  bisect(lo, hi, [&](int m) { return !(x > xs[m]); });
  return lo;
}

}  // namespace

int kv_bsearch(double x, const double* xs, int n) { return interval<double>(x, xs, n); }
int kv_bsearch_f(float x, const float* xs, int n) { return interval<float>(x, xs, n); }

int kv_bsearch_any(double x, const double* xx, int n) {
  // xx points at element 1 of a table numbered 1..n.
  auto at = [&](int i) { return xx[i - 1]; };
  const bool ascending = at(n) >= at(1);
  // The limits lie outside the table, so x beyond its ends gives 0 or n.
  int lo = 0, hi = n + 1;
  bisect(lo, hi, [&](int m) { return (x >= at(m)) != ascending; });
  if (x == at(1)) return 1;
  if (x == at(n)) return n - 1;
  return lo;
}

}  // namespace kv
