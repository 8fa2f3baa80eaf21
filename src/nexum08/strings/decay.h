// The decay table of the unstable hadrons and the decay of one entry of the
// collision's particle list, with the kinematic helpers the diagrams share.
#pragma once

#include "common/array.h"

namespace kv {

// The decay table, built once by setdky from decdat. The modes of a parent
// are the rows from look(index) (index by flavor) up to the first row whose
// cumulative ratio cbr is 1; mode(1-5, row) holds the product codes from the
// first position, 0 where empty. look 0: the parent does not decay.
struct DecTab {
  Arr<"look", int, 400> look;
  Arr<"cbr", double, 600> cbr;
  Arr<"mode", int, 5, 600> mode;
  // Decays to force: parents iforce(1..NFORCE) into the products
  // mforce(1-5, j). Empty in every run.
  int NFORCE = 0;
  Arr<"iforce", int, 20> iforce;
  Arr<"mforce", int, 5, 20> mforce;
};
inline DecTab dectab;

// Mass and width (GeV) of the vector boson of the weak decays; 0 in every
// run, so the propagator weight wprop(s) is s^2.
inline double wbmass = 0;
inline double wbwidth = 0;

// Builds dectab; iprint != 0 prints it on the print unit.
void setdky(const int& iprint);
// Decays entry ip of hhlist: the products go behind entry NPTCL, with iorig
// ip and the parent's leading weight, production point and origin, and
// idcay(ip) becomes 10000 * first + last product. iret is the row of the
// mode chosen, or -1 when the entry was not decayed (a switch held it back,
// it has no modes, its modes need more mass than it has, or the list is
// full).
void decay(const int& ip, int& iret);
// Rescales the entries n1 to n2 so that their total momentum, energy and
// mass are psum(1-5); ifail 1, and nothing changed, when there are fewer than
// two entries, too little mass, or the scaling of the momenta does not reach
// the mass to 1e-5 in 500 passes.
void rescal(const int& n1, const int& n2, const double* psum, int& ifail);
// Momentum of either product of the two-body decay of mass a into b and c (0
// below threshold).
double dblpcm(const double& a, const double& b, const double& c);
// E_i E_j - p_i . p_j of entries i and j of hhlist.
double dot(const int& i, const int& j);
// (s - m^2)^2 + (m Gamma)^2 of the vector boson.
double wprop(const double& s);
// Jet generation of one parton of the jet list, and fragmentation of the jet
// list: nothing in this system; partons from decays are dropped.
void jetgen(const int& j);
void qcdfrg(const int& first);

}  // namespace kv
