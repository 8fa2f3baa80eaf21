/*
 * Swaps the computed stopping powers of chosen media for those of a text table and carries the
 * change into ranges and optical depths. For each medium with an ICRU id, read_exstp loads the
 * file into exstp and sets irepl, then stpropt turns exstp into grid columns in bbztab, joined to
 * the reference-ion columns of iontab, which must be built by then. After the last medium putdata
 * copies bbztab over iontab and part of stptab and prints the result. The current ion travels in
 * the globals APROJ and ZPROJ, so set_ion comes before calmhi(0) and the optical-depth integrals.
 */
#include "microdhi/replacement.h"

#include <cmath>
#include <utility>
#include <vector>

#include "common/filename.h"
#include "common/fio.h"
#include "common/interp.h"
#include "common/messages.h"
#include "control/beam.h"
#include "control/projectile.h"
#include "microdhi/crosec.h"
#include "microdhi/eltab.h"
#include "microdhi/slots.h"
#include "microdhi/stpbuild.h"

namespace kv {

namespace {

// read_stp cuts a longer line here before parsing, so numbers past character 512 are lost and may
// leave the line short of its 19 values.
constexpr std::size_t kMaxLine = 512;  // characters of a file line that count

// Short names of the ICRU compounds and mixtures 99-278.
constexpr const char* kCompound[] = {
    "A-150", "Acetone", "Acetylene", "Adenine", "Adipose", "Air", "Alanine", "Al2O3", "Amber", "Ammonia",
    "Aniline", "Anthracene", "B-100", "Bakelite", "BaF2", "BaSO4", "Benzene", "BeO", "BiGeO", "BloodICRP",
    "BoneICRU", "BoneICRP", "B4C", "BoronOxide", "BrainICRP", "Butane", "N-ButylAlcohol", "C-552", "CdTe",
    "CdWO4", "CaCO3", "CaF2", "CaO", "CaSO4", "CaWO4", "CO2", "CCl4", "Cellophane", "CAB", "CelNitrate",
    "CeSO4Dos", "CsF", "CsI", "ClBenzene", "CHCl3", "Concrete", "Cyclohexane", "DClBenzene", "DClDEtyEth",
    "DClEthane", "DEtyEther", "DMF", "DMSO", "C2H6", "Ethanol", "EthylCell", "C2H4", "Eyelens", "Fe2O3",
    "FeB", "FeO", "FeSO4Dos", "Freon-12", "Freon-12B2", "Freon-13", "Freon-13B1", "Freon-13I1", "GOS",
    "GaAs", "GelPhot", "GlassPyrex", "GlassLead", "GlassPlate", "Glucose", "Glutamine", "Glycerol",
    "Guanine", "Gypsum", "Heptane", "Hexane", "Kapton", "LaBrO", "La2O2S", "PbO", "LiNH2", "Li2CO3", "LiF",
    "LiH", "LiI", "Li2O", "Li4borate", "Lung", "M3wax", "MgCO3", "MgF2", "MgO", "MgB4O7", "HgI2", "CH4",
    "Methanol", "MixDwax", "MS20", "MuscleICRP", "MuscleICRU", "MuscleSuc", "MuscleNoSuc", "Naphthalene",
    "NitroBenz", "N2O", "Elvamide", "Nylon", "Nylon6-10", "Rilsan", "Octane", "Paraffin", "Pentane",
    "Emulsion", "Plasscin", "PuO2", "PAN", "Polycarb", "Polyclst", "Polyeth", "Mylar", "Lucite", "POM", "PP",
    "PS", "Teflon", "PTFCE", "PVAc", "PVOH", "PVB", "PVC", "Saran", "PVDF", "PVP", "KI", "K2O", "Propane",
    "PropaneLiq", "NPropylOH", "Pyridine", "RubberB", "Rubber", "Neoprene", "SiO2", "AgBr", "AgCl",
    "AgHaEmul", "AgI", "Skin", "Na2CO3", "NaI", "Na2O", "NaNO3", "Stilbene", "Sucrose", "Terphenyl",
    "Testes", "C2Cl4", "TlCl", "TissueICRP", "TissueICRU", "Tissmeth", "Tissprop", "TiO2", "Toluene",
    "Trichlor", "Triethphos", "WF6", "UC2", "UC", "UO", "Urea", "Valine", "Viton", "Water", "H2Ovapor",
    "Xylene"};
// The ids 99 to 278 make 180 names, and icru_table_name finds them by position: 276 gives index
// 177, Water. The count catches a dropped or doubled entry, but not two that changed places.
static_assert(std::size(kCompound) == 180);

constexpr int kPrintedSlots[] = {1, 2, 3, 9, 10, 11, 12};  // proton, pions, d, t, He-3, alpha

// Grid index whose energy equals e exactly, 0 when none.
int grid_index(double e) {
  // Exact comparison works because each grid point is a whole number divided by 200, which gives
  // the double nearest to the decimal, the same one a correctly rounded reading of the file
  // yields. A file energy between grid points finds no match.
  for (int i = 1; i <= kNTr; ++i)
    if (stptab.tr(i) == e) return i;
  return 0;
}

// Running sums of the optical-depth steps of the current ion over the
// stopping column w of medium m (0 at the first grid point).
void opt_column(int m, const double* w, double* opt) {
  const auto& tr = stptab.tr;
  opt[0] = 0.0;
  // w and opt count from 0 while tr counts from 1, hence opt[j - 1] for grid point j.
  for (int j = 2; j <= kNTr; ++j) opt[j - 1] = opt[j - 2] + opt1t2_qi(m, tr(j - 1), tr(j), w);
}

void set_ion(float a, float z) {
  APROJ = a;
  ZPROJ = z;
}

// Deuteron or triton (from the Z = 1 columns) or He-3 (from Z = 2) in slot s
// of medium m: the stopping column of the reference ion, its range scaled
// by the mass ratio, the optical depth recomputed for the ion (a, z).
void light_ion_slot(int m, int s, int zcol, double range_factor, float a, float z) {
  // At equal energy per nucleon two isotopes have the same speed and charge, so they share one
  // stopping power and the column is copied unchanged, while the range grows with the mass number.
  // The optical depth cannot be scaled this way, since the reaction cross section depends on the
  // nucleus.
  auto& t = stptab;
  const auto& b = bbztab;
  for (int i = 1; i <= kNTr; ++i) {
    t.dedxrd(i, s, m) = b.stpbbz(i, zcol, m);
    t.ranmac(i, s, m) = range_factor * b.ranbbz(i, zcol, m);
  }
  set_ion(a, z);
  calmhi(0);
  opt_column(m, &t.dedxrd(1, s, m), &t.optmac(1, s, m));
}

void print_ion_block(int m, int z) {
  const auto& b = bbztab;
  kv_log(fmt("(5X,'dE/dX, Range-Energy dependence and optical depth',' for Nucleus ',A2,'(',I2,',',I2,"
             "') in Medium No.:',I2,', RHO=',E12.5,' g/cm^3',' ICRU_DEDX=',I3,',',2X,A5,'-data.')",
             {eltab.symb(z), z, static_cast<int>(apr20(z)), m, medcom.rhomed(m), medset.icru_dedx(m), srclabel}));
  kv_log(fmt_free({"    E(MeV/A)    dE/dX(E)", "Range(E)   Opt Depth"}));
  kv_log(fmt("(12X,'  MeV*cm^2/g          cm  (unitless)')"));
  stp_print_rows(&b.stpbbz(1, z, m), &b.ranbbz(1, z, m), &b.optbbz(1, z, m));
}

void print_tables() {
  stp_log_lines({"", " Stopping powers, Ranges and Optical depths for", " Ions with the charge in the interval Z=1-18",
                 " as have been calculated according to Tabulated"});
  kv_log(fmt("(1X,A5,'-data for media with available ICRU/MSTAR data.')", {srclabel}));
  // Media that kept their computed values are left out, because stpropt did not fill their bbztab
  // columns.
  for (int m = 1; m <= medcom.NUMMED; ++m)
    if (irepl(m) == 1)
      for (int z = 1; z <= kNExZ; ++z) print_ion_block(m, z);

  stp_log_lines({"", " Stopping powers, Ranges and Optical depths for",
                 " Protons, Pions, Deuterons, Tritons, He3 and Alphas", " for all media EITHER as have been calculated",
                 " acc. to Modified Bethe-Bloch and Lindhard-Scharff"});
  kv_log(fmt("(' formulas OR as have been replaced with ',A5,'-data')", {srclabel}));
  stp_log_lines({" with rescaling of the Range and recalculation", " of the Optical depth if necessary."});
  const auto& t = stptab;
  for (int m = 1; m <= medcom.NUMMED; ++m) {
    kv_log(fmt("(5X,'dE/dX, RANGE-ENERGY DEPENDENCE AND',' OPTICAL DEPTH FOR MEDIUM NO.',I2,', RHO=',E12.5,"
               "' g/cm^3')",
               {m, medcom.rhomed(m)}));
    if (irepl(m) == 1)
      kv_log(fmt("(5X,' Data for medium No.',I2,', ICRU_DEDX=',I3,' have been replaced with ',A5,'-data.')",
                 {m, medset.icru_dedx(m), srclabel}));
    else
      kv_log(fmt("(5X,' For medium No.',I2,' the VENTRA data are',' used. No replacement has been made.')", {m}));
    for (int s : kPrintedSlots) {
      kv_log("");
      stp_print_title(s);
      stp_print_table(&t.dedxrd(1, s, m), &t.ranmac(1, s, m), &t.optmac(1, s, m));
    }
  }
}

}  // namespace

std::string icru_table_name(int id) {
  if (id >= 1 && id <= 98) {
    // One-letter symbols carry a blank in front, so carbon has to lose it to give C.txt, while
    // cobalt gives Co.txt as it is.
    const std::string_view s = eltab.symb(id).view();
    return std::string(s[0] == ' ' ? s.substr(1) : s) + ".txt";
  }
  if (id >= 99 && id <= 278) return std::string(kCompound[id - 99]) + ".txt";
  if (id == 906) return "Graphite.txt";
  // The empty name tells read_exstp that the id is unsupported; 279, for example, ends up here.
  return {};
}

void replacement(const FText<4096>& workdir) {
  // Media without an id do not reach read_exstp, so their flag has to be cleared here; putdata and
  // the printout go by it.
  irepl.fill(0);
  srclabel = "ICRU ";
  kv_info(" Looking for external replacement stopping power tables...");
  for (int m = 1; m <= medcom.NUMMED; ++m) {
    const int id = medset.icru_dedx(m);
    if (id > 0) {
      kv_info(fmt("('   MEDIUM No.',I2,', ICRU ID=',I3)", {m, id}));
      read_exstp(m, workdir);
      // exstp holds one file at a time, so its contents must be put on the grid before the next
      // medium is read.
      if (irepl(m) == 1) stpropt(m);
    } else {
      kv_info(fmt("('   Internal stopping power data will be used',' for medium no.',I2,'.')", {m}));
    }
  }
  putdata();
}

void read_exstp(const int& m, const FText<4096>& workdir) {
  const int id = medset.icru_dedx(m);
  // Cleared first, so that each early return below leaves the medium on its computed tables.
  irepl(m) = 0;
  const std::string name = icru_table_name(id);
  if (name.empty()) {
    kv_warn(" Unsupported ICRU ID in the input file mat.dat.");
    kv_warn(fmt("('For MED=',I2,' replacement is cancelled.')", {m}));
    return;
  }
  FText<4096> path;
  path.set_nul(name);
  dirfilename(workdir, path);
  int status = 0;
  read_stp(path.name(), status);
  if (status != 0) {
    kv_warn(fmt("('The file',A,' for media no.',I2,', ID=',I3,', is absent or damaged.')", {path.name(), m, id}));
    kv_warn(" Replacement by external stopping power table cancelled.");
    return;
  }
  kv_info(fmt("('   The file ',A,'   for media no.',I2,', ID=',I3,', was successfully read.')", {path.name(), m, id}));
  irepl(m) = 1;
}

void read_stp(std::string_view fn, int& status) {
  TextFile in;
  if (!in.open(std::string(fn), TextFile::Mode::read)) {
    status = 1;
    return;
  }
  // The file is read straight into exstp, so after status 2 it may hold a mix of this file and an
  // earlier one and must not be used.
  auto& x = exstp;
  // Damage is assumed until the 53rd data line has passed, so the returns inside the loop need not
  // set the status.
  status = 2;
  std::string line;
  for (int i = 1; i <= kNExE; ++i) {
    // Lines starting with * are passed over wherever they stand before a data line. An empty line
    // is not: it goes to the parser as data.
    do {
      if (!in.read_line(line)) return;
    } while (!line.empty() && line[0] == '*');
    if (line.size() > kMaxLine) line.resize(kMaxLine);
    // Zeros first, so that an empty value (",,") is not taken from the
    // previous line or file.
    x.enbbz(i) = 0.0;
    // The targets must follow the order of the file's columns: the energy, then the stopping
    // powers for Z = 1 to 18.
    std::vector<FRef> refs{FRef(x.enbbz(i))};
    for (int z = 1; z <= kNExZ; ++z) {
      x.stbbz(i, z) = 0.0;
      refs.emplace_back(x.stbbz(i, z));
    }
    const ReadResult r = read_free(line, refs);
    if (!r || r.count < 1 + kNExZ) return;
    // The grid interpolation needs ascending energies, the range integrals
    // positive stopping powers.
    if (i > 1 && !(x.enbbz(i) > x.enbbz(i - 1))) return;
    // The negated comparison also rejects NaN and the zero left by an empty value; infinity needs
    // the separate test.
    for (int z = 1; z <= kNExZ; ++z)
      if (!(x.stbbz(i, z) > 0.0) || !std::isfinite(x.stbbz(i, z))) return;
  }
  in.close();
  status = 0;
}

// Needs medium m's file in exstp. Each column is finished first, file values and then the joined
// ends, before ranges and optical depths are integrated over it. The results stay in bbztab;
// iontab is only read here.
void stpropt(const int& m) {
  const auto& tr = stptab.tr;
  const auto& ion = iontab;
  const auto& x = exstp;
  auto& b = bbztab;
  for (int z = 1; z <= kNExZ; ++z) {
    b.NBB1 = grid_index(x.enbbz(1));
    b.NBB2 = grid_index(x.enbbz(kNExE));
    // n1 and n2 index the columns, so both ends of the file must lie exactly on grid points; 0.025
    // MeV, for instance, is point 6.
    if (b.NBB1 == 0 || b.NBB2 == 0) kv_err("REPLACEMENT() NBB1=0 or NBB2=0", 78);
    const int n1 = b.NBB1, n2 = b.NBB2;

    // The file's values on the grid inside its range; outside it the
    // built-in column of the reference ion, scaled to meet the file.
    for (int i = n1; i <= n2; ++i) b.stpbbz(i, z, m) = fquint(tr(i), &x.enbbz(1), &x.stbbz(1, z), kNExE);
    // The factors make the computed column meet the file at both ends. With 102 in the file and
    // 100 computed at n1, f1 is 1.02 and the points below are raised by 2 percent, which keeps
    // their computed shape and avoids a jump.
    const double f1 = b.stpbbz(n1, z, m) / ion.stpion(n1, z, m);
    const double f2 = b.stpbbz(n2, z, m) / ion.stpion(n2, z, m);
    for (int i = 1; i <= n1; ++i) b.stpbbz(i, z, m) = f1 * ion.stpion(i, z, m);
    for (int i = n2; i <= kNTr; ++i) b.stpbbz(i, z, m) = f2 * ion.stpion(i, z, m);

    set_ion(apr20(z), static_cast<float>(z));
    kv_info(fmt("(' Interpolating for Ion  ',A2,I3,' ...')", {eltab.symb(z), static_cast<int>(apr20(z))}));
    calmhi(0);

    const double* w = &b.stpbbz(1, z, m);
    b.ranbbz(1, z, m) = 0.0;
    for (int j = 2; j <= kNTr; ++j) b.ranbbz(j, z, m) = b.ranbbz(j - 1, z, m) + rt1t2_qi(m, tr(j - 1), tr(j), w);
    opt_column(m, w, &b.optbbz(1, z, m));
  }
  // The loop leaves the globals at Z = 18, so the beam's ion is put back.
  set_ion(beamsrc.A, beamsrc.Z);
}

void putdata() {
  auto& t = stptab;
  auto& ion = iontab;
  const auto& b = bbztab;
  for (int m = 1; m <= medcom.NUMMED; ++m) {
    if (irepl(m) != 1) continue;
    // Heavier reference ions than Z = 18 keep their computed columns.
    for (int z = 1; z <= kNExZ; ++z)
      for (int i = 1; i <= kNTr; ++i) {
        ion.ranion(i, z, m) = b.ranbbz(i, z, m);
        ion.opion(i, z, m) = b.optbbz(i, z, m);
        ion.stpion(i, z, m) = b.stpbbz(i, z, m);
      }
    // Protons and alphas are the reference ions H-1 and He-4.
    for (const auto& [s, z] : {std::pair{1, 1}, std::pair{12, 2}})
      for (int i = 1; i <= kNTr; ++i) {
        // Slots 2 to 8 (pions, antiproton, kaons, muons) are not written by this routine and keep
        // their computed values.
        t.ranmac(i, s, m) = b.ranbbz(i, z, m);
        t.optmac(i, s, m) = b.optbbz(i, z, m);
        t.dedxrd(i, s, m) = b.stpbbz(i, z, m);
      }
    // At equal speed the range goes as A/Z^2. Against the proton (1/1) the deuteron gets 2 and the
    // triton 3; against the alpha (4/4 = 1) He-3 gets 3/4 = 0.75.
    light_ion_slot(m, 9, 1, 2.0, 2, 1);    // deuteron
    light_ion_slot(m, 10, 1, 3.0, 3, 1);   // triton
    light_ion_slot(m, 11, 2, 0.75, 3, 2);  // He-3
  }
  // The ion tables changed under slot 13.
  ropthi_forget();
  print_tables();
}

}  // namespace kv
