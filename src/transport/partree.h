// The tables of one history: the particle tree, the side stores of particles
// that are not followed, the step list, their counters and the particle being
// transported; and the routines that clear, fill and close them.
#pragma once

#include "common/array.h"
#include "control/history.h"
#include "control/projectile.h"

namespace kv {

// Lines of the tree and entries of the stores and the step list.
inline constexpr int kTreeLines = 30000;
inline constexpr int kStepLines = 20000;
inline constexpr int kSteprLines = 5000;

// partree: every flown particle's start and end-of-flight lines, products
// waiting to be flown and residual nuclei; line 1 is the header.
// A tree line: 1-3 position x, y, z (cm); 4 cos theta, 5 sin phi, 6 cos phi
// of the flight direction; 7 kinetic energy (MeV, per nucleon for the ions,
// JPART 21-25); 8 statistical weight; 9 zone; 10-11 long- and short-lived
// flags of a neutral kaon; 14-15 mass and charge number of a heavy ion.
// An itree line: 1 JPART (kNoParticle on a residual-nucleus line); 2 history;
// 3 branch; 4 parent's branch; 5 generation; 6 mark (-1 waiting, 0 current,
// 1 end-of-flight line); 7 KSTATE (control/particle_codes.h).
inline Arr<"tree", float, 15, kTreeLines> tree;
inline Arr<"itree", int, 7, kTreeLines> itree;

// Side stores, 13 reals and 7 integers per entry in the layout of a tree
// line (energies as there), entry 1 the header.
inline Arr<"sourn", float, 13, 5000> sourn;
inline Arr<"isourn", int, 7, 5000> isourn;
inline Arr<"sourg", float, 13, 1000> sourg;
inline Arr<"isourg", int, 7, 1000> isourg;
inline Arr<"semin", float, 13, 100> semin;
inline Arr<"isemin", int, 7, 100> isemin;
inline Arr<"sepls", float, 13, 100> sepls;
inline Arr<"isepls", int, 7, 100> isepls;
inline Arr<"snuel", float, 13, 100> snuel;
inline Arr<"isnuel", int, 7, 100> isnuel;
inline Arr<"sanue", float, 13, 100> sanue;
inline Arr<"isanue", int, 7, 100> isanue;
inline Arr<"snumu", float, 13, 100> snumu;
inline Arr<"isnumu", int, 7, 100> isnumu;
inline Arr<"sanum", float, 13, 100> sanum;
inline Arr<"isanum", int, 7, 100> isanum;

// The step list of every flight of the history: step length S, end point X,
// Y, Z and kinetic energy E (MeV, per nucleon for the ions, JPART 21-25);
// JPART, history, branch, step number, medium, zone.
inline Arr<"tran", double, 5, kStepLines> tran;
inline Arr<"itran", int, 6, kStepLines> itran;

// The counters of the history, followed by the step record of the current
// flight (line 1 the start point, its word 2 the number of steps).
struct TreeCtl {
  int NTREE = 0;
  int NSCAN = 0;
  int LINE2 = 0;
  int NBRMAX = 0;
  int reserved = 0;
  int NNEUTR = 0;
  int NGAMMA = 0;
  int NELAS = 0;
  int NREAC = 0;
  int NCUT = 0;
  int NLEFT = 0;
  int NSTOP = 0;
  int NDECAY = 0;
  int NSTRAN = 0;
  int NEMIN = 0;
  int NEPLS = 0;
  int NNUEL = 0;
  int NANUE = 0;
  int NNUMU = 0;
  int NANUM = 0;
  // A step line: 1 step number, 2 medium, 3 zone, 4 step length, 5 JPART,
  // 6-8 end point, 9 kinetic energy (MeV, per nucleon for the ions, JPART
  // 21-25).
  Arr<"stepr", double, 9, kSteprLines> stepr;
};
inline TreeCtl treectl;

// The particle being transported, in the layout of a tree line.
inline Arr<"wp", float, 15> wp;
inline Arr<"iwp", int, 7> iwp;

void clear();
void establ();
void takpar(int& status);
void sens(int& status);
// Named as the rest of the tree routines; POSIX close needs ::close here.
void close(const int& flag);
void closac();

}  // namespace kv
