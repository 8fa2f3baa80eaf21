// Bins of a logarithmic axis.
#pragma once

namespace kv {

// 0-based bin of x on a logarithmic axis of n bins from xmin to xmax (no
// range check: xmax gives n), and the lower edge of bin i.
int log2bin(double x, double xmin, double xmax, int n);
double bin2log(int i, double xmin, double xmax, int n);

}  // namespace kv
