// Electronic stopping power of a charged particle in an element and in a
// medium: a Bethe formula with density effect and effective charge, joined
// below the stopping maximum to a branch proportional to sqrt(T); and its
// integrals into a path length and an optical depth between two energies.
//
// T is the kinetic energy of the whole particle in MeV. The particle's rest
// mass, mass number and charge follow from JPART (940 MeV per nucleon for
// the nuclei; JPART 25 is the ion APROJ, ZPROJ).
#pragma once

#include "common/array.h"
#include "microdhi/medcom.h"

namespace kv {

// State of the current element: 1-3 lower bound, upper bound and tolerance
// of the searches, 4 zero crossing E0 of the Bethe branch, 5 energy of the
// stopping maximum, 6 stopping power there, 7 joining energy E_lim, 8
// stopping power S_lim at E_lim, 9 step of the numerical derivative. Energies
// in MeV per nucleon, stopping powers in MeV cm^2/g.
inline Arr<"dedxlim", double, 9> dedxlim;
// The nine words for each element of the medium last prepared by srgoldmd.
inline Arr<"dedxmax", double, kMaxElem, 9> dedxmax;

// Mass stopping power (MeV cm^2/g) of the element (Z, atomic mass a g/mol,
// own density rho g/cm^3, mean excitation energy ival eV): the Bethe branch
// above A * E_lim, S_lim * sqrt(T / (A * E_lim)) below, E_lim and S_lim from
// dedxlim.
double dedxmm(const int& jpart, const float& t, const float& z, const float& a, const float& rho,
              const float& ival);
// dedxmm after the check that the type has a stopping-table slot (status 70
// otherwise).
double dedx(const int& jpart, const float& t, const float& z, const float& a, const float& rho,
            const float& ival);
// The Bethe branch alone.
double dedxm(const int& jpart, const float& t, const float& z, const float& a, const float& rho,
             const float& ival);
// Finds the zero crossing, the maximum and the joining point of the Bethe
// branch for this element and particle (dedxlim words 4-8); returns S_lim.
double srgold(const int& jpart, const float& z, const float& a, const float& rho, const float& ival);
// srgold for every element of medium m, into dedxmax. Must run before
// dedxmd, rt1t2 and opt1t2 for the same particle and medium.
void srgoldmd(const int& jpart, const int& m);
// Linear stopping power of medium m (MeV/cm), Bragg additivity over its
// elements; 0 for a medium without elements.
double dedxmd(const int& jpart, const float& t, const int& m);
// Path length (cm) and optical depth between the energies t1 and t2 (MeV) in
// medium m; the optical depth is 0 for a type without cross sections.
double rt1t2(const int& jpart, const int& m, const double& t1, const double& t2);
double opt1t2(const int& jpart, const int& m, const double& t1, const double& t2);
// Both at once, from the same stopping powers (the same values as the two
// calls, at about half the cost).
void rtopt1t2(const int& jpart, const int& m, const double& t1, const double& t2, double& r, double& o);

// The five-point Gauss-Legendre rule on [-1, 1] shared by every interval
// integral of the tables (single-precision nodes and weights).
inline constexpr float kGaussX[5] = {-0.90617985f, -0.53846931f, 0.0f, 0.53846931f, 0.90617985f};
inline constexpr float kGaussW[5] = {0.23692688f, 0.47862867f, 0.56888889f, 0.47862867f, 0.23692688f};

}  // namespace kv
