/*
 * Lays out the energy grid and fills the range, optical-depth and stopping-power columns over it.
 * roptpr does this for the light particle slots and allions for the reference ions, both through
 * stp_build, and both then call ropthi_forget so that nothing kept for slot 13 outlives the tables
 * it was made with. The print routines also serve the replacement tables, and the grid has to
 * exist before any builder runs.
 */
#include "microdhi/stptab.h"

#include "common/bisect.h"
#include "common/fio.h"
#include "common/messages.h"
#include "control/beam.h"
#include "control/particle_codes.h"
#include "control/projectile.h"
#include "microdhi/crosec.h"
#include "microdhi/dedx.h"
#include "microdhi/eltab.h"
#include "microdhi/slots.h"
#include "microdhi/stpbuild.h"

namespace kv {

namespace {

// The grid in units of 0.005 MeV: segments of constant spacing, each given
// by its last index and its step. Every point is a whole multiple of 0.005,
// so N / 200 is the double nearest to the decimal value.
struct Segment {
  // last is the index the segment ends on, inclusive; step counts units of 0.005 MeV.
  int last, step;
};
// The first segment takes 20 steps of 0.005 from point 1 to 0.1 MeV at point 21, the second two
// steps of 0.025 to 0.15 at point 23. The last ends at point 432 with 400000 / 200 = 2000 MeV per
// nucleon.
constexpr Segment kGrid[] = {{21, 1},    {23, 5},     {44, 10},     {122, 20},  {127, 40},
                             {145, 100}, {176, 200},  {351, 400},   {366, 800}, {370, 1000},
                             {382, 2000}, {402, 4000}, {422, 5000}, {432, 10000}};

// The energies per nucleon whose rows the printouts show.
constexpr double kPrintE[53] = {0.025, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.1,  0.15, 0.2,
                                0.25,  0.3,  0.4,  0.5,  0.6,  0.7,  0.8,  0.9,  1,    1.5,  2,
                                2.5,   3,    4,    5,    6,    7,    8,    9,    10,   15,   20,
                                25,    30,   40,   50,   60,   70,   80,   90,   100,  150,  200,
                                250,   300,  400,  500,  600,  700,  800,  900,  1000};

// Particle titles of the light-type printout, by slot.
struct Title {
  int slot;
  const char* format;
};
constexpr Title kTitles[] = {
    {1, "(12X,10('-'),' PROTON ',10('-'))"},  {2, "(12X,10('-'),'    PI- ',10('-'))"},
    {3, "(12X,10('-'),'    PI+ ',10('-'))"},  {9, "(12X,10('-'),' DEUTRON ',9('-'))"},
    {10, "(12X,10('-'),' TRITON ',10('-'))"}, {11, "(12X,10('-'),' HELIUM3 ',9('-'))"},
    {12, "(12X,11('-'),' ALPHA ',10('-'))"},
};

}  // namespace

// The sum is kept in whole units and divided once per point. Adding 0.005 repeatedly would let
// rounding errors build up, and the exact comparisons in nw and grid_index would miss their
// energies.
StpTab::StpTab() {
  int i = 1, n = 0;
  tr(1) = 0.0;
  for (const Segment& s : kGrid) {
    while (i < s.last) {
      ++i;
      n += s.step;
      tr(i) = n / 200.0;
    }
  }
}

// A print energy that is not a grid point would drop out of the printout without a message.
int nw(const int& i) {
  const double e = stptab.tr(i);
  for (double p : kPrintE)
    if (e == p) return 1;
  return 0;
}

void searchdp(const double& x, const double* are, const int& n, int& ilo, int& ihi) {
  bracket(x, are, n, ilo, ihi);
}

void serch3dp(const double& x, const double* are, const int& na, const int& nb, const int& nc,
              const int& j, const int& k, int& ilo, int& ihi) {
  // The offset below is plain pointer arithmetic with the first index running fastest, so j and k
  // are checked here. With na = 10, nb = 3, j = 2 and k = 2 the column starts at entry (3 + 1) *
  // 10 = 40.
  if (j < 1 || j > nb) array_bound_error("are", 2, j, 1, nb);
  if (k < 1 || k > nc) array_bound_error("are", 3, k, 1, nc);
  searchdp(x, are + (static_cast<long>(k - 1) * nb + (j - 1)) * na, na, ilo, ihi);
}

// To be called after any change to the tables: the key, the saved columns and what calmhi keeps
// have to go together, or a later flight could copy back outdated columns.
void ropthi_forget() {
  hislot_key.valid = false;
  hislot_copies.clear();
  calmhi_forget();
}

void stp_build(int jpart, double a, int m, double* ran, double* opt, double* stp) {
  const auto& tr = stptab.tr;
  srgoldmd(jpart, m);
  double r[kNTr], o[kNTr];
  r[0] = o[0] = 0.0;
  for (int j = 2; j <= kNTr; ++j) {
    // The grid is per nucleon, while rtopt1t2 takes the energy of the whole particle, hence the
    // factor a.
    const double e1 = a * tr(j - 1), e2 = a * tr(j);
    rtopt1t2(jpart, m, e1, e2, r[j - 1], o[j - 1]);
  }
  // Turns the separate steps into running sums: steps of 0.1, 0.2 and 0.3 become 0.1, 0.3 and 0.6
  // after the leading 0.
  for (int j = 2; j <= kNTr; ++j) {
    r[j - 1] += r[j - 2];
    o[j - 1] += o[j - 2];
  }
  for (int i = 0; i < kNTr; ++i) {
    ran[i] = r[i];
    opt[i] = o[i];
  }
  for (int i = 1; i <= kNTr; ++i) {
    const float t = static_cast<float>(a * tr(i));
    // Dividing by the density gives the mass stopping power in MeV cm^2/g, so the density must not
    // be 0.
    stp[i - 1] = dedxmd(jpart, t, m) / medcom.rhomed(m);
  }
}

void stp_log_lines(std::initializer_list<const char*> lines) {
  for (const char* l : lines) kv_log(l);
}

void stp_print_rows(const double* stp, const double* ran, const double* opt) {
  for (int i = 1; i <= kNTr; ++i)
    if (nw(i)) kv_log(fmt("(4E12.4)", {stptab.tr(i), stp[i - 1], ran[i - 1], opt[i - 1]}));
}

void stp_print_table(const double* stp, const double* ran, const double* opt) {
  kv_log("    E(MeV/A)    dE/dX(E)    Range(E)   Opt Depth");
  kv_log(fmt("(12X,'  MeV*cm^2/g          cm  (unitless)')"));
  stp_print_rows(stp, ran, opt);
}

void stp_print_title(int slot) {
  for (const Title& ti : kTitles)
    if (ti.slot == slot) kv_log(fmt(ti.format));
}

void roptpr(const int& iprint) {
  auto& t = stptab;
  for (int jpart = kNeutron; jpart <= kAlpha; ++jpart) {
    const int s = lpartz(jpart);
    // Types without a column, such as the neutron, would otherwise index the tables with -1.
    if (s == -1) continue;
    kv_info(fmt("('   Calculating for particle JPART=',I3,' ...')", {jpart}));
    for (int m = 1; m <= medcom.NUMMED; ++m)
      stp_build(jpart, nucleons(jpart), m, &t.ranmac(1, s, m), &t.optmac(1, s, m), &t.dedxrd(1, s, m));
  }
  ropthi_forget();
  if (iprint <= 0) return;

  stp_log_lines({"", " Stopping powers, Ranges and Optical depths for",
                 " Protons, Pions, Deuterons, Tritons, He3 and Alphas",
                 " as have been calculated according to Modified", " Bethe-Bloch and Lindhard-Scharff formulas."});
  for (int m = 1; m <= medcom.NUMMED; ++m) {
    kv_log("");
    kv_log(fmt("(5X,'dE/dX, range-energy dependence and',' optical depth for medium no.',I2,', RHO=',E12.5,"
               "' g/cm^3')",
               {m, medcom.rhomed(m)}));
    bool first = true;
    for (const Title& ti : kTitles) {
      if (!first) kv_log("");
      first = false;
      stp_print_title(ti.slot);
      stp_print_table(&t.dedxrd(1, ti.slot, m), &t.ranmac(1, ti.slot, m), &t.optmac(1, ti.slot, m));
    }
  }
}

void allions(const int& iprint) {
  auto& t = iontab;
  for (int z = 1; z <= kNRefIon; ++z) {
    // The ion has to be in the globals before calmhi(0), which runs once per ion, ahead of the
    // loop over the media.
    APROJ = apr20(z);
    ZPROJ = static_cast<float>(z);
    kv_info(fmt("('   Calculating for ion  ',A2,I3,' ...')", {eltab.symb(z), static_cast<int>(apr20(z))}));
    calmhi(0);
    for (int m = 1; m <= medcom.NUMMED; ++m)
      stp_build(kHeavyIon, APROJ, m, &t.ranion(1, z, m), &t.opion(1, z, m), &t.stpion(1, z, m));
  }
  // Back to the beam's projectile.
  APROJ = beamsrc.A;
  ZPROJ = beamsrc.Z;
  ropthi_forget();
  if (iprint <= 0) return;

  stp_log_lines({"", " Stopping powers, Ranges and Optical depths for", " Ions with charge in the interval Z=1-20",
                 " as have been calculated according to Modified", " Bethe-Bloch and Lindhard-Scharff formulas."});
  for (int m = 1; m <= medcom.NUMMED; ++m) {
    for (int z = 1; z <= kNRefIon; ++z) {
      kv_log("");
      kv_log(fmt("(5X,'dE/dX, Range-Energy dependence and optical depth',' for Nucleus ',A2,'(',I2,',',I2,"
                 "') in Medium No.:',I2,', RHO=',E12.5,' g/cm^3')",
                 {eltab.symb(z), z, static_cast<int>(apr20(z)), m, medcom.rhomed(m)}));
      stp_print_table(&t.stpion(1, z, m), &t.ranion(1, z, m), &t.opion(1, z, m));
    }
  }
}

}  // namespace kv
