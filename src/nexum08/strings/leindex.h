// The low-energy hadron indices: the properties of the hadrons of the
// low-energy diagrams by their row of the collision model's table (1-18
// mesons, 37-54 baryons), a hadron taken apart into flavours and flavours put
// together into a hadron. Flavours: 1 u, 2 d, 3 s, negative for the
// antiquark; diquarks 4 uu, 5 dd, 6 ud, 7 us, 8 ds, 9 ss. Spin codes of a
// diquark: 1 spin 0, 2 spin 1; 0 for a meson.
#pragma once

namespace kv {

// A baryon row (above 36).
bool ible(const int& k);
// Charge of row k.
int iqle(const int& k);
// Strangeness of row k; a row below 1 (a hadron without a row) is a border
// case of the event: ierrev := 1, the line " ISLE check border, K=" to the
// log, and -1.
int isle(const int& k);
// Mass of row k (GeV), drawn from the line shape for the Deltas and rhos
// when ireswd is 1; a row below 1 is a border case (" AMAS check border,
// IK=" to the log and the information output), and -1.
double amas(const int& k);
// The table mass of row k, never drawn.
double amasf(const int& k);
// The width of row k (GeV).
double gam(const int& k);

// The flavours of the hadrons of rows k1 and k2 with baryon flags ib1, ib2:
// (f1a, f1b) of the first, (f2a, f2b) of the second; a baryon gives its free
// quark first and the diquark of the other two second, a meson its quark and
// antiquark in a drawn order.
void flavo(const int& ib1, const int& k1, const int& ib2, const int& k2, int& f1a, int& f1b,
           int& f2a, int& f2b);
// The spin code is of the diquark left when the quark iq is taken out of the
// hadron of row k with baryon flag ib (ib other than 0 or 1 leaves is alone).
void kspin(const int& iq, int& is, const int& k, const int& ib);
// The row of the hadron of flavours f1 and f2: a meson when ir is 0 (a quark
// and an antiquark in either order), else a baryon of a quark and a diquark
// of spin code ir in either order. is 1 asks for the vector meson or the
// spin-3/2 baryon, 2 for the pseudoscalar or spin-1/2 one; any other value
// lets the spin be drawn.
int ki2(const int& f1, const int& f2, const int& ir, const int& is);

}  // namespace kv
