#include "common/logbin.h"

#include <climits>
#include <cmath>

namespace kv {

int log2bin(double x, double xmin, double xmax, int n) {
  const double v = std::log(x / xmin) * n / std::log(xmax / xmin);
  // Out of the int range (or not a number) cannot be a bin; callers test the
  // range, so a value far outside is enough.
  if (!(v > INT_MIN && v < INT_MAX)) return v > 0 ? INT_MAX : INT_MIN;
  return static_cast<int>(v);
}

double bin2log(int i, double xmin, double xmax, int n) {
  return xmin * std::pow(xmax / xmin, static_cast<double>(i) / static_cast<double>(n));
}

}  // namespace kv
