// Decays of charged and neutral pions, charged and neutral kaons and muons,
// in flight and at rest, into the products list spt.
#pragma once

namespace kv {

// Decays the particle of the end line LINE2+1 (KSTATE 5 in flight, 6 at
// rest): clears spt and snu, fills agtinp from the line and calls the decay
// routine of its type. An unknown type, end state or neutral-kaon flag pair
// ends the run with status 70.
void decay1();

// The decays of pi-, pi+, pi0, K-, K+, K0L, K0S, mu-, mu+ of agtinp: channel,
// kinematics and the rows of spt.
void decpim();
void decpip();
void decpi0();
void deckmn();
void deckpl();
void deck0l();
void deck0s();
void decmum();
void decmup();

// Two-body decay of a parent of mass M (MeV), kinetic energy T and direction
// (ct, sf, cf) into masses m1, m2: kinetic energy and direction of each
// product. T <= 0 decays at rest. M <= m1 + m2 ends the run (status 70).
void decay2(const float& M, const float& T, const float& ct, const float& sf, const float& cf, const float& m1,
            const float& m2, float& t1, float& ct1, float& sf1, float& cf1, float& t2, float& ct2, float& sf2,
            float& cf2);
// Three-body decay into m1, m2, m3: a pair mass of products 1 and 2 drawn
// uniformly, then two two-body decays. M <= m1 + m2 + m3 ends the run.
void decay3(const float& M, const float& T, const float& ct, const float& sf, const float& cf, const float& m1,
            const float& m2, const float& m3, float& t1, float& ct1, float& sf1, float& cf1, float& t2,
            float& ct2, float& sf2, float& cf2, float& t3, float& ct3, float& sf3, float& cf3);

}  // namespace kv
