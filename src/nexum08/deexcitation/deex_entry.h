// The entry of the de-excitation models for an equilibrated residual
// nucleus: the settings, the choice of model and the copy of the products
// into the transport's lists spt (light particles) and snu (nuclei).
#pragma once

#include "nexum08/deexcitation/deex_mfstate.h"

namespace kv {

// The settings of the models, taken from parlev at every deex call.
struct DeexPar {
  int ICAN = 0;        // channel set of the evaporation chain
  int IMA = 3;         // multifragmentation ensemble (4: small-system mode)
  float EPSIL0 = 16;   // for the ensembles
  float FKACOL = 2;    // for the ensembles
  float RNCL = 0;      // Coulomb radius of evaporation (from 0.1 on)
  float AMS = 0.125f;  // level-density parameter of evaporation
  float AMFS = 0.125f;
  int mfflag = 0;      // 1 when the nucleus may multifragment
};
inline DeexPar deexpar;

// De-excites the nucleus (U in MeV, momentum in MeV/c). Light particles go
// to spt from row KSTART on, every other product to snu from row NSTART on;
// both advance. An unbound product (2He, a dineutron, 5 protons ...) goes to
// spt as the light particles it falls apart into. IRET becomes 1 when a list overflowed or products were lost
// and is otherwise left as it was.
void deex(const float& U, const float& A, const float& Z, const float& px, const float& py, const float& pz,
          int& KSTART, int& NSTART, int& IRET);

// Chooses the model for the nucleus (U in GeV, momentum in GeV/c) and
// appends its products to sptu from record KST on.
void zvezd1(const float& U, const float& A, const float& Z, const float& px, const float& py, const float& pz,
            int& KST);

}  // namespace kv
