// The records of one nuclear event that the event set-up fills and the
// cascade reads: the two nuclei, a hadron projectile, the cascade's modes.
#pragma once

#include "common/array.h"

namespace kv {

// nucagt: per nucleus, 1 projectile and 2 target. For a hadron projectile A
// is its baryon number (1 nucleon, 0 meson, -1 antinucleon).
struct Nucagt {
  Arr<"nucagt A", double, 2> A;
  Arr<"nucagt Z", double, 2> Z;
  double T0 = 0;                   // projectile kinetic energy per nucleon, GeV
  Arr<"nucagt EPS", double, 2> EPS;  // added to the local Fermi energy: the nucleon potential depth, GeV
  double VPI = 0;                  // meson potential, GeV, both nuclei
  Arr<"nucagt C", double, 2> C;    // Gaussian width (A <= 10) or half-density radius, fm
  Arr<"nucagt a", double, 2> a;    // diffuseness, fm
  Arr<"nucagt d", double, 2> d;    // density fraction at the outer radius
  Arr<"nucagt r0", double, 2> r0;  // radius parameter, fm
  Arr<"nucagt TF", double, 2> TF;  // Fermi kinetic energy at the centre, GeV
  Arr<"nucagt R", double, 2> R;    // outer radius, fm; 0 for a hadron
};
inline Nucagt nucagt;

// hadprj: strangeness and rest mass (GeV) of a hadron projectile.
struct Hadprj {
  double strange = 0;
  double mass = 0;
};
inline Hadprj hadprj;

// agtmod: the cascade's mode words. The set-up writes them at every event,
// always with these values (PIDABS to MBAR from the generator parameters,
// here their defaults).
struct Agtmod {
  double PIDABS = 0.01f;   // pion-absorption factor
  double TLIMIT = 25.f;    // cascade time limit, fm/c
  double MMES = 0.2f;      // inverse formation length of mesons, GeV
  double MBAR = 999.999f;  // the same for baryons
  int kform = 2;
  int kdecan = 0;
  int kelex = 1;
  int kaccpt = 1;
  int kpoint = 1;
  int khold = 1;
  int kframe = 1;  // 1 target rest frame, 2 nucleon-nucleon c.m., 3 nucleus-nucleus c.m.
  int krimp = 1;   // impact points uniform over the disc
  double bscale = 1.0;
};
inline Agtmod agtmod;

// Mode words of the string-model collisions inside the cascade and of its
// next-event search, set by the generator start-up and never changed: the
// leading-particle ordering of the products (1) and the search mode (0).
inline int lleadp = 1;
inline int ksrch = 0;

}  // namespace kv
