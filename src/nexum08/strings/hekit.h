// Pieces the high-energy diagrams share: a hadron that keeps its identity
// appended to the particle list, a transverse momentum of a given width, the
// two-body momentum at the pair's energy, a hadron's split into quark and
// diquark with the fraction of the quark, and the suppression of excited
// systems just above their threshold.
#pragma once

namespace kv {

// Appends hadron id with momentum p (three doubles), mass m and the energy
// from them, produced at the origin at time 0, not decayed, leading weight 1,
// origin code orig, from incoming particle `from` (an iordab word or 0).
// Returns its index, or 0 (nothing appended) when the list is full.
int append_hadron(int id, const double* p, double m, int orig, int from);
// The "...STOP IN" lines of a diagram that found the list full (format with
// SCM and NPTCL).
void list_full_line(const char* format);

// A transverse momentum t (two doubles) of width sigma: its size from
// gauspt, then a uniform azimuth. Returns the size.
double draw_pt(double sigma, double* t);
// The squared momentum of masses with squares m1sq, m2sq in the rest frame
// of energy squared s: lambda(s, m1sq, m2sq) / (4 s).
double pair_p2(double s, double m1sq, double m2sq);

// Hadron h split into quark f1 and diquark or antiquark f2 (flavob), with the
// fraction x of f1 from xdist (1 - x is that of f2).
struct QuarkSplit {
  int f1 = 0, f2 = 0;
  double x = 0;
};
QuarkSplit quark_split(int h);
// True when partons a and b make a hadron: a quark and an antiquark, or a
// diquark and a quark of the same sign.
bool makes_hadron(int a, int b);
// True when partons a and b can end one string: those of a hadron, or a
// diquark and an antidiquark.
bool makes_string(int a, int b);
// A diquark code above 0 or an antiquark: the colour antitriplet end.
bool antitriplet(int code);

// True when a system of mass m of a hadron h, whose lightest excited state
// of its flavours is k1, is to be rejected just above threshold (one draw
// when m is below the threshold and the suppression applies).
bool threshold_rejects(double m, int h, int k1);

}  // namespace kv
