// The low-energy hadron indices: the flavours of a hadron of the collision
// model's table and the spin of the diquark left when a quark is taken out.
// Flavours: 1 u, 2 d, 3 s, negative for the antiquark; diquarks 4 uu, 5 dd,
// 6 ud, 7 us, 8 ds, 9 ss. Spin codes of a diquark: 1 spin 0, 2 spin 1; 0 for
// a meson.
#pragma once

namespace kv {

// The flavours of the hadrons of rows k1 and k2 with baryon flags ib1, ib2:
// (f1a, f1b) of the first, (f2a, f2b) of the second; a baryon gives its free
// quark first and the diquark of the other two second, a meson its quark and
// antiquark in a drawn order.
void flavo(const int& ib1, const int& k1, const int& ib2, const int& k2, int& f1a, int& f1b,
           int& f2a, int& f2b);
// The spin code is of the diquark left when the quark iq is taken out of the
// hadron of row k with baryon flag ib.
void kspin(const int& iq, int& is, const int& k, const int& ib);

}  // namespace kv
