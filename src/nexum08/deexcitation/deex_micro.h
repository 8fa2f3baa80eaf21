// Statistical multifragmentation, microcanonical: the hot liquid drop, the
// exact weights of the compound nucleus and of every partition into two,
// three and (for lighter nuclei) four fragments, the partition samplers
// from those weights or from mean multiplicities by mass number, and the
// freeze-out temperature of a drawn partition. Single precision; MeV and fm.
#pragma once

#include <cmath>

#include "common/array.h"
#include "nexum08/deexcitation/deex_mfstate.h"

namespace kv {

// The fragments of one partition: mass numbers and charges (whole numbers
// held as reals), entries 1..nf.
using MfList = Arr<"mflist", float, kMfMass>;

// The stepping rule of a one-dimensional search for the zero of a balance
// u(x): |u| < tol succeeds; otherwise x moves by +step for u > 0 and -step
// for u <= 0, step = base / 2^i, where i rises by one before every step once
// steps in both directions have been taken (so the search marches until it
// first overshoots and then halves every step). With floor, a step that
// takes x below 0.001 is followed by steps of +base / 2^i, i rising by one
// before each, until x >= 0.001, and counts as an upward step. The search
// fails after `evals` evaluations, or when i exceeds max_i after a step.
struct HalvingRule {
  float base;
  int evals;
  int max_i;
  float tol;
  bool floor;
};
// The temperature searches of the compound nucleus and of the partitions,
// of the freeze-out, and of the grand-canonical ensemble; the searches of
// the charge and baryon chemical potentials.
inline constexpr HalvingRule kTempSearch{0.5f, 121, 29, 0.003f, true};
inline constexpr HalvingRule kFreezeSearch{0.5f, 121, 30, 0.003f, true};
inline constexpr HalvingRule kGrandSearch{1.0f, 61, 30, 0.003f, true};
inline constexpr HalvingRule kNuSearch{1.0f, 61, 30, 0.002f, false};
inline constexpr HalvingRule kMuSearch{1.0f, 61, 30, 0.001f, false};

// Searches the zero of u from x. On success x is the value whose balance
// met the tolerance; on failure x is the last value evaluated.
template <class Balance>
bool halving_search(float& x, const HalvingRule& rule, Balance&& u) {
  bool up = false, down = false;
  int i = 0;
  for (int k = 1; k <= rule.evals; ++k) {
    const float last = x;
    const float v = u(x);
    if (std::fabs(v) < rule.tol) return true;
    if (v > 0.f) {
      if (down) ++i;
      x = x + std::ldexp(rule.base, -i);
      up = true;
    } else {
      if (up) ++i;
      x = x - std::ldexp(rule.base, -i);
      down = true;
    }
    if (rule.floor && x < 0.001f) {
      do {
        ++i;
        x = x + std::ldexp(rule.base, -i);
      } while (x < 0.001f);
      up = true;
    }
    if (i > rule.max_i || k == rule.evals) {
      x = last;
      return false;
    }
  }
  return false;
}

// Sets the liquid-drop constants and the surface term beta(T), beta'(T);
// with eps0 > 9999 the surface is 18 at every temperature. v and kappa are
// not used.
void param(float T, float v, float kappa, float eps0);

// The microcanonical ensemble of the nucleus (A, Z) at the excitation eps
// per nucleon (MeV): fills the tables and the results of mfstate and returns
// the mean temperature and multiplicity. eps0 = EPSIL0, kappa = FKACOL; v is
// passed on and not used.
void framik(float A, float Z, float eps, float v, float kappa, float eps0, float& Tmc, float& Mmc);
// Weight of the partition j(1..n) relative to the compound nucleus of
// entropy Scn (0 when it is closed or its search fails).
float calcwe(int n, const Arr<"j", int, 20>& j, float Scn, float eps, float v, float kappa, float eps0);
// Temperature (into mfstate.temp) and entropy of the compound nucleus.
float scompa(float eps, float v, float kappa, float eps0);
// Advances mfstate.j(1..n) to the next partition of IA into n parts
// j(1) <= ... <= j(n), or sets mfstate.exhausted. Before the first call
// j(1..n-1) = 0 and j(n) = IA.
void disa(int n);

// A partition drawn from the stored microcanonical weights, largest mass
// first, with charges from chosz.
void chosaz(float A, float Z, float T, int& nf, MfList& Ak, MfList& Zk);
// Charges of the masses Ak(1..nf): normal about Z A_k / A (A_k / 2 for
// masses 2 to 4), redrawn until they add up to Z within one unit, which
// fragment 1 then takes.
void chosz(float A, float Z, float T, int nf, const MfList& Ak, MfList& Zk);

// A partition drawn from the mean multiplicities n(1..IA) at temperature T
// and charge chemical potential nu, largest mass first.
void select(float A, float Z, const Arr<"nmix", float, kMfMass>& n, float T, float nu, int& nf, MfList& Ak,
            MfList& Zk);
// The number na(k) of fragments of each mass k, adding up to IA nucleons,
// nf in all.
void seleca(const Arr<"nmix", float, kMfMass>& n, int IA, Arr<"na", int, kMfMass>& na, int& nf);
// Charges of the masses Ak(1..nf): nucleons by the grand-canonical neutron
// and proton yields, heavier fragments normal about their grand-canonical
// mean charge.
void selecz(float T, float nu, int IZ, int nf, const MfList& Ak, MfList& Zk);

// The freeze-out temperature of the partition: T in (start) and out. Etr is
// the translational energy, EC the Coulomb energy of the partition, Eself
// the fragments' own Coulomb energies, Eint their excitation and Q the mass
// excess balance (MeV). A failed search raises ERRFR (cleared on entry) and
// leaves T as it came in.
void findt(float eps, const MfList& Ak, const MfList& Zk, int nf, float& T, float& Etr, float& EC, float& Eself,
           float& Eint, float& Q);

// The inverse level-density parameters e11(k) for k = 1..kmax: 0 for a
// nucleon, eps0 / (1 + 0.002 (k/25)^2) above.
void fill_e11(int kmax, float eps0);

// Powers of the mass numbers k = 1..500: k^(2/3), k^(5/3), k^(3/2).
struct MassPowers {
  Arr<"k23", float, kMfMass> k23;
  Arr<"k53", float, kMfMass> k53;
  Arr<"k32", float, kMfMass> k32;
};
const MassPowers& mass_powers();

}  // namespace kv
